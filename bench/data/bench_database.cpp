// Paged queries on large client lists: Database::queryPage next to the same two statements
// run straight through sqlite3_exec, so the layer's own cost shows.
//
// The clients files (10^4, 10^5, 10^6 rows) are generated once into a cache directory
// (TV_BENCH_CACHE or <build>/bench-cache) and reused by later runs.

#include "BenchSupport.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The clients screen's page statement: its grid's columns, ordered by name.
constexpr const char* clientsSelect =
    "SELECT name,telephone,contactname,contacttelephone,id,addressline1,addressline2,"
    "realclientname FROM clients";
constexpr const char* clientsCount = "SELECT COUNT(*) FROM clients";
constexpr std::int32_t pageSize = 30;

std::int64_t offsetFor(std::int64_t rows, std::int64_t where) {
    switch (where) {
    case 0:
        return 0;
    case 1:
        return rows / 2;
    default:
        return rows - pageSize;
    }
}

void QueryPage(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!tv::bench::openClientsFile(rows, state))
        return;
    const std::int64_t offset = offsetFor(rows, state.range(1));
    const tv::PageQuery query{L"clients",
                              {L"name", L"telephone", L"contactname", L"contacttelephone", L"id",
                               L"addressline1", L"addressline2", L"realclientname"},
                              L"",
                              {},
                              L"name",
                              false};
    tv::RowSet page;
    std::wstring error;
    std::int64_t total = 0;
    for (auto _ : state) {
        if (!tv::Database::queryPage(query, pageSize, offset, error, page, total)) {
            state.SkipWithError(tv::toUtf8(error).c_str());
            break;
        }
        benchmark::DoNotOptimize(page.data());
    }
    if (page.size() != static_cast<size_t>(pageSize) || total != rows)
        state.SkipWithError("wrong page");
}

// What a caller talking to SQLite itself would minimally do: the same two statements, the
// count read from the first value, the page kept as UTF-8 strings.
struct DirectPage {
    std::int64_t total = 0;
    std::vector<std::vector<std::string>> rows;
};

int directCount(void* target, int, char** values, char**) {
    static_cast<DirectPage*>(target)->total = values[0] ? std::atoll(values[0]) : 0;
    return 0;
}

int directRow(void* target, int columns, char** values, char**) {
    auto& row = static_cast<DirectPage*>(target)->rows.emplace_back();
    row.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        row.emplace_back(values[i] ? values[i] : "");
    return 0;
}

void DirectExec(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!tv::bench::openClientsFile(rows, state))
        return;
    sqlite3* db = tv::Database::nativeHandle();
    const std::string pageStatement = std::string(clientsSelect) + " ORDER BY name ASC LIMIT " +
                                      std::to_string(pageSize) + " OFFSET " +
                                      std::to_string(offsetFor(rows, state.range(1)));
    DirectPage page;
    for (auto _ : state) {
        page.total = 0;
        page.rows.clear();
        if (sqlite3_exec(db, clientsCount, directCount, &page, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, pageStatement.c_str(), directRow, &page, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        benchmark::DoNotOptimize(page.rows.data());
    }
    if (page.rows.size() != static_cast<size_t>(pageSize) || page.total != rows)
        state.SkipWithError("wrong page");
}

// Start-up on a large existing file: every statement of the schema sequence fails quickly.
void CreateSchemaOnExistingFile(benchmark::State& state) {
    if (!tv::bench::openClientsFile(state.range(0), state))
        return;
    for (auto _ : state)
        tv::createSchema();
}

} // namespace

int main(int argc, char** argv) {
    // Each page position runs through the layer and directly one after the other, on the same
    // connection and warm cache, so the two figures compare.
    const char* positions[] = {"first", "middle", "last"};
    for (std::int64_t rows : {10'000, 100'000, 1'000'000}) {
        for (std::int64_t where = 0; where < 3; ++where) {
            const std::string suffix =
                "/rows:" + std::to_string(rows) + "/page:" + positions[where];
            for (auto [name, fn] :
                 {std::pair{"QueryPage", &QueryPage}, std::pair{"DirectExec", &DirectExec}})
                benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
                    ->Args({rows, where})
                    ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("CreateSchemaOnExistingFile/rows:1000000",
                                 &CreateSchemaOnExistingFile)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond);
    return tv::bench::runBenchmarks(argc, argv);
}
