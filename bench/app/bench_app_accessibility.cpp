// Start-up of the main window on the headless backend (the frame made, the sign-in card built
// and painted) side by side without and with an assistive technology listening. With one, the
// listener reads the node of every event as it comes and, once the window is up, the window's
// whole tree, as a screen reader does when a window appears. Without one nothing of the tree is
// built.

#include "app/MainFrame.h"
#include "platform/Accessibility.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/core/Theme.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace tv;
using namespace tv::platform;

class ListeningBackend : public HeadlessBackend {
public:
    std::int64_t described = 0;
    void accessibleEvent(const AccessibleEvent& event) override {
        AccessibilityProvider* p = accessibilityProvider();
        AccessibleInfo info;
        if (p && p->describe(event.node, info))
            ++described;
    }
    // Reads a node and everything under it.
    void read(const AccessibleRef& node) {
        AccessibilityProvider* p = accessibilityProvider();
        AccessibleInfo info;
        if (!p || !p->describe(node, info))
            return;
        ++described;
        std::vector<AccessibleRef> children;
        p->children(node, children);
        for (const AccessibleRef& child : children)
            read(child);
    }
};

void BM_StartUp(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    std::string dir = (std::filesystem::temp_directory_path() / "tv-bench-a11y-XXXXXX");
    ::mkdtemp(dir.data());
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    theme().filePath = std::filesystem::path(dir) / themeFileName;
    std::int64_t described = 0;
    for (auto _ : state) {
        resetPlatform();
        auto owned = std::make_unique<ListeningBackend>();
        ListeningBackend* backend = owned.get();
        setBackend(std::move(owned));
        setAccessibilityActive(listening);
        {
            MainFrame frame(systemClock());
            frame.runsMessageLoop = false;
            Size screen = screenSize();
            frame.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31});
            updateAllWindows();
            if (listening)
                backend->read({frame.getHandle(), 0});
            described += backend->described;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["nodes_read"] =
        benchmark::Counter(static_cast<double>(described), benchmark::Counter::kAvgIterations);
    setAccessibilityActive(false);
    resetPlatform();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUp)->ArgName("listener")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
