// The component plumbing: ids, creation, fonts, the shared window procedure's rules (Tab, keys,
// wheel, popups, commands, colours, painting) and timers.

#include "SetterCases.h"
#include "ToolkitTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "platform/Paint.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/views/GridPanel.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace tv::test {
namespace {

using namespace platform;

TEST(ComponentIds, FirstComponentOfTheProcessIs10002AndTheNext10003) {
    // With the threadsafe style, the death-test child runs the test binary again, so its static id
    // counter has not been used yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: the counter at its start
    // The child reports by its exit code, 0 only when the first two Labels get ids 10002 and
    // 10003.
    EXPECT_EXIT(
        {
            Label first;
            Label second;
            std::exit(first.id == 10002 && second.id == 10003 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ids come from one counter shared by all component types; peekNextComponentId reads the next id
// without taking it.
TEST(ComponentIds, EachComponentTakesTheNextNumber) {
    Label a;
    Probe b;
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(peekNextComponentId(), b.id + 1);
}

class ComponentTest : public ToolkitTest {};

// A second create on a live window returns true but keeps the first handle and bounds and does not
// run onCreated again.
TEST_F(ComponentTest, CreateTwiceKeepsTheWindowAndCallsOnCreatedOnce) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 99, 49}));
    Hwnd first = probe.getHandle();
    EXPECT_TRUE(probe.create(&host, Bounds{10, 10, 20, 20}));
    EXPECT_EQ(probe.getHandle(), first);
    EXPECT_EQ(probe.created, 1);
    // Bounds{0, 0, 99, 49} gives a width of 99 - 0 + 1 = 100.
    EXPECT_EQ(getWindowRect(probe.getHandle()).width(), 100); // inclusive right edge
    EXPECT_EQ(probe.parent, &host);
    // componentFromWindow maps the handle back to the object that created it.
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
    // The window is shown only when both the visible field and the keepVisible argument are true;
    // each of the other three combinations leaves it hidden.
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                   Case{false, false, false}}) {
        Probe probe;
        probe.setVisible(c.visibleField);
        ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 10, 10}, c.keepVisible));
        EXPECT_EQ(isWindowVisible(probe.getHandle()), c.shown)
            << "visible " << c.visibleField << " keepVisible " << c.keepVisible;
    }
}

TEST_F(ComponentTest, CreateFailsWithoutAParentWindowAndForRefusingComponents) {
    // With no parent, create fails and leaves no window.
    Probe orphan; // a child window needs a parent window
    EXPECT_FALSE(orphan.create(nullptr, Bounds{0, 0, 10, 10}));
    EXPECT_FALSE(orphan.hasWindow());
    // These calls must do nothing and not crash; isEnabled reports false when there is no window.
    orphan.setBounds(0, 0, 5, 5); // operations without a window do nothing
    orphan.repaint();
    orphan.setVisible(false);
    EXPECT_FALSE(orphan.isEnabled());
}

TEST_F(ComponentTest, FrameBoundsAreFittedToTheScreen) {
    // A fixed 1920 by 1080 screen makes the fitted sizes predictable.
    driver.backend().setScreenSize({1920, 1080});
    struct Case {
        Bounds requested;
        Rect expected;
    };
    // A negative left gives 1910 by 1030 at the origin. Otherwise the width is right - left + 1,
    // cut to 1910 - left, and the height is bottom - top + 1, cut to 1030 - top. So 1919 at left 5
    // gives 1905 and 1049 at top 5 gives 1025, while {20, 30, 419, 329} fits as 400 by 300.
    const Case cases[] = {
        {{-1, 0, 800, 600}, Rect::fromSize(0, 0, 1910, 1030)},
        {{5, 5, 1919, 1049}, Rect::fromSize(5, 5, 1905, 1025)},
        {{5, 5, 5000, 300}, Rect::fromSize(5, 5, 1905, 296)},
        {{20, 30, 419, 329}, Rect::fromSize(20, 30, 400, 300)},
    };
    for (const Case& c : cases) {
        TestFrame frame;
        ASSERT_TRUE(frame.open(c.requested));
        EXPECT_EQ(getWindowRect(frame.getHandle()), c.expected)
            << c.requested.left << "," << c.requested.top << "," << c.requested.right << ","
            << c.requested.bottom;
        // Every fitted frame carries WS_EX_APPWINDOW.
        EXPECT_TRUE(getExStyle(frame.getHandle()) & WS_EX_APPWINDOW);
    }
}

TEST_F(ComponentTest, PopupsAreTopmostUnlessOwnedThroughAFrame) {
    struct Popup : Probe {
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            Probe::getCreateParams(t, s, c, r);
            // Keeps Probe's other create parameters but makes the style a bare popup.
            s = WS_POPUP;
            return true;
        }
    };
    Probe inner;
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&inner, 0, 0); });
    ASSERT_TRUE(frame.open());
    Popup framePopup; // parent's parent is the frame's content panel, whose owner is the frame
    ASSERT_TRUE(framePopup.create(&inner, Bounds{0, 0, 10, 10}));
    // The owner is found through the frame's content panel, so the popup gets no-activate and
    // tool-window styles but not topmost.
    EXPECT_EQ(getExStyle(framePopup.getHandle()), WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    Host host;
    ASSERT_TRUE(host.open());
    Popup loose;
    ASSERT_TRUE(loose.create(&host, Bounds{0, 0, 10, 10}));
    // A Host is no frame, so no owner frame is found and the popup is made topmost.
    EXPECT_EQ(getExStyle(loose.getHandle()), WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
}

// The window rules come with the base class: screens, panels and frames that name themselves
// (as every screen of the program does) keep them.
TEST_F(ComponentTest, RenamedFramesAndPanelsKeepTheRulesOfTheirBase) {
    struct NamedPanel : GridPanel {
        // A type name that the base class does not use by itself; the roles must still come from
        // GridPanel.
        NamedPanel() { typeName = L"ClientsScreen"; }
    };
    struct NamedFrame : TestFrame {
        using TestFrame::TestFrame;
    };
    struct Popup : Probe {
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            Probe::getCreateParams(t, s, c, r);
            s = WS_POPUP;
            return true;
        }
    };
    NamedPanel screen;
    Probe first(WS_TABSTOP), inside(WS_TABSTOP);
    screen.add(&inside, 0, 0);
    screen.setColumns({-1});
    screen.setRows({30});
    NamedFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&first, 0, 0);
        f.contentPanel.add(&screen, 0, 1);
        f.contentPanel.setColumns({-1});
        f.contentPanel.setRows({30, 100});
        // Lays out the rows now that the children are added, so each probe gets its bounds.
        f.contentPanel.onSize();
    });
    frame.typeName = L"MainWindow";
    ASSERT_TRUE(frame.open());
    // The screen's own layout has to run after its window exists so that the inner probe gets
    // bounds.
    screen.onSize();

    EXPECT_EQ(screen.role(), WindowRole::ControlParent);
    EXPECT_TRUE(getExStyle(screen.getHandle()) & WS_EX_CONTROLPARENT);
    setFocus(first.getHandle());
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), inside.getHandle()); // Tab went down into the screen

    EXPECT_EQ(frame.role(), WindowRole::Frame);
    EXPECT_TRUE(getExStyle(frame.getHandle()) & WS_EX_APPWINDOW);
    // The owner walk goes from inside up through the screen and the content panel to the renamed
    // frame.
    EXPECT_EQ(inside.findOwnerWindow(), &frame);
    Popup popup; // owned through the frame: not above every other program
    ASSERT_TRUE(popup.create(&inside, Bounds{0, 0, 10, 10}));
    EXPECT_FALSE(getExStyle(popup.getHandle()) & WS_EX_TOPMOST);
}

TEST_F(ComponentTest, SetBoundsMovesOnlyWhenSomethingChanged) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    // Bounds{10, 20, 109, 69} is x 10, y 20, width 100, height 50, the same as the next call, so
    // nothing moves.
    ASSERT_TRUE(probe.create(&host, Bounds{10, 20, 109, 69}));
    probe.moves = 0;
    probe.setBounds(10, 20, 100, 50, true);
    EXPECT_EQ(probe.moves, 0);
    probe.setBounds(11, 20, 100, 50, true);
    EXPECT_EQ(probe.moves, 1);
    Rect r = getWindowRect(probe.getHandle());
    // The position is checked in the host's client coordinates, where setBounds places it.
    Point at = screenToClient(host.getHandle(), {r.left, r.top});
    EXPECT_EQ(at, (Point{11, 20}));
}

TEST_F(ComponentTest, DefaultAndCustomFonts) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe plain;
    ASSERT_TRUE(plain.create(&host, Bounds{0, 0, 10, 10}));
    Font f = getWindowFont(plain.getHandle());
    EXPECT_EQ(f, defaultFont());
    EXPECT_EQ(f.spec().weight, 400);
    // 11 * 96 / 72 is about 14.7, which rounds to 15.
    EXPECT_EQ(f.emPixels(), 15); // 11 points at 96 dpi

    Probe heading;
    heading.setFont(18, L"Arial"); // before creation: stored, applied at creation
    ASSERT_TRUE(heading.create(&host, Bounds{0, 0, 10, 10}));
    Font h = getWindowFont(heading.getHandle());
    EXPECT_EQ(h.spec().weight, 700);
    // A custom font comes out bold (weight 700) at 18 * 96 / 72 = 24 pixels.
    EXPECT_EQ(h.emPixels(), 24);
    EXPECT_EQ(heading.customFontMade(), h);

    plain.setFont(14, L"Arial"); // with a window: at once
    // 14 * 96 / 72 is about 18.7, which rounds to 19.
    EXPECT_EQ(getWindowFont(plain.getHandle()).emPixels(), 19);
}

TEST_F(ComponentTest, AppearanceSettersRepaintOnlyWhatChanged) {
    // Each case pairs one setter call with a check that its value took hold; the table goes to
    // expectSettersRepaintOnlyWhatChanged along with the driver.
    const SetterCase cases[] = {
        setterCase<Probe>(
            "border", [](Probe& c) { c.setBorder(false); },
            [](const Probe& c) { return !c.hasBorder(); }),
        setterCase<Probe>(
            "alignment", [](Probe& c) { c.setAlignment(Alignment::Right); },
            [](const Probe& c) { return c.alignment() == Alignment::Right; }),
        setterCase<Probe>(
            "font style", [](Probe& c) { c.setFontStyle(false, true, true); },
            [](const Probe& c) {
                // By this check setFontStyle takes bold, italic and underline in that order, and
                // it makes the font a custom one.
                return c.hasCustomFont() && !c.isBold() && c.isItalic() && c.isUnderlined();
            }),
        setterCase<Probe>(
            "font", [](Probe& c) { c.setFont(16, L"Arial"); },
            [](const Probe& c) {
                // setFont alone leaves the custom font bold, as the font test shows with weight
                // 700.
                return c.hasCustomFont() && c.fontSize() == 16 && c.fontFace() == L"Arial" &&
                       c.isBold();
            }),
        setterCase<Button>(
            "button text", [](Button& b) { b.setText(L"Save"); },
            [](const Button& b) { return b.text() == L"Save"; }),
        setterCase<Button>(
            "button colour style", [](Button& b) { b.setColorStyle(ButtonStyle::Green); },
            [](const Button& b) { return b.colorStyle() == ButtonStyle::Green; }),
        setterCase<Button>(
            "button icon",
            [](Button& b) { b.setIcon(IconSpec::drawn(DrawnIcon::Theme), IconPosition::Above); },
            [](const Button& b) {
                return b.icon() == IconSpec::drawn(DrawnIcon::Theme) &&
                       b.iconPosition() == IconPosition::Above;
            }),
        setterCase<Button>(
            "button link", [](Button& b) { b.setLink(true); },
            [](const Button& b) { return b.isLink(); }),
        setterCase<Button>(
            "button shadow", [](Button& b) { b.setShadow(false); },
            [](const Button& b) { return !b.hasShadow(); }),
        setterCase<Button>(
            "button flat", [](Button& b) { b.setFlat(true); },
            [](const Button& b) { return b.isFlat(); }),
        setterCase<Button>(
            "button custom colours", [](Button& b) { b.setCustomColors(0x123456, 0xABCDEF); },
            [](const Button& b) {
                return b.customFillColor() == 0x123456 && b.customTextColor() == 0xABCDEF;
            }),
        setterCase<Label>(
            "label text", [](Label& l) { l.setText(L"Total"); },
            [](const Label& l) { return l.text() == L"Total"; }),
        setterCase<Label>(
            "label alignment", [](Label& l) { l.setTextAlignment(1); },
            [](const Label& l) { return l.textAlignment() == 1; }),
        // The default colour value, set once: it becomes the label's own and is drawn.
        setterCase<Label>(
            "label background", [](Label& l) { l.setBackgroundColor(0); },
            [](const Label& l) { return l.hasCustomBackground() && l.backgroundColor() == 0; }),
        setterCase<Label>(
            "label text colour", [](Label& l) { l.setTextColor(0x0000FF); },
            [](const Label& l) { return l.hasCustomTextColor() && l.textColor() == 0x0000FF; }),
    };
    expectSettersRepaintOnlyWhatChanged(driver, cases);
}

TEST_F(ComponentTest, FindOwnerWindowSkipsItselfAndStopsAtFrameOrDialog) {
    Probe a, b;
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&a, 0, 0); });
    ASSERT_TRUE(frame.open());
    // b gets a parent with no window of its own; the walk still goes through a and the content
    // panel up to the frame.
    b.parent = &a;
    EXPECT_EQ(b.findOwnerWindow(), &frame);
    // The walk starts at the parent, so a frame asked about itself finds no owner.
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
    setFocus(first.getHandle());
    // Tab, Shift+Tab and a typed tab character are all taken by the shared procedure and move the
    // focus in layout order.
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), second.getHandle());
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), third.getHandle());
    driver.press(VK_TAB, kModShift);
    EXPECT_EQ(getFocus(), second.getHandle());
    driver.type(L"\t");
    EXPECT_EQ(getFocus(), third.getHandle());
    for (Probe* p : {&first, &second, &third})
        EXPECT_TRUE(p->keys.empty()) << p->keys.front().size();
}

// A control of the layer (not registered by the toolkit) gets the toolkit's rules in front of
// its own procedure.
std::vector<MessageId> nativeSeen;
// Records every message id the native procedure sees; each test clears the log before the step it
// checks.
MessageResult nativeProc(const Message& m) {
    nativeSeen.push_back(m.id);
    return defWindowProc(m);
}

// A component over a control of the test's own native class.
struct Native : Probe {
    // Creates a visible tab-stop child of the test's own registered class, with an empty title.
    bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
        t.clear();
        s = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        c = L"TestNativeControl";
        r = false;
        return true;
    }
};

TEST_F(ComponentTest, TabInANativeControlMovesTheFocusToo) {
    WindowClass cls;
    cls.name = L"TestNativeControl";
    cls.procedure = &nativeProc;
    registerClass(cls);
    Native native;
    Probe next(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&native, 0, 0);
        f.contentPanel.add(&next, 0, 1);
        f.contentPanel.setColumns({-1});
        f.contentPanel.setRows({30, 30});
        f.contentPanel.onSize();
    });
    ASSERT_TRUE(frame.open());
    // Creation put the toolkit's procedure in front of the class procedure.
    EXPECT_NE(getWindowProc(native.getHandle()), &nativeProc); // subclassed
    setFocus(native.getHandle());
    nativeSeen.clear();
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), next.getHandle());
    // Tab is taken before the native procedure sees it: no KeyDown and no Char reach it.
    for (MessageId id : nativeSeen) {
        EXPECT_NE(id, MessageId::KeyDown);
        EXPECT_NE(id, MessageId::Char);
    }
    setFocus(native.getHandle());
    nativeSeen.clear();
    driver.press('A');
    EXPECT_NE(std::find(nativeSeen.begin(), nativeSeen.end(), MessageId::KeyDown),
              nativeSeen.end()); // other keys reach it
}

TEST_F(ComponentTest, ANativeControlKeepsItsOwnProcedureToItsLastMessageAndAcrossCreations) {
    WindowClass cls;
    cls.name = L"TestNativeControl";
    cls.procedure = &nativeProc;
    registerClass(cls);
    Host host;
    ASSERT_TRUE(host.open());
    auto seen = [](MessageId id) {
        return std::find(nativeSeen.begin(), nativeSeen.end(), id) != nativeSeen.end();
    };

    // Made, taken down and made again: each window gets the toolkit's rules in front of the
    // control's own procedure, and the control still hears its own messages.
    Native native;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second round creates from the same object after destroyWindow, so the new window
        // must be subclassed again.
        ASSERT_TRUE(native.create(&host, Bounds{0, 0, 99, 29}));
        EXPECT_NE(getWindowProc(native.getHandle()), &nativeProc);
        // The window comes from a foreign class and is not mapped to a component.
        EXPECT_EQ(componentFromWindow(native.getHandle()), nullptr); // not a toolkit window
        setFocus(native.getHandle());
        nativeSeen.clear();
        driver.press('A');
        EXPECT_TRUE(seen(MessageId::KeyDown));
        nativeSeen.clear();
        driver.press(VK_TAB);
        EXPECT_FALSE(seen(MessageId::KeyDown)); // the toolkit's rule took it
        nativeSeen.clear();
        native.destroyWindow();
        // The native procedure still gets Destroy, so the toolkit's layer stays in front until the
        // window's last message.
        EXPECT_TRUE(seen(MessageId::Destroy));
        EXPECT_FALSE(native.hasWindow());
    }

    // A component that goes away with its window up: the control still gets its last message.
    Hwnd w;
    {
        Native doomed;
        ASSERT_TRUE(doomed.create(&host, Bounds{0, 0, 99, 29}));
        w = doomed.getHandle();
        nativeSeen.clear();
    }
    // The destructor took the window down, and the control heard its Destroy.
    EXPECT_FALSE(isWindow(w));
    EXPECT_TRUE(seen(MessageId::Destroy));
}

TEST_F(ComponentTest, KeyTableCallsOneOperationPerKeyWithModifiers) {
    Probe probe(WS_TABSTOP);
    TestFrame frame([&](TestFrame& f) { f.contentPanel.add(&probe, 0, 0); });
    ASSERT_TRUE(frame.open());
    setFocus(probe.getHandle());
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
        Message m = makeMessage(probe.getHandle(), MessageId::KeyDown);
        m.key = c.vk;
        // A KeyDown sent directly returns 0 and calls exactly one operation, named after the key.
        EXPECT_EQ(sendMessage(m), 0);
        ASSERT_EQ(probe.keys.size(), 1u) << c.vk;
        EXPECT_EQ(probe.keys[0], c.expected);
    }
    probe.keys.clear();
    driver.press(VK_DOWN, kModShift | kModControl);
    // Modifiers are added to the key name in the order Shift, then Ctrl.
    EXPECT_EQ(probe.keys, std::vector<std::wstring>{L"Down+Shift+Ctrl"});
    probe.keys.clear();
    driver.type(L"a");
    // A letter reaches the probe only as typed text, never as a key operation.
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
    // A notch is 120 units, and parts are kept: 60 then 60 gives 0 then 1, and 240 then 30 gives 2
    // then 0. A reversal drops the remainder: 60 then -120 gives 0 then -1. Three steps of -60
    // give 0, -1, 0.
    const Case cases[] = {
        {{60, 60}, {0, 1}},    {{120, -120}, {1, -1}},
        {{60, -120}, {0, -1}}, {{-60, -60, -60}, {0, -1, 0}},
        {{240, 30}, {2, 0}},   {{-360}, {-3}},
    };
    for (const Case& c : cases) {
        probe.wheel.clear();
        // The remainder is cleared between cases so that no part carries over.
        probe.wheelNotches = {};
        for (int d : c.deltas) {
            Message m = makeMessage(probe.getHandle(), MessageId::MouseWheel);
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
    // inner logs the notch but reports it unhandled, so the same notch goes to outer.
    inner.handleWheel = false;
    ASSERT_TRUE(inner.create(&outer, Bounds{10, 10, 59, 59}));
    driver.wheel(inner.getHandle(), -120);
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
    // Popups of a registered class are hidden by clicks outside them.
    addPopupClassName(L"TestPopupClass"); // like the layer's drop-down list class
    ListPopup popup;
    ASSERT_TRUE(popup.create(&target, Bounds::fromSize(400, 300, 100, 80)));
    showWindow(popup.getHandle(), SW_SHOWNA);
    driver.pump();

    driver.clickAt({450, 340}); // inside
    EXPECT_TRUE(isWindowVisible(popup.getHandle()));
    // lastClickPoint keeps the screen point of the most recent click.
    EXPECT_EQ(lastClickPoint(), (Point{450, 340}));
    driver.click(target.getHandle(), {2, 2}); // elsewhere in the program
    EXPECT_FALSE(isWindowVisible(popup.getHandle()));
    // Hiding the popup does not swallow the click that caused it.
    EXPECT_EQ(target.downs.size(), 1u); // the click itself still arrives

    // The edges count as inside: a press exactly one pixel right of the last column keeps it.
    showWindow(popup.getHandle(), SW_SHOWNA);
    Message m = makeMessage(target.getHandle(), MessageId::LButtonDown);
    // The popup covers x 400 to 499 and y 300 to 379; (500, 380) is 400 + 100 and 300 + 80, one
    // past both edges, and it still counts as inside.
    Point edge = screenToClient(target.getHandle(), {500, 380});
    m.x = edge.x;
    m.y = edge.y;
    sendMessage(m);
    EXPECT_TRUE(isWindowVisible(popup.getHandle()));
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
    // The panel's getChildren lists the child, which is how a command's control handle is matched
    // to a component.
    panel.kids = {&child};
    setWindowText(child.getHandle(), std::wstring(600, L'x'));

    Message update = makeMessage(panel.getHandle(), MessageId::Command);
    update.control = child.getHandle();
    update.notification = EN_UPDATE;
    sendMessage(update);
    ASSERT_EQ(child.updates.size(), 1u);
    // 600 characters are written and 511 are read back.
    EXPECT_EQ(child.updates[0].size(), 511u); // text read from a control is limited
    EXPECT_TRUE(panel.updates.empty());

    Message other = makeMessage(panel.getHandle(), MessageId::Command);
    // A handle that matches no listed child sends the command to the panel's own handler.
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
    // With this type name, choices in the native list are reported to the probe's selections log.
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
        sendMessage(combo.getHandle(), kCbAddString, 0, reinterpret_cast<std::intptr_t>(&item));
    setFocus(combo.getHandle());
    // From no selection, each Down key picks the next item and reports it at once with its index
    // and text.
    driver.press(VK_DOWN);
    driver.press(VK_DOWN);
    ASSERT_EQ(combo.selections.size(), 2u);
    EXPECT_EQ(combo.selections[0], (std::pair<int, std::wstring>{0, L"Hourly"}));
    EXPECT_EQ(combo.selections[1], (std::pair<int, std::wstring>{1, L"Fixed"}));
    driver.press(VK_TAB); // Tab leaves the list too
    EXPECT_EQ(getFocus(), other.getHandle());
}

TEST_F(ComponentTest, StaticControlsAreColouredInTheWindowBackground) {
    Host host;
    ASSERT_TRUE(host.open());
    Bitmap bmp(4, 4);
    Dc dc(bmp);
    Message m = makeMessage(host.getHandle(), MessageId::CtlColorStatic);
    m.dc = &dc;
    // The result carries a pointer to a brush in the window background colour, and the dc's
    // colours are set as well.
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
    // Records the dc colours that the paint handler receives, then paints only the top-left 10 by
    // 10 square red.
    probe.paintWith = [&](Graphics& g) {
        seenText = g.dc()->textColor();
        seenBk = g.dc()->bkColor();
        g.dc()->fillRect(Rect{0, 0, 10, 10}, 0x0000FF);
    };
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 49, 49}));
    EXPECT_EQ(driver.pixel(probe.getHandle(), {5, 5}), 0x0000FFu);
    EXPECT_EQ(driver.pixel(probe.getHandle(), {30, 30}),
              windowBackground); // untouched: the pre-fill
    EXPECT_EQ(seenText, contentText);
    EXPECT_EQ(seenBk, contentBackground);
}

TEST_F(ComponentTest, TimersAskedBeforeCreationStartWithTheWindow) {
    Host host;
    ASSERT_TRUE(host.open());
    Probe probe;
    // Asked before any window exists, the timer waits in pendingTimers until create starts it.
    probe.startTimer(7, 100);
    EXPECT_EQ(probe.pendingTimers.size(), 1u);
    ASSERT_TRUE(probe.create(&host, Bounds{0, 0, 9, 9}));
    EXPECT_TRUE(probe.pendingTimers.empty());
    // After 100 ms timer 7 fires once; after stopTimer, 500 more ms bring no further firing.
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
    // With no listener set the event is dropped, and no later listener receives it.
    probe.fireAction(1, L"ignored"); // nobody listens: nothing happens
    probe.setDataChangeListener(&log);
    probe.setSelectionChangeListener(&log);
    probe.setActionListener(&actions);
    probe.fireDataChange(L"old", L"new");
    probe.fireSelectionChange(3, L"three");
    probe.fireAction(9, L"Go");
    ASSERT_EQ(log.changes.size(), 1u);
    // Each event carries the id of the component that sent it.
    EXPECT_EQ(log.changes[0].sourceId, probe.id);
    EXPECT_EQ(log.changes[0].newText, L"new");
    ASSERT_EQ(log.selections.size(), 1u);
    EXPECT_EQ(log.selections[0].index, 3);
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
        w = probe.getHandle();
    }
    // The destructor destroyed the window and removed its mapping to the component.
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(componentFromWindow(w), nullptr);
}

// Every test starts from a fresh toolkit: what one leaves in the process-wide values (ids, popup
// classes, the last click, the message tool tip and its text) is gone when the next driver starts.
TEST(ToolkitState, ADriverStartsFromAFreshToolkit) {
    // The driver lives only inside the lambda, so the next id is read and the driver torn down
    // before the second one starts.
    const int firstId = [] {
        testing::Driver driver;
        return peekNextComponentId();
    }();
    {
        testing::Driver driver;
        addPopupClassName(L"LeftoverPopupClass");
        Host host;
        ASSERT_TRUE(host.open());
        driver.click(host.getHandle(), Point{5, 5});
        // (-1, -1) stands for no click recorded.
        EXPECT_NE(lastClickPoint(), (Point{-1, -1}));
        showBalloon(&host, L"Saved", ButtonStyle::Red);
        EXPECT_TRUE(messageToolTip().hasWindow());
        EXPECT_GT(peekNextComponentId(), firstId);
    }
    testing::Driver driver;
    EXPECT_EQ(peekNextComponentId(), firstId);
    const auto& names = popupClassNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), L"LeftoverPopupClass"), names.end());
    // PLTOOLTIP stays in the popup class names after the reset, while names added by a test are
    // gone.
    EXPECT_NE(std::find(names.begin(), names.end(), L"PLTOOLTIP"), names.end());
    EXPECT_EQ(lastClickPoint(), (Point{-1, -1}));
    EXPECT_FALSE(messageToolTip().hasWindow());
    EXPECT_TRUE(messageToolTip().text().empty());
}

} // namespace
} // namespace tv::test
