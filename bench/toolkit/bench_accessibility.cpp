// What the accessibility tree costs a page step of the clients grid over 10^6 rows, side by side
// without and with an assistive technology listening. Without one the toolkit tells nothing and
// builds nothing; with one, every event of the step reaches a listener that does what a screen
// reader's bridge does on it: it describes the node, and for a table whose rows changed it reads
// the new children (headers and the cells in view) and describes each of them.
//
// Goal: a page step with a listener stays within 16 ms (one frame).
//
// The clients file is generated once into the cache directory (TV_BENCH_CACHE or
// <build>/bench-cache) and reused by later runs.

#include "BenchSupport.h"
#include "HeadlessScreens.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Accessibility.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/views/Grid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tv;
using platform::AccessibleEvent;
using platform::AccessibleEventKind;
using platform::AccessibleInfo;
using platform::AccessibleRef;

constexpr int kPage = 30;
constexpr int kClientWidth = 1000;
constexpr std::int64_t kRows = 1'000'000;

struct ClientsPager : Pager {
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        RowSet rows;
        std::wstring error;
        const bool ok =
            Database::queryPage({L"clients", columnNames, L"", {}, L"name", false},
                                request.pageSize, request.pageStart, error, rows, totalOut);
        if (ok)
            rowsOut = std::move(rows);
        return ok;
    }
};

// A headless backend with a listener on the accessibility events.
class ListeningBackend : public platform::HeadlessBackend {
public:
    std::int64_t described = 0;
    void accessibleEvent(const AccessibleEvent& event) override {
        platform::AccessibilityProvider* p = platform::accessibilityProvider();
        AccessibleInfo info;
        if (!p || !p->describe(event.node, info))
            return;
        ++described;
        if (event.kind != AccessibleEventKind::ContentChanged)
            return;
        std::vector<AccessibleRef> children;
        p->children(event.node, children);
        for (const AccessibleRef& child : children) {
            AccessibleInfo about;
            p->describe(child, about);
            benchmark::DoNotOptimize(about.name.data());
            ++described;
        }
    }
};

void PageStep(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    if (!bench::openClientsFile(kRows, state))
        return;
    platform::resetPlatform();
    auto owned = std::make_unique<ListeningBackend>();
    ListeningBackend* backend = owned.get();
    platform::setBackend(std::move(owned));
    platform::setAccessibilityActive(listening);
    {
        ClientsPager pager;
        bench::HostWindow host{L"BenchA11yHost"};
        Grid grid;
        const int header = 2 * (defaultFont().metrics().height + 8);
        const int height = header + Grid::pagerStripHeight + kPage * Grid::rowPitch;
        host.create(nullptr, Bounds::fromSize(0, 0, kClientWidth + 40, height + 40));
        grid.addColumn(L"name", L"Client Name", true, 4);
        grid.addColumn(L"telephone", L"Telephone", true, 2);
        grid.addColumn(L"contactname", L"Contact Name", true, 4);
        grid.addColumn(L"contacttelephone", L"Contact Telephone", true, 2);
        grid.addColumn(L"id", L"ID", false, 0);
        grid.accessibleName = L"Client Entries";
        grid.setPager(&pager);
        grid.create(&host, Bounds::fromSize(10, 10, kClientWidth + 2, height + 2));
        platform::updateAllWindows();
        std::int64_t position = kRows / 2;
        grid.onScroll(static_cast<int>(position));
        platform::updateWindow(grid.getHandle());
        backend->described = 0;
        for (auto _ : state) {
            // A page further each time, wrapping round within the middle of the list.
            position = kRows / 2 + (position - kRows / 2 + kPage) % 6000;
            grid.onScroll(static_cast<int>(position));
            platform::updateWindow(grid.getHandle());
        }
        state.counters["nodes_read"] = benchmark::Counter(static_cast<double>(backend->described),
                                                          benchmark::Counter::kAvgIterations);
        if (grid.rows().size() != static_cast<std::size_t>(kPage))
            state.SkipWithError("wrong page");
        backend->accessibleEvents().clear();
    }
    platform::setAccessibilityActive(false);
    platform::resetPlatform();
}

} // namespace

int main(int argc, char** argv) {
    for (std::int64_t listening : {0, 1})
        benchmark::RegisterBenchmark(
            ("GridPageStep/rows:1000000/listener:" + std::to_string(listening)).c_str(), &PageStep)
            ->Arg(listening)
            ->Unit(benchmark::kMillisecond);
    return tv::bench::runBenchmarks(argc, argv);
}
