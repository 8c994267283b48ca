// A full repaint of the main window (every window of it, off-screen painting and all) on the
// headless backend at 1920 x 1080.

#include "app/MainFrame.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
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

// Builds the main window once, then each iteration invalidates the frame and all its children and
// paints them at once; setup and teardown are outside the timed loop.
void BM_FullRepaintMainWindow(benchmark::State& state) {
    resetPlatform();
    setBackend(std::make_unique<HeadlessBackend>());
    // mkdtemp rewrites XXXXXX in place, so dir names the created directory.
    std::string dir = (std::filesystem::temp_directory_path() / "tv-bench-repaint-XXXXXX");
    ::mkdtemp(dir.data());
    auto previous = std::filesystem::current_path();
    // The working directory and theme path point into the temporary directory, so files written
    // during the run are removed with it.
    std::filesystem::current_path(dir);
    theme().filePath = std::filesystem::path(dir) / themeFileName;
    {
        // The enclosing block ends the frame before the directory is restored and removed.
        MainFrame frame(systemClock());
        frame.runsMessageLoop = false;
        Size screen = screenSize();
        frame.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31});
        updateAllWindows();
        for (auto _ : state)
            redrawWindow(frame.getHandle(), nullptr,
                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    resetPlatform();
}
// Five repetitions of the timed loop.
BENCHMARK(BM_FullRepaintMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
