// A full repaint of a main-window-sized top-level (1905 x 1025) holding 200 child windows that
// draw rectangles and text, on the headless backend. Two ways of painting a child: straight
// into the paint Dc, and the toolkit's way (an off-screen bitmap per paint, blitted into the
// paint Dc). Goal: the median of a full repaint stays under 8 ms in a Release build.

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace tv::platform;

Font gFont;
bool gOffscreen = false;

void drawCell(Dc& dc, const Rect& r, Hwnd w) {
    dc.fillRect(r, rgb(250, 250, 250));
    dc.frameRect(r, rgb(120, 120, 120));
    dc.fillRect(Rect{r.left + 4, r.top + 4, r.left + 14, r.bottom - 4}, rgb(30, 90, 160));
    dc.selectFont(gFont);
    dc.setTextColor(rgb(20, 20, 20));
    dc.setBkMode(BkMode::Transparent);
    std::wstring text = L"Item " + std::to_wstring(w.value);
    dc.drawText(text, Rect{r.left + 18, r.top, r.right - 4, r.bottom},
                dt::Left | dt::VCenter | dt::SingleLine);
}

MessageResult cellProc(const Message& m) {
    if (m.id != MessageId::Paint)
        return defWindowProc(m);
    PaintStruct ps;
    Dc& dc = beginPaint(m.window, ps);
    Rect client = getClientRect(m.window);
    if (gOffscreen) {
        Dc memory = dc.createCompatibleDc();
        Bitmap bitmap = dc.createCompatibleBitmap(client.width(), client.height());
        memory.selectBitmap(bitmap);
        drawCell(memory, client, m.window);
        dc.bitBlt(0, 0, client.width(), client.height(), memory, 0, 0);
    } else {
        drawCell(dc, client, m.window);
    }
    endPaint(m.window, ps);
    return 0;
}

MessageResult frameProc(const Message& m) {
    if (m.id != MessageId::Paint)
        return defWindowProc(m);
    PaintStruct ps;
    Dc& dc = beginPaint(m.window, ps);
    dc.fillRect(getClientRect(m.window), rgb(40, 44, 52));
    endPaint(m.window, ps);
    return 0;
}

struct Scene {
    Hwnd frame;

    Scene() {
        resetPlatform();
        setBackend(std::make_unique<HeadlessBackend>());
        gFont = Font::fromPoints(L"Arial", 11, 96);
        registerClass({L"BenchFrame", frameProc, 0, std::nullopt, CursorShape::Arrow});
        registerClass({L"BenchCell", cellProc, 0, std::nullopt, CursorShape::Arrow});
        frame = createWindow(WS_EX_APPWINDOW, L"BenchFrame", L"bench",
                             WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 5, 5, 1905, 1025, {});
        // 20 columns x 10 rows of cells filling the client area with 5-pixel gaps.
        Rect c = getClientRect(frame);
        int w = (c.width() - 5) / 20 - 5;
        int h = (c.height() - 5) / 10 - 5;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 20; ++col)
                createWindow(0, L"BenchCell", L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                             5 + col * (w + 5), 5 + row * (h + 5), w, h, frame);
        updateAllWindows();
    }
    ~Scene() {
        resetPlatform();
        gFont = Font();
    }
};

void fullRepaint(benchmark::State& state, bool offscreen) {
    Scene scene;
    gOffscreen = offscreen;
    for (auto _ : state)
        redrawWindow(scene.frame, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
}

// The same repaint as the message loop does it: everything invalidated (as a repaint of the
// frame does), then one paint message at a time, parents first, until nothing is invalid.
void BM_FullRepaintByMessages(benchmark::State& state) {
    Scene scene;
    gOffscreen = true;
    for (auto _ : state) {
        invalidateRect(scene.frame, nullptr, false);
        Message m;
        while (peekMessage(m, true))
            dispatchMessage(m);
    }
}

void BM_FullRepaintDirect(benchmark::State& state) {
    fullRepaint(state, false);
}
void BM_FullRepaintOffscreen(benchmark::State& state) {
    fullRepaint(state, true);
}

BENCHMARK(BM_FullRepaintDirect)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRepaintByMessages)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRepaintOffscreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
