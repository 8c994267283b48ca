// One scroll step of a paged grid over the clients list of 10^4, 10^5 and 10^6 rows: the grid
// asks its pager for the new window (Database::queryPage: the count and the page statement),
// stores the rows and paints a 30-row page through the toolkit's window procedure on the
// headless backend. Next to it, the raw query alone at the same offsets, and the same step with
// the rows served from memory: what the grid itself costs. Goal: the grid's own share of a step
// (everything but the query) stays under 3 ms.
//
// Two kinds of step: a page (30 rows never painted before come into view) and a row (one new
// row; the other 29 were painted a moment ago).
//
// Counters of the GridStep runs, in CPU time of the thread (so that other processes on a busy
// machine do not count): query_ms is the time spent inside the pager (the database), grid_ms the
// rest of the step.
//
// The clients files are generated once into a cache directory (TV_BENCH_CACHE or
// <build>/bench-cache) and reused by later runs.

#include "BenchSupport.h"
#include "Generator.h"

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
using bench::cacheDir;
using Clock = bench::ThreadCpuClock;

constexpr int kPage = 30;
constexpr int kClientWidth = 1000;

// Opens the clients-only file of `rows` rows as the shared connection, generating it first when
// the cache lacks it.
bool openClients(std::int64_t rows, benchmark::State& state) {
    static std::int64_t openRows = -1;
    if (openRows == rows && Database::isOpen())
        return true;
    gen::GeneratorOptions options;
    options.clients = rows;
    options.invoicesPerClient = 0;
    const auto path = cacheDir() / gen::cacheFileName(options);
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(path, options, counts, error) ||
        !Database::open(fromUtf8(path.string()))) {
        state.SkipWithError(("cannot prepare " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    createSchema(); // as the program does at start-up (the name index among others)
    openRows = rows;
    return true;
}

// The clients screen's grid: four visible columns, four hidden ones.
void addClientColumns(Grid& grid) {
    grid.addColumn(L"name", L"Client Name", true, 4);
    grid.addColumn(L"telephone", L"Telephone", true, 2);
    grid.addColumn(L"contactname", L"Contact Name", true, 4);
    grid.addColumn(L"contacttelephone", L"Contact Telephone", true, 2);
    grid.addColumn(L"id", L"ID", false, 0);
    grid.addColumn(L"addressline1", L"Address Line 1", false, 0);
    grid.addColumn(L"addressline2", L"Address Line 2", false, 0);
    grid.addColumn(L"realclientname", L"Client Name", false, 0);
}

PageQuery clientsBy(const std::vector<std::wstring>& columnNames) {
    return {L"clients", columnNames, L"", {}, L"name", false};
}

const std::vector<std::wstring>& clientColumnNames() {
    static const std::vector<std::wstring> names{
        L"name", L"telephone",    L"contactname",  L"contacttelephone",
        L"id",   L"addressline1", L"addressline2", L"realclientname"};
    return names;
}

// The clients screen's pager, timing what the database takes.
struct ClientsPager : Pager {
    Clock::duration inside{};
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        const auto start = Clock::now();
        if (request.pageStart < 0)
            return false;
        RowSet rows;
        std::wstring error;
        const bool ok = Database::queryPage(clientsBy(columnNames), request.pageSize,
                                            request.pageStart, error, rows, totalOut);
        if (ok)
            rowsOut = std::move(rows);
        inside += Clock::now() - start;
        return ok;
    }
};

// The same rows, read once beforehand and handed out from memory.
struct MemoryPager : Pager {
    std::int64_t base = 0;
    std::int64_t total = 0;
    RowSet rows;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>&,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        if (request.pageStart < base)
            return false;
        const auto first = static_cast<std::size_t>(request.pageStart - base);
        const std::size_t last =
            std::min(rows.size(), first + static_cast<std::size_t>(request.pageSize));
        for (std::size_t i = first; i < last; ++i)
            rowsOut.push_back(rows[i]);
        totalOut = total;
        return true;
    }
};

// A plain top-level to hold the grid.
class BenchHost : public Component {
public:
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = platform::WS_POPUP | platform::WS_VISIBLE;
        className = L"BenchGridHost";
        registerClass = true;
        return true;
    }
    void onCreated() override {}
};

// Where each step puts the view: from the middle of the list onwards, a page or a row further
// each time, wrapping around before the end.
struct Steps {
    std::int64_t start;
    std::int64_t span;
    std::int64_t stride;
    std::int64_t i = 0;
    Steps(std::int64_t rows, bool byPage)
        : start(rows / 2), span(std::min<std::int64_t>(6000, rows / 2 - 2 * kPage)),
          stride(byPage ? kPage : 1) {}
    std::int64_t next() { return start + (i++ * stride) % span; }
};

// A headless layer with the grid in a window sized for exactly 30 rows.
struct Scene {
    BenchHost host;
    Grid grid;
    // `scale`: device pixels per pixel of the simulated screen (2: a high-resolution one).
    explicit Scene(Pager& pager, int scale = 1) {
        platform::resetPlatform();
        auto backend = std::make_unique<platform::HeadlessBackend>();
        backend->setScale(scale);
        platform::setBackend(std::move(backend));
        const int header = 2 * (defaultFont().metrics().height + 8);
        const int height = header + Grid::pagerStripHeight + kPage * Grid::rowPitch;
        host.create(nullptr, Bounds::fromSize(0, 0, kClientWidth + 40, height + 40));
        addClientColumns(grid);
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

void RawQuery(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!openClients(rows, state))
        return;
    Steps steps(rows, state.range(1) != 0);
    const PageQuery query = clientsBy(clientColumnNames());
    RowSet page;
    std::wstring error;
    std::int64_t total = 0;
    // Untimed: the first page where the steps start, as GridStep does.
    Database::queryPage(query, kPage, steps.next(), error, page, total);
    for (auto _ : state) {
        if (!Database::queryPage(query, kPage, steps.next(), error, page, total)) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
        benchmark::DoNotOptimize(page.data());
    }
}

void GridStep(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!openClients(rows, state))
        return;
    ClientsPager pager;
    Scene scene(pager, static_cast<int>(state.range(2)));
    if (scene.grid.rowsPerPage() != kPage || scene.grid.totalRows() != rows) {
        state.SkipWithError("the grid does not show 30 rows of the list");
        return;
    }
    Steps steps(rows, state.range(1) != 0);
    // Untimed: the view moved to where the steps start, so that what is timed is one step each.
    scene.step(steps.next());
    pager.inside = {};
    const auto begin = Clock::now();
    for (auto _ : state)
        scene.step(steps.next());
    const double all = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    const double query = std::chrono::duration<double, std::milli>(pager.inside).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["query_ms"] = query / n;
    state.counters["grid_ms"] = (all - query) / n;
    if (scene.grid.rows().size() != static_cast<std::size_t>(kPage))
        state.SkipWithError("wrong page");
}

void GridStepFromMemory(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!openClients(rows, state))
        return;
    const bool byPage = state.range(1) != 0;
    MemoryPager pager;
    {
        Steps steps(rows, byPage);
        pager.base = steps.start;
        std::wstring error;
        if (!Database::queryPage(clientsBy(clientColumnNames()),
                                 static_cast<std::int32_t>(steps.span + 2 * kPage), steps.start,
                                 error, pager.rows, pager.total)) {
            state.SkipWithError(toUtf8(error).c_str());
            return;
        }
    }
    Scene scene(pager);
    Steps steps(rows, byPage);
    for (auto _ : state)
        scene.step(steps.next());
    if (scene.grid.rows().size() != static_cast<std::size_t>(kPage))
        state.SkipWithError("wrong page");
}

// A repaint of the same 30 rows, nothing fetched.
void GridRepaint(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    if (!openClients(rows, state))
        return;
    ClientsPager pager;
    Scene scene(pager);
    scene.grid.onScroll(static_cast<int>(rows / 2));
    for (auto _ : state) {
        scene.grid.repaint();
        platform::updateWindow(scene.grid.getHandle());
    }
}

} // namespace

int main(int argc, char** argv) {
    for (std::int64_t rows : {10'000, 100'000, 1'000'000}) {
        for (std::int64_t byPage : {1, 0}) {
            const std::string suffix =
                std::string(byPage ? "/page" : "/row") + "/rows:" + std::to_string(rows);
            for (auto [name, fn] :
                 {std::pair{"RawQuery", &RawQuery}, std::pair{"GridStep", &GridStep},
                  std::pair{"GridStepFromMemory", &GridStepFromMemory}})
                benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
                    ->Args({rows, byPage, 1})
                    ->Unit(benchmark::kMillisecond);
        }
    }
    // A page step on a high-resolution screen (scale 2: four times the pixels to paint), beside
    // the same step at scale 1 in the same run.
    for (std::int64_t scale : {1, 2})
        benchmark::RegisterBenchmark(
            ("GridStep/page/rows:1000000/scale:" + std::to_string(scale)).c_str(), &GridStep)
            ->Args({1'000'000, 1, scale})
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GridRepaint/rows:1000000", &GridRepaint)
        ->Args({1'000'000, 0})
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::close();
    return 0;
}
