/*
 * Does calendar arithmetic on plain ints. Private helpers do the low-level work: formatYmd pads
 * without checking, leadingInt reads a number as strtol would but refuses values outside int, and
 * floorDiv/floorMod round toward negative infinity. Validity always comes down to daysInMonth, and
 * nextDayText builds on parseDate.
 */
#include "base/Dates.h"

#include "base/Text.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <optional>

namespace tv {

namespace {

std::wstring formatYmd(int year, int month, int day) {
    wchar_t buffer[48];
    // 48 characters hold three full-width ints with signs and two dashes, so no field is cut off
    // even for years beyond four digits.
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%04d-%02d-%02d", year, month, day);
    return buffer;
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// Base-10 leading-number conversion: leading white space, an optional sign, digits; whatever
// follows the digits is ignored. No digits, or a value outside int, gives no value.
std::optional<int> leadingInt(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i] - L'0');
        // The cap is INT_MAX + 1 so that "-2147483648" still reads: 2147483648 passes here and is
        // negated below. The positive 2147483648 is refused at the range check.
        if (value > static_cast<std::int64_t>(INT_MAX) + 1)
            return std::nullopt;
        ++i;
    }
    if (i == firstDigit)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero. For floorDiv(-1, 100) that gives 0 with remainder -1;
    // the signs differ, so q becomes -1, and floorMod(-1, 100) is -1 - (-100) = 99.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

} // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isDateValid(int year, int month, int day) {
    if (month < 1 || month > 12 || day <= 0)
        return false;
    return day <= daysInMonth(year, month);
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

std::wstring dayOfWeekName(int year, int month, int day) {
    if (!isDateValid(year, month, day))
        return {};
    // Zeller's congruence with 0 = Saturday. Floor division gives the same result as plain
    // integer division for years from 1 on and keeps the index in range for earlier years.
    std::int64_t y = year;
    std::int64_t m = month;
    // Zeller counts January and February as months 13 and 14 of the previous year.
    if (month <= 2) {
        y -= 1;
        m += 12;
    }
    const std::int64_t k = floorMod(y, 100);
    const std::int64_t j = floorDiv(y, 100);
    // Example: 2024-01-01 gives y=2023, m=13, k=23, j=20, so h = 1 + 36 + 23 + 5 + 5 + 100 = 170.
    const std::int64_t h = day + 13 * (m + 1) / 5 + k + k / 4 + floorDiv(y, 400) + 5 * j;
    // Adding 6 moves Zeller's 0 = Saturday onto weekdayNames' 0 = Sunday. For h=170, (170+6) mod 7
    // is 1, which is MON.
    return std::wstring(weekdayNames[static_cast<std::size_t>(floorMod(h + 6, 7))]);
}

std::wstring todayText(const Clock& clock, int& year, int& month, int& day) {
    // Flooring to whole days keeps a time before 1970 on its own day rather than the next.
    const auto today = std::chrono::floor<std::chrono::days>(clock.now());
    const std::chrono::year_month_day ymd{today};
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return formatYmd(year, month, day);
}

std::wstring formatDate(int year, int month, int day) {
    // Only this public formatter checks the date and the year range; formatYmd writes whatever it
    // is given.
    if (!isDateValid(year, month, day) || year < 0 || year > 9999)
        return {};
    return formatYmd(year, month, day);
}

bool parseDate(std::wstring_view text, int& year, int& month, int& day) {
    const auto parts = splitAt(text, L'-');
    if (parts.size() != 3)
        return false;
    // Each part may have leading blanks and trailing junk: " 2024x-1-5" reads as 2024, 1 and 5.
    const auto y = leadingInt(parts[0]);
    const auto m = leadingInt(parts[1]);
    const auto d = leadingInt(parts[2]);
    if (!y || !m || !d)
        return false;
    // The outputs are written before the validity check, so an impossible date such as 2023-02-30
    // returns false with the outputs already changed.
    year = *y;
    month = *m;
    day = *d;
    return isDateValid(year, month, day);
}

std::wstring nextDayText(std::wstring_view text) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (!parseDate(text, year, month, day))
        return {};
    ++day;
    // Example: 2023-12-31 becomes day 32, which is over 31, so it rolls to month 13 and then to
    // 2024-01-01.
    if (day > daysInMonth(year, month)) {
        day = 1;
        ++month;
        if (month > 12) {
            // Refuses to step past INT_MAX rather than overflow the year.
            if (year == INT_MAX)
                return {};
            month = 1;
            ++year;
        }
    }
    // This uses formatYmd, not formatDate, so 9999-12-31 still gives 10000-01-01.
    return formatYmd(year, month, day);
}

bool sameYearMonth(std::wstring_view a, std::wstring_view b) {
    // Only characters are compared; neither text is checked to be a date.
    return a.size() == 10 && b.size() == 10 && a.substr(0, 7) == b.substr(0, 7);
}

} // namespace tv
