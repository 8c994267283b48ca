// The component plumbing: ids, creation, fonts, the shared window procedure's rules (Tab, keys,
// wheel, popups, commands, colours, painting) and timers.

#include "ToolkitTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "toolkit/controls/Label.h"

#include <cstdlib>

namespace tv::test {
namespace {

using namespace platform;

TEST(ComponentIds, FirstComponentOfTheProcessIs10002AndTheNext10003) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: the counter at its start
    EXPECT_EXIT(
        {
            Label first;
            Label second;
            std::exit(first.id == 10002 && second.id == 10003 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ComponentIds, EachComponentTakesTheNextNumber) {
    Label a;
    Probe b;
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(peekNextComponentId(), b.id + 1);
}

class ComponentTest : public ToolkitTest {};

TEST_F(ComponentTest, CreateTwiceKeepsTheWindowAndCallsOnCreatedOnce) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 99, 49}));
    Hwnd first = probe.hwnd;
    EXPECT_TRUE(probe.create(&host, Bounds{10, 10, 20, 20}));
    EXPECT_EQ(probe.hwnd, first);
    EXPECT_EQ(probe.created, 1);
    EXPECT_EQ(getWindowRect(probe.hwnd).width(), 100); // inclusive right edge
    EXPECT_EQ(probe.parent, &host);
    EXPECT_EQ(componentFromWindow(first), &probe);
}

TEST_F(ComponentTest, HiddenCreation) {
    Host host;
    ASSERT_TRUE(host.open());
    struct Case {
        bool visibleField;
        bool keepVisible;
        bool shown;
    };
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                   Case{false, false, false}}) {
        Probe probe;
        probe.visible = c.visibleField;
        ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 10, 10}, c.keepVisible));
        EXPECT_EQ(isWindowVisible(probe.hwnd), c.shown)
            << "visible " << c.visibleField << " keepVisible " << c.keepVisible;
    }
}

TEST_F(ComponentTest, CreateFailsWithoutAParentWindowAndForRefusingComponents) {
    Probe orphan; // a child window needs a parent window
    EXPECT_FALSE(orphan.create(nullptr, Bounds{0, 0, 10, 10}));
    EXPECT_FALSE(orphan.hasWindow());
    orphan.setBounds(0, 0, 5, 5); // operations without a window do nothing
    orphan.repaint();
    orphan.setVisible(false);
    EXPECT_FALSE(orphan.isEnabled());
}

TEST_F(ComponentTest, FrameBoundsAreFittedToTheScreen) {
    driver.backend().setScreenSize({1920, 1080});
    struct Case {
        Bounds requested;
        Rect expected;
    };
    const Case cases[] = {
        {{-1, 0, 800, 600}, Rect::fromSize(0, 0, 1910, 1030)},
        {{5, 5, 1919, 1049}, Rect::fromSize(5, 5, 1905, 1025)},
        {{5, 5, 5000, 300}, Rect::fromSize(5, 5, 1905, 296)},
        {{20, 30, 419, 329}, Rect::fromSize(20, 30, 400, 300)},
    };
    for (const Case& c : cases) {
        TestFrame frame;
        ASSERT_TRUE(frame.open(c.requested));
        EXPECT_EQ(getWindowRect(frame.hwnd), c.expected)
            << c.requested.left << "," << c.requested.top << "," << c.requested.right << ","
            << c.requested.bottom;
        EXPECT_TRUE(getExStyle(frame.hwnd) & WS_EX_APPWINDOW);
    }
}

TEST_F(ComponentTest, PopupsAreTopmostUnlessOwnedThroughAFrame) {
    struct Popup : Probe {
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            Probe::getCreateParams(t, s, c, r);
            s = WS_POPUP;
            return true;
        }
    };
    Probe inner;
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&inner, 0, 0); });
    ASSERT_TRUE(frame.open());
    Popup framePopup; // parent's parent is the frame's content panel, whose owner is the frame
    ASSERT_TRUE(framePopup.create(&inner, Bounds{0, 0, 10, 10}));
    EXPECT_EQ(getExStyle(framePopup.hwnd), WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    Host host;
    ASSERT_TRUE(host.open());
    Popup loose;
    ASSERT_TRUE(loose.create(&host, Bounds{0, 0, 10, 10}));
    EXPECT_EQ(getExStyle(loose.hwnd), WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
}

TEST_F(ComponentTest, SetBoundsMovesOnlyWhenSomethingChanged) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    ASSERT_TRUE(probe.create(&host, Bounds{10, 20, 109, 69}));
    probe.moves = 0;
    probe.setBounds(10, 20, 100, 50, true);
    EXPECT_EQ(probe.moves, 0);
    probe.setBounds(11, 20, 100, 50, true);
    EXPECT_EQ(probe.moves, 1);
    Rect r = getWindowRect(probe.hwnd);
    Point at = screenToClient(host.hwnd, {r.left, r.top});
    EXPECT_EQ(at, (Point{11, 20}));
}

TEST_F(ComponentTest, DefaultAndCustomFonts) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe plain;
    ASSERT_TRUE(plain.create(&host, Bounds{0, 0, 10, 10}));
    Font f = getWindowFont(plain.hwnd);
    EXPECT_EQ(f, defaultFont());
    EXPECT_EQ(f.spec().weight, 400);
    EXPECT_EQ(f.emPixels(), 15); // 11 points at 96 dpi

    Probe heading;
    heading.setFont(18, L"Arial"); // before creation: stored, applied at creation
    ASSERT_TRUE(heading.create(&host, Bounds{0, 0, 10, 10}));
    Font h = getWindowFont(heading.hwnd);
    EXPECT_EQ(h.spec().weight, 700);
    EXPECT_EQ(h.emPixels(), 24);
    EXPECT_EQ(heading.font, h);

    plain.setFont(14, L"Arial"); // with a window: at once
    EXPECT_EQ(getWindowFont(plain.hwnd).emPixels(), 19);
}

TEST_F(ComponentTest, FindOwnerWindowSkipsItselfAndStopsAtFrameOrDialog) {
    Probe a, b;
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&a, 0, 0); });
    ASSERT_TRUE(frame.open());
    b.parent = &a;
    EXPECT_EQ(b.findOwnerWindow(), &frame);
    EXPECT_EQ(frame.findOwnerWindow(), nullptr);
}

TEST_F(ComponentTest, TabMovesTheFocusAndNeverReachesAComponent) {
    Probe first(WS_TABSTOP), second(WS_TABSTOP), third(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&first, 0, 0);
        f.contentPanel.add(&second, 0, 1);
        f.contentPanel.add(&third, 0, 2);
        f.contentPanel.setColumns({-1});
        f.contentPanel.setRows({30, 30, 30});
        f.contentPanel.onSize();
    });
    ASSERT_TRUE(frame.open());
    setFocus(first.hwnd);
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), second.hwnd);
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), third.hwnd);
    driver.press(VK_TAB, kModShift);
    EXPECT_EQ(getFocus(), second.hwnd);
    driver.type(L"\t");
    EXPECT_EQ(getFocus(), third.hwnd);
    for (Probe* p : {&first, &second, &third})
        EXPECT_TRUE(p->keys.empty()) << p->keys.front().size();
}

// A control of the layer (not registered by the toolkit) gets the toolkit's rules in front of
// its own procedure.
std::vector<MessageId> nativeSeen;
MessageResult nativeProc(const Message& m) {
    nativeSeen.push_back(m.id);
    return defWindowProc(m);
}

TEST_F(ComponentTest, TabInANativeControlMovesTheFocusToo) {
    WindowClass cls;
    cls.name = L"TestNativeControl";
    cls.procedure = &nativeProc;
    registerClass(cls);
    struct Native : Probe {
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            t.clear();
            s = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
            c = L"TestNativeControl";
            r = false;
            return true;
        }
    } native;
    Probe next(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&native, 0, 0);
        f.contentPanel.add(&next, 0, 1);
        f.contentPanel.setColumns({-1});
        f.contentPanel.setRows({30, 30});
        f.contentPanel.onSize();
    });
    ASSERT_TRUE(frame.open());
    EXPECT_NE(getWindowProc(native.hwnd), &nativeProc); // subclassed
    setFocus(native.hwnd);
    nativeSeen.clear();
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), next.hwnd);
    for (MessageId id : nativeSeen) {
        EXPECT_NE(id, MessageId::KeyDown);
        EXPECT_NE(id, MessageId::Char);
    }
    setFocus(native.hwnd);
    nativeSeen.clear();
    driver.press('A');
    EXPECT_NE(std::find(nativeSeen.begin(), nativeSeen.end(), MessageId::KeyDown),
              nativeSeen.end()); // other keys reach it
}

TEST_F(ComponentTest, KeyTableCallsOneOperationPerKeyWithModifiers) {
    Probe probe(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&probe, 0, 0); });
    ASSERT_TRUE(frame.open());
    setFocus(probe.hwnd);
    struct Case {
        int vk;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {VK_BACK, L"Backspace"}, {VK_RETURN, L"Enter"},  {VK_PRIOR, L"PageUp"},
        {VK_NEXT, L"PageDown"},  {VK_END, L"End"},       {VK_HOME, L"Home"},
        {VK_LEFT, L"Left"},      {VK_UP, L"Up"},         {VK_RIGHT, L"Right"},
        {VK_DOWN, L"Down"},      {VK_INSERT, L"Insert"}, {VK_DELETE, L"Delete"},
        {VK_F1, L"F1"},          {VK_F5, L"F5"},         {VK_F11, L"F11"},
        {VK_F12, L"F12"},
    };
    for (const Case& c : cases) {
        probe.keys.clear();
        Message m = makeMessage(probe.hwnd, MessageId::KeyDown);
        m.key = c.vk;
        EXPECT_EQ(sendMessage(m), 0);
        ASSERT_EQ(probe.keys.size(), 1u) << c.vk;
        EXPECT_EQ(probe.keys[0], c.expected);
    }
    probe.keys.clear();
    driver.press(VK_DOWN, kModShift | kModControl);
    EXPECT_EQ(probe.keys, std::vector<std::wstring>{L"Down+Shift+Ctrl"});
    probe.keys.clear();
    driver.type(L"a");
    EXPECT_EQ(probe.keys, std::vector<std::wstring>{L"a"}); // no key operation for 'A'
}

TEST_F(ComponentTest, WheelKeepsPartsOfANotchAndStartsAfreshOnReversal) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 99, 99}));
    struct Case {
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    const Case cases[] = {
        {{60, 60}, {0, 1}},    {{120, -120}, {1, -1}},
        {{60, -120}, {0, -1}}, {{-60, -60, -60}, {0, -1, 0}},
        {{240, 30}, {2, 0}},   {{-360}, {-3}},
    };
    for (const Case& c : cases) {
        probe.wheel.clear();
        probe.wheelNotches = {};
        for (int d : c.deltas) {
            Message m = makeMessage(probe.hwnd, MessageId::MouseWheel);
            m.wheelDelta = d;
            sendMessage(m);
        }
        EXPECT_EQ(probe.wheel, c.notches);
    }
}

TEST_F(ComponentTest, UnhandledWheelGoesOnToTheParent) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe outer;
    ASSERT_TRUE(outer.create(&host, Bounds{0, 0, 199, 199}));
    Probe inner;
    inner.handleWheel = false;
    ASSERT_TRUE(inner.create(&outer, Bounds{10, 10, 59, 59}));
    driver.wheel(inner.hwnd, -120);
    EXPECT_EQ(inner.wheel, std::vector<int>{-1});
    EXPECT_EQ(outer.wheel, std::vector<int>{-1});
}

TEST_F(ComponentTest, AClickOutsideAPopupHidesItAndAClickInsideDoesNot) {
    struct ListPopup : Probe {
        ListPopup() : Probe(0, L"TestPopupClass") {}
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            Probe::getCreateParams(t, s, c, r);
            s = WS_POPUP;
            return true;
        }
    };
    Probe target;
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&target, 0, 0);
        f.contentPanel.setColumns({100});
        f.contentPanel.setRows({100});
        f.contentPanel.onSize();
    });
    ASSERT_TRUE(frame.open());
    addPopupClassName(L"TestPopupClass"); // like the layer's drop-down list class
    ListPopup popup;
    ASSERT_TRUE(popup.create(&target, Bounds::fromSize(400, 300, 100, 80)));
    showWindow(popup.hwnd, SW_SHOWNA);
    driver.pump();

    driver.clickAt({450, 340}); // inside
    EXPECT_TRUE(isWindowVisible(popup.hwnd));
    EXPECT_EQ(lastClickPoint(), (Point{450, 340}));
    driver.click(target.hwnd, {2, 2}); // elsewhere in the program
    EXPECT_FALSE(isWindowVisible(popup.hwnd));
    EXPECT_EQ(target.downs.size(), 1u); // the click itself still arrives

    // The edges count as inside: a press exactly one pixel right of the last column keeps it.
    showWindow(popup.hwnd, SW_SHOWNA);
    Message m = makeMessage(target.hwnd, MessageId::LButtonDown);
    Point edge = screenToClient(target.hwnd, {500, 380});
    m.x = edge.x;
    m.y = edge.y;
    sendMessage(m);
    EXPECT_TRUE(isWindowVisible(popup.hwnd));
}

TEST_F(ComponentTest, CommandsGoToTheChildThatSentThem) {
    Host host;
    ASSERT_TRUE(host.open());
    struct Container : Probe {
        std::vector<Component*> kids;
        bool getChildren(std::vector<Component*>& list) override {
            list = kids;
            return true;
        }
    } panel;
    ASSERT_TRUE(panel.create(&host, Bounds{0, 0, 299, 299}));
    Probe child;
    ASSERT_TRUE(child.create(&panel, Bounds{0, 0, 9, 9}));
    panel.kids = {&child};
    setWindowText(child.hwnd, std::wstring(600, L'x'));

    Message update = makeMessage(panel.hwnd, MessageId::Command);
    update.control = child.hwnd;
    update.notification = EN_UPDATE;
    sendMessage(update);
    ASSERT_EQ(child.updates.size(), 1u);
    EXPECT_EQ(child.updates[0].size(), 511u); // text read from a control is limited
    EXPECT_TRUE(panel.updates.empty());

    Message other = makeMessage(panel.hwnd, MessageId::Command);
    other.control = Hwnd{987654}; // no child of the panel: the panel itself handles it
    other.commandId = 42;
    sendMessage(other);
    EXPECT_EQ(panel.commands, std::vector<int>{42});
    EXPECT_TRUE(child.commands.empty());
}

TEST_F(ComponentTest, AChoiceInADropDownListReachesItsComponentWithIndexAndText) {
    struct Combo : Probe {
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            t.clear();
            s = 0x50A10203;
            c = L"COMBOBOX";
            r = false;
            return true;
        }
    } combo;
    combo.typeName = L"ComboBox";
    Probe other(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&other, 0, 0);
        f.contentPanel.add(&combo, 0, 1);
        f.contentPanel.setColumns({200});
        f.contentPanel.setRows({30, 30});
        f.contentPanel.onSize();
    });
    ASSERT_TRUE(frame.open());
    for (std::wstring item : {L"Hourly", L"Fixed"})
        sendMessage(combo.hwnd, kCbAddString, 0, reinterpret_cast<std::intptr_t>(&item));
    setFocus(combo.hwnd);
    driver.press(VK_DOWN);
    driver.press(VK_DOWN);
    ASSERT_EQ(combo.selections.size(), 2u);
    EXPECT_EQ(combo.selections[0], (std::pair<int, std::wstring>{0, L"Hourly"}));
    EXPECT_EQ(combo.selections[1], (std::pair<int, std::wstring>{1, L"Fixed"}));
    driver.press(VK_TAB); // Tab leaves the list too
    EXPECT_EQ(getFocus(), other.hwnd);
}

TEST_F(ComponentTest, StaticControlsAreColouredInTheWindowBackground) {
    Host host;
    ASSERT_TRUE(host.open());
    Bitmap bmp(4, 4);
    Dc dc(bmp);
    Message m = makeMessage(host.hwnd, MessageId::CtlColorStatic);
    m.dc = &dc;
    MessageResult r = sendMessage(m);
    ASSERT_NE(r, 0);
    EXPECT_EQ(reinterpret_cast<const Brush*>(r)->color, windowBackground);
    EXPECT_EQ(dc.bkColor(), windowBackground);
    EXPECT_EQ(dc.textColor(), windowText);
}

TEST_F(ComponentTest, PaintStartsFromThePreFillWithContentColours) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    Colorref seenText = 0, seenBk = 0;
    probe.paintWith = [&](Graphics& g) {
        seenText = g.dc()->textColor();
        seenBk = g.dc()->bkColor();
        g.dc()->fillRect(Rect{0, 0, 10, 10}, 0x0000FF);
    };
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 49, 49}));
    EXPECT_EQ(driver.pixel(probe.hwnd, {5, 5}), 0x0000FFu);
    EXPECT_EQ(driver.pixel(probe.hwnd, {30, 30}), windowBackground); // untouched: the pre-fill
    EXPECT_EQ(seenText, contentText);
    EXPECT_EQ(seenBk, contentBackground);
}

TEST_F(ComponentTest, TimersAskedBeforeCreationStartWithTheWindow) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    probe.startTimer(7, 100);
    EXPECT_EQ(probe.pendingTimers.size(), 1u);
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 9, 9}));
    EXPECT_TRUE(probe.pendingTimers.empty());
    driver.advanceClock(100);
    EXPECT_EQ(probe.timers, std::vector<std::uintptr_t>{7});
    probe.stopTimer(7);
    driver.advanceClock(500);
    EXPECT_EQ(probe.timers.size(), 1u);
}

TEST_F(ComponentTest, ListenersGetTheSenderIdAndNullListenersDropEvents) {
    struct Log : DataChangeListener, SelectionChangeListener {
        std::vector<DataChangeEvent> changes;
        std::vector<SelectionEvent> selections;
        void onDataChange(DataChangeEvent& e) override { changes.push_back(e); }
        void onSelectionChange(SelectionEvent& e) override { selections.push_back(e); }
    } log;
    ActionLog actions;
    Probe probe;
    probe.fireAction(1, L"ignored"); // nobody listens: nothing happens
    probe.dataChangeListener = &log;
    probe.selectionChangeListener = &log;
    probe.actionListener = &actions;
    probe.fireDataChange(L"old", L"new");
    probe.fireSelectionChange(3, L"three");
    probe.fireAction(9, L"Go");
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0].sourceId, probe.id);
    EXPECT_EQ(log.changes[0].newText, L"new");
    ASSERT_EQ(log.selections.size(), 1u);
    EXPECT_EQ(log.selections[0].index, 3);
    EXPECT_EQ(log.selections[0].reserved, nullptr);
    ASSERT_EQ(actions.events.size(), 1u);
    EXPECT_EQ(actions.events[0].sourceId, probe.id);
    EXPECT_EQ(actions.events[0].commandId, 9);
    EXPECT_EQ(actions.events[0].text, L"Go");
}

TEST_F(ComponentTest, DestroyingAComponentTakesItsWindowDown) {
    Host host;
    ASSERT_TRUE(host.open());
    Hwnd w;
    {
        Probe probe;
        ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 9, 9}));
        w = probe.hwnd;
    }
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(componentFromWindow(w), nullptr);
}

} // namespace
} // namespace tv::test
