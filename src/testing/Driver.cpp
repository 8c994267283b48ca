/*
 * Drives the program through the headless backend by injecting input events and then pumping the
 * message queue until nothing is waiting, so each action returns with its effects handled and
 * painted. Queued steps live in a FIFO that only onIdle drains, one step per idle call, so they
 * run inside whichever message loop next runs out of work, including a modal loop that an action
 * opened. A modal loop left without steps fails the test and posts a quit instead of blocking.
 * Click timing is kept in lastClickTick_ and clicked_, so a new click lands after the double-click
 * time has passed since the last one. Pixel, picture and screenshot reads call updateAllWindows
 * first, so pending paint is drawn before the image is read.
 */
#include "testing/Driver.h"

#include "base/Text.h"
#include "platform/Accessibility.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/ToolkitState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tv::testing {

using namespace tv::platform;

Driver::Driver(int scale) {
    // The layer and toolkit state are reset before the new backend is installed, so nothing left
    // by an earlier test reaches it.
    resetPlatform();
    resetToolkitState();
    auto b = std::make_unique<HeadlessBackend>();
    if (scale <= 0) {
        const char* env = std::getenv("TV_TEST_SCALE");
        // Only a single digit from 1 to 4 is accepted: "3" gives 3, while "5", "12", "0" or an
        // empty value give 1.
        scale = env && *env >= '1' && *env <= '4' && !env[1] ? *env - '0' : 1;
    }
    b->setScale(scale);
    // The raw pointer is taken before the unique_ptr is moved into setBackend, which then owns the
    // backend.
    backend_ = b.get();
    setBackend(std::move(b));
    // The handler captures `this`, so the destructor clears it before tearing the layer down.
    backend_->setIdleHandler([this] { return onIdle(); });
    setTestClock();
    // Nobody listens unless a test says so.
    setAccessibilityActive(false);
}

Driver::~Driver() {
    // Checked before teardown, so the failure is reported while the test is still running.
    if (!steps_.empty())
        ADD_FAILURE() << steps_.size()
                      << " queued step(s) never ran: no loop waited for input after they were "
                         "queued (run them with runSteps(), or queue them before the action "
                         "that opens the dialog)";
    backend_->setIdleHandler(nullptr);
    setAccessibilityActive(false);
    resetToolkitState();
    resetPlatform();
}

// Every path answers true. Queued steps come first, one per call, so any messages a step causes
// are handled before the next step runs.
bool Driver::onIdle() {
    if (!steps_.empty()) {
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return true;
    }
    // Waiting inside a modal loop with no steps left would block for ever. A quit with code -1 is
    // posted instead, and the failure names the active window.
    if (modalDepth() > 0) {
        Hwnd active = getActiveWindow();
        ADD_FAILURE() << "A modal loop waits for input but no queued step is left (active "
                         "window: \""
                      << toUtf8(getWindowText(active)) << "\", class \""
                      << toUtf8(getClassName(active))
                      << "\"). Queue the steps that close it before the action that opens it. "
                         "Ending every loop.";
        postQuitMessage(-1);
        return true;
    }
    // The outermost loop has nothing left to do: it ends.
    postQuitMessage(0);
    return true;
}

void Driver::inject(const InputEvent& ev) {
    backend_->inject(ev);
}

// Peeks without removing first, so a Quit message stays queued for the loop that runs this pump.
// Only then is the message taken off the queue.
void Driver::pump() {
    Message m;
    while (peekMessage(m, false)) {
        if (m.id == MessageId::Quit)
            break; // it belongs to the loop that runs us
        peekMessage(m, true);
        // Messages taken by the modal filter are neither translated nor dispatched.
        if (filterModalMessage(m))
            continue;
        translateMessage(m);
        dispatchMessage(m);
    }
    updateAllWindows();
}

int Driver::runSteps() {
    Message m;
    // Ends when getMessage sees Quit. With no steps and no modal loop, onIdle posts that Quit with
    // code 0.
    while (getMessage(m)) {
        if (filterModalMessage(m))
            continue;
        translateMessage(m);
        dispatchMessage(m);
    }
    updateAllWindows();
    // The exit code is the wParam of the Quit message that ended the loop.
    return static_cast<int>(m.wParam);
}

void Driver::queue(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

// ---- Pointer ------------------------------------------------------------------------------------

Point Driver::center(Hwnd window) {
    Rect c = getClientRect(window);
    return {c.width() / 2, c.height() / 2};
}

// Example: the last click was at tick 1000 and now is 1100. The clock moves on by
// kDoubleClickTimeMs + 1 - 100, so the gap becomes kDoubleClickTimeMs + 1, one more than the
// double-click limit.
void Driver::spaceOutClick() {
    // A person does not click twice within the double-click time by accident.
    std::uint64_t now = tickCount();
    if (clicked_ && now - lastClickTick_ <= kDoubleClickTimeMs)
        advanceTestClock(kDoubleClickTimeMs + 1 - (now - lastClickTick_));
}

InputEvent Driver::pointerEvent(InputEvent::Kind kind, Point screen, MouseButton button) {
    InputEvent ev;
    ev.kind = kind;
    ev.screen = screen;
    ev.button = button;
    // Carries the modifiers held at this moment, so a click made while a key is held down shows
    // that key.
    ev.modifiers = currentModifiers();
    return ev;
}

void Driver::pressAndRelease(Point screen, MouseButton button) {
    inject(pointerEvent(InputEvent::Kind::ButtonDown, screen, button));
    inject(pointerEvent(InputEvent::Kind::ButtonUp, screen, button));
}

void Driver::leftClicks(Point screen, int presses) {
    spaceOutClick();
    moveMouseAt(screen);
    // Both presses of a double click go in back to back, without spacing, so they fall inside the
    // double-click time.
    for (int i = 0; i < presses; ++i)
        pressAndRelease(screen, MouseButton::Left);
    // The time is recorded after the presses, so the next click or drag waits out the double-click
    // time from here.
    lastClickTick_ = tickCount();
    clicked_ = true;
    pump();
}

void Driver::click(Hwnd window) {
    click(window, center(window));
}

void Driver::click(Hwnd window, Point client) {
    clickAt(clientToScreen(window, client));
}

void Driver::clickAt(Point screen) {
    leftClicks(screen, 1);
}

void Driver::doubleClick(Hwnd window) {
    doubleClick(window, center(window));
}

void Driver::doubleClick(Hwnd window, Point client) {
    doubleClickAt(clientToScreen(window, client));
}

void Driver::doubleClickAt(Point screen) {
    leftClicks(screen, 2);
}

void Driver::rightClick(Hwnd window, Point client) {
    rightClickAt(clientToScreen(window, client));
}

void Driver::rightClickAt(Point screen) {
    moveMouseAt(screen);
    pressAndRelease(screen, MouseButton::Right);
    pump();
}

void Driver::drag(Hwnd window, Point fromClient, Point toClient) {
    dragAt(clientToScreen(window, fromClient), clientToScreen(window, toClient));
}

void Driver::dragAt(Point from, Point to) {
    spaceOutClick();
    moveMouseAt(from);
    mouseDownAt(from);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Integer steps end exactly at `to`. Example: from x 0 to x 10 the moves go to 2, 5, 7 and
        // 10.
        Point p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        moveMouseAt(p);
    }
    mouseUpAt(to);
    // A drag counts as a click for spacing, so a click right after it is not taken as a double
    // click.
    lastClickTick_ = tickCount();
    clicked_ = true;
}

void Driver::moveMouse(Hwnd window, Point client) {
    moveMouseAt(clientToScreen(window, client));
}

void Driver::moveMouseAt(Point screen) {
    inject(pointerEvent(InputEvent::Kind::MouseMove, screen));
    pump();
}

void Driver::mouseDownAt(Point screen, MouseButton button) {
    inject(pointerEvent(InputEvent::Kind::ButtonDown, screen, button));
    pump();
}

void Driver::mouseUpAt(Point screen, MouseButton button) {
    inject(pointerEvent(InputEvent::Kind::ButtonUp, screen, button));
    pump();
}

void Driver::wheel(Hwnd window, int delta) {
    wheel(window, center(window), delta);
}

void Driver::wheel(Hwnd window, Point client, int delta) {
    wheelAt(clientToScreen(window, client), delta);
}

void Driver::wheelAt(Point screen, int delta) {
    InputEvent ev = pointerEvent(InputEvent::Kind::Wheel, screen);
    ev.wheelDelta = delta;
    inject(ev);
    pump();
}

// ---- Keyboard -----------------------------------------------------------------------------------

namespace {

struct ModifierKey {
    unsigned bit;
    int key;
};
constexpr ModifierKey kModifierKeys[] = {
    {kModControl, VK_CONTROL}, {kModAlt, VK_MENU}, {kModShift, VK_SHIFT}};

std::wstring textOfKey(int vk, unsigned modifiers) {
    // Control or Alt combinations produce no text, only the key.
    if (modifiers & (kModControl | kModAlt))
        return {};
    if (vk >= 'A' && vk <= 'Z')
        return std::wstring(1, static_cast<wchar_t>((modifiers & kModShift) ? vk : vk + 32));
    // Shifted digits give no text, because the symbol they would make is not known here.
    if (vk >= '0' && vk <= '9' && !(modifiers & kModShift))
        return std::wstring(1, static_cast<wchar_t>(vk));
    if (vk == VK_SPACE)
        return L" ";
    return {};
}

} // namespace

void Driver::keyDown(int virtualKey, unsigned modifiers) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::KeyDown;
    ev.key = virtualKey;
    ev.modifiers = modifiers;
    ev.text = textOfKey(virtualKey, modifiers);
    inject(ev);
    pump();
}

void Driver::keyUp(int virtualKey, unsigned modifiers) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::KeyUp;
    ev.key = virtualKey;
    ev.modifiers = modifiers;
    inject(ev);
    pump();
}

// Modifiers go down in the order Control, Alt, Shift, and each event carries the bits held so far.
// They come up in reverse. Example: Ctrl+Shift+A gives Ctrl down (Control), Shift down
// (Control|Shift), A down with no text, A up, Shift up (Control), Ctrl up (0). The whole sequence
// is injected before a single pump.
void Driver::press(int virtualKey, unsigned modifiers) {
    unsigned held = 0;
    for (const ModifierKey& m : kModifierKeys) {
        if (modifiers & m.bit) {
            held |= m.bit;
            InputEvent ev;
            ev.kind = InputEvent::Kind::KeyDown;
            ev.key = m.key;
            ev.modifiers = held;
            inject(ev);
        }
    }
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.key = virtualKey;
    down.modifiers = modifiers;
    down.text = textOfKey(virtualKey, modifiers);
    inject(down);
    InputEvent up = down;
    up.kind = InputEvent::Kind::KeyUp;
    // The release carries no text, so the character is not entered twice.
    up.text.clear();
    inject(up);
    for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
        if (held & it->bit) {
            held &= ~it->bit;
            InputEvent ev;
            ev.kind = InputEvent::Kind::KeyUp;
            ev.key = it->key;
            ev.modifiers = held;
            inject(ev);
        }
    }
    pump();
}

void Driver::type(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c >= L'a' && c <= L'z') {
            // Lower case becomes the unshifted upper-case key code, and textOfKey adds 32 back to
            // make the lower-case text.
            press(c - 32);
        } else if (c >= L'A' && c <= L'Z') {
            press(c, kModShift);
        } else if (c >= L'0' && c <= L'9') {
            press(c);
        } else if (c == L' ') {
            press(VK_SPACE);
        } else if (c == L'\n' || c == L'\r') {
            press(VK_RETURN);
        } else if (c == L'\t') {
            press(VK_TAB);
        } else if (c == L'\b') {
            press(VK_BACK);
        } else {
            // Any character without a key of its own is sent as committed text, with no key
            // events.
            InputEvent ev;
            ev.kind = InputEvent::Kind::Text;
            ev.text = std::wstring(1, c);
            inject(ev);
            pump();
        }
    }
}

void Driver::closeWindow(Hwnd topLevel) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::CloseRequest;
    // The close request goes to the surface of the top-level window, like a click on the host's
    // close box.
    ev.surface = surfaceOf(topLevel);
    inject(ev);
    pump();
}

// ---- Clock, message boxes, pixels
// -----------------------------------------------------------------

void Driver::advanceClock(std::uint64_t ms) {
    advanceTestClock(ms);
    pump();
}

void Driver::answerMessageBox(int answer) {
    backend_->queueMessageBoxAnswer(answer);
}

const std::vector<HeadlessBackend::MessageBoxRecord>& Driver::messageBoxes() const {
    return backend_->messageBoxes();
}

Colorref Driver::pixel(Hwnd window, Point client) {
    // Paints what is pending first, so the pixel shows the current state.
    updateAllWindows();
    Hwnd t = getTopLevel(window);
    Point s = clientToScreen(window, client);
    Rect r = getWindowRect(t);
    // The point is made relative to the top-level window's surface. Example: window rect at (100,
    // 50) and screen point (130, 70) give (30, 20).
    return backend_->pixel(surfaceOf(t), {s.x - r.left, s.y - r.top});
}

bool Driver::screenshot(Hwnd topLevel, const std::string& pngPath, std::string* error) {
    updateAllWindows();
    return backend_->writePng(surfaceOf(getTopLevel(topLevel)), pngPath, error);
}

platform::Bitmap Driver::picture(Hwnd topLevel) {
    updateAllWindows();
    const Bitmap live = backend_->picture(surfaceOf(getTopLevel(topLevel)));
    if (!live)
        return {};
    // A copy: the live picture changes with the next paint.
    Bitmap copy(live.width(), live.height(), live.scale());
    Dc to(copy);
    const Dc from(live);
    // Copies the whole image at its own scale into a bitmap the caller owns.
    to.bitBlt(0, 0, live.width(), live.height(), from, 0, 0);
    return copy;
}

std::vector<std::wstring> Driver::takeAccessibleEvents() {
    std::vector<std::wstring> lines;
    platform::AccessibilityProvider* provider = platform::accessibilityProvider();
    for (const platform::AccessibleEvent& e : backend_->accessibleEvents()) {
        platform::AccessibleInfo info;
        // Without a provider, info keeps its default role and empty name, and the line is still
        // written.
        if (provider)
            provider->describe(e.node, info);
        lines.push_back(std::wstring(platform::eventName(e.kind)) + L" " +
                        platform::roleName(info.role) + L" \"" + info.name + L"\"");
    }
    // Clears the recorded events, so the next call returns only events that came after this one.
    backend_->accessibleEvents().clear();
    return lines;
}

} // namespace tv::testing
