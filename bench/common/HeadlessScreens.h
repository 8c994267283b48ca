#pragma once
// What the benchmarks of screens and views on the headless backend share: a fresh platform
// layer, running what is waiting, a click, a frame holding one screen, a screen's page steps, a
// plain top-level window to hold a view and a grid in one. Header only; a program that includes
// it links the toolkit and the headless backend.

#include "platform/Backend.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/containers/Frame.h"
#include "toolkit/core/Component.h"
#include "toolkit/views/Grid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace tv::bench {

// A new platform layer over a headless backend of `scale` device pixels per pixel; answers the
// backend, for input to be injected.
inline platform::HeadlessBackend* freshLayer(int scale = 1) {
    platform::resetPlatform();
    auto backend = std::make_unique<platform::HeadlessBackend>();
    backend->setScale(scale);
    platform::HeadlessBackend* raw = backend.get();
    platform::setBackend(std::move(backend));
    return raw;
}

// Runs everything that is waiting: messages, input, and every paint; then presents.
inline void pumpUntilIdle() {
    platform::Message m;
    while (platform::peekMessage(m, true)) {
        if (m.id == platform::MessageId::Quit)
            break;
        platform::translateMessage(m);
        platform::dispatchMessage(m);
    }
    platform::updateAllWindows();
}

// A press and release of the left button at the centre of a window.
inline void clickAt(platform::HeadlessBackend& backend, platform::Hwnd window) {
    const platform::Rect r = platform::getWindowRect(window);
    platform::InputEvent down;
    down.kind = platform::InputEvent::Kind::ButtonDown;
    down.screen = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    down.button = platform::MouseButton::Left;
    backend.inject(down);
    platform::InputEvent up = down;
    up.kind = platform::InputEvent::Kind::ButtonUp;
    backend.inject(up);
}

// One screen filling a frame titled `title` that runs no message loop of its own; `screenArgs`
// go to the screen's constructor.
template <class Screen> class ScreenFrame : public Frame {
public:
    template <class... ScreenArgs>
    explicit ScreenFrame(const wchar_t* title, ScreenArgs&&... screenArgs)
        : Frame(title), screen(std::forward<ScreenArgs>(screenArgs)...) {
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

// The timed loop of a screen's page step: from the start (`where` 0), the middle (1) or two pages
// before the end (2) of the `total` rows of `grid`, each iteration moves it down one page or back
// and runs what that brings (the fetch of a new window of rows and its paint). Answers the number
// of rows a page shows.
inline std::int64_t stepPages(benchmark::State& state, Grid& grid, std::int64_t where,
                              std::int64_t total) {
    const std::int64_t page = grid.rowsPerPage();
    const std::int64_t base = where == 0 ? 0 : where == 1 ? total / 2 : total - 2 * page;
    grid.onScroll(static_cast<int>(base));
    pumpUntilIdle();
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        grid.onScroll(static_cast<int>(base + (step % 2) * page));
        pumpUntilIdle();
    }
    return page;
}

// A plain visible top-level window of its own window class, to hold a view.
class HostWindow : public Component {
public:
    explicit HostWindow(std::wstring className) : className_(std::move(className)) {}
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = platform::WS_POPUP | platform::WS_VISIBLE;
        className = className_;
        registerClass = true;
        return true;
    }
    void onCreated() override {}

private:
    std::wstring className_;
};

// A fresh headless layer (`scale` device pixels per pixel) with a grid `width` wide showing exactly
// `rowsInView` rows, in a host window of the class `hostClass`; `addColumns(grid)` gives the grid
// its columns before it is made.
struct GridScene {
    HostWindow host;
    Grid grid;
    template <class AddColumns>
    GridScene(std::wstring hostClass, Pager& pager, int width, int rowsInView,
              AddColumns&& addColumns, int scale = 1)
        : host(std::move(hostClass)) {
        freshLayer(scale);
        const int header = 2 * (defaultFont().metrics().height + 8);
        const int height = header + Grid::pagerStripHeight + rowsInView * Grid::rowPitch;
        host.create(nullptr, Bounds::fromSize(0, 0, width + 40, height + 40));
        addColumns(grid);
        grid.setPager(&pager);
        grid.create(&host, Bounds::fromSize(10, 10, width + 2, height + 2));
        platform::updateAllWindows();
    }
    ~GridScene() {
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

} // namespace tv::bench
