#pragma once
// Calendar dates as the program holds them: the ten-character text YYYY-MM-DD. These functions
// are the only ones the screens use to check, build, step and compare such texts.

#include "base/Clock.h"

#include <array>
#include <string>
#include <string_view>

namespace tv {

// Month abbreviations, index 0 (January) to 11.
inline constexpr std::array<std::wstring_view, 12> monthAbbreviations{
    L"JAN", L"FEB", L"MAR", L"APR", L"MAY", L"JUN", L"JUL", L"AUG", L"SEP", L"OCT", L"NOV", L"DEC"};

// Weekday names, index 0 (Sunday) to 6: what dayOfWeekName returns and the column headings of a
// month grid, left to right.
inline constexpr std::array<std::wstring_view, 7> weekdayNames{L"SUN", L"MON", L"TUE", L"WED",
                                                               L"THU", L"FRI", L"SAT"};

// Divisible by 4 and not by 100, or divisible by 400.
bool isLeapYear(int year);

// False when month is outside 1..12 or day is below 1; otherwise whether the day exists.
bool isDateValid(int year, int month, int day);

// 0 when month is outside 1..12; February has 29 days in a leap year.
int daysInMonth(int year, int month);

// "SAT".."FRI" by Zeller's congruence; empty text when the date is not valid.
std::wstring dayOfWeekName(int year, int month, int day);

// Today's date in UTC by `clock`, stored into the three outputs and returned as YYYY-MM-DD.
std::wstring todayText(const Clock& clock, int& year, int& month, int& day);

// YYYY-MM-DD; empty text when the date is not valid or its year does not fit four digits
// (0..9999), since no other year can be written as date text.
std::wstring formatDate(int year, int month, int day);

// Splits the text at every "-" (an empty piece after a final "-" is not a part). With exactly
// three parts, each read as a base-10 integer from its leading number ("7x" reads 7), the parts
// are stored and the result is isDateValid of them. Any other number of parts, or a part that
// holds no number or one beyond the int range, gives false with the outputs untouched.
bool parseDate(std::wstring_view text, int& year, int& month, int& day);

// The day after the given date as YYYY-MM-DD ("%04d-%02d-%02d"); empty text when the text is not
// a valid date.
std::wstring nextDayText(std::wstring_view text);

// True when both texts are exactly 10 characters and agree in their first 7 (year and month).
bool sameYearMonth(std::wstring_view a, std::wstring_view b);

} // namespace tv
