// The receivables screen on generated files of about 10^3, 10^4 and 10^5 invoices (calendar
// months with every day worked: about 30 days of hours per invoice), on the headless backend (the
// same layer, drawing and database code as the program; only the host window is in memory):
//   - ReceivablesOpen: what a click on "Receivables" costs until the screen is painted: every
//     invoice's amount read (its client's hours in its period, through the invoice totals), the
//     payments, the names and the terms, the figures worked out, the grid, the chart, the paint;
//   - ReceivablesReopen: the same click when nothing changed in the file since the screen read
//     it last: the figures are worked out again from what it holds, and painted;
//   - ReceivablesAsOf: moving "as of" to another day and painting;
//   - ReceivablesLoad and ReceivablesSummarize: the two halves of opening without the paint,
//     to say where the time goes.
// Counters: invoices, days (stored timesheet rows), heldBytes: the heap the screen holds once
// open (what it read and worked out), measured by the allocator, less sqliteCacheBytes: what
// SQLite's page cache grew by while the tables were read (the connection's, not the screen's).
//
// Generated files are cached in TV_BENCH_CACHE (or <build>/bench-cache) and reused.

#include "Generator.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "billing/Receivables.h"
#include "billing/ReceivablesComponent.h"
#include "billing/ReceivablesLoad.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Backend.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/containers/Frame.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

fs::path cacheDir() {
    if (const char* dir = std::getenv("TV_BENCH_CACHE"); dir && *dir)
        return dir;
    return TV_BENCH_CACHE_DIR;
}

// About `invoices` invoices of about 30 days each: 12 per client on average, seen from the last
// day of 2025.
gen::GeneratorOptions optionsFor(std::int64_t invoices) {
    gen::GeneratorOptions options;
    options.fullMonths = true;
    options.clients = std::max<std::int64_t>(1, invoices / 12);
    options.invoicesPerClient = 12;
    options.today = "2025-12-31";
    return options;
}

std::chrono::system_clock::time_point lastDayOf2025() {
    using namespace std::chrono;
    return sys_days{2025y / 12 / 31};
}

bool openFile(benchmark::State& state, gen::GeneratedCounts& counts) {
    const gen::GeneratorOptions options = optionsFor(state.range(0));
    const fs::path path = cacheDir() / gen::cacheFileName(options);
    std::wstring error;
    if (!gen::generateFile(path, options, counts, error)) {
        state.SkipWithError(("cannot generate " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    if (!Database::open(fromUtf8(path.string()))) {
        state.SkipWithError(("cannot open " + path.string()).c_str());
        return false;
    }
    createSchema(); // a cached file of an older build gains the index on the client's days
    std::wstring ignored;
    RowSet rows;
    Database::query(L"SELECT (SELECT COUNT(*) FROM invoices), (SELECT COUNT(*) FROM timesheet)",
                    ignored, rows);
    if (!rows.empty() && rows[0].size() == 2) {
        counts.invoices = std::stoll(rows[0][0]);
        counts.timesheetDays = std::stoll(rows[0][1]);
    }
    state.counters["invoices"] = double(counts.invoices);
    state.counters["days"] = double(counts.timesheetDays);
    return true;
}

void pumpUntilIdle() {
    platform::Message m;
    while (platform::peekMessage(m, true)) {
        if (m.id == platform::MessageId::Quit)
            break;
        platform::translateMessage(m);
        platform::dispatchMessage(m);
    }
    platform::updateAllWindows();
}

void freshLayer() {
    platform::resetPlatform();
    platform::setBackend(std::make_unique<platform::HeadlessBackend>());
}

class ScreenFrame : public Frame {
public:
    explicit ScreenFrame(const Clock& clock) : Frame(L"Receivables"), screen(clock) {
        runsMessageLoop = false;
    }
    void buildContent() override {
        contentPanel.parent = this;
        contentPanel.setMargin(0);
        contentPanel.removeAll();
        contentPanel.add(&screen, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        contentPanel.onSize();
    }
    ReceivablesComponent screen;
};

std::size_t heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// `step` runs once per iteration on an open, painted screen.
template <class Step> void onScreen(benchmark::State& state, bool measureHeld, Step step) {
    gen::GeneratedCounts counts;
    if (!openFile(state, counts))
        return;
    freshLayer();
    {
        const FixedClock today(lastDayOf2025());
        ScreenFrame frame(today);
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        pumpUntilIdle();
        const std::size_t before = heapInUse();
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        frame.screen.reload();
        pumpUntilIdle();
        if (measureHeld) {
            // SQLite's page cache fills as the tables are read; it belongs to the connection.
            const double sqliteGrowth = double(sqlite3_memory_used() - sqliteBefore);
            state.counters["heldBytes"] = double(heapInUse() - before) - sqliteGrowth;
            state.counters["sqliteCacheBytes"] = sqliteGrowth;
        }
        if (frame.screen.grid.rowCount() < 2)
            state.SkipWithError("the screen shows no clients");
        std::int64_t i = 0;
        for (auto _ : state) {
            step(frame.screen, i++);
            pumpUntilIdle();
        }
        state.counters["clients"] = double(frame.screen.summary().clients.size());
    }
    platform::resetPlatform();
    Database::close();
}

// Something changed since the screen was shown last (here: a client's name, written and put
// back, which leaves the figures as they were): everything is read again.
void ReceivablesOpen(benchmark::State& state) {
    onScreen(state, true, [](ReceivablesComponent& screen, std::int64_t i) {
        std::wstring error;
        Database::execute(i % 2 == 0 ? L"UPDATE clients SET name=name||'.' WHERE id=1"
                                     : L"UPDATE clients SET name=substr(name,1,length(name)-1) "
                                       L"WHERE id=1 AND name LIKE '%.'",
                          error);
        screen.reload();
    });
}

// Nothing changed since it was shown last: the figures are worked out again for today.
void ReceivablesReopen(benchmark::State& state) {
    onScreen(state, false, [](ReceivablesComponent& screen, std::int64_t) { screen.reload(); });
}

void ReceivablesAsOf(benchmark::State& state) {
    onScreen(state, false, [](ReceivablesComponent& screen, std::int64_t i) {
        screen.setAsOf(i % 2 ? L"2025-12-31" : L"2025-07-15");
    });
}

void ReceivablesLoad(benchmark::State& state) {
    gen::GeneratedCounts counts;
    if (!openFile(state, counts))
        return;
    for (auto _ : state) {
        ReceivablesBook book;
        std::wstring error;
        if (!loadReceivablesBook(book, error))
            state.SkipWithError(toUtf8(error).c_str());
        benchmark::DoNotOptimize(book.invoices.data());
    }
    Database::close();
}

void ReceivablesSummarize(benchmark::State& state) {
    gen::GeneratedCounts counts;
    if (!openFile(state, counts))
        return;
    ReceivablesBook book;
    std::wstring error;
    if (!loadReceivablesBook(book, error))
        state.SkipWithError(toUtf8(error).c_str());
    Database::close();
    for (auto _ : state) {
        ReceivablesSummary summary;
        summarizeReceivables(book, L"2025-12-31", 30, summary);
        benchmark::DoNotOptimize(summary.clients.data());
    }
}

} // namespace

BENCHMARK(ReceivablesOpen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("invoices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesReopen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("invoices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesAsOf)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("invoices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("invoices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesSummarize)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("invoices")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
