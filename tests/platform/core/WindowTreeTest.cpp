// The window tree: creation and destruction order, handles, geometry, visibility, text and
// subclassing, z-order and re-parenting.

#include "Support.h"

#include <cwctype>

namespace tv::platform::test {
namespace {

using Strings = std::vector<std::string>;

// Builds small window trees with the fixture's make helper and checks the platform's window
// manager. It covers message order on creation, destruction and focus loss, how handles die, and
// how frame styles shrink the client area. It also covers visibility and enabling, text and
// subclassing, hit testing and re-parenting. The fixture logs messages by window name into log;
// record names the kinds of message logged for the step that follows.
class WindowTree : public PlatformTest {};

TEST_F(WindowTree, CreationSendsCreateSizeMoveThenShowAndActivation) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(10, 20, 300, 200));
    // A visible top-level popup is shown, activated and given the focus, after create, size and
    // move.
    EXPECT_EQ(log, (Strings{"frame:create", "frame:size", "frame:move", "frame:show",
                            "frame:activate", "frame:setFocus"}));
    log.clear();
    make("child", kChild, Rect::fromSize(5, 5, 50, 20), frame);
    // A visible child is shown, but it takes neither activation nor focus.
    EXPECT_EQ(log, (Strings{"child:create", "child:size", "child:move", "child:show"}));
    log.clear();
    // Plain WS_CHILD lacks the WS_VISIBLE that kChild carries, so the window is created without a
    // show message.
    make("hidden", WS_CHILD, Rect::fromSize(5, 5, 50, 20), frame);
    EXPECT_EQ(log, (Strings{"hidden:create", "hidden:size", "hidden:move"}));
    EXPECT_EQ(getActiveWindow(), frame);
    EXPECT_EQ(getFocus(), frame);
}

TEST_F(WindowTree, SizeAndMoveCarryTheClientAreaInsideTheFrame) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    std::vector<Message> seen;
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Size || m.id == MessageId::Move)
            seen.push_back(m);
        return std::nullopt;
    });
    // The hook is installed after creation; moving sends both again.
    Hwnd bordered = make("b", kChild | WS_BORDER, Rect::fromSize(10, 20, 100, 50), frame);
    hook(bordered, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Size || m.id == MessageId::Move)
            seen.push_back(m);
        return std::nullopt;
    });
    // WS_BORDER takes one pixel on each side. The 120 x 60 window gets a 118 x 58 client area, and
    // Move reports the client origin (31, 41) in the frame's client coordinates. The frame's hook
    // sees neither message.
    moveWindow(bordered, 30, 40, 120, 60, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, MessageId::Size);
    EXPECT_EQ(seen[0].width, 118);
    EXPECT_EQ(seen[0].height, 58);
    EXPECT_EQ(seen[1].id, MessageId::Move);
    EXPECT_EQ(seen[1].x, 31);
    EXPECT_EQ(seen[1].y, 41);
    seen.clear();
    moveWindow(bordered, 30, 40, 120, 60, true); // nothing changed: nothing sent
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTree, ProcedureRefusingCreateLeavesNoWindow) {
    WindowClass refuse;
    refuse.name = L"Refuse";
    refuse.procedure = [](const Message& m) -> MessageResult {
        // Answering -1 to Create makes createWindow fail.
        return m.id == MessageId::Create ? -1 : defWindowProc(m);
    };
    ASSERT_TRUE(registerClass(refuse));
    EXPECT_FALSE(registerClass(refuse)); // registering again fails and keeps the class
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 100, 100));
    std::size_t before = getChildren(frame).size();
    // The refused window is not left among the frame's children.
    EXPECT_FALSE(createWindow(0, L"Refuse", L"", kChild, 0, 0, 10, 10, frame));
    EXPECT_EQ(getChildren(frame).size(), before);
    EXPECT_FALSE(createWindow(0, L"NoSuchClass", L"", kChild, 0, 0, 10, 10, frame));
    // Rec is the class the fixture's windows use, so only the missing parent makes this call fail.
    EXPECT_FALSE(createWindow(0, L"Rec", L"", kChild, 0, 0, 10, 10, {})); // child needs a parent
}

TEST_F(WindowTree, DestroyGoesParentFirstAndInvalidatesEveryHandleTogether) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd panel = make("panel", kChild, Rect::fromSize(0, 0, 200, 100), frame);
    Hwnd a = make("a", kChild, Rect::fromSize(0, 0, 50, 20), panel);
    Hwnd b = make("b", kChild, Rect::fromSize(0, 30, 50, 20), panel);
    Hwnd other = make("other", kChild, Rect::fromSize(210, 0, 50, 20), frame);
    bool allAliveDuringDestroy = true;
    // This runs while the children are destroyed after their parent. All three handles must still
    // be valid then, so none dies before the whole subtree has had its Destroy.
    hook(b, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Destroy)
            allAliveDuringDestroy = isWindow(panel) && isWindow(a) && isWindow(b);
        return std::nullopt;
    });
    record({MessageId::Destroy});
    EXPECT_TRUE(destroyWindow(panel));
    // The parent is told first, then its children in creation order.
    EXPECT_EQ(log, (Strings{"panel:destroy", "a:destroy", "b:destroy"}));
    EXPECT_TRUE(allAliveDuringDestroy);
    // Each dead handle answers with an empty result or failure.
    for (Hwnd h : {panel, a, b}) {
        EXPECT_FALSE(isWindow(h));
        EXPECT_EQ(getWindowRect(h), Rect{});
        EXPECT_EQ(sendMessage(h, MessageId::GetTextLength), 0);
        EXPECT_FALSE(postMessage(h, MessageId::Close));
        EXPECT_FALSE(destroyWindow(h));
    }
    EXPECT_EQ(getChildren(frame), std::vector<Hwnd>{other});
    // A new window never takes a dead window's handle.
    Hwnd fresh = make("fresh", kChild, Rect::fromSize(0, 0, 10, 10), frame);
    for (Hwnd h : {panel, a, b})
        EXPECT_NE(fresh, h);
}

TEST_F(WindowTree, DestroyingAnOwnerDestroysItsPopupsFirst) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd dialog = make("dialog", kPopup, Rect::fromSize(50, 50, 100, 100), frame);
    // Passing the dialog to a WS_POPUP window makes the dialog its owner, not its parent.
    Hwnd tip = make("tip", WS_POPUP, Rect::fromSize(60, 60, 30, 30), dialog);
    EXPECT_EQ(getOwner(tip), dialog);
    EXPECT_EQ(getParent(tip), Hwnd{});
    record({MessageId::Destroy});
    destroyWindow(frame);
    // Owned popups are destroyed before their owner, whereas children follow their parent.
    EXPECT_EQ(log, (Strings{"tip:destroy", "dialog:destroy", "frame:destroy"}));
    EXPECT_TRUE(enumTopLevelWindows().empty());
}

TEST_F(WindowTree, FocusLeavesADestroyedChildForItsParent) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd panel = make("panel", kChild, Rect::fromSize(0, 0, 200, 100), frame);
    Hwnd edit = make("edit", kChild, Rect::fromSize(0, 0, 50, 20), panel);
    setFocus(edit);
    record({MessageId::KillFocus, MessageId::SetFocus, MessageId::Destroy});
    destroyWindow(edit);
    // The focus moves to the parent before the child gets Destroy.
    EXPECT_EQ(log, (Strings{"edit:killFocus", "panel:setFocus", "edit:destroy"}));
    EXPECT_EQ(getFocus(), panel);
}

TEST_F(WindowTree, FramesShapeTheClientAreaAndCoordinatesChainThroughParents) {
    struct Case {
        std::uint32_t style;
        bool topLevel;
        int frame;
    };
    // frame is the width taken on every side: 1 for WS_BORDER, 3 for WS_DLGFRAME and 4 for
    // WS_THICKFRAME; a top-level WS_CAPTION takes none. A WS_DLGFRAME child at (30, 40) of the
    // root at (100, 50) has its window at (130, 90), its client origin at (133, 93) and a 94 x 54
    // client area.
    for (Case c : {Case{WS_BORDER, false, 1}, Case{WS_DLGFRAME, false, 3},
                   Case{WS_THICKFRAME, false, 4}, Case{0, false, 0}, Case{WS_DLGFRAME, true, 3},
                   Case{WS_CAPTION, true, 0}, Case{WS_BORDER, true, 1}}) {
        SCOPED_TRACE(c.style);
        Hwnd root = make("root", kPopup, Rect::fromSize(100, 50, 400, 300));
        Hwnd w = c.topLevel ? make("w", kPopup | c.style, Rect::fromSize(30, 40, 100, 60))
                            : make("w", kChild | c.style, Rect::fromSize(30, 40, 100, 60), root);
        EXPECT_EQ(getClientRect(w), (Rect{0, 0, 100 - 2 * c.frame, 60 - 2 * c.frame}));
        Point origin = c.topLevel ? Point{30, 40} : Point{130, 90};
        EXPECT_EQ(getWindowRect(w), Rect::fromSize(origin.x, origin.y, 100, 60));
        EXPECT_EQ(clientToScreen(w, {0, 0}), (Point{origin.x + c.frame, origin.y + c.frame}));
        EXPECT_EQ(screenToClient(w, clientToScreen(w, {7, 9})), (Point{7, 9}));
        // Both windows are destroyed each round, so the next case starts with a fresh root.
        destroyWindow(w);
        destroyWindow(root);
    }
}

TEST_F(WindowTree, VisibilityIncludesParentsAndShowAnswersThePreviousState) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd panel = make("panel", kChild, Rect::fromSize(0, 0, 200, 100), frame);
    Hwnd button = make("button", kChild, Rect::fromSize(0, 0, 50, 20), panel);
    EXPECT_TRUE(isWindowVisible(button));
    // showWindow answers whether the window was visible before the call: true the first time,
    // false when it is already hidden.
    EXPECT_TRUE(showWindow(panel, SW_HIDE));
    EXPECT_FALSE(showWindow(panel, SW_HIDE));
    // A hidden ancestor hides the button, even though the button's own WS_VISIBLE stays set.
    EXPECT_FALSE(isWindowVisible(button));
    EXPECT_TRUE(getStyle(button) & WS_VISIBLE); // its own flag is untouched
    EXPECT_FALSE(showWindow(panel, SW_SHOW));
    EXPECT_TRUE(isWindowVisible(button));
    EXPECT_FALSE(enableWindow(button, false)); // it was not disabled before
    EXPECT_FALSE(isWindowEnabled(button));
    EXPECT_TRUE(getStyle(button) & WS_DISABLED);
}

MessageResult upperCaseText(const Message& m);
// upperCaseText forwards to the procedure held here. It must be set from setWindowProc's answer
// before the window gets a message.
WindowProc gPrevious = nullptr;

// Upper-cases the text of SetText and forwards a copy of the message that points at the local
// string, which lives until the previous procedure returns. Every other message passes on
// unchanged.
MessageResult upperCaseText(const Message& m) {
    if (m.id == MessageId::SetText && m.text) {
        std::wstring up = *m.text;
        for (wchar_t& c : up)
            c = static_cast<wchar_t>(std::towupper(c));
        Message copy = m;
        copy.text = &up;
        return callWindowProc(gPrevious, copy);
    }
    return callWindowProc(gPrevious, m);
}

TEST_F(WindowTree, TextUserDataAndSubclassing) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd w = make("w", kChild, Rect::fromSize(0, 0, 50, 20), frame);
    EXPECT_TRUE(setWindowText(w, L"Name"));
    EXPECT_EQ(getWindowText(w), L"Name");
    EXPECT_EQ(getWindowTextLength(w), 4);
    EXPECT_EQ(getClassName(w), L"Rec");

    // setWindowUserData answers the previous value, which is 0 on a new window.
    EXPECT_EQ(setWindowUserData(w, 42), 0);
    EXPECT_EQ(getWindowUserData(w), 42);

    gPrevious = setWindowProc(w, upperCaseText);
    // setWindowProc answers the procedure it replaced, here the fixture's own.
    EXPECT_EQ(gPrevious, &PlatformTest::proc);
    EXPECT_EQ(getWindowProc(w), &upperCaseText);
    setWindowText(w, L"acme");
    // The stored text is what the previous procedure received after the subclass changed it.
    EXPECT_EQ(getWindowText(w), L"ACME");

    Font f = Font::create(L"Arial", -15);
    setWindowFont(w, f, false);
    EXPECT_EQ(getWindowFont(w), f);
}

TEST_F(WindowTree, LaterSiblingsLieOnTopAndHiddenOrDisabledChildrenLetThePointThrough) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(100, 100, 300, 200));
    Hwnd under = make("under", kChild, Rect::fromSize(0, 0, 100, 100), frame);
    Hwnd over = make("over", kChild, Rect::fromSize(50, 50, 100, 100), frame);
    Hwnd inner = make("inner", kChild, Rect::fromSize(10, 10, 20, 20), over);
    // In screen terms, under covers 100..200, over 150..250 and inner 160..180 on each axis. (190,
    // 190) lies in both siblings and goes to the later one.
    EXPECT_EQ(windowFromPoint({190, 190}), over); // overlap: the later one
    EXPECT_EQ(windowFromPoint({125, 125}), under);
    EXPECT_EQ(windowFromPoint({165, 165}), inner); // deepest
    EXPECT_EQ(windowFromPoint({390, 290}), frame);
    EXPECT_EQ(windowFromPoint({5, 5}), Hwnd{});
    bringWindowToTop(under);
    // bringWindowToTop puts under above over, so under now wins the overlap.
    EXPECT_EQ(windowFromPoint({190, 190}), under);
    showWindow(under, SW_HIDE);
    EXPECT_EQ(windowFromPoint({190, 190}), over);
    enableWindow(inner, false);
    // A disabled child lets the point through to its parent.
    EXPECT_EQ(windowFromPoint({165, 165}), over);
}

TEST_F(WindowTree, SetParentMovesAWindowUnderAnotherParent) {
    Hwnd frame = make("frame", kPopup, Rect::fromSize(0, 0, 300, 200));
    Hwnd left = make("left", kChild, Rect::fromSize(0, 0, 100, 100), frame);
    Hwnd right = make("right", kChild, Rect::fromSize(150, 0, 100, 100), frame);
    Hwnd w = make("w", kChild, Rect::fromSize(10, 10, 20, 20), left);
    // setParent answers the old parent and keeps the client-relative position (10, 10), so under
    // right, at 150, the window lands at (160, 10).
    EXPECT_EQ(setParent(w, right), left);
    EXPECT_EQ(getParent(w), right);
    EXPECT_TRUE(getChildren(left).empty());
    EXPECT_EQ(getWindowRect(w), Rect::fromSize(160, 10, 20, 20));
    // Making right a child of its own descendant is refused: null is answered and right keeps its
    // parent.
    EXPECT_EQ(setParent(right, w), Hwnd{}); // no cycles
    EXPECT_EQ(getParent(right), frame);
}

} // namespace
} // namespace tv::platform::test
