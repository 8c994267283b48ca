// Input: capture, input to disabled windows, double clicks, the wheel, keys and characters,
// focus and activation, tab order, interactive resizing.

#include "Support.h"

namespace tv::platform::test {
namespace {

using Strings = std::vector<std::string>;

class Input : public PlatformTest {
protected:
    Hwnd frame = make("frame", kPopup, Rect::fromSize(100, 100, 400, 300));
};

TEST_F(Input, CaptureSendsEveryMouseMessageToTheCapturingWindow) {
    Hwnd bar = make("bar", kChild, Rect::fromSize(0, 0, 400, 40), frame);
    Hwnd body = make("body", kChild, Rect::fromSize(0, 40, 400, 260), frame);
    std::vector<Point> moves;
    hook(bar, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::LButtonDown)
            setCapture(bar);
        if (m.id == MessageId::MouseMove && getCapture() == bar)
            moves.push_back({m.x, m.y});
        if (m.id == MessageId::LButtonUp)
            releaseCapture();
        return std::nullopt;
    });
    record({MessageId::LButtonDown, MessageId::LButtonUp, MessageId::MouseMove,
            MessageId::CaptureChanged});
    driver.drag(bar, {10, 10}, {10, 150}); // ends over body, and beyond the frame
    EXPECT_EQ(log.front(), "bar:mouseMove");
    EXPECT_EQ(log[1], "bar:lButtonDown");
    EXPECT_EQ(log.back(), "bar:captureChanged");
    EXPECT_EQ(log[log.size() - 2], "bar:lButtonUp");
    EXPECT_EQ(std::count(log.begin(), log.end(), "body:mouseMove"), 0);
    EXPECT_EQ(moves.back(), (Point{10, 150})); // client coordinates of the capturing window
    EXPECT_EQ(getCapture(), Hwnd{});
    // Without capture the pointer goes to the window under it.
    log.clear();
    driver.moveMouse(body, {5, 5});
    EXPECT_EQ(log, (Strings{"body:mouseMove"}));
}

TEST_F(Input, InputToADisabledWindowOrTopLevelIsDropped) {
    Hwnd button = make("button", kChild, Rect::fromSize(10, 10, 80, 30), frame);
    setFocus(button);
    record({MessageId::LButtonDown, MessageId::KeyDown, MessageId::Char});
    enableWindow(frame, false);
    driver.click(button);
    driver.press('A');
    EXPECT_TRUE(log.empty());
    enableWindow(frame, true);
    // A disabled child lets the click through to its parent and takes no keys.
    setFocus(button);
    enableWindow(button, false);
    EXPECT_EQ(getFocus(), Hwnd{}); // disabling took the focus away
    setFocus(button);
    driver.click(button);
    driver.press('A');
    EXPECT_EQ(log, (Strings{"frame:lButtonDown"}));
}

TEST_F(Input, CharactersQueuedBeforeTheirWindowWasDisabledAreNotDelivered) {
    // A committed text's characters are queued at once; the first one opens a dialog (here: it
    // disables the top-level, as a modal loop does), and the rest must not reach the window
    // behind it - each of them would press its button once more.
    Hwnd button = make("button", kChild, Rect::fromSize(10, 10, 80, 30), frame);
    setFocus(button);
    std::wstring received;
    hook(button, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Char) {
            received.push_back(m.character);
            enableWindow(frame, false);
        }
        return std::nullopt;
    });
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    text.text = L"   ";
    driver.backend().inject(text);
    driver.pump();
    EXPECT_EQ(received, L" ");
    // Enabled again, it takes what comes next.
    enableWindow(frame, true);
    setFocus(button);
    received.clear();
    driver.press('A');
    EXPECT_EQ(received, L"a");
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    struct Case {
        const char* what;
        bool dblClass;
        std::uint64_t gapMs;
        int dx;
        bool otherWindow;
        bool expectDouble;
    };
    const Case cases[] = {
        {"quick and still", true, 0, 0, false, true},
        {"at the time limit", true, 500, 0, false, true},
        {"too slow", true, 501, 0, false, false},
        {"moved two pixels", true, 100, 2, false, true},
        {"moved three pixels", true, 100, 3, false, false},
        {"class without the style", false, 0, 0, false, false},
        {"on another window", true, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wchar_t* cls = c.dblClass ? L"RecDbl" : L"Rec";
        Hwnd a = make("a", kChild, Rect::fromSize(10, 10, 50, 50), frame, 0, cls);
        Hwnd b = make("b", kChild, Rect::fromSize(70, 10, 50, 50), frame, 0, cls);
        driver.advanceClock(1000); // forget earlier clicks
        record({MessageId::LButtonDown, MessageId::LButtonDblClk});
        Point first = clientToScreen(a, {20, 20});
        Point second = c.otherWindow ? clientToScreen(b, {20, 20}) : Point{first.x + c.dx, first.y};
        driver.mouseDownAt(first);
        driver.mouseUpAt(first);
        advanceTestClock(c.gapMs);
        driver.mouseDownAt(second);
        driver.mouseUpAt(second);
        std::string secondName = c.otherWindow ? "b" : "a";
        EXPECT_EQ(log, (Strings{"a:lButtonDown", secondName + (c.expectDouble ? ":lButtonDblClk"
                                                                              : ":lButtonDown")}));
        // A third press starts over.
        if (c.expectDouble) {
            log.clear();
            driver.mouseDownAt(second);
            EXPECT_EQ(log, (Strings{"a:lButtonDown"}));
            driver.mouseUpAt(second);
        }
        destroyWindow(a);
        destroyWindow(b);
    }
    // The driver's separate clicks never make a double click.
    Hwnd a = make("a", kChild, Rect::fromSize(10, 10, 50, 50), frame, 0, L"RecDbl");
    record({MessageId::LButtonDown, MessageId::LButtonDblClk});
    driver.click(a);
    driver.click(a);
    driver.doubleClick(a);
    EXPECT_EQ(log, (Strings{"a:lButtonDown", "a:lButtonDown", "a:lButtonDown", "a:lButtonDblClk"}));
}

TEST_F(Input, TheWheelGoesToTheWindowUnderThePointerAndUpToItsParentWhenUnhandled) {
    Hwnd panel = make("panel", kChild, Rect::fromSize(0, 0, 300, 200), frame);
    Hwnd grid = make("grid", kChild, Rect::fromSize(10, 10, 100, 100), panel);
    std::vector<Message> wheels;
    hook(panel, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::MouseWheel) {
            wheels.push_back(m);
            return 0;
        }
        return std::nullopt;
    });
    record({MessageId::MouseWheel});
    driver.wheel(grid, {20, 30}, -120);
    EXPECT_EQ(log, (Strings{"grid:mouseWheel", "panel:mouseWheel"}));
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].wheelDelta, -120);
    EXPECT_EQ((Point{wheels[0].x, wheels[0].y}), clientToScreen(grid, {20, 30}));
}

TEST_F(Input, KeysBecomeCharactersThroughTranslation) {
    Hwnd edit = make("edit", kChild, Rect::fromSize(10, 10, 100, 20), frame);
    setFocus(edit);
    std::wstring typed;
    std::vector<bool> shiftDuringKey;
    hook(edit, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Char)
            typed.push_back(m.character);
        if (m.id == MessageId::KeyDown && m.key >= 'A' && m.key <= 'Z')
            shiftDuringKey.push_back(getAsyncKeyState(VK_SHIFT) & 0x8000);
        return std::nullopt;
    });
    driver.type(L"aB1 é\b");
    EXPECT_EQ(typed, L"aB1 \u00e9\b");
    EXPECT_EQ(shiftDuringKey, (std::vector<bool>{false, true}));
    EXPECT_FALSE(isKeyDown(VK_SHIFT));
    typed.clear();
    driver.press('C', kModControl);
    driver.press(VK_RETURN);
    driver.press(VK_DELETE); // no character
    driver.press('X', kModAlt);
    EXPECT_EQ(typed, std::wstring(L"\x03\r"));
}

TEST_F(Input, FocusChangesSendKillFocusThenSetFocusAndFollowActivation) {
    Hwnd a = make("a", kChild, Rect::fromSize(10, 10, 50, 20), frame);
    Hwnd b = make("b", kChild, Rect::fromSize(10, 40, 50, 20), frame);
    setFocus(a);
    Hwnd focusDuringKill;
    hook(a, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::KillFocus) {
            focusDuringKill = getFocus();
            EXPECT_EQ(m.control, b);
        }
        return std::nullopt;
    });
    record({MessageId::KillFocus, MessageId::SetFocus, MessageId::Activate});
    EXPECT_EQ(setFocus(b), a);
    EXPECT_EQ(log, (Strings{"a:killFocus", "b:setFocus"}));
    EXPECT_EQ(focusDuringKill, b); // the window getting the focus already has it
    EXPECT_EQ(setFocus(b), b);     // no change, no messages
    EXPECT_EQ(log.size(), 2u);

    // Another top-level takes the activation and the focus; coming back restores b.
    Hwnd other = make("other", kPopup, Rect::fromSize(600, 100, 200, 200));
    EXPECT_EQ(getActiveWindow(), other);
    EXPECT_EQ(getFocus(), other);
    log.clear();
    driver.click(frame, {300, 250});
    EXPECT_EQ(log, (Strings{"other:activate", "frame:activate", "other:killFocus", "b:setFocus"}));
    EXPECT_EQ(getFocus(), b);

    // A window that never activates keeps the activation where it is when clicked.
    Hwnd tip = make("tip", kPopup, Rect::fromSize(600, 400, 100, 50), frame,
                    WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(getActiveWindow(), frame);
    log.clear();
    driver.click(tip);
    EXPECT_EQ(getActiveWindow(), frame);
    EXPECT_EQ(getFocus(), b);
}

TEST_F(Input, TabOrderFollowsCreationThroughNestedControlParents) {
    constexpr std::uint32_t stop = kChild | WS_TABSTOP;
    // content (control parent)
    //   user      [stop]
    //   box       (control parent)
    //     pass    [stop]
    //     hidden  [stop, hidden]
    //     off     [stop, disabled]
    //     inner   (control parent)
    //       code  [stop]
    //   sealed    (not a control parent)
    //     unseen  [stop]
    //   ok        [stop]
    //   cancel    [stop]
    Hwnd content =
        make("content", kChild, Rect::fromSize(0, 0, 400, 300), frame, WS_EX_CONTROLPARENT);
    Hwnd user = make("user", stop, Rect::fromSize(0, 0, 50, 20), content);
    Hwnd box = make("box", kChild, Rect::fromSize(0, 30, 300, 100), content, WS_EX_CONTROLPARENT);
    Hwnd pass = make("pass", stop, Rect::fromSize(0, 0, 50, 20), box);
    make("hidden", WS_CHILD | WS_TABSTOP, Rect::fromSize(60, 0, 50, 20), box);
    Hwnd off = make("off", stop, Rect::fromSize(120, 0, 50, 20), box);
    enableWindow(off, false);
    Hwnd inner = make("inner", kChild, Rect::fromSize(0, 30, 200, 50), box, WS_EX_CONTROLPARENT);
    Hwnd code = make("code", stop, Rect::fromSize(0, 0, 50, 20), inner);
    Hwnd sealed = make("sealed", kChild, Rect::fromSize(0, 140, 100, 40), content);
    Hwnd unseen = make("unseen", stop, Rect::fromSize(0, 0, 50, 20), sealed);
    Hwnd ok = make("ok", stop, Rect::fromSize(0, 200, 50, 20), content);
    Hwnd cancel = make("cancel", stop, Rect::fromSize(60, 200, 50, 20), content);

    struct Case {
        Hwnd root;
        Hwnd from;
        bool previous;
        Hwnd expected;
    };
    const Case cases[] = {
        {content, user, false, pass},
        {content, pass, false, code},
        {content, code, false, ok},
        {content, ok, false, cancel},
        {content, cancel, false, user}, // wraps
        {content, user, true, cancel},
        {content, ok, true, code},
        {content, code, true, pass},
        {content, pass, true, user},
        {content, {}, false, user},
        {content, {}, true, cancel},
        {content, box, false, pass}, // standing on a panel: its first stop
        {content, box, true, user},
        {content, unseen, false, ok},
        // A nested control parent widens to the outermost one, so Tab leaves it.
        {inner, code, false, ok},
        {box, pass, true, user},
        // A root that is no control parent still walks its control-parent children.
        {frame, cancel, false, user},
        {sealed, unseen, false, unseen}, // the only stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.root) + " from " + name(c.from) + (c.previous ? " back" : ""));
        EXPECT_EQ(name(getNextDlgTabItem(c.root, c.from, c.previous)), name(c.expected));
    }
    Hwnd empty = make("empty", kChild, Rect::fromSize(0, 0, 10, 10), frame);
    EXPECT_EQ(getNextDlgTabItem(empty, {}, false), Hwnd{});
}

TEST_F(Input, DraggingASizingBorderResizesTheTopLevel) {
    // The frame answers the border hit test itself, as the toolkit's frame does.
    Hwnd sized = make("sized", kPopup | WS_DLGFRAME, Rect::fromSize(100, 100, 400, 300));
    hook(sized, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::NcHitTest) {
            Point c = screenToClient(sized, {m.x, m.y});
            Rect r = getClientRect(sized);
            constexpr int b = 7;
            if (c.x >= r.width() - b && c.y >= r.height() - b)
                return HTBOTTOMRIGHT;
            if (c.x >= r.width() - b)
                return HTRIGHT;
        }
        return std::nullopt;
    });
    record({MessageId::Size});
    driver.dragAt({499, 200}, {539, 260}); // right edge: only the width changes
    EXPECT_EQ(getWindowRect(sized), Rect::fromSize(100, 100, 440, 300));
    EXPECT_EQ(log, Strings(4, "sized:size"));
    driver.dragAt({539, 399}, {100, 100}); // corner, far past the minimum
    EXPECT_EQ(getWindowRect(sized), Rect::fromSize(100, 100, getSystemMetrics(SM_CXMINTRACK),
                                                   getSystemMetrics(SM_CYMINTRACK)));
    EXPECT_EQ(driver.backend().captureSurface(), 0u);
}

} // namespace
} // namespace tv::platform::test
