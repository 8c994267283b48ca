#pragma once
// What the benchmark programs share: the thread's CPU clock, the cache of generated files, the
// lists file opened as the shared connection, a change that moves the file's data version, and
// the page steps a view takes through a list. Each program that includes this defines
// TV_BENCH_CACHE_DIR (its CMake target does).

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

// Opens the lists file of `rows` rows per table as the shared connection (building it first
// when the cache lacks it) and creates the schema as the program does at start-up. False, with
// the benchmark skipped and the reason given, when that fails.
inline bool openListsFile(std::int64_t rows, benchmark::State& state) {
    static std::int64_t openRows = -1;
    if (openRows == rows && Database::isOpen())
        return true;
    const auto path = cacheDir() / gen::listsFileName(rows);
    std::wstring error;
    if (!gen::buildListsFile(path, rows, error) || !Database::open(fromUtf8(path.string()))) {
        state.SkipWithError(("cannot prepare " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    createSchema();
    openRows = rows;
    return true;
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

} // namespace tv::bench
