/*
 * Draws a month calendar itself and turns clicks, keys and screen-reader requests into changes of
 * two dates: the shown year and month, and the selected day. Every paint, click and accessibility
 * query first runs layoutCells. It rebuilds the header boxes, the twelve month cells and the
 * numbered day cells from the current client area and shown month, so hit tests use the rectangles
 * paint draws. Date changes repaint and reach tellAccessibleChanges, which compares them with the
 * values last announced. Only a day click, Today, Enter or Space reports a selection to the
 * listener, through notifySelection.
 */
#include "toolkit/controls/Calendar.h"
#include "toolkit/core/DrawnState.h"

#include "base/Dates.h"
#include "platform/Dc.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Height shared by the header bar, each month cell and the weekday-name row.
constexpr int kBarHeight = 30;

// Years below 1 show as an empty box, and typing then starts a new year from nothing (see
// typeYearDigit).
std::wstring yearText(int year) {
    return year < 1 ? std::wstring() : std::to_wstring(year);
}

// The weekday heading of day-grid column `column` (the week repeats across the columns).
std::wstring_view weekdayOfColumn(int column) {
    // Column 9 of the 21-column layout gets the same heading as column 2, since 9 % 7 is 2.
    return weekdayNames[static_cast<std::size_t>(column % 7)];
}

// Paint and layoutCells both build this with dayGrid, so the weekday headings and the day cells
// agree on columns and leftover pixels.
struct Grid {
    int columns = 7;
    int rows = 6;
    int width = 0;     // dw: column width
    int remainder = 0; // rd: what the columns leave of the width
    int headerTop = 0; // H
};

// Example: a 300-pixel-wide client in VERT gives 7 columns of 42 with 6 left over, and the weekday
// row 96 below the top, under two month rows. In HORZ it gives 21 columns of 14 with 6 left over,
// and the row 66 below the top, under one month row.
Grid dayGrid(const Rect& client, bool vertical) {
    Grid g;
    g.columns = vertical ? 7 : 21;
    g.rows = vertical ? 6 : 3;
    const int w = client.width();
    g.width = w / g.columns;
    g.remainder = w - g.columns * g.width;
    g.headerTop = client.top + (vertical ? 96 : 66);
    return g;
}

} // namespace

// The told values start equal to the initial dates, so tellAccessibleChanges announces nothing
// until one of them moves.
Calendar::Calendar(const Clock& clock) : clock_(clock) {
    typeName = L"Calendar";
    todayText(clock_, selectedYear_, selectedMonth_, selectedDay_);
    shownYear_ = selectedYear_;
    shownMonth_ = selectedMonth_;
    toldYear_ = toldShownYear_ = selectedYear_;
    toldMonth_ = toldShownMonth_ = selectedMonth_;
    toldDay_ = selectedDay_;
}

// The month is shown before the day is selected, so when the selection is announced the shown
// month already matches it and the focus event for the chosen day can be sent.
void Calendar::setDate(const std::wstring& text) {
    int y = 0, m = 0, d = 0;
    if (!parseDate(text, y, m, d))
        return;
    showMonth(y, m);
    setSelectedDate(y, m, d);
}

void Calendar::setLayout(const std::wstring& name) {
    if (assignChanged(layout_, name))
        repaint();
}

// Changes only what is drawn; the selection stays, and it is highlighted only when its month is
// the one shown.
void Calendar::showMonth(int year, int month) {
    if (shownYear_ == year && shownMonth_ == month)
        return;
    shownYear_ = year;
    shownMonth_ = month;
    repaint();
    tellAccessibleChanges();
}

// Stores the date without checking it and does not tell the selection listener.
void Calendar::setSelectedDate(int year, int month, int day) {
    if (selectedYear_ == year && selectedMonth_ == month && selectedDay_ == day)
        return;
    selectedYear_ = year;
    selectedMonth_ = month;
    selectedDay_ = day;
    repaint();
    tellAccessibleChanges();
}

// Empty when formatDate cannot write the stored date; Enter and Space then refuse to choose it.
std::wstring Calendar::selectedDateText() const {
    return formatDate(selectedYear_, selectedMonth_, selectedDay_);
}

// A popup gets WS_POPUP and its own class name, a child WS_CHILD and the other name; both keep a
// border and a tab stop, and the class is asked to be registered.
bool Calendar::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                               std::wstring& className, bool& registerClass) {
    windowText.clear();
    style = (popup ? WS_POPUP : WS_CHILD) | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    className = popup ? popupClassName : childClassName;
    registerClass = true;
    return true;
}

void Calendar::layoutCells(const Rect& client) {
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const int W = R - L;

    // Header boxes have fixed widths measured from the edges: "<<" is the first 30 pixels, ">>"
    // the last 30, "Today" runs from 35 to 95, and the 50-wide year box is centred, spanning 125
    // to 175 on a 300-wide client.
    headerBar_ = {L, T, R, T + kBarHeight};
    previousYearBox_ = {L, T, L + 30, T + kBarHeight};
    nextYearBox_ = {R - 30, T, R, T + kBarHeight};
    todayBox_ = {L + 35, T, L + 95, T + kBarHeight};
    const int yearLeft = L + (W - 50) / 2;
    yearBox_ = {yearLeft, T, yearLeft + 50, T + kBarHeight};

    const bool vert = vertical();
    // Months sit in two rows of six in VERT and one row of twelve otherwise; each cell gets the
    // integer share of the width, so 305 pixels over 6 gives 50 with 5 left.
    const int perRow = vert ? 6 : 12;
    const int cw = W / perRow;
    const int rm = W - perRow * cw;
    for (int i = 0; i < 12; ++i) {
        const int row = vert ? i / 6 : 0;
        const int column = vert ? i % 6 : i;
        const int top = row == 0 ? T + 33 : T + 63;
        const int x = L + column * cw;
        Rect cell{x, top, x + cw, top + kBarHeight};
        // The first cell takes half the leftover (2 of 5 above) and the last reaches the right
        // edge, so clicks near either edge still land on a month.
        if (column == 0)
            cell.right += rm / 2;
        if (column == perRow - 1)
            cell.right = R;
        monthCells_[static_cast<std::size_t>(i)] = cell;
    }

    const Grid g = dayGrid(client, vert);
    // Day cells start 5 pixels under the weekday row. Each is as high as the space left divided by
    // the rows, never taller than a column is wide and never negative. For a 300 by 300 VERT
    // client, (300 - 96 - 35) / 6 = 28, under the width 42, so 28.
    const int gridTop = g.headerTop + kBarHeight + 5;
    const int h = std::max(0, std::min(g.width, (B - g.headerTop - kBarHeight - 5) / g.rows));
    const std::wstring first = dayOfWeekName(shownYear_, shownMonth_, 1);
    const int days = daysInMonth(shownYear_, shownMonth_);
    dayCells_.clear();
    // Counting starts in the first row at the first column whose heading equals the weekday of the
    // 1st; earlier positions get no cell, and if that weekday name is empty no day is laid out.
    int day = 0; // 0: the counter has not started
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.columns; ++c) {
            if (day == 0 && r == 0 && !first.empty() && weekdayOfColumn(c) == first)
                day = 1;
            // Positions past the month's last day get no cell either.
            if (day == 0 || day > days)
                continue;
            Rect cell{L + c * g.width, gridTop + r * h, L + (c + 1) * g.width,
                      gridTop + (r + 1) * h};
            // Same edge rule as the months: the first column widens by half the leftover, the last
            // ends at the right edge.
            if (c == 0)
                cell.right += g.remainder / 2;
            if (c == g.columns - 1)
                cell.right = R;
            dayCells_.push_back({day, cell});
            ++day;
        }
    }
}

// Lays out the cells, then draws back to front: background and frame, header, months with the
// shown one highlighted, weekday headings, then the day numbers with the selected one highlighted.
// The text colour is switched per cell and set back to contentText at the end.
void Calendar::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    // Laid out before drawing, so the rectangles later clicks test are the ones drawn here.
    layoutCells(client);
    const int L = client.left, R = client.right;

    dc->fillRect(client, contentBackground);
    dc->setTextColor(contentText);
    dc->frameRect(client, borderColor);

    // Header.
    g.drawHeaderCell(headerBar_, L"");
    dc->frameRect(headerBar_, borderColor);
    dc->setTextColor(headerTextColor);
    g.drawTextLine(previousYearBox_, L"<<", 0);
    g.drawTextLine(nextYearBox_, L">>", 0);
    g.drawTextLine(todayBox_, L"Today", 0);
    const std::wstring year = yearText(shownYear_);
    // While the year is typed, its box is drawn as a white sunken field with a bar after the
    // digits.
    if (yearEditing_) {
        dc->fillRect(yearBox_, 0xFFFFFF);
        dc->setTextColor(0x000000);
        g.drawTextLine(yearBox_, year + L"|", 0);
        dc->drawEdge(yearBox_, EdgeKind::Sunken, edge::All);
    } else {
        g.drawTextLine(yearBox_, year, 0);
    }

    // Months.
    for (int i = 0; i < 12; ++i) {
        const Rect& cell = monthCells_[static_cast<std::size_t>(i)];
        // shownMonth_ counts from 1 and i from 0.
        if (i + 1 == shownMonth_) {
            dc->fillRect(Rect{cell.left + 3, cell.top, cell.right - 3, cell.bottom},
                         selectionColor);
            dc->setTextColor(selectionTextColor);
        } else {
            dc->setTextColor(contentText);
        }
        g.drawTextLine(cell, monthAbbreviations[static_cast<std::size_t>(i)], 0);
    }

    // Weekday names.
    const Grid grid = dayGrid(client, vertical());
    // Headings sit 1 pixel right of the day columns and stop 1 pixel short of the right edge,
    // inside the frame drawn after them.
    for (int j = 0; j < grid.columns; ++j) {
        Rect cell{L + 1 + j * grid.width, grid.headerTop, L + 1 + (j + 1) * grid.width,
                  grid.headerTop + kBarHeight};
        if (j == 0)
            cell.right += grid.remainder / 2;
        if (j == grid.columns - 1)
            cell.right = R - 1;
        g.drawHeaderCell(cell, weekdayOfColumn(j));
    }
    dc->frameRect(Rect{L, grid.headerTop, R, grid.headerTop + kBarHeight}, borderColor);

    // Days.
    const bool selectedShown = shownYear_ == selectedYear_ && shownMonth_ == selectedMonth_;
    for (const DayCell& cell : dayCells_) {
        if (selectedShown && cell.day == selectedDay_) {
            dc->fillRect(
                Rect{cell.rect.left + 3, cell.rect.top, cell.rect.right - 3, cell.rect.bottom},
                selectionColor);
            dc->setTextColor(selectionTextColor);
        } else {
            dc->setTextColor(contentText);
        }
        g.drawTextLine(cell.rect, std::to_wstring(cell.day), 0);
    }
    dc->setTextColor(contentText);
    // Runs on every paint, so shown-month changes made straight to the fields, as by "<<", ">>" or
    // a month click, are announced too.
    tellAccessibleChanges();
}

// Screen readers hear of the change before the listener runs; the listener gets index -1 and the
// date text.
void Calendar::notifySelection() {
    tellAccessibleChanges();
    fireSelectionChange(-1, selectedDateText());
}

// Only a left press is handled here; any other pointer event goes to Component.
bool Calendar::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return Component::onPointer(event);
}

void Calendar::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    if (!isWindow(getHandle()))
        return;
    // Takes the focus so keys reach onKey; the window is checked again in case moving the focus
    // ended it.
    if (getFocus() != getHandle())
        setFocus(getHandle());
    if (!isWindow(getHandle()))
        return;
    // The same cells as the last paint drew (they depend only on the client area and the month).
    layoutCells(getClientRect(getHandle()));

    // Targets are tried in order, header boxes, then months, then days, and the first hit wins.
    // The year arrows change only the shown year and end year typing.
    if (insideInclusive(previousYearBox_, x, y)) {
        --shownYear_;
        yearEditing_ = false;
        repaint();
        return;
    }
    if (insideInclusive(nextYearBox_, x, y)) {
        ++shownYear_;
        yearEditing_ = false;
        repaint();
        return;
    }
    // Today selects the clock's date and shows its month, then tells the listener as a day click
    // does.
    if (insideInclusive(todayBox_, x, y)) {
        todayText(clock_, selectedYear_, selectedMonth_, selectedDay_);
        shownYear_ = selectedYear_;
        shownMonth_ = selectedMonth_;
        yearEditing_ = false;
        repaint();
        notifySelection();
        return;
    }
    // Digits then go to typeYearDigit until another click or the loss of focus ends typing.
    if (insideInclusive(yearBox_, x, y)) {
        yearEditing_ = true;
        repaint();
        return;
    }
    for (int i = 0; i < 12; ++i) {
        if (insideInclusive(monthCells_[static_cast<std::size_t>(i)], x, y)) {
            shownMonth_ = i + 1;
            yearEditing_ = false;
            repaint();
            return;
        }
    }
    // Walks a copy, so a repaint that lays the cells out again cannot change the vector under the
    // loop.
    const std::vector<DayCell> cells = dayCells_;
    for (const DayCell& cell : cells) {
        if (!insideInclusive(cell.rect, x, y))
            continue;
        yearEditing_ = false;
        repaint();
        // A day of a year that cannot be written as date text (the year browsed below 1) is not
        // a date anyone can use: it is not selected.
        if (formatDate(shownYear_, shownMonth_, cell.day).empty())
            return;
        selectedYear_ = shownYear_;
        selectedMonth_ = shownMonth_;
        selectedDay_ = cell.day;
        notifySelection();
        return;
    }
}

// Works on copies and writes them back only when formatDate accepts the result, so a refused move
// leaves both dates as they were. Months are added as a count of months from year 0: 2024-01 plus
// -1 gives 2024 * 12 + 0 - 1 = 24287, which is 2023-12.
bool Calendar::moveSelection(int days, int months) {
    int y = selectedYear_, m = selectedMonth_, d = selectedDay_;
    // A selection that is not inside a month cannot be moved from.
    if (m < 1 || m > 12 || d < 1)
        return false;
    if (months != 0) {
        // A count below 12 would land before January of year 1.
        if (y * 12 + (m - 1) + months < 12)
            return false; // before the year 1
        const int index = y * 12 + (m - 1) + months;
        y = index / 12;
        m = index % 12 + 1;
        // The day is kept where the new month has it: March 31 plus one month gives April 30.
        d = std::min(d, daysInMonth(y, m));
    }
    // Days then roll across month ends one month at a time: from March 1, -1 gives day 0, so the
    // month steps back to February and the day becomes its last.
    d += days;
    while (d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += daysInMonth(y, m);
    }
    while (d > daysInMonth(y, m)) {
        d -= daysInMonth(y, m);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    if (formatDate(y, m, d).empty())
        return false;
    // The shown month follows the selection so the moved day is visible; the listener hears
    // nothing until Enter or Space.
    selectedYear_ = shownYear_ = y;
    selectedMonth_ = shownMonth_ = m;
    selectedDay_ = d;
    yearEditing_ = false;
    repaint();
    return true;
}

// Navigation keys count as handled even when the move is refused.
bool Calendar::onKey(const KeyEvent& event) {
    switch (event.key) {
    case NamedKey::Left:
        moveSelection(-1, 0);
        return true;
    case NamedKey::Right:
        moveSelection(1, 0);
        return true;
    case NamedKey::Up:
        moveSelection(-7, 0);
        return true;
    case NamedKey::Down:
        moveSelection(7, 0);
        return true;
    case NamedKey::PageUp:
        moveSelection(0, event.ctrl ? -12 : -1);
        return true;
    case NamedKey::PageDown:
        moveSelection(0, event.ctrl ? 12 : 1);
        return true;
    case NamedKey::Home:
        // Home moves by 1 - day to the 1st; End moves by the days left, so from the 10th of a
        // 30-day month it moves 20.
        moveSelection(1 - selectedDay_, 0);
        return true;
    case NamedKey::End:
        moveSelection(daysInMonth(selectedYear_, selectedMonth_) - selectedDay_, 0);
        return true;
    case NamedKey::Enter:
        // Enter chooses the selected date only when it can be written as text.
        if (!selectedDateText().empty())
            notifySelection();
        return true;
    default:
        break;
    }
    // Space chooses like Enter, but only while the year is not being typed.
    if (event.isCharacter(L' ') && !yearEditing_) {
        if (!selectedDateText().empty())
            notifySelection();
        return true;
    }
    // Backspace and characters feed the year box and count as handled only while the year is being
    // typed.
    if (event.key == NamedKey::Backspace) {
        eraseYearDigit();
        return yearEditing_;
    }
    if (event.key == NamedKey::Character) {
        typeYearDigit(event.character);
        return yearEditing_;
    }
    return false;
}

// Appends a digit while the year is typed: 202 then '5' gives 2025, and from 1000 up more digits
// are ignored.
void Calendar::typeYearDigit(wchar_t code) {
    if (!yearEditing_ || code < L'0' || code > L'9')
        return;
    if (shownYear_ >= 1000)
        return;
    // An empty year (0, or one browsed below 1, which shows as empty) takes the digit as its
    // first one.
    const int current = std::max(shownYear_, 0);
    // The first digit of a year is never 0.
    if (code == L'0' && current == 0)
        return;
    shownYear_ = current * 10 + (code - L'0');
    repaint();
}

// Drops the last digit: 2025 becomes 202 and 1 becomes 0, which shows as empty; at 0 or below
// nothing happens.
void Calendar::eraseYearDigit() {
    if (!yearEditing_ || shownYear_ <= 0)
        return;
    shownYear_ /= 10;
    repaint();
}

// Losing the focus ends year typing, keeping the typed year as the shown year.
void Calendar::onKillFocus() {
    if (!yearEditing_)
        return;
    yearEditing_ = false;
    // Without this the typing look of the year box would stay until something else repaints.
    repaint();
}

// The calendar as a whole is described by its selected date text; the days are described as parts.
void Calendar::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Calendar;
    info.description = selectedDateText();
    info.states |= accessibleState::Focusable;
}

namespace {

// Indexed by month - 1.
constexpr std::array<const wchar_t*, 12> monthNames{
    L"January", L"February", L"March",     L"April",   L"May",      L"June",
    L"July",    L"August",   L"September", L"October", L"November", L"December"};
// Matched by position with weekdayNames: where fullDate finds the short name picks the full one
// here.
constexpr std::array<const wchar_t*, 7> weekdayFullNames{
    L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};

// "Friday, 4 December 2026"; empty for a date that does not exist.
std::wstring fullDate(int year, int month, int day) {
    const std::wstring weekday = dayOfWeekName(year, month, day);
    const auto at = std::find(weekdayNames.begin(), weekdayNames.end(), weekday);
    // A weekday name not in the table, or a month outside 1 to 12, means there is no such date.
    if (at == weekdayNames.end() || month < 1 || month > 12)
        return {};
    return std::wstring(weekdayFullNames[static_cast<std::size_t>(at - weekdayNames.begin())]) +
           L", " + std::to_wstring(day) + L" " + monthNames[static_cast<std::size_t>(month - 1)] +
           L" " + std::to_wstring(year);
}

} // namespace

// Announces a new shown month as a content change and a new selected date as a selection change.
// The told values are updated before each notice, so a repeated call tells nothing twice.
void Calendar::tellAccessibleChanges() {
    // With no screen reader active nothing is recorded, so changes made meanwhile are announced on
    // the first call after one starts.
    if (!accessibilityActive() || !isWindow(getHandle()))
        return;
    if (shownYear_ != toldShownYear_ || shownMonth_ != toldShownMonth_) {
        toldShownYear_ = shownYear_;
        toldShownMonth_ = shownMonth_;
        tv::notifyAccessible(AccessibleEventKind::ContentChanged, *this);
    }
    if (selectedYear_ == toldYear_ && selectedMonth_ == toldMonth_ && selectedDay_ == toldDay_)
        return;
    toldYear_ = selectedYear_;
    toldMonth_ = selectedMonth_;
    toldDay_ = selectedDay_;
    tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this);
    // The chosen day is where a screen reader's attention goes inside the focused calendar.
    if (getFocus() == getHandle() && shownYear_ == selectedYear_ && shownMonth_ == selectedMonth_)
        tv::notifyAccessible(AccessibleEventKind::Focus, *this,
                             static_cast<std::uint64_t>(selectedDay_));
}

// Works from the last layout: the three header parts, 201 to 212 for the months, otherwise a day
// number looked up in dayCells_; anything else gives an empty rectangle.
Rect Calendar::partRect(std::uint64_t part) const {
    if (part == previousYearPart)
        return previousYearBox_;
    if (part == todayPart)
        return todayBox_;
    if (part == nextYearPart)
        return nextYearBox_;
    if (part >= firstMonthPart && part < firstMonthPart + 12)
        return monthCells_[static_cast<std::size_t>(part - firstMonthPart)];
    for (const DayCell& cell : dayCells_)
        if (static_cast<std::uint64_t>(cell.day) == part)
            return cell.rect;
    return {};
}

// Only the calendar itself, part 0, has children.
void Calendar::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    if (part != 0 || !isWindow(getHandle()))
        return;
    // The cells as the next paint lays them out (the month may have changed since the last one).
    layoutCells(getClientRect(getHandle()));
    out.insert(out.end(), {previousYearPart, todayPart, nextYearPart});
    for (std::uint64_t m = 0; m < 12; ++m)
        out.push_back(firstMonthPart + m);
    for (const DayCell& cell : dayCells_)
        out.push_back(static_cast<std::uint64_t>(cell.day));
}

// Answers only for parts with a rectangle in the current layout. Header parts and months are push
// buttons, and the shown month is marked selected. Days are table cells named by their full date;
// the chosen day is selected, and focused while the calendar has the focus.
bool Calendar::describePart(std::uint64_t part, AccessibleInfo& info) {
    const Hwnd self = getHandle();
    if (!isWindow(self))
        return false;
    layoutCells(getClientRect(self));
    const Rect r = partRect(part);
    if (r.isEmpty())
        return false;
    // Part rectangles are in client coordinates; moving them by the client origin's screen
    // position gives screen bounds.
    const Point origin = clientToScreen(self, Point{0, 0});
    info.bounds = r.offset(origin.x, origin.y);
    if (isWindowEnabled(self))
        info.states |= accessibleState::Enabled;
    if (isWindowVisible(self))
        info.states |= accessibleState::Showing;
    info.actions = {actionPress};
    if (part == previousYearPart || part == todayPart || part == nextYearPart) {
        info.role = AccessibleRole::PushButton;
        info.name = part == todayPart      ? L"Today"
                    : part == nextYearPart ? L"Next Year"
                                           : L"Previous Year";
        return true;
    }
    // partRect has already refused numbers above 212 that are not days, so a part from 201 here is
    // a month.
    if (part >= firstMonthPart) {
        const auto month = static_cast<int>(part - firstMonthPart) + 1;
        info.role = AccessibleRole::PushButton;
        info.name = monthNames[static_cast<std::size_t>(month - 1)];
        if (month == shownMonth_)
            info.states |= accessibleState::Selected;
        return true;
    }
    // The remaining parts are day numbers of the shown month.
    const auto day = static_cast<int>(part);
    info.role = AccessibleRole::TableCell;
    info.name = fullDate(shownYear_, shownMonth_, day);
    info.states |= accessibleState::Selectable;
    if (shownYear_ == selectedYear_ && shownMonth_ == selectedMonth_ && day == selectedDay_) {
        info.states |= accessibleState::Selected;
        if (getFocus() == self)
            info.states |= accessibleState::Focused;
    }
    int ty = 0, tm = 0, td = 0;
    todayText(clock_, ty, tm, td);
    if (ty == shownYear_ && tm == shownMonth_ && td == day)
        info.description = L"Today";
    info.actions = {actionActivate};
    return true;
}

void Calendar::doPartAction(std::uint64_t part, int index) {
    (void)index;
    if (!isWindow(getHandle()))
        return;
    // Lays out first so partRect gives the current rectangle; an unknown part gives an empty one.
    layoutCells(getClientRect(getHandle()));
    pressPart(getHandle(), partRect(part)); // as a click in the middle of it
}

} // namespace tv
