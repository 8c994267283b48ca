// A step of a paged grid over every list of the program but the clients screen's (bench_grid
// times that one): the client picker with and without a search, the invoices screen with the
// default filters and with a client filter, the payments screen and the vault's passwords, at
// 10^4, 10^5 and 10^6 rows per table. A step is what a key, a pager button or the scrollbar
// does: the grid asks its pager for the new window (Database::queryPage with the screen's
// statement and order), stores the rows and paints 30 of them through the toolkit's window
// procedure on the headless backend.
//
// Step kinds, as in bench_paging (whose Raw runs fetch the same rows straight through sqlite3):
// next page and previous page from the middle, Home and End in turn, a jump to the middle with
// no page near it fetched before, and the first jump to the middle after the file changed.
//
// Counters, in CPU time of the thread (other processes on a busy machine do not count): step_ms
// is one step, query_ms the time spent inside the pager, grid_ms the rest of the step.
//
// The files (every table filled with the given number of rows) are built once into a cache
// directory (TV_BENCH_CACHE or <build>/bench-cache) and reused by later runs.

#include "BenchSupport.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/views/Grid.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tv;
using namespace tv::bench;
using Clock = ThreadCpuClock;

constexpr int kClientWidth = 1000;

// The lists as the screens state them (the same statements as bench_paging's).
struct List {
    const char* name;
    const wchar_t* table;
    const wchar_t* condition; // what follows WHERE, if anything
    std::vector<std::wstring> columns;
    const wchar_t* orderBy;
    bool descending;
};

const std::vector<List>& lists() {
    static const std::vector<List> all{
        {"picker", L"clients", L"", {L"name", L"telephone", L"id"}, L"name", false},
        {"picker-search",
         L"clients",
         L"name LIKE '%an%'",
         {L"name", L"telephone", L"id"},
         L"name",
         false},
        {"invoices",
         L"invoices",
         L"",
         {L"id", L"clientid", L"startdate", L"enddate", L"paytype", L"paid"},
         L"startdate",
         false},
        {"invoices-client",
         L"invoices",
         L"clientid=7",
         {L"id", L"clientid", L"startdate", L"enddate", L"paytype", L"paid"},
         L"startdate",
         false},
        {"payments",
         L"payments",
         L"",
         {L"invoiceno", L"clientid", L"paymentdate", L"amount", L"id"},
         L"paymentdate",
         true},
        {"passwords",
         L"passwords",
         L"",
         {L"accountname", L"username", L"email", L"password", L"id"},
         L"accountname",
         false},
    };
    return all;
}

// The screen's pager, timing what the database takes. Like the screens' pagers it lets a long
// count go on in slices unless the grid asks for the exact total.
struct ListPager : Pager {
    const List* list = nullptr;
    Clock::duration inside{};
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        const auto start = Clock::now();
        if (request.pageStart < 0)
            return false;
        RowSet rows;
        std::wstring error;
        bool provisional = false;
        const PageQuery query{list->table, columnNames,   list->condition,
                              {},          list->orderBy, list->descending};
        const bool ok = Database::queryPage(query, request.pageSize, request.pageStart, error, rows,
                                            totalOut, request.exactTotal ? nullptr : &provisional);
        request.totalProvisional = provisional;
        if (ok)
            rowsOut = std::move(rows);
        inside += Clock::now() - start;
        return ok;
    }
};

// A plain top-level to hold the grid.
class BenchHost : public Component {
public:
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = platform::WS_POPUP | platform::WS_VISIBLE;
        className = L"BenchGridListsHost";
        registerClass = true;
        return true;
    }
    void onCreated() override {}
};

// A headless layer with the list's grid in a window sized for exactly 30 rows.
struct Scene {
    BenchHost host;
    Grid grid;
    explicit Scene(ListPager& pager) {
        platform::resetPlatform();
        platform::setBackend(std::make_unique<platform::HeadlessBackend>());
        const int header = 2 * (defaultFont().metrics().height + 8);
        const int height = header + Grid::pagerStripHeight + kPage * Grid::rowPitch;
        host.create(nullptr, Bounds::fromSize(0, 0, kClientWidth + 40, height + 40));
        for (const std::wstring& column : pager.list->columns)
            grid.addColumn(column, column, true, 2);
        grid.setPager(&pager);
        grid.create(&host, Bounds::fromSize(10, 10, kClientWidth + 2, height + 2));
        platform::updateAllWindows();
    }
    ~Scene() {
        grid.destroyWindow();
        host.destroyWindow();
        platform::resetPlatform();
    }
    // One step: the new window is fetched, then the grid paints.
    void step(std::int64_t position) {
        grid.onScroll(static_cast<int>(position));
        platform::updateWindow(grid.getHandle());
    }
};

void GridStep(benchmark::State& state, const List& list, StepKind kind) {
    if (!openListsFile(state.range(0), state))
        return;
    ListPager pager;
    pager.list = &list;
    Scene scene(pager);
    // A search's count may still be going on in slices (bench_paging times that); the steps
    // are timed on the list as it stands once counted.
    scene.grid.settleTotal();
    const std::int64_t total = scene.grid.totalRows();
    if (scene.grid.rowsPerPage() != kPage || total < 4 * kPage) {
        state.SkipWithError("the grid does not show 30 rows of a long list");
        return;
    }
    PageSteps steps{kind, total};
    // Untimed: the view placed in the middle, where the steps start.
    scene.step(total / 2);
    pager.inside = {};
    Clock::duration paused{};
    const auto begin = Clock::now();
    for (auto _ : state) {
        if (kind == JumpToMiddle || kind == FirstJumpAfterChange) {
            state.PauseTiming();
            const auto pauseStart = Clock::now();
            const auto insideBefore = pager.inside;
            // Pages near the start push the edges of any page fetched before out of what the
            // layer remembers; after a change it knows no position at all.
            for (int k = 0; k < 20; ++k)
                scene.step(k);
            if (kind == FirstJumpAfterChange)
                touchFile();
            pager.inside = insideBefore;
            paused += Clock::now() - pauseStart;
            state.ResumeTiming();
        }
        scene.step(steps.next());
        benchmark::DoNotOptimize(scene.grid.rows().data());
    }
    const double all =
        std::chrono::duration<double, std::milli>(Clock::now() - begin - paused).count();
    const double query = std::chrono::duration<double, std::milli>(pager.inside).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = all / n;
    state.counters["query_ms"] = query / n;
    state.counters["grid_ms"] = (all - query) / n;
    if (scene.grid.rows().size() != static_cast<std::size_t>(kPage))
        state.SkipWithError("wrong page");
}

} // namespace

int main(int argc, char** argv) {
    for (std::int64_t rows : {10'000, 100'000, 1'000'000}) {
        for (const List& list : lists()) {
            for (int kind = NextPage; kind <= FirstJumpAfterChange; ++kind) {
                const std::string name = std::string("GridStep/") + list.name + "/" +
                                         kStepKindNames[kind] + "/rows:" + std::to_string(rows);
                benchmark::RegisterBenchmark(name.c_str(), GridStep, list,
                                             static_cast<StepKind>(kind))
                    ->Arg(rows)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::close();
    return 0;
}
