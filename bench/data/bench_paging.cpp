// Page steps on every paged list of the program, at 10^4, 10^5 and 10^6 rows per table: the
// clients screen, the client picker with and without a search, the invoices screen with the
// default filters and with a client filter, the payments screen and the vault's passwords.
//
// Each step kind runs three ways, one after the other on the same connection and warm cache:
//   Layer   Database::queryPage, as the screens call it (count kept, pages found by key);
//   Before  what queryPage did before: the count statement and the page statement with its
//           OFFSET on every call, through sqlite3_exec, the rows converted to wide text;
//   Raw     the same rows fetched straight through sqlite3 the cheapest way a caller that knows
//           where it is could: a prepared statement seeking the page's key (steps), or walking
//           from the nearer end with OFFSET (jumps). No count.
// Step kinds: next page and previous page from the middle of the list, Home and End in turn,
// a jump to the middle with no page near it fetched before, and the first jump to the middle
// after the file changed (the layer counts again and knows no position in the list).
//
// The files (every table filled with the given number of rows) are built once into a cache
// directory (TV_BENCH_CACHE or <build>/bench-cache) and reused by later runs.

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

using namespace tv;
using namespace tv::bench;

// The lists as the screens state them.
struct List {
    const char* name;
    const char* select;
    const char* orderBy;
    bool descending;
};

const List kLists[] = {
    {"clients",
     "SELECT name,telephone,contactname,contacttelephone,id,addressline1,addressline2,"
     "realclientname FROM clients",
     "name", false},
    {"picker", "SELECT name,telephone,id FROM clients", "name", false},
    {"picker-search", "SELECT name,telephone,id FROM clients WHERE name LIKE '%an%'", "name",
     false},
    {"invoices", "SELECT id,clientid,startdate,enddate,paytype,paid FROM invoices ", "startdate",
     false},
    {"invoices-client",
     "SELECT id,clientid,startdate,enddate,paytype,paid FROM invoices  WHERE clientid=7",
     "startdate", false},
    {"payments", "SELECT invoiceno,clientid,paymentdate,amount,id FROM payments", "paymentdate",
     true},
    {"passwords", "SELECT accountname,username,email,password,id FROM passwords", "accountname",
     false},
};

// The list as the layer is asked for it: the pieces of its statement.
PageQuery queryOf(const List& list) {
    const std::string select = list.select;
    const size_t from = select.find(" FROM ");
    PageQuery query;
    std::string columns = select.substr(7, from - 7);
    for (size_t start = 0;;) {
        const size_t comma = columns.find(',', start);
        query.columns.push_back(fromUtf8(columns.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::string rest = select.substr(from + 6);
    const size_t where = rest.find(" WHERE ");
    query.table = fromUtf8(rest.substr(0, std::min(where, rest.find(' '))));
    if (where != std::string::npos)
        query.condition = fromUtf8(rest.substr(where + 7));
    query.orderBy = fromUtf8(list.orderBy);
    query.descending = list.descending;
    return query;
}

// Pages near the start that push any page fetched earlier out of what the layer remembers, so
// that the next jump finds nothing near it.
void forgetPlaces(const List& list) {
    RowSet rows;
    std::wstring error;
    std::int64_t total = 0;
    for (int k = 0; k < 20; ++k)
        Database::queryPage(queryOf(list), kPage, k, error, rows, total);
}

std::int64_t countOf(const List& list) {
    RowSet rows;
    std::wstring error;
    std::int64_t total = 0;
    Database::queryPage(queryOf(list), 1, 0, error, rows, total);
    return total;
}

void Layer(benchmark::State& state, const List& list, StepKind kind) {
    if (!openListsFile(state.range(0), state))
        return;
    PageSteps steps{kind, countOf(list)};
    const PageQuery query = queryOf(list);
    RowSet rows;
    std::wstring error;
    std::int64_t total = 0;
    // Untimed: the view placed in the middle, where the steps start, with the pages read on the
    // way in the cache (as they would be for every other way of reading the list).
    Database::queryPage(query, kPage, steps.total / 2, error, rows, total);
    for (auto _ : state) {
        if (kind == JumpToMiddle) {
            state.PauseTiming();
            forgetPlaces(list);
            state.ResumeTiming();
        } else if (kind == FirstJumpAfterChange) {
            state.PauseTiming();
            touchFile();
            state.ResumeTiming();
        }
        if (!Database::queryPage(query, kPage, steps.next(), error, rows, total)) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(steps.total);
}

int toWideRow(void* target, int columns, char** values, char**) {
    auto* rows = static_cast<RowSet*>(target);
    Row row;
    for (int i = 0; i < columns; ++i)
        row.push_back(values[i] ? fromUtf8(values[i]) : std::wstring());
    rows->push_back(std::move(row));
    return 0;
}

void Before(benchmark::State& state, const List& list, StepKind kind) {
    if (!openListsFile(state.range(0), state))
        return;
    PageSteps steps{kind, countOf(list)};
    sqlite3* db = Database::nativeHandle();
    const std::string select = list.select;
    const std::string count = "SELECT COUNT(*) FROM " + select.substr(select.find(" FROM ") + 6);
    const std::string order =
        std::string(" ORDER BY ") + list.orderBy + (list.descending ? " DESC" : " ASC");
    RowSet rows;
    {
        // Untimed: the same walk to the middle once, so the cache holds what it reads.
        const std::string warm =
            select + order + " LIMIT 30 OFFSET " + std::to_string(steps.total / 2);
        sqlite3_exec(db, warm.c_str(), toWideRow, &rows, nullptr);
    }
    for (auto _ : state) {
        rows.clear();
        RowSet counted;
        const std::string page = select + order + " LIMIT " + std::to_string(kPage) + " OFFSET " +
                                 std::to_string(steps.next());
        if (sqlite3_exec(db, count.c_str(), toWideRow, &counted, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, page.c_str(), toWideRow, &rows, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

struct Finalize {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalize>;

Stmt prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    return Stmt(raw);
}

// Reads a prepared page as UTF-8 strings; answers the key and row id of its last row.
void readPage(sqlite3_stmt* s, int columns, std::vector<std::vector<std::string>>& out,
              std::string& lastKey, std::int64_t& lastRowid) {
    out.clear();
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto& row = out.emplace_back();
        for (int i = 0; i < columns; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            row.emplace_back(text ? text : "");
        }
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, columns));
        lastKey = key ? key : "";
        lastRowid = sqlite3_column_int64(s, columns + 1);
    }
    sqlite3_reset(s);
}

void Raw(benchmark::State& state, const List& list, StepKind kind) {
    if (!openListsFile(state.range(0), state))
        return;
    const std::int64_t total = countOf(list);
    sqlite3* db = Database::nativeHandle();
    const std::string select = list.select;
    const size_t from = select.find(" FROM ");
    const std::string columns = select.substr(7, from - 7);
    int columnCount = 1;
    for (char c : columns)
        columnCount += c == ',';
    std::string rest = select.substr(from);
    const bool hasWhere = rest.find(" WHERE ") != std::string::npos;
    const char* forward = list.descending ? " DESC" : " ASC";
    const char* backward = list.descending ? " ASC" : " DESC";
    const std::string head = "SELECT " + columns + "," + list.orderBy + ",rowid" + rest +
                             (hasWhere ? " AND " : " WHERE ");
    const std::string key = std::string("(") + list.orderBy + ",rowid)";
    const auto order = [&](const char* dir) {
        return std::string(" ORDER BY ") + list.orderBy + dir + ",rowid" + dir;
    };
    Stmt after = prepare(db, head + key + (list.descending ? "<" : ">") + "(?1,?2)" +
                                 order(forward) + " LIMIT 30");
    Stmt before = prepare(db, head + key + (list.descending ? ">" : "<") + "(?1,?2)" +
                                  order(backward) + " LIMIT 30");
    Stmt fromStart = prepare(db, "SELECT " + columns + "," + list.orderBy + ",rowid" + rest +
                                     order(forward) + " LIMIT 30 OFFSET ?1");
    Stmt fromEnd = prepare(db, "SELECT " + columns + "," + list.orderBy + ",rowid" + rest +
                                   order(backward) + " LIMIT 30 OFFSET ?1");
    if (!after || !before || !fromStart || !fromEnd) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    std::vector<std::vector<std::string>> rows;
    std::string lastKey;
    std::int64_t lastRowid = 0;
    // Where the steps start: the page at the middle.
    sqlite3_bind_int64(fromEnd.get(), 1, std::max<std::int64_t>(0, total - total / 2 - kPage));
    readPage(fromEnd.get(), columnCount, rows, lastKey, lastRowid); // untimed, as above
    sqlite3_bind_int64(fromStart.get(), 1, total / 2);
    readPage(fromStart.get(), columnCount, rows, lastKey, lastRowid);
    PageSteps steps{kind, total};
    for (auto _ : state) {
        const std::int64_t at = steps.next();
        sqlite3_stmt* s = nullptr;
        if (kind == NextPage || kind == PreviousPage) {
            s = kind == NextPage ? after.get() : before.get();
            sqlite3_bind_text(s, 1, lastKey.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, lastRowid);
        } else if (at <= total - at - kPage) {
            s = fromStart.get();
            sqlite3_bind_int64(s, 1, at);
        } else {
            s = fromEnd.get();
            sqlite3_bind_int64(s, 1, std::max<std::int64_t>(0, total - at - kPage));
        }
        readPage(s, columnCount, rows, lastKey, lastRowid);
        if (rows.empty()) {
            // Stepped off an end: back to the middle, as the other ways wrap around.
            readPage(fromStart.get(), columnCount, rows, lastKey, lastRowid);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The first page of a search right after the file changed, so that the count is taken again:
// "Exact" counts the whole search before the page (what the picker did before); "Sliced" shows
// the page after a count held to one slice's budget, its total provisional. "ToFinalCount" is
// the time from the search to its final count when the rest is counted slice by slice, as the
// grid's timer asks for it (the time between the timer's ticks not included).
enum class SearchWay { Exact, Sliced, ToFinalCount };

void FirstPageOfSearch(benchmark::State& state, SearchWay way) {
    if (!openListsFile(state.range(0), state))
        return;
    const PageQuery query = queryOf(kLists[2]);
    RowSet rows;
    std::wstring error;
    std::int64_t total = 0;
    int slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchFile();
        state.ResumeTiming();
        bool provisional = false;
        if (!Database::queryPage(query, kPage, 0, error, rows, total,
                                 way == SearchWay::Exact ? nullptr : &provisional)) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
        while (way == SearchWay::ToFinalCount && provisional) {
            Database::queryPage(query, 0, 0, error, rows, total, &provisional);
            ++slices;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["matches"] = static_cast<double>(total);
    if (way == SearchWay::ToFinalCount)
        state.counters["slices"] =
            static_cast<double>(slices) / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    for (std::int64_t rows : {10'000, 100'000, 1'000'000}) {
        const std::string suffix = "/picker-search/rows:" + std::to_string(rows);
        const std::pair<const char*, SearchWay> ways[] = {
            {"FirstPageOfSearchExact", SearchWay::Exact},
            {"FirstPageOfSearchSliced", SearchWay::Sliced},
            {"SearchToFinalCount", SearchWay::ToFinalCount},
        };
        for (const auto& [name, way] : ways)
            benchmark::RegisterBenchmark((name + suffix).c_str(), FirstPageOfSearch, way)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond);
    }
    for (std::int64_t rows : {10'000, 100'000, 1'000'000}) {
        for (const List& list : kLists) {
            for (int kind = NextPage; kind <= FirstJumpAfterChange; ++kind) {
                const std::string suffix = std::string("/") + list.name + "/" +
                                           kStepKindNames[kind] + "/rows:" + std::to_string(rows);
                const auto k = static_cast<StepKind>(kind);
                benchmark::RegisterBenchmark(("Layer" + suffix).c_str(), Layer, list, k)
                    ->Arg(rows)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("Before" + suffix).c_str(), Before, list, k)
                    ->Arg(rows)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("Raw" + suffix).c_str(), Raw, list, k)
                    ->Arg(rows)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return runBenchmarks(argc, argv);
}
