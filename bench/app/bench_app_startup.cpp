// Start-up of tallyvane to its first painted frame on a private Xvfb, timed from X events (the
// map of its window and the first damage after which three probe points show the colours they
// keep), next to the floor of this stack: a bare GTK 3 window painting a small table with Cairo
// and Pango. Also the program's anonymous memory (RssAnon) once it has settled.
//
// Run from a release build and compare the medians: BM_StartupTallyvane (a usual start, the
// database already there) against BM_StartupGtkFloor, or, steadier on a shared machine, the
// rounds of BM_StartupInterleaved (each program started in turn). BM_StartupTallyvaneFirstStart
// adds the creation of the database file and its schema. With TV_BENCH_BEFORE naming another build
// of the program, BM_StartupTallyvaneBefore measures that one in the same run.

#include "XWatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tv::bench;

PrivateXServer* server = nullptr;
// A 3840 x 2160 screen for the start at scale 2 (GDK_SCALE=2: the same 1920 x 1080 pixels of
// layout, four device pixels each); made on first use.
std::unique_ptr<PrivateXServer> largeServer;

// Probe points: the top rows of tallyvane's title bar and of the floor's header strip, the middle
// of the screen (the sign-in card; the floor's background) and the bottom rows (the status bar;
// the floor's background). The frame counts once all three show their final colours.
const std::vector<ProbePoint> probes{{600, 10}, {960, 540}, {600, 1015}};
const std::vector<ProbePoint> probesAtScale2{{1200, 20}, {1920, 1080}, {1200, 2030}};

// Every first-frame time and RssAnon, by benchmark, for the summary printed at the end.
struct Samples {
    std::vector<double> firstFrameMs, rssAnonMiB;
};
std::map<std::string, Samples> samples;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Medians of each program and their ratio to the bare GTK window measured in the same run: once
// for the benchmarks that start one program again and again, once for the interleaved rounds.
void printTable(const char* title, const std::string& prefix, const std::string& floorName) {
    const auto floor = samples.find(floorName);
    if (floor == samples.end())
        return;
    const double floorMs = median(floor->second.firstFrameMs);
    std::printf("\n%-32s %12s %10s %14s\n", title, "first frame", "x floor", "RssAnon MiB");
    for (const auto& [name, s] : samples) {
        if (name.rfind(prefix, 0) != 0)
            continue;
        std::printf("%-32s %9.1f ms %10.2f %14.1f\n", name.c_str(), median(s.firstFrameMs),
                    floorMs > 0 ? median(s.firstFrameMs) / floorMs : 0.0, median(s.rssAnonMiB));
    }
}

void printSummary() {
    printTable("median of the run", "BM_", "BM_StartupGtkFloor");
    printTable("median, interleaved rounds", "interleaved: ", "interleaved: bare GTK");
}

// Copies the program into a directory of its own, so the files beside it (the theme file)
// are fresh.
std::string stagedCopy(const std::string& program, const std::string& dir) {
    std::filesystem::path to =
        std::filesystem::path(dir) / std::filesystem::path(program).filename();
    std::error_code ec;
    std::filesystem::copy_file(program, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? program : to.string();
}

// Starts the program again and again; with `freshDirectory` each start is a first start in an
// empty working directory (the database is created then), otherwise every start finds the
// database of the one before, as a user's does.
void runStartup(benchmark::State& state, const char* label, const char* program,
                bool freshDirectory, int scale = 1) {
    PrivateXServer* on = server;
    const std::vector<ProbePoint>* points = &probes;
    if (scale == 2) {
        if (!largeServer)
            largeServer = std::make_unique<PrivateXServer>(3840, 2160);
        on = largeServer.get();
        points = &probesAtScale2;
    }
    if (!on || !on->ok()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // The started program inherits it (GTK reads it at start-up).
    if (scale > 1)
        setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
    else
        unsetenv("GDK_SCALE");
    struct ScaleReset {
        ~ScaleReset() { unsetenv("GDK_SCALE"); }
    } resetAfter;
    const std::string binDir = makeTempDir("tv-bench-bin");
    const std::string staged = stagedCopy(program, binDir);
    std::string work = makeTempDir("tv-bench-work");
    if (!freshDirectory) // the first start creates what later starts find
        timeStartup(on->display(), staged, work, *points, std::chrono::seconds(20));
    double mapTotal = 0, rssTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        if (freshDirectory) {
            removeTree(work);
            work = makeTempDir("tv-bench-work");
        }
        auto t = timeStartup(on->display(), staged, work, *points, std::chrono::seconds(20));
        if (!t) {
            state.SkipWithError("the program did not show its first frame");
            break;
        }
        state.SetIterationTime(t->firstFrameMs / 1000.0);
        Samples& mine = samples[label];
        mine.firstFrameMs.push_back(t->firstFrameMs);
        mine.rssAnonMiB.push_back(static_cast<double>(t->rssAnonKiB) / 1024.0);
        mapTotal += t->mapMs;
        rssTotal += static_cast<double>(t->rssAnonKiB) / 1024.0;
        ++runs;
    }
    removeTree(work);
    removeTree(binDir);
    if (runs) {
        state.counters["map_ms"] = mapTotal / runs;
        state.counters["rss_anon_MiB"] = rssTotal / runs;
    }
}

void BM_StartupGtkFloor(benchmark::State& state) {
    runStartup(state, "BM_StartupGtkFloor", TV_GTK_FLOOR, false);
}
void BM_StartupTallyvane(benchmark::State& state) {
    runStartup(state, "BM_StartupTallyvane", TV_TALLYVANE, false);
}
void BM_StartupTallyvaneFirstStart(benchmark::State& state) {
    runStartup(state, "BM_StartupTallyvaneFirstStart", TV_TALLYVANE, true);
}
// The same start on a 3840 x 2160 screen at scale 2: every picture four times the pixels.
void BM_StartupTallyvaneScale2(benchmark::State& state) {
    runStartup(state, "BM_StartupTallyvaneScale2", TV_TALLYVANE, false, 2);
}
// Another build of the program (TV_BENCH_BEFORE), for before-and-after figures from one run.
void BM_StartupTallyvaneBefore(benchmark::State& state) {
    runStartup(state, "BM_StartupTallyvaneBefore", std::getenv("TV_BENCH_BEFORE"), false);
}

// The programs started in turn, one start of each per round: load that comes and goes on a
// shared machine then weighs on all of them alike, which consecutive blocks of starts cannot
// promise. The iteration time is tallyvane's; the summary compares the medians.
void BM_StartupInterleaved(benchmark::State& state) {
    if (!server || !server->ok()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    struct Contender {
        std::string label, program, binDir, staged, work;
    };
    std::vector<Contender> all{{"interleaved: bare GTK", TV_GTK_FLOOR, "", "", ""},
                               {"interleaved: tallyvane", TV_TALLYVANE, "", "", ""}};
    if (const char* before = std::getenv("TV_BENCH_BEFORE"); before && *before)
        all.push_back({"interleaved: tallyvane before", before, "", "", ""});
    for (Contender& c : all) {
        c.binDir = makeTempDir("tv-bench-bin");
        c.staged = stagedCopy(c.program, c.binDir);
        c.work = makeTempDir("tv-bench-work");
        // The first start creates what later starts find.
        timeStartup(server->display(), c.staged, c.work, probes, std::chrono::seconds(20));
    }
    bool failed = false;
    for (auto _ : state) {
        double mine = 0;
        for (const Contender& c : all) {
            auto t =
                timeStartup(server->display(), c.staged, c.work, probes, std::chrono::seconds(20));
            if (!t) {
                failed = true;
                break;
            }
            Samples& s = samples[c.label];
            s.firstFrameMs.push_back(t->firstFrameMs);
            s.rssAnonMiB.push_back(static_cast<double>(t->rssAnonKiB) / 1024.0);
            if (c.program == TV_TALLYVANE)
                mine = t->firstFrameMs;
        }
        if (failed) {
            state.SkipWithError("a program did not show its first frame");
            break;
        }
        state.SetIterationTime(mine / 1000.0);
    }
    for (const Contender& c : all) {
        removeTree(c.work);
        removeTree(c.binDir);
    }
}

BENCHMARK(BM_StartupGtkFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupTallyvane)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupTallyvaneScale2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupTallyvaneFirstStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupInterleaved)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char** argv) {
    PrivateXServer x(1920, 1080);
    server = &x;
    if (const char* before = std::getenv("TV_BENCH_BEFORE"); before && *before)
        benchmark::RegisterBenchmark("BM_StartupTallyvaneBefore", BM_StartupTallyvaneBefore)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    largeServer.reset();
    server = nullptr;
    return 0;
}
