#pragma once
// What the benchmark programs share: the thread's CPU clock, the cache of generated files, the
// lists file opened as the shared connection, a change that moves the file's data version, the
// page steps a view takes through a list, and running the registered benchmarks. Each program
// that includes this defines TV_BENCH_CACHE_DIR (its CMake target does).

#include "Generator.h"
#include "ListsFile.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace tv::bench {

// CPU time of the calling thread.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

// Where generated files are kept between runs: TV_BENCH_CACHE, else the build's bench-cache.
inline std::filesystem::path cacheDir() {
    if (const char* dir = std::getenv("TV_BENCH_CACHE"); dir && *dir)
        return dir;
    return TV_BENCH_CACHE_DIR;
}

// The generated file for `options` in the cache, generated first when the cache lacks it. False,
// with the benchmark skipped and the reason given, when that fails; `counts` tells what was
// generated.
inline bool generatedFile(const gen::GeneratorOptions& options, std::filesystem::path& path,
                          gen::GeneratedCounts& counts, benchmark::State& state) {
    path = cacheDir() / gen::cacheFileName(options);
    std::wstring error;
    if (gen::generateFile(path, options, counts, error))
        return true;
    state.SkipWithError(("cannot generate " + path.string() + ": " + toUtf8(error)).c_str());
    return false;
}

inline bool generatedFile(const gen::GeneratorOptions& options, std::filesystem::path& path,
                          benchmark::State& state) {
    gen::GeneratedCounts counts;
    return generatedFile(options, path, counts, state);
}

// The file openShared last opened as the shared connection.
inline std::filesystem::path& sharedPath() {
    static std::filesystem::path path;
    return path;
}

// Whether the shared connection is open on `path` (generating or building a file closes it).
inline bool isOpenShared(const std::filesystem::path& path) {
    return sharedPath() == path && Database::isOpen();
}

// Opens `path` as the shared connection and creates the schema as the program does at
// start-up. False, with the benchmark skipped, when the file does not open.
inline bool openShared(const std::filesystem::path& path, benchmark::State& state) {
    if (!Database::open(fromUtf8(path.string()))) {
        state.SkipWithError(("cannot open " + path.string()).c_str());
        return false;
    }
    createSchema();
    sharedPath() = path;
    return true;
}

// Opens the lists file of `rows` rows per table as the shared connection (building it first
// when the cache lacks it), unless it is open already. False, with the benchmark skipped and the
// reason given, when that fails.
inline bool openListsFile(std::int64_t rows, benchmark::State& state) {
    const auto path = cacheDir() / gen::listsFileName(rows);
    if (isOpenShared(path))
        return true;
    std::wstring error;
    if (!gen::buildListsFile(path, rows, error)) {
        state.SkipWithError(("cannot prepare " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    return openShared(path, state);
}

// The generator's options for a file of `clients` clients and nothing else.
inline gen::GeneratorOptions clientsOnly(std::int64_t clients) {
    gen::GeneratorOptions options;
    options.clients = clients;
    options.invoicesPerClient = 0;
    return options;
}

// The same for the clients-only file of `rows` clients, generated first when the cache lacks it.
inline bool openClientsFile(std::int64_t rows, benchmark::State& state) {
    std::filesystem::path path = cacheDir() / gen::cacheFileName(clientsOnly(rows));
    if (isOpenShared(path))
        return true;
    return generatedFile(clientsOnly(rows), path, state) && openShared(path, state);
}

// A change to the file that moves its data version (the rows of the lists stay as they were).
inline void touchFile() {
    std::wstring error;
    Database::execute(L"CREATE TABLE IF NOT EXISTS bench_touch(n INTEGER);"
                      L"INSERT INTO bench_touch VALUES(1); DELETE FROM bench_touch;",
                      error);
}

constexpr std::int32_t kPage = 30;

enum StepKind { NextPage, PreviousPage, HomeEnd, JumpToMiddle, FirstJumpAfterChange };
inline const char* const kStepKindNames[] = {"next", "previous", "home-end", "jump",
                                             "jump-after-change"};

// The first rows of the pages a view visits through a list of `total` rows: one per step.
struct PageSteps {
    StepKind kind;
    std::int64_t total;
    std::int64_t i = 0;
    std::int64_t next() {
        const std::int64_t middle = total / 2;
        const std::int64_t span =
            std::max<std::int64_t>(kPage, std::min<std::int64_t>(total / 4, 30000));
        ++i;
        switch (kind) {
        case NextPage:
            return middle + (i * kPage) % span;
        case PreviousPage:
            return middle - (i * kPage) % span;
        case HomeEnd:
            return i % 2 ? std::max<std::int64_t>(0, total - kPage) : 0;
        case JumpToMiddle:
        case FirstJumpAfterChange:
        default:
            return middle + (i % 2) * kPage; // never near a page fetched before
        }
    }
};

// Runs the benchmarks registered so far with the command line's options, then closes the shared
// connection; the program's exit status.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::close();
    return 0;
}

} // namespace tv::bench
