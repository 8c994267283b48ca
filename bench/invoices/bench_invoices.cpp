// The invoices and payments screens on a generated file with about 10^5 invoices under the
// invoices screen's default filters and 1.2 * 10^5 payments, on the headless backend (the same
// layer, drawing and database code as the program; only the host windows are in memory):
//   - InvoicesPageStep: one page step of the invoices grid under the default filters (the
//     current year and the next: the count and the page query on the start-date range, and the
//     paint) at the start, middle and end of the list;
//   - PaymentsPageStep: one page step of the payments grid, newest first, at the start, middle
//     and end.
//
// "Today" is fixed so that the generated periods fall under the default filters. Generated files
// are cached in TV_BENCH_CACHE (or <build>/bench-cache) and reused.

#include "Generator.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "billing/InvoicesComponent.h"
#include "billing/PaymentsComponent.h"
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

// 10500 clients with 12 invoices each on average, seen from the last day of 2025: about
// 1.26 * 10^5 invoices, 10^5 of them starting in 2025, and a payment for most that ended more
// than a month before.
gen::GeneratorOptions billingOptions() {
    gen::GeneratorOptions options;
    options.clients = 10500;
    options.invoicesPerClient = 12;
    options.today = "2025-12-31";
    return options;
}

// The screens read today when they are made: mid-2025, so the default filters are 2025-01-01
// to 2026-12-31.
std::chrono::system_clock::time_point midYear() {
    using namespace std::chrono;
    return sys_days{2025y / 6 / 15};
}

bool openBillingFile(benchmark::State& state) {
    const fs::path path = cacheDir() / gen::cacheFileName(billingOptions());
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(path, billingOptions(), counts, error)) {
        state.SkipWithError(("cannot generate " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    if (!Database::open(fromUtf8(path.string()))) {
        state.SkipWithError(("cannot open " + path.string()).c_str());
        return false;
    }
    createSchema();
    return true;
}

// Runs everything that is waiting: messages, input, and every paint; then presents.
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

// One screen filling a main-window-sized frame.
template <class Screen> class ScreenFrame : public Frame {
public:
    explicit ScreenFrame(const Clock& clock) : Frame(L"Screen"), screen(clock) {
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
    Screen screen;
};

// Steps the screen's grid down one page and back from the start, middle or end of its list.
template <class Screen> void pageSteps(benchmark::State& state) {
    if (!openBillingFile(state))
        return;
    freshLayer();
    {
        const FixedClock today(midYear());
        ScreenFrame<Screen> frame(today);
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        pumpUntilIdle();
        Grid& grid = frame.screen.grid;
        const std::int64_t total = grid.totalRows();
        const std::int64_t page = grid.rowsPerPage();
        const std::int64_t base = state.range(0) == 0   ? 0
                                  : state.range(0) == 1 ? total / 2
                                                        : total - 2 * page;
        grid.onScroll(static_cast<int>(base));
        pumpUntilIdle();
        std::int64_t step = 0;
        for (auto _ : state) {
            ++step;
            grid.onScroll(static_cast<int>(base + (step % 2) * page));
            pumpUntilIdle();
        }
        if (total < 95000 || static_cast<std::int64_t>(grid.rows().size()) < page - 1)
            state.SkipWithError("the grid did not show a full page of a large list");
        state.counters["rows"] = static_cast<double>(total);
        state.counters["rowsPerPage"] = static_cast<double>(page);
    }
    platform::resetPlatform();
    Database::close();
}

void InvoicesPageStep(benchmark::State& state) {
    pageSteps<InvoicesComponent>(state);
}

void PaymentsPageStep(benchmark::State& state) {
    pageSteps<PaymentsComponent>(state);
}

} // namespace

BENCHMARK(InvoicesPageStep)->DenseRange(0, 2)->ArgName("where")->Unit(benchmark::kMillisecond);
BENCHMARK(PaymentsPageStep)->DenseRange(0, 2)->ArgName("where")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
