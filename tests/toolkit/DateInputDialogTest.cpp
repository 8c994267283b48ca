// DateInputDialog: the date it opens on, OK with the chosen day, Cancel and Esc leaving the
// date alone, and its layout.

#include "InputsTestSupport.h"

#include "toolkit/dialogs/DateInputDialog.h"

namespace tv::test {
namespace {

using namespace platform;

// Each test gets a freshly opened TestFrame to use as the owner passed to showModal.
class DateInputDialogTest : public ToolkitTest {
protected:
    // An ASSERT here stops the test before its body when the frame cannot open, so no dialog is
    // shown with an unopened owner.
    void SetUp() override { ASSERT_TRUE(frame.open()); }

    // Clicks the centre of the first calendar cell whose day matches, in the calendar's client
    // coordinates: a cell at {10, 20, 40, 44} is clicked at (25, 32). With no such cell it records
    // a failure but lets the test go on.
    void clickDay(DateInputDialog& dialog, int day) {
        for (const auto& cell : dialog.calendar.dayCells()) {
            if (cell.day == day) {
                driver.click(dialog.calendar.getHandle(), {(cell.rect.left + cell.rect.right) / 2,
                                                           (cell.rect.top + cell.rect.bottom) / 2});
                return;
            }
        }
        ADD_FAILURE() << "no cell for day " << day;
    }

    // The expectations below take this clock's today to be 2025-01-06.
    DriverStartClock clock;
    TestFrame frame;
};

// Only text of exactly ten characters is taken as the starting date: "2024-3-5" has eight and
// "2024-03-05 " eleven, so both open on today, as does empty text.
TEST_F(DateInputDialogTest, OpensOnTheGivenDateOrOnTodayForAnyOtherText) {
    struct Case {
        const wchar_t* given;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"2024-03-05", L"2024-03-05"},
        {L"2024-3-5", L"2025-01-06"}, // not ten characters: today
        {L"", L"2025-01-06"},
        {L"2024-03-05 ", L"2025-01-06"},
    };
    for (const Case& c : cases) {
        DateInputDialog dialog(clock, c.given);
        EXPECT_EQ(dialog.calendar.selectedDateText(), c.shown) << c.given;
        EXPECT_EQ(dialog.date, c.shown) << c.given;
    }
    // Ten characters that are no date: the text is kept, the calendar stays on today.
    DateInputDialog odd(clock, L"2024-02-30");
    // A ten-character text that is no date is still stored as the dialog's date, while the
    // calendar falls back to today, so the two disagree.
    EXPECT_EQ(odd.date, L"2024-02-30");
    EXPECT_EQ(odd.calendar.selectedDateText(), L"2025-01-06");
}

TEST_F(DateInputDialogTest, OkTakesTheChosenDay) {
    DateInputDialog dialog(clock, L"2024-03-05");
    Rect box;
    std::wstring title;
    // Window size and title are read inside the queued step, while the dialog's window exists,
    // before the clicks close it.
    driver.queue([&] {
        box = getWindowRect(dialog.getHandle());
        title = getWindowText(dialog.getHandle());
        clickDay(dialog, 19);
        driver.click(dialog.okButton.getHandle());
    });
    EXPECT_EQ(dialog.showModal(&frame), 1);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.date, L"2024-03-19");
    EXPECT_EQ(box.width(), 430);
    EXPECT_EQ(box.height(), 450);
    EXPECT_EQ(title, L"Select a Date");
}

TEST_F(DateInputDialogTest, OkWithoutAChoiceKeepsTheDateItOpenedOn) {
    DateInputDialog dialog(clock, L"2023-11-30");
    driver.queue([&] { driver.click(dialog.okButton.getHandle()); });
    dialog.showModal(&frame);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.date, L"2023-11-30");
}

// result starts at 1 so the 0 seen afterwards must come from closing; showModal still returns 1,
// so its return value is not the dialog's result.
TEST_F(DateInputDialogTest, CancelAndEscLeaveTheDateAlone) {
    for (bool byEsc : {false, true}) {
        DateInputDialog dialog(clock, L"2024-03-05");
        dialog.result = 1;
        driver.queue([&] {
            // A day is chosen first, so an unchanged date shows that Cancel and Esc drop the
            // choice.
            clickDay(dialog, 20);
            if (byEsc)
                driver.press(VK_ESCAPE);
            else
                driver.click(dialog.cancelButton.getHandle());
        });
        EXPECT_EQ(dialog.showModal(&frame), 1);
        EXPECT_EQ(dialog.result, 0) << (byEsc ? "Esc" : "Cancel");
        EXPECT_EQ(dialog.date, L"2024-03-05");
    }
}

TEST_F(DateInputDialogTest, OkStaysOpenWhileTheSelectionIsNoDate) {
    DateInputDialog dialog(clock, L"2024-03-05");
    bool stillOpen = false;
    driver.queue([&] {
        // Year -3 gives a selection with no date text; the first OK must leave the dialog open,
        // and clicking day 4 then lets the second OK close it with 2024-03-04.
        dialog.calendar.setSelectedDate(
            -3, dialog.calendar.selectedMonth(),
            dialog.calendar.selectedDay()); // cannot be written as date text
        driver.click(dialog.okButton.getHandle());
        stillOpen = isWindow(dialog.getHandle());
        clickDay(dialog, 4);
        driver.click(dialog.okButton.getHandle());
    });
    dialog.showModal(&frame);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.date, L"2024-03-04");
}

TEST_F(DateInputDialogTest, CalendarAboveTheTwoButtons) {
    DateInputDialog dialog(clock, L"2024-03-05");
    Rect calendar, ok, cancel;
    driver.queue([&] {
        calendar = getWindowRect(dialog.calendar.getHandle());
        ok = getWindowRect(dialog.okButton.getHandle());
        cancel = getWindowRect(dialog.cancelButton.getHandle());
        // Cancel ends the modal loop once the three rectangles are measured; the colour styles are
        // read afterwards from the objects.
        driver.click(dialog.cancelButton.getHandle());
    });
    dialog.showModal(&frame);
    EXPECT_EQ(dialog.cancelButton.colorStyle(), ButtonStyle::Red);
    EXPECT_EQ(dialog.okButton.colorStyle(), ButtonStyle::Default);
    EXPECT_EQ(ok.width(), 100);
    EXPECT_EQ(cancel.width(), 100);
    EXPECT_EQ(ok.height(), 30);
    // The buttons sit 5 pixels apart with Cancel on the right; the calendar ends at Cancel's right
    // edge and starts left of OK.
    EXPECT_EQ(cancel.left, ok.right + 5);
    EXPECT_EQ(calendar.right, cancel.right);
    EXPECT_LT(calendar.left, ok.left);
    EXPECT_LE(calendar.bottom, ok.top - 10);
    EXPECT_GT(calendar.height(), 300);
}

} // namespace
} // namespace tv::test
