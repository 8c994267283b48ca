// DateTimePicker: the field, the drop-down calendar's placement (at least 350 wide, kept on the
// screen), choosing a date through it, the ways it closes; and a screenshot of a dialog with
// every kind of input, popups open.

#include "InputsTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/MaskedField.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <cstdlib>
#include <filesystem>

namespace tv::test {
namespace {

using namespace platform;

// Fixture whose open helper moves the host to hostAt at 800 x 600, makes a 25-pixel-high picker at
// (x, y) in the panel, hooks its selection changes to log and pumps pending messages.
class DateTimePickerTest : public InputsTest {
protected:
    // A picker of the given size at (x, y) of a host placed at `hostAt` on the screen.
    void open(DateTimePicker& picker, int width, Point hostAt = {100, 100}, int x = 10,
              int y = 10) {
        moveWindow(host.getHandle(), hostAt.x, hostAt.y, 800, 600, true);
        // An ASSERT inside this helper returns only from open, not from the test, so a failed
        // create lets the caller carry on.
        ASSERT_TRUE(picker.create(&panel, Bounds::fromSize(x, y, width, 25)));
        picker.setSelectionChangeListener(&log);
        driver.pump();
    }
    SelectionLog log;
};

// popupPlacement is checked without windows: the width is the field's clamped to 350..1000, the
// top is the field's bottom plus one, the height 350, and the rectangle is then pushed back onto
// the screen.
TEST(DateTimePickerPlacement, UnderTheFieldAtLeast350WideAndOnTheScreen) {
    const Size screen{1920, 1080};
    struct Case {
        Rect field;
        Rect popup;
    };
    // Worked cases: a 200-wide field gives 350, 500 stays 500, 1500 becomes 1000. Field 1700..1800
    // would end at 2050, so the popup's right goes to 1800 (left 1450); with the field past 1920
    // it goes to 1920 (left 1570). Field bottom 825 would end at 1176, so the bottom goes to 825 +
    // 25 = 850 (top 500); bottom 1065 gives 1090, capped at 1080 (top 730); bottom 729 ends
    // exactly at 1080 and stays below.
    const Case cases[] = {
        // Under the field, one pixel apart, at least 350 wide, at most 1000.
        {{100, 100, 300, 125}, Rect::fromSize(100, 126, 350, 350)},
        {{100, 100, 600, 125}, Rect::fromSize(100, 126, 500, 350)},
        {{10, 100, 1510, 125}, Rect::fromSize(10, 126, 1000, 350)},
        // Too far right: its right edge at the field's (or the screen's) right edge.
        {{1700, 100, 1800, 125}, Rect::fromSize(1450, 126, 350, 350)},
        {{1700, 100, 2000, 125}, Rect::fromSize(1570, 126, 350, 350)},
        // No room below: the bottom one field height below the field, or at the screen's edge.
        {{100, 800, 300, 825}, Rect::fromSize(100, 500, 350, 350)},
        {{100, 1040, 300, 1065}, Rect::fromSize(100, 730, 350, 350)},
        {{100, 704, 300, 729}, Rect::fromSize(100, 730, 350, 350)},
        // Never off the top or left edge.
        {{-50, 10, 100, 35}, Rect::fromSize(0, 36, 350, 350)},
    };
    for (const Case& c : cases) {
        const Rect got = DateTimePicker::popupPlacement(c.field, screen);
        EXPECT_EQ(got, c.popup) << c.field.left << "," << c.field.top << "," << c.field.right << ","
                                << c.field.bottom;
        // These edge checks hold for every table case; the 300-high screen below is checked for
        // its top only, since a 350-high popup cannot fit on it.
        EXPECT_GE(got.left, 0);
        EXPECT_GE(got.top, 0);
        EXPECT_LE(got.right, screen.width);
        EXPECT_LE(got.bottom, screen.height);
    }
    // A screen lower than the popup: the top edge wins.
    EXPECT_EQ(DateTimePicker::popupPlacement({0, 100, 50, 125}, {800, 300}).top, 0);
}

// The calendar popup is made together with the field, hidden, owned by the host rather than the
// panel, and takes the date set before creation.
TEST_F(DateTimePickerTest, ClassStyleAndAHiddenPopupMadeWithTheField) {
    DateTimePicker picker{clock};
    picker.setDate(L"2024-03-07");
    open(picker, 200);
    EXPECT_EQ(getClassName(picker.getHandle()), L"PLDATETIMEPICKER");
    EXPECT_EQ(getStyle(picker.getHandle()), 0x50010000u); // a tab stop: the keys open it
    EXPECT_EQ(picker.getPreferredHeight(), 25);
    ASSERT_TRUE(isWindow(picker.calendar.getHandle()));
    EXPECT_TRUE(picker.calendar.popup);
    EXPECT_EQ(getClassName(picker.calendar.getHandle()), L"PopupCalendarClassName");
    EXPECT_FALSE(isWindowVisible(picker.calendar.getHandle()));
    EXPECT_FALSE(picker.calendar.isVisible());
    EXPECT_EQ(getOwner(picker.calendar.getHandle()), host.getHandle());
    EXPECT_EQ(picker.calendar.selectedDateText(), L"2024-03-07");
}

TEST_F(DateTimePickerTest, AClickDropsTheCalendarUnderANarrowField) {
    DateTimePicker picker{clock};
    open(picker, 120);
    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    const Rect field = getWindowRect(picker.getHandle());
    EXPECT_EQ(getWindowRect(picker.calendar.getHandle()),
              Rect::fromSize(field.left, field.bottom + 1, 350, 350));
}

// Each click on the field flips the popup: open, closed, open, closed.
TEST_F(DateTimePickerTest, ClicksOnTheFieldOpenAndCloseTheCalendarInTurn) {
    DateTimePicker picker{clock};
    open(picker, 200);
    for (bool openAfter : {true, false, true, false}) {
        driver.click(picker.getHandle());
        EXPECT_EQ(picker.isPopupOpen(), openAfter);
    }
}

TEST_F(DateTimePickerTest, NearTheScreensCornerThePopupStaysOnIt) {
    driver.backend().setScreenSize({1024, 768});
    DateTimePicker picker{clock};
    // Host at (300, 200), field at (600, 520) in it: the field ends 26 pixels past the
    // screen's right edge and 23 above its bottom.
    open(picker, 150, {300, 200}, 600, 520);
    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    const Rect field = getWindowRect(picker.getHandle());
    const Rect popup = getWindowRect(picker.calendar.getHandle());
    EXPECT_EQ(popup.width(), 350);
    // The field ends at x 1050, so the right is min(1050, 1024) = 1024; with no 350 pixels free
    // below y 745, the bottom is min(745 + 25, 768) = 768.
    EXPECT_EQ(popup.right, std::min(field.right, 1024));
    EXPECT_LE(popup.bottom, 768);
    EXPECT_EQ(popup.bottom, std::min(field.bottom + field.height(), 768));
}

TEST_F(DateTimePickerTest, ChoosingADayClosesThePopupAndTells) {
    DateTimePicker picker{clock};
    picker.setDate(L"2024-03-07");
    open(picker, 200);
    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    Calendar& calendar = picker.calendar;
    driver.pump();
    // March has 31 cells, and index 20 is the 21st because the cells run in day order from the
    // 1st.
    ASSERT_EQ(calendar.dayCells().size(), 31u);
    const Rect day = calendar.dayCells()[20].rect; // the 21st
    driver.click(calendar.getHandle(), {(day.left + day.right) / 2, (day.top + day.bottom) / 2});
    EXPECT_FALSE(picker.isPopupOpen());
    EXPECT_EQ(picker.date(), L"2024-03-21");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, picker.id);
    // A date chosen in the calendar carries no list index, so the event's index is -1 and its text
    // is the new date.
    EXPECT_EQ(log.events[0].index, -1);
    EXPECT_EQ(log.events[0].text, L"2024-03-21");

    // Browsing inside the popup keeps it open and tells nothing.
    driver.click(picker.getHandle());
    driver.pump();
    // The next-year box is clicked 5 pixels inside its top-left corner, in the calendar's client
    // coordinates.
    const Rect next = calendar.nextYearBox();
    driver.click(calendar.getHandle(), {next.left + 5, next.top + 5});
    EXPECT_TRUE(picker.isPopupOpen());
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(DateTimePickerTest, TheFieldShowsTheDate) {
    DateTimePicker empty{clock};
    DateTimePicker filled{clock};
    filled.setDate(L"2024-12-31");
    open(empty, 200);
    ASSERT_TRUE(filled.create(&panel, Bounds::fromSize(10, 50, 200, 25)));
    driver.pump();
    // Counts pixels in the text area, x 3..149 and y 5..19, that differ from the content
    // background: zero means nothing was drawn there.
    auto inked = [&](DateTimePicker& p) {
        int n = 0;
        for (int x = 3; x < 150; ++x)
            for (int y = 5; y < 20; ++y)
                n += driver.pixel(p.getHandle(), {x, y}) != contentBackground;
        return n;
    };
    EXPECT_EQ(inked(empty), 0);
    EXPECT_GT(inked(filled), 50);
    // Frame and arrow in the border colour.
    EXPECT_EQ(driver.pixel(filled.getHandle(), {0, 12}), borderColor);
    // x 190 of a 200-wide field falls on the arrow at its right end.
    EXPECT_EQ(driver.pixel(filled.getHandle(), {190, 12}), borderColor);

    // Text that is no date shows in the field; the calendar keeps its date.
    filled.setDate(L"soon");
    EXPECT_EQ(filled.date(), L"soon");
    EXPECT_EQ(filled.calendar.selectedDateText(), L"2024-12-31");
}

TEST_F(DateTimePickerTest, ClosesOnAClickElsewhereAMoveOrAResize) {
    DateTimePicker picker{clock};
    open(picker, 200);
    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    // (700, 500) in the panel is clear of both the field and its popup.
    driver.click(panel.getHandle(), {700, 500});
    EXPECT_FALSE(picker.isPopupOpen());

    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    // The first setBounds moves the field 10 pixels right at the same size, the second only widens
    // it; either closes the popup, and neither records a selection event.
    picker.setBounds(20, 10, 200, 25);
    EXPECT_FALSE(picker.isPopupOpen());

    driver.click(picker.getHandle());
    ASSERT_TRUE(picker.isPopupOpen());
    picker.setBounds(20, 10, 220, 25);
    EXPECT_FALSE(picker.isPopupOpen());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DateTimePickerTest, APickerMadeAgainTakesAFreshPopup) {
    DateTimePicker picker{clock};
    open(picker, 200);
    picker.destroyWindow();
    ASSERT_TRUE(picker.create(&panel, Bounds::fromSize(10, 10, 200, 25)));
    driver.click(picker.getHandle());
    EXPECT_TRUE(picker.isPopupOpen());
    int popups = 0;
    // Counting top-level windows of the popup class shows that recreating did not leave the old
    // popup behind beside the new one.
    for (Hwnd top : enumTopLevelWindows())
        popups += getClassName(top) == L"PopupCalendarClassName";
    EXPECT_EQ(popups, 1);
}

// ---- Screenshot -----------------------------------------------------------------------------

// Every kind of input in one dialog.
class InputsDialog : public Dialog {
public:
    Label nameLabel{L"Name"};
    TextField name;
    Label passwordLabel{L"Password"};
    TextField password;
    Label phoneLabel{L"Telephone"};
    MaskedField phone;
    Label payLabel{L"Pay type"};
    ComboBox pay;
    Label dateLabel{L"Start date"};
    DateTimePicker start;

    // Only the picker needs the clock; the other inputs get their text, mask and items before any
    // window exists.
    explicit InputsDialog(const Clock& clock) : start(clock) {
        setTitle(L"Inputs");
        // width and height give the dialog's size when it is shown.
        width = 720;
        height = 460;
        name.setText(L"Marrowick Joinery");
        password.setPassword(true);
        password.setText(L"secret42");
        phone.setMask(L"(###) ###-####");
        phone.setText(L"(555) 010-42");
        for (const wchar_t* item : {L"Hourly", L"Fixed", L"Daily", L"Weekly"})
            pay.addItem(item);
        pay.setSelectedText(L"Fixed");
        start.setDate(L"2025-01-06");
    }
    // Components go in as add(component, column, row): labels in columns 0 and 2, inputs in 1 and
    // 3, four 25-pixel rows; onSize lays them out straight away.
    bool buildContent() override {
        contentPanel.add(&nameLabel, 0, 0);
        contentPanel.add(&name, 1, 0);
        contentPanel.add(&passwordLabel, 0, 1);
        contentPanel.add(&password, 1, 1);
        contentPanel.add(&phoneLabel, 0, 2);
        contentPanel.add(&phone, 1, 2);
        contentPanel.add(&payLabel, 0, 3);
        contentPanel.add(&pay, 1, 3);
        contentPanel.add(&dateLabel, 2, 0);
        contentPanel.add(&start, 3, 0);
        contentPanel.setColumns({90, 220, 90, -1});
        contentPanel.setRows({25, 25, 25, 25, -1});
        contentPanel.onSize();
        return true;
    }
};

TEST_F(DateTimePickerTest, ScreenshotOfEveryInputWithItsPopupsOpen) {
    showWindow(host.getHandle(), SW_HIDE); // topmost: it would cover the dialog
    TestFrame frame;
    ASSERT_TRUE(frame.open());
    InputsDialog dialog(clock);
    const std::filesystem::path dir = shotsDirectory();
    const std::string path = (dir / "inputs.png").string();
    // Any shot from an earlier run is removed first, so the exists check below proves this run
    // wrote one.
    std::filesystem::remove(path);
    bool saved = false;
    bool bothOpen = false;
    // The queued step runs while the dialog's modal loop is running and ends it with endModal(0)
    // once the shot is taken.
    driver.queue([&] {
        driver.click(dialog.start.getHandle());
        // The combo box is focused and sent the show-dropdown message instead of being clicked, so
        // the picker's popup, which a click elsewhere closes, stays open.
        platform::setFocus(dialog.pay.getHandle());
        sendMessage(dialog.pay.getHandle(), kCbShowDropdown, 1);
        driver.pump();
        // The message returns the drop-down list's handle, wrapped as an Hwnd of 32 bits.
        Hwnd list{
            static_cast<std::uint32_t>(sendMessage(dialog.pay.getHandle(), kCbGetListWindow))};
        bothOpen = dialog.start.isPopupOpen() && isWindowVisible(list);
        // Pending paints are done before the screen is read, so the shot shows both popups drawn.
        updateAllWindows();
        Rect area = getWindowRect(dialog.getHandle());
        area = area.unite(getWindowRect(dialog.start.calendar.getHandle()));
        area = area.unite(getWindowRect(list));
        // The shot covers the union of the dialog, the calendar and the list, grown by 10 pixels
        // on each side.
        area = Rect{area.left - 10, area.top - 10, area.right + 10, area.bottom + 10};
        saved = screenPicture(driver.backend(), area, path);
        dialog.endModal(0);
    });
    dialog.showModal(&frame);
    EXPECT_TRUE(bothOpen);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
} // namespace tv::test
