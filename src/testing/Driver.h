#pragma once
// The test driver: works the program through the headless backend the way a person would -
// pointer, wheel and keyboard at windows or screen points, answers to message boxes, the clock,
// screenshots - and runs queued steps inside whatever loop is running.
//
// Typical use:
//
//     tv::testing::Driver driver;                  // fresh layer, headless backend, test clock
//     ... create the windows under test ...
//     driver.queue([&] { driver.type(L"Acme"); });  // run inside the dialog's own loop
//     driver.queue([&] { driver.click(okButton); });
//     driver.click(addButton);                     // opens the dialog; its loop runs the steps
//
// Every action injects the input and then pumps: it handles everything that follows from it -
// messages, paint, due timers - and returns when the program is idle again. When an action
// starts a modal loop (a dialog box), that loop takes the queued steps one by one whenever it
// has nothing else to do, and the action returns after the loop ended.
//
// A loop that would wait for ever does not hang the test: when a modal loop runs out of queued
// steps the driver fails the test with a message naming the window and ends every loop; when the
// outermost loop runs out of steps, that loop simply ends (quit).

#include "platform/Backend.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/System.h"
#include "platform/backends/headless/HeadlessBackend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::testing {

using platform::Hwnd;
using platform::Point;

class Driver {
public:
    // 2025-01-06 09:00:00 UTC, a Monday: where the test cases' clocks (base/Clock.h) usually
    // stand.
    static constexpr std::int64_t kDefaultClockUtcMs = 1736154000000;

    // Resets the windowing layer and the toolkit's process-wide values (ToolkitState), installs a
    // fresh headless backend (screen 1920 x 1080) and sets the test clock. `scale` is the
    // simulated screen's device pixels per pixel (1 to 4); 0 takes TV_TEST_SCALE from the
    // environment (1 when unset), so any pixel test can be run on a high-resolution screen.
    explicit Driver(int scale = 0);
    // Fails the test when queued steps never ran; resets the toolkit and the layer.
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    platform::HeadlessBackend& backend() { return *backend_; }

    // ---- Pointer (left button unless said otherwise) ------------------------------------------
    // At a window: `client` is in its client coordinates (default: the centre of its client
    // area). Single clicks are spaced out in time so that two of them never make a double click.
    void click(Hwnd window);
    void click(Hwnd window, Point client);
    void clickAt(Point screen);
    void doubleClick(Hwnd window);
    void doubleClick(Hwnd window, Point client);
    void doubleClickAt(Point screen);
    void rightClick(Hwnd window, Point client);
    void rightClickAt(Point screen);
    // Press at `from`, move in a few steps, release at `to`.
    void drag(Hwnd window, Point fromClient, Point toClient);
    void dragAt(Point fromScreen, Point toScreen);
    void moveMouse(Hwnd window, Point client);
    void moveMouseAt(Point screen);
    void mouseDownAt(Point screen, platform::MouseButton button = platform::MouseButton::Left);
    void mouseUpAt(Point screen, platform::MouseButton button = platform::MouseButton::Left);
    // Wheel turns: 120 per notch, positive away from the user.
    void wheel(Hwnd window, int delta);
    void wheel(Hwnd window, Point client, int delta);
    void wheelAt(Point screen, int delta);

    // ---- Keyboard (to the window with the focus) -----------------------------------------------
    // Presses and releases a key with modifiers (platform::kModShift, kModControl, kModAlt),
    // pressing the modifier keys around it.
    void press(int virtualKey, unsigned modifiers = 0);
    void keyDown(int virtualKey, unsigned modifiers = 0);
    void keyUp(int virtualKey, unsigned modifiers = 0);
    // Types text one key at a time: letters, digits, space, Enter ('\n'), Tab ('\t') and
    // Backspace ('\b') as key presses (Shift for capitals), anything else as committed text.
    void type(std::wstring_view text);

    // The host's close box of a top-level window.
    void closeWindow(Hwnd topLevel);

    // ---- Loops and steps ---------------------------------------------------------------------
    // Queues a step to run inside whatever loop waits next (first in, first out).
    void queue(std::function<void()> step);
    std::size_t pendingSteps() const { return steps_.size(); }
    // Handles everything that is waiting now (input, posted messages, paint, due timers),
    // presents, and returns. Runs no queued step itself, but a modal loop started meanwhile does.
    void pump();
    // Runs a message loop until every queued step ran and nothing is left to do; answers the
    // loop's exit code.
    int runSteps();

    // ---- Clock -------------------------------------------------------------------------------
    // Moves the test clock on and pumps, so timers that became due fire (each at most once).
    void advanceClock(std::uint64_t ms);

    // ---- Message boxes -----------------------------------------------------------------------
    // Queues the answer (IDOK, IDCANCEL, IDYES, IDNO...) for the next message box.
    void answerMessageBox(int answer);
    // What a screen reader heard since the last call: each accessibility event as a
    // `kind role "name"` line (the node described as it is now).
    std::vector<std::wstring> takeAccessibleEvents();
    const std::vector<platform::HeadlessBackend::MessageBoxRecord>& messageBoxes() const;

    // ---- What the user sees ------------------------------------------------------------------
    // Paints what is pending first, then reads the presented image.
    platform::Colorref pixel(Hwnd window, Point client);
    bool screenshot(Hwnd topLevel, const std::string& pngPath, std::string* error = nullptr);
    // Paints what is pending and answers a copy of the top-level's picture in device pixels.
    platform::Bitmap picture(Hwnd topLevel);
    // The centre of a window's client area, in client coordinates.
    static Point center(Hwnd window);

private:
    bool onIdle();
    void inject(const platform::InputEvent& ev);
    void spaceOutClick();
    // A pointer event at a screen point with the modifiers held now.
    static platform::InputEvent
    pointerEvent(platform::InputEvent::Kind kind, Point screen,
                 platform::MouseButton button = platform::MouseButton::None);
    void pressAndRelease(Point screen, platform::MouseButton button);
    // One click (presses = 1) or a double click (2) with the left button.
    void leftClicks(Point screen, int presses);

    platform::HeadlessBackend* backend_ = nullptr;
    std::deque<std::function<void()>> steps_;
    std::uint64_t lastClickTick_ = 0;
    bool clicked_ = false;
};

} // namespace tv::testing
