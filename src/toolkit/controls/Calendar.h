#pragma once
// Calendar: a self-drawn month view. A header bar with "<<" and ">>" (a year back and on),
// "Today" and the shown year (click it to type another year: digits append, Backspace removes
// the last digit); the twelve month abbreviations (two rows of six in the "VERT" layout, one row
// of twelve in "HORZ"); and the day grid under a row of weekday names (six weeks of seven days
// in "VERT", three rows of three weeks side by side in "HORZ").
//
// A click on a day (or on "Today") selects that date and tells the selectionChangeListener
// (sourceId = id, index -1, text = the date as YYYY-MM-DD). Browsing years and months changes
// only what is shown.
//
// The keyboard moves the selected date without telling anyone: Left and Right by a day, Up and
// Down by a week, Page Up and Page Down by a month (with Ctrl by a year), Home and End to the
// month's first and last day. Enter or Space then chooses it, as a click on the day would.
//
// It lives as an ordinary child window, or - with `popup` set before creation - as a top-level
// popup of the class that a click elsewhere in the program hides (the drop-down of a
// DateTimePicker).

#include "base/Clock.h"
#include "platform/Geometry.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace tv {

class Calendar : public Component, public AccessibleParts {
public:
    static constexpr wchar_t childClassName[] = L"CalendarClassName";
    static constexpr wchar_t popupClassName[] = L"PopupCalendarClassName";

    // Where a day number was drawn.
    struct DayCell {
        int day = 0;
        platform::Rect rect;
    };

    // The shown and selected dates start as today's, and "Today" goes to the day, by `clock`.
    explicit Calendar(const Clock& clock);

    bool popup = false; // create as a popup window instead of a child; read when it is made

    // What is drawn. Each setter repaints a window that exists when the value changes; the same
    // value again changes nothing.
    // "VERT" or "HORZ" (anything else lays out as "HORZ").
    const std::wstring& layout() const { return layout_; }
    void setLayout(const std::wstring& name);
    // The month shown (1 to 12).
    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }
    void showMonth(int year, int month);
    // The selected date, as stored: it need not be one date text can write.
    int selectedYear() const { return selectedYear_; }
    int selectedMonth() const { return selectedMonth_; }
    int selectedDay() const { return selectedDay_; }
    void setSelectedDate(int year, int month, int day);
    // Shows and selects the date; text that is not a valid date changes nothing.
    void setDate(const std::wstring& text);
    // The year is being typed.
    bool isEditingYear() const { return yearEditing_; }

    // Hit-test rectangles, worked out at every paint (and every click) from the client area.
    // They are drawing rectangles (right and bottom edges excluded); clicks count the edges in.
    const std::array<platform::Rect, 12>& monthCells() const { return monthCells_; }
    // The numbered cells of the shown month, in drawing order.
    const std::vector<DayCell>& dayCells() const { return dayCells_; }
    const platform::Rect& headerBar() const { return headerBar_; }
    const platform::Rect& previousYearBox() const { return previousYearBox_; } // "<<"
    const platform::Rect& nextYearBox() const { return nextYearBox_; }         // ">>"
    const platform::Rect& todayBox() const { return todayBox_; }               // "Today"
    const platform::Rect& yearBox() const { return yearBox_; }
    // The selected date as YYYY-MM-DD (empty when it cannot be written as date text).
    std::wstring selectedDateText() const;

    // To a screen reader: the header's buttons, the twelve months and the shown month's days,
    // each day named with its full date ("Friday, 4 December 2026"); the chosen day is selected
    // (and focused while the calendar has the focus), today's says so in its description.
    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    void doPartAction(std::uint64_t part, int index) override;
    // Part numbers: a day's is its number; the header's and the months' lie above them.
    static constexpr std::uint64_t previousYearPart = 101;
    static constexpr std::uint64_t todayPart = 102;
    static constexpr std::uint64_t nextYearPart = 103;
    static constexpr std::uint64_t firstMonthPart = 201; // January; December is 212
    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    void onKillFocus() override;

    // Works out the header, month and day rectangles for a client area, as paint draws them.
    void layoutCells(const platform::Rect& client);

private:
    std::wstring layout_ = L"VERT";
    std::array<platform::Rect, 12> monthCells_{};
    std::vector<DayCell> dayCells_;
    platform::Rect headerBar_;
    platform::Rect previousYearBox_;
    platform::Rect nextYearBox_;
    platform::Rect todayBox_;
    platform::Rect yearBox_;
    bool yearEditing_ = false;
    int shownYear_ = 0;
    int shownMonth_ = 0;
    int selectedYear_ = 0;
    int selectedMonth_ = 0;
    int selectedDay_ = 0;

    bool vertical() const { return layout_ == L"VERT"; }
    const Clock& clock_;
    void notifySelection();
    // The year box while it is being typed into: a digit appended, the last digit taken back.
    void typeYearDigit(wchar_t code);
    void eraseYearDigit();
    // Moves the selected date (and the shown month with it) by days, or by months keeping the
    // day where the month has it; false when the new date cannot be written as date text.
    bool moveSelection(int days, int months);

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);

    // Tells a screen reader about a chosen day or a shown month that changed since it last heard,
    // whatever changed them.
    void tellAccessibleChanges();
    platform::Rect partRect(std::uint64_t part) const; // client coordinates; empty: none

    int toldYear_ = 0, toldMonth_ = 0, toldDay_ = 0; // the chosen day last told
    int toldShownYear_ = 0, toldShownMonth_ = 0;     // the month shown last told
};

} // namespace tv
