// The program's anonymous memory (RssAnon) after visiting every work screen on a database of
// 10^5 rows per table, on a private Xvfb, next to the bare GTK window that paints a table (the
// floor of this stack, measured the same way once its first frame is up). With TV_BENCH_BEFORE
// naming another build of the program, that build is measured the same way in the same run.
//
// The first start creates the account through the sign-in card (the form as a person fills it);
// the database is then filled behind the program's back, and every measured start signs in and
// opens Clients, Timesheet, Invoices, Payments and Passwords in turn, stepping each list's page.
// Also reported: the CPU the program used in the two seconds after all that (idle: zero).
// TV_BENCH_SHOTS=<dir> leaves a screenshot of the last screen visited there.

#include "ListsFile.h"
#include "XWatcher.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tv::bench;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

PrivateXServer* server = nullptr;
std::string preparedDir; // holds Tallyvane.db with the account and the rows

// Where things are on the 1920 x 1080 screen: the main window's content area under the title
// bar, the sign-in card's tracks, and the menu of work screens (48-pixel rows).
constexpr int kContentX = 8, kContentY = 48, kContentW = 1899, kContentH = 939;

std::vector<int> trackMiddles(const std::vector<int>& specs, int total, int margin, bool rows) {
    const int n = static_cast<int>(specs.size());
    int fills = 0, fixed = 0;
    for (int s : specs)
        s < 0 ? ++fills : fixed += s;
    int fill = 0;
    if (fills > 0) {
        fill = (!rows && n == 1) ? total - 2 * margin
                                 : (total - 2 * margin - fixed - 5 * (n - 1)) / fills;
        if (rows && fill < 30)
            fill = 30;
    }
    std::vector<int> out;
    int at = margin;
    for (int s : specs) {
        const int size = s < 0 ? fill : s;
        out.push_back(at + size / 2);
        at += size + 5;
    }
    return out;
}

const int kLoginX = kContentX + trackMiddles({-1, 300, -1}, kContentW, 10, false)[1];
const std::vector<int> kFirstAccountRows = trackMiddles(
    {-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);
const std::vector<int> kSignInRows =
    trackMiddles({-1, 40, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);

void xdo(const std::vector<std::string>& args) {
    std::string cmd = "DISPLAY=" + server->display() + " xdotool";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
        std::fprintf(stderr, "xdotool failed: %s\n", cmd.c_str());
}

void click(int x, int y) {
    xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    std::this_thread::sleep_for(150ms);
}

void fill(int x, int y, const std::string& text) {
    click(x, y);
    xdo({"key", "ctrl+a", "BackSpace"});
    xdo({"type", "--delay", "10", text});
}

pid_t launch(const std::string& program, const std::string& workDir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(workDir.c_str()) != 0)
            ::_exit(127);
        ::setenv("DISPLAY", server->display().c_str(), 1);
        ::setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(1500ms); // mapped and painted
    return pid;
}

void stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

long statusKiB(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string k;
    long value = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> k && k == key) {
            fields >> value;
            break;
        }
    }
    return value;
}

// User and system CPU of a process so far, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// The account, made once through the first-account form, and 10^5 rows in every list.
bool prepare(const std::string& program) {
    preparedDir = makeTempDir("tv-bench-memory");
    const pid_t pid = launch(program, preparedDir);
    auto row = [](int k) { return kContentY + kFirstAccountRows[static_cast<size_t>(k)]; };
    fill(kLoginX, row(3), "Casey Jones");
    fill(kLoginX, row(5), "Sunny Day 42");
    fill(kLoginX, row(7), "Sunny Day 42");
    fill(kLoginX, row(9), "casey@example.com");
    click(kLoginX, row(11));
    std::this_thread::sleep_for(1s);
    stop(pid);
    // The rows: the lists file's tables copied in.
    const fs::path lists = fs::path(preparedDir) / tv::gen::listsFileName(100000);
    std::wstring error;
    if (!tv::gen::buildListsFile(lists, 100000, error))
        return false;
    sqlite3* db = nullptr;
    const std::string db_path = (fs::path(preparedDir) / "Tallyvane.db").string();
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK)
        return false;
    const std::string sql =
        "ATTACH '" + lists.string() +
        "' AS l; BEGIN; INSERT INTO clients SELECT * FROM l.clients; INSERT INTO invoices SELECT "
        "* FROM l.invoices; INSERT INTO payments SELECT * FROM l.payments; INSERT INTO passwords "
        "SELECT * FROM l.passwords; COMMIT; DETACH l; SELECT COUNT(*) FROM users;";
    int users = 0;
    const int rc = sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &users, nullptr);
    sqlite3_close(db);
    fs::remove(lists);
    return rc == SQLITE_OK && users == 1;
}

// Signs in, opens every work screen and steps its list; the memory then.
void visitScreens(benchmark::State& state, const char* program) {
    if (!server || !server->ok() || preparedDir.empty()) {
        state.SkipWithError("no Xvfb or no prepared database");
        return;
    }
    double rssTotal = 0, idleTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string work = makeTempDir("tv-bench-memory-run");
        fs::copy_file(fs::path(preparedDir) / "Tallyvane.db", fs::path(work) / "Tallyvane.db");
        const pid_t pid = launch(program, work);
        fill(kLoginX, kContentY + kSignInRows[3], "Casey Jones");
        fill(kLoginX, kContentY + kSignInRows[5], "Sunny Day 42");
        click(kLoginX, kContentY + kSignInRows[7]);
        std::this_thread::sleep_for(700ms);
        for (int screen = 0; screen < 5; ++screen) {
            click(kContentX + 150, kContentY + 50 + 10 + 21 + 48 * screen);
            std::this_thread::sleep_for(500ms);
            // Into the screen's list and a few steps through it.
            click(kContentX + 700, kContentY + 200);
            for (const char* key : {"Next", "Next", "End", "Prior", "Home"})
                xdo({"key", key});
            std::this_thread::sleep_for(300ms);
        }
        if (const char* shots = std::getenv("TV_BENCH_SHOTS"); shots && *shots) {
            // What the last screen showed, for a person to check that the visits happened.
            const std::string cmd = "DISPLAY=" + server->display() + " import -window root '" +
                                    shots + "/bench-memory-last-screen.png' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "no screenshot\n");
        }
        const long before = cpuTicks(pid);
        std::this_thread::sleep_for(2s);
        const long idle = cpuTicks(pid) - before;
        const long rss = statusKiB(pid, "RssAnon:");
        stop(pid);
        removeTree(work);
        rssTotal += static_cast<double>(rss) / 1024.0;
        idleTotal += static_cast<double>(idle) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        ++runs;
    }
    if (runs) {
        state.counters["rss_anon_MiB"] = rssTotal / runs;
        state.counters["idle_cpu_ms_per_2s"] = idleTotal / runs;
    }
}

void BM_FloorFirstFrame(benchmark::State& state) {
    double rssTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string work = makeTempDir("tv-bench-memory-floor");
        auto t = timeStartup(server->display(), TV_GTK_FLOOR, work, {{600, 10}}, 20s);
        removeTree(work);
        if (!t) {
            state.SkipWithError("the floor did not show its first frame");
            break;
        }
        rssTotal += static_cast<double>(t->rssAnonKiB) / 1024.0;
        ++runs;
    }
    if (runs)
        state.counters["rss_anon_MiB"] = rssTotal / runs;
}

void BM_EveryScreen(benchmark::State& state) {
    visitScreens(state, TV_TALLYVANE);
}

void BM_EveryScreenBefore(benchmark::State& state) {
    visitScreens(state, std::getenv("TV_BENCH_BEFORE"));
}

} // namespace

int main(int argc, char** argv) {
    PrivateXServer x(1920, 1080);
    server = &x;
    if (!prepare(TV_TALLYVANE))
        std::fprintf(stderr, "could not prepare the database\n");
    benchmark::RegisterBenchmark("FloorFirstFrame", BM_FloorFirstFrame)->Iterations(3);
    benchmark::RegisterBenchmark("EveryScreen", BM_EveryScreen)->Iterations(2);
    if (const char* before = std::getenv("TV_BENCH_BEFORE"); before && *before)
        benchmark::RegisterBenchmark("EveryScreenBefore", BM_EveryScreenBefore)->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!preparedDir.empty())
        removeTree(preparedDir);
    server = nullptr;
    return 0;
}
