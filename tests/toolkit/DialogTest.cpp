// Dialog placement, closing by Esc and the close box, canClose, and rebuilding on each show.

#include "ToolkitTestSupport.h"

#include "platform/Platform.h"
#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv::test {
namespace {

using namespace platform;

// A dialog with OK and Cancel buttons, as the program's dialogs are built.
class SampleDialog : public Dialog, public ActionListener {
public:
    Button ok{L"OK"};
    Button cancel{L"Cancel"};
    Probe field{WS_TABSTOP};
    // The counters record how often buildContent, onInitDialog and onClosed run; allowClose is
    // what canClose answers.
    int builds = 0;
    int inits = 0;
    int closes = 0;
    bool allowClose = true;

    SampleDialog() {
        ok.setActionListener(this);
        cancel.setActionListener(this);
        cancel.setColorStyle(ButtonStyle::Red);
    }
    bool buildContent() override {
        ++builds;
        // The field takes row 0 over both columns and the buttons row 1; both columns are given
        // -1, the rows 25 and 30 pixels.
        contentPanel.add(&field, 0, 0, 2, 1);
        contentPanel.add(&ok, 0, 1);
        contentPanel.add(&cancel, 1, 1);
        contentPanel.setColumns({-1, -1});
        contentPanel.setRows({25, 30});
        contentPanel.onSize();
        return true;
    }
    bool onInitDialog() override {
        ++inits;
        return true;
    }
    bool canClose() override { return allowClose; }
    void onClosed() override { ++closes; }
    // OK always ends with 1; Cancel ends with 0 only when canClose agrees, so allowClose = false
    // blocks Cancel as well as Esc and the close box.
    void onAction(ActionEvent& e) override {
        if (e.sourceId == ok.id)
            endModal(1);
        else if (e.sourceId == cancel.id && canClose())
            endModal(0);
    }
};

class DialogTest : public ToolkitTest {
protected:
    void SetUp() override { ASSERT_TRUE(frame.open()); }
    TestFrame frame;
};

// Worked cases: x is (screen width - width) / 2 and y is (screen height - 50 - height) / 2, so 400
// x 200 on 1920 x 1080 lands at (760, 415). A height over 1030 is cut to 1030 at the top; a width
// over 1920 is cut to 1920 at x 0, with y (1030 - 300) / 2 = 365; 401 x 201 on 800 x 600 gives 399
// / 2 = 199 and 349 / 2 = 174.
TEST(DialogPlacement, CentredAboveTheTaskBarAndNeverLargerThanTheScreen) {
    struct Case {
        int width, height;
        Size screen;
        Rect expected;
    };
    const Case cases[] = {
        {400, 200, {1920, 1080}, Rect::fromSize(760, 415, 400, 200)},
        {400, 2000, {1920, 1080}, Rect::fromSize(760, 0, 400, 1030)},
        {3000, 300, {1920, 1080}, Rect::fromSize(0, 365, 1920, 300)},
        {401, 201, {800, 600}, Rect::fromSize(199, 174, 401, 201)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::placement(c.width, c.height, c.screen), c.expected);
}

// A SampleDialog opens at 400 x 200, so on the 1920 x 1080 screen it is centred at (760, 415); the
// content panel covers the whole box.
TEST_F(DialogTest, OpensCentredWithItsContentOverTheClientArea) {
    SampleDialog dialog;
    dialog.setTitle(L"Client");
    Rect seen, panel;
    std::wstring title;
    driver.queue([&] {
        seen = getWindowRect(dialog.getHandle());
        panel = getWindowRect(dialog.contentPanel.getHandle());
        title = getWindowText(dialog.getHandle());
        EXPECT_TRUE(isWindowVisible(dialog.ok.getHandle()));
        EXPECT_FALSE(isWindowEnabled(frame.getHandle())); // the owner waits
        driver.click(dialog.ok.getHandle());
    });
    EXPECT_EQ(dialog.showModal(&frame), 1);
    EXPECT_EQ(seen, Rect::fromSize(760, 415, 400, 200));
    EXPECT_EQ(panel, seen);
    EXPECT_EQ(title, L"Client");
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_TRUE(isWindowEnabled(frame.getHandle()));
    EXPECT_FALSE(isWindow(dialog.ok.getHandle())); // closed with its box
}

TEST_F(DialogTest, TallerThanTheScreenGetsTheScreenHeightLessFiftyAtTheTop) {
    SampleDialog dialog;
    dialog.height = 5000;
    Rect seen;
    driver.queue([&] {
        seen = getWindowRect(dialog.getHandle());
        driver.press(VK_ESCAPE);
    });
    dialog.showModal(&frame);
    EXPECT_EQ(seen, Rect::fromSize(760, 0, 400, 1030));
}

TEST_F(DialogTest, EscCancelsEnterDoesNothingAndTheCloseBoxCancels) {
    SampleDialog dialog;
    dialog.result = 1;
    bool openAfterEnter = false;
    // The queued steps run in order while the dialog is up: the second checks that the dialog
    // survived Enter before pressing Esc.
    driver.queue([&] { driver.press(VK_RETURN); });
    driver.queue([&] {
        openAfterEnter = isWindow(dialog.getHandle());
        driver.press(VK_ESCAPE);
    });
    // showModal returns 1 although Esc sets result to 0, so the result field, not the return
    // value, tells how the dialog ended.
    EXPECT_EQ(dialog.showModal(&frame), 1);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(dialog.result, 0);

    // The same object is shown again, and the close box sets result back to 0 from the preset 1.
    dialog.result = 1;
    driver.queue([&] { driver.closeWindow(dialog.getHandle()); });
    dialog.showModal(&frame);
    EXPECT_EQ(dialog.result, 0);
}

TEST_F(DialogTest, CanCloseRefusesEscAndTheCloseBox) {
    SampleDialog dialog;
    dialog.allowClose = false;
    bool stillOpen = false;
    driver.queue([&] { driver.press(VK_ESCAPE); });
    driver.queue([&] { driver.closeWindow(dialog.getHandle()); });
    // Only after Esc and the close box have both failed to close it does the step allow closing
    // and click Cancel, which also goes through canClose.
    driver.queue([&] {
        stillOpen = isWindow(dialog.getHandle());
        dialog.allowClose = true;
        driver.click(dialog.cancel.getHandle());
    });
    dialog.showModal(&frame);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.result, 0);
}

TEST_F(DialogTest, TabMovesBetweenTheDialogsControls) {
    struct TabDialog : SampleDialog {
        Probe second{WS_TABSTOP};
        bool buildContent() override {
            SampleDialog::buildContent();
            contentPanel.add(&second, 0, 2);
            contentPanel.setRows({25, 30, 25});
            contentPanel.onSize();
            return true;
        }
    } dialog;
    std::vector<Hwnd> focus;
    driver.queue([&] {
        focus.push_back(getFocus());
        // Five focus readings: the start and one after each of four Tabs.
        for (int i = 0; i < 4; ++i) {
            driver.press(VK_TAB);
            focus.push_back(getFocus());
        }
        driver.press(VK_ESCAPE);
    });
    dialog.showModal(&frame);
    // The first tab stop has the focus at the start; the buttons are tab stops in their turn,
    // and the walk wraps round.
    EXPECT_EQ(focus, (std::vector<Hwnd>{dialog.field.getHandle(), dialog.ok.getHandle(),
                                        dialog.cancel.getHandle(), dialog.second.getHandle(),
                                        dialog.field.getHandle()}));
    // The Tab presses move the focus without reaching the field as keys.
    EXPECT_TRUE(dialog.field.keys.empty());
}

TEST_F(DialogTest, ShowingTheSameDialogTwiceRebuildsItsContent) {
    SampleDialog dialog;
    driver.queue([&] { driver.click(dialog.ok.getHandle()); });
    dialog.showModal(&frame);
    std::size_t cellsAfterFirst = 0;
    driver.queue([&] {
        // Read during the second showing: three children, not six, so rebuilding does not add the
        // first build's cells again.
        cellsAfterFirst = dialog.contentPanel.children.size();
        driver.click(dialog.cancel.getHandle());
    });
    dialog.showModal(&frame);
    EXPECT_EQ(dialog.builds, 2);
    EXPECT_EQ(cellsAfterFirst, 3u);
    EXPECT_EQ(dialog.result, 0);
}

TEST_F(DialogTest, NoOwnerOrAnOwnerWithoutAWindowShowsNothing) {
    SampleDialog dialog;
    // Without an owner window showModal returns 0 at once, before buildContent or onClosed would
    // run.
    EXPECT_EQ(dialog.showModal(nullptr), 0);
    TestFrame unopened;
    EXPECT_EQ(dialog.showModal(&unopened), 0);
    EXPECT_EQ(dialog.builds, 0);
    EXPECT_EQ(dialog.closes, 0);
}

TEST_F(DialogTest, ComponentsInADialogFindItAsTheirOwner) {
    SampleDialog dialog;
    Component* owner = nullptr;
    driver.queue([&] {
        owner = dialog.ok.findOwnerWindow();
        driver.press(VK_ESCAPE);
    });
    dialog.showModal(&frame);
    EXPECT_EQ(owner, &dialog);
}

// While the box is up it is the dialog's window: moving, hiding, disabling and timers act on it.
TEST_F(DialogTest, TheComponentOperationsActOnTheDialogBoxWhileItRuns) {
    struct TimedDialog : SampleDialog {
        std::vector<std::uintptr_t> ticks;
        void onTimer(std::uintptr_t timerId) override { ticks.push_back(timerId); }
    } dialog;
    dialog.startTimer(5, 100); // asked before the box exists: starts with it
    bool hadWindow = false, movedBox = false, hidden = false, shownAgain = false;
    bool disabled = false, enabledAgain = false;
    std::vector<std::uintptr_t> ticksWhileOpen;
    driver.queue([&] {
        Hwnd box = dialog.getHandle();
        hadWindow = dialog.hasWindow() && isWindow(box) && getClassName(box) != L"" &&
                    getParent(dialog.contentPanel.getHandle()) == box;
        dialog.setBounds(50, 60, 420, 230);
        movedBox = getWindowRect(box) == Rect::fromSize(50, 60, 420, 230);
        dialog.repaint();
        dialog.setVisible(false);
        hidden = !isWindowVisible(box);
        dialog.setVisible(true);
        shownAgain = isWindowVisible(box);
        dialog.setEnabled(false);
        disabled = !dialog.isEnabled() && !isWindowEnabled(box);
        dialog.setEnabled(true);
        enabledAgain = dialog.isEnabled();
        // Advancing the clock by exactly the timer's interval of 100 gives one tick, with timer id
        // 5.
        driver.advanceClock(100);
        ticksWhileOpen = dialog.ticks;
        dialog.stopTimer(5);
        driver.press(VK_ESCAPE);
    });
    dialog.showModal(&frame);
    EXPECT_TRUE(hadWindow);
    EXPECT_TRUE(movedBox);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(ticksWhileOpen, std::vector<std::uintptr_t>{5});
    // Closed: no window, and the operations do nothing.
    EXPECT_FALSE(dialog.hasWindow());
    EXPECT_FALSE(dialog.getHandle());
    dialog.setBounds(0, 0, 10, 10);
    dialog.repaint();
    // With no box isEnabled answers false, even though the last setEnabled call passed true.
    EXPECT_FALSE(dialog.isEnabled());
}

// A dialog class that names itself (as every dialog of the program does) is still a dialog: what
// is shown from inside it belongs to it.
TEST_F(DialogTest, ARenamedDialogOwnsItsComponentsPopupsAndMessageBoxes) {
    struct NamedDialog : SampleDialog {
        NamedDialog() { typeName = L"ClientDialog"; }
    } dialog;
    struct Popup : Probe {
        // Keeps the Probe's other create parameters and only swaps the style for WS_POPUP, making
        // a popup whose parent is the dialog's field.
        bool getCreateParams(std::wstring& t, std::uint32_t& s, std::wstring& c, bool& r) override {
            Probe::getCreateParams(t, s, c, r);
            s = WS_POPUP;
            return true;
        }
    } popup;
    Component* owner = nullptr;
    std::uint32_t popupStyle = 0;
    SurfaceId boxSurface = 0;
    driver.queue([&] {
        owner = dialog.field.findOwnerWindow();
        boxSurface = surfaceOf(dialog.getHandle());
        // popupStyle is only read when create succeeds, so a failed create leaves it 0 and the
        // TOPMOST check fails.
        if (popup.create(&dialog.field, Bounds{0, 0, 10, 10}, false))
            popupStyle = getExStyle(popup.getHandle());
        popup.destroyWindow();
        // The driver records each message box with the surface of its owner, compared after the
        // dialog closes with the box's surface taken here.
        showMessageBox(dialog, L"Saved", MessageKind::Information);
        driver.press(VK_ESCAPE);
    });
    dialog.showModal(&frame);
    EXPECT_EQ(dialog.role(), WindowRole::Dialog);
    EXPECT_EQ(owner, &dialog);
    EXPECT_TRUE(popupStyle & WS_EX_TOPMOST); // above the box, like a plain dialog's popups
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_NE(boxSurface, 0u);
    EXPECT_EQ(driver.messageBoxes()[0].owner, boxSurface);
}

} // namespace
} // namespace tv::test
