/*
 * Tests the date helpers: validity and month lengths under the Gregorian leap rules, weekday
 * names, zero-padded formatting, parsing of dash-separated text, stepping to the next day,
 * comparing year and month, and reading today's date from a clock. Fixed tables pin the edge
 * cases, and several tests also check against the std::chrono civil calendar over long ranges.
 * Those tests index weekdayNames by weekday::c_encoding, so they pass only if that list runs from
 * Sunday. Clock tests use FixedClock so that the dates do not depend on when the tests run.
 */
#include "base/Dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <string>

namespace tv {
namespace {

using namespace std::chrono;

// One row of the validity table: a year, month and day, and whether that date should count as
// real.
struct ValidityCase {
    int year, month, day;
    bool valid;
};

TEST(Dates, IsDateValidFollowsMonthLengthsAndLeapYears) {
    // Century rule traced: 1900 and 2100 are divisible by 100 but not 400, so they have no 29
    // February, while 2000 and 2400 do. Years 0 and -4 are leap and -100 is not, so the same rule
    // holds for years before 1.
    const ValidityCase cases[] = {
        {2023, 2, 29, false}, {2024, 2, 29, true},  {1900, 2, 29, false}, {2000, 2, 29, true},
        {2100, 2, 29, false}, {2400, 2, 29, true},  {2024, 2, 30, false}, {2023, 2, 28, true},
        {2024, 13, 1, false}, {2024, 0, 1, false},  {2024, -1, 1, false}, {2024, 1, 0, false},
        {2024, 1, -5, false}, {2024, 1, 31, true},  {2024, 1, 32, false}, {2024, 4, 30, true},
        {2024, 4, 31, false}, {2024, 6, 31, false}, {2024, 9, 31, false}, {2024, 11, 31, false},
        {2024, 12, 31, true}, {0, 2, 29, true},     {-4, 2, 29, true},    {-100, 2, 29, false},
    };
    // Each row is checked on its own, and the date is printed so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(isDateValid(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(Dates, DaysInMonth) {
    // Month lengths of a common year, indexed from January at 0.
    const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(daysInMonth(2023, month), common[month - 1]) << month;
        // 2024 is a leap year, so only its February differs from the common table.
        EXPECT_EQ(daysInMonth(2024, month), month == 2 ? 29 : common[month - 1]) << month;
    }
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    // Months outside 1 to 12 give 0 days instead of failing.
    EXPECT_EQ(daysInMonth(2024, 0), 0);
    EXPECT_EQ(daysInMonth(2024, 13), 0);
    EXPECT_EQ(daysInMonth(2024, -2), 0);
}

// Includes 1-01-01 on a Monday, which is the proleptic Gregorian calendar. Invalid dates give an
// empty name.
TEST(Dates, DayOfWeekNameKnownDays) {
    struct Case {
        int year, month, day;
        const wchar_t* name;
    } const cases[] = {
        {2024, 1, 1, L"MON"}, {2000, 1, 1, L"SAT"},   {2000, 2, 29, L"TUE"},  {1900, 1, 1, L"MON"},
        {1900, 3, 1, L"THU"}, {2024, 2, 29, L"THU"},  {2024, 12, 31, L"TUE"}, {1970, 1, 1, L"THU"},
        {1, 1, 1, L"MON"},    {9999, 12, 31, L"FRI"}, {2023, 12, 31, L"SUN"}, {2024, 2, 30, L""},
        {2024, 13, 1, L""},   {2024, 1, 0, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dayOfWeekName(c.year, c.month, c.day), c.name)
            << c.year << "-" << c.month << "-" << c.day;
}

// The congruence agrees with the calendar arithmetic of the standard library over many years,
// including the days around each century's February.
TEST(Dates, DayOfWeekNameMatchesCivilCalendar) {
    // The range 1600 to 2500 takes in the non-leap centuries 1700, 1800, 1900 and 2100, and the
    // leap centuries 2000 and 2400.
    const sys_days first = sys_days{year{1600} / January / 1};
    const sys_days last = sys_days{year{2500} / December / 31};
    for (sys_days d = first; d <= last; d += days{1}) {
        const year_month_day ymd{d};
        const unsigned sundayBased = weekday{d}.c_encoding(); // 0 = Sunday
        const std::wstring expected{weekdayNames[sundayBased]};
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // ASSERT stops at the first wrong day, so a broken formula yields one failure instead of
        // one for each of some 329,000 days.
        ASSERT_EQ(dayOfWeekName(y, m, dd), expected) << y << "-" << m << "-" << dd;
    }
}

// Years before 1 still name a day of the proleptic calendar instead of reading outside the list.
TEST(Dates, DayOfWeekNameBeforeYearOne) {
    // chrono accepts negative years, so the proleptic calendar gives the expected day for every
    // month start from -800 to 1.
    for (int y = -800; y <= 1; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const sys_days d = sys_days{year{y} / month{static_cast<unsigned>(m)} / 1};
            const std::wstring expected{weekdayNames[weekday{d}.c_encoding()]};
            ASSERT_EQ(dayOfWeekName(y, m, 1), expected) << y << "-" << m;
        }
    }
    // At the int limits only a non-empty name is required; the actual weekday is not checked
    // there.
    EXPECT_FALSE(dayOfWeekName(INT_MIN, 1, 1).empty());
    EXPECT_FALSE(dayOfWeekName(INT_MAX, 12, 31).empty());
}

// Years are padded to four digits, for example 999 becomes "0999". Years outside 0 to 9999 and
// invalid dates give empty text.
TEST(Dates, FormatDate) {
    struct Case {
        int year, month, day;
        const wchar_t* text;
    } const cases[] = {
        {2024, 3, 7, L"2024-03-07"},
        {2024, 12, 31, L"2024-12-31"},
        {1000, 1, 1, L"1000-01-01"},
        {9999, 12, 31, L"9999-12-31"},
        {999, 1, 1, L"0999-01-01"},
        {0, 1, 1, L"0000-01-01"},
        {2024, 2, 29, L"2024-02-29"},
        {2023, 2, 29, L""},
        {2024, 0, 1, L""},
        {2024, 1, 0, L""},
        {10000, 1, 1, L""},
        {-1, 1, 1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDate(c.year, c.month, c.day), c.text)
            << c.year << "-" << c.month << "-" << c.day;
}

// The -9 sentinel shows which outcome happened: parts are stored even when the date is invalid,
// and they are left untouched when the text does not split into three numbers. A single trailing
// dash is accepted, but two dashes make an empty fourth part.
TEST(Dates, ParseDateStoresPartsAndChecksValidity) {
    struct Case {
        const wchar_t* text;
        bool result;
        int year, month, day; // expected outputs; -9 means untouched
    } const cases[] = {
        {L"2024-03-07", true, 2024, 3, 7},
        {L"2024-3-7x", true, 2024, 3, 7},    // characters after the number are ignored
        {L" 2024- 3-\t7", true, 2024, 3, 7}, // leading white space is skipped
        {L"+2024-+3-07", true, 2024, 3, 7},  // an explicit sign is part of the number
        {L"2024-02-30", false, 2024, 2, 30}, // parts stored, date invalid
        {L"2023-02-29", false, 2023, 2, 29},
        {L"2024-13-01", false, 2024, 13, 1},
        {L"2024-02-03-", true, 2024, 2, 3}, // an empty piece after the last dash is no part
        {L"2024/02/03", false, -9, -9, -9}, // one part
        {L"2024-02", false, -9, -9, -9},    // two parts
        {L"2024-02-03-04", false, -9, -9, -9},
        {L"2024-02-03--", false, -9, -9, -9}, // the empty fourth part counts
        {L"-2024-02-03", false, -9, -9, -9},  // leading dash: empty first part, four parts
        {L"", false, -9, -9, -9},
        {L"--", false, -9, -9, -9},
        {L"2024--03", false, -9, -9, -9},          // empty middle part holds no number
        {L"x024-01-01", false, -9, -9, -9},        // part starting with a letter
        {L"2024-01- ", false, -9, -9, -9},         // blank part
        {L"2024-+-01", false, -9, -9, -9},         // sign without digits
        {L"99999999999-01-01", false, -9, -9, -9}, // beyond int
    };
    for (const auto& c : cases) {
        // Every output starts at the sentinel, so an untouched output can be told apart from a
        // stored one.
        int y = -9, m = -9, d = -9;
        EXPECT_EQ(parseDate(c.text, y, m, d), c.result) << ::testing::PrintToString(c.text);
        EXPECT_EQ(y, c.year) << ::testing::PrintToString(c.text);
        EXPECT_EQ(m, c.month) << ::testing::PrintToString(c.text);
        EXPECT_EQ(d, c.day) << ::testing::PrintToString(c.text);
    }
}

// INT_MAX is read in full, and one past it is rejected.
TEST(Dates, ParseDateAcceptsIntLimits) {
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(parseDate(L"2147483647-12-31", y, m, d));
    EXPECT_EQ(y, INT_MAX);
    // After this failed parse, y still holds INT_MAX from the successful read above, which is what
    // the final check relies on.
    EXPECT_FALSE(parseDate(L"x", y, m, d));
    EXPECT_FALSE(parseDate(L"2147483648-12-31", y, m, d));
    EXPECT_EQ(y, INT_MAX); // untouched by the failed read
}

// Input is parsed as loosely as in parseDate ("2024-3-7x"), and the output is padded. 9999-12-31
// steps to "10000-01-01", unlike formatDate, which gives empty text for year 10000. The last day
// of year INT_MAX gives empty text rather than a wrapped year.
TEST(Dates, NextDayText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* next;
    } const cases[] = {
        {L"2024-03-07", L"2024-03-08"},
        {L"2024-02-28", L"2024-02-29"},
        {L"2024-02-29", L"2024-03-01"},
        {L"2023-02-28", L"2023-03-01"},
        {L"1900-02-28", L"1900-03-01"},
        {L"2000-02-28", L"2000-02-29"},
        {L"2024-04-30", L"2024-05-01"},
        {L"2024-01-31", L"2024-02-01"},
        {L"2024-12-31", L"2025-01-01"},
        {L"9999-12-31", L"10000-01-01"},
        {L"0999-12-31", L"1000-01-01"},
        {L"2024-3-7x", L"2024-03-08"},
        {L"2024-02-30", L""},
        {L"2024--03", L""},
        {L"", L""},
        {L"2147483647-12-31", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextDayText(c.text), c.next) << ::testing::PrintToString(c.text);
}

// Stepping day by day through several years visits every valid date exactly once, in order.
TEST(Dates, NextDayTextWalksTheCalendar) {
    // Starting the day before the range means the first step should produce 2000-01-01, the first
    // value of d.
    std::wstring text = L"1999-12-31";
    for (sys_days d = sys_days{year{2000} / January / 1}; d <= sys_days{year{2004} / 12 / 31};
         d += days{1}) {
        // Each step takes the previous output as its input, so an error carries forward and is
        // caught at once.
        text = nextDayText(text);
        const year_month_day ymd{d};
        ASSERT_EQ(text, formatDate(static_cast<int>(ymd.year()),
                                   static_cast<int>(static_cast<unsigned>(ymd.month())),
                                   static_cast<int>(static_cast<unsigned>(ymd.day()))));
    }
}

// These rows show that the comparison works on the text, not on parsed numbers. An unpadded month
// does not match, non-numeric days still match, and two empty strings or a trailing character
// after the day do not match.
TEST(Dates, SameYearMonth) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } const cases[] = {
        {L"2024-03-01", L"2024-03-31", true},   {L"2024-03-01", L"2024-3-01", false},
        {L"2024-03-01", L"2024-04-01", false},  {L"2024-03-01", L"2023-03-01", false},
        {L"2024-03-01", L"2024-03-01x", false}, {L"", L"", false},
        {L"2024-03-xx", L"2024-03-yy", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameYearMonth(c.a, c.b), c.same)
            << ::testing::PrintToString(c.a) << " " << ::testing::PrintToString(c.b);
        // The check is also run with the arguments swapped, so the result must not depend on their
        // order.
        EXPECT_EQ(sameYearMonth(c.b, c.a), c.same);
    }
}

// The last second of 29 February stays on that day, and an instant before the epoch (1969-12-31
// 12:00) still gives its own date.
TEST(Dates, TodayTextReadsTheClockItIsGiven) {
    struct Case {
        system_clock::time_point at;
        const wchar_t* text;
        int year, month, day;
    } const cases[] = {
        {sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59}, L"2024-02-29", 2024,
         2, 29},
        {sys_days{year{2025} / 1 / 1}, L"2025-01-01", 2025, 1, 1},
        {sys_days{year{1970} / 1 / 1}, L"1970-01-01", 1970, 1, 1},
        {sys_days{year{1969} / 12 / 31} + hours{12}, L"1969-12-31", 1969, 12, 31},
    };
    for (const auto& c : cases) {
        const FixedClock clock(c.at);
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(todayText(clock, y, m, d), c.text);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

// Today is the UTC date whatever the local time zone says.
TEST(Dates, TodayTextUsesUtcNotLocalTime) {
    const FixedClock clock(sys_days{year{2024} / 12 / 31} + hours{23} + minutes{30});
    // At 23:30 UTC on 31 December, the UTC+14 zone is already at 13:30 on 1 January. tzset makes
    // the C library read TZ again.
    setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14: locally already 2025-01-01
    tzset();
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(todayText(clock, y, m, d), L"2024-12-31");
    unsetenv("TZ");
    tzset();
}

// A fixed clock stands where it was set, also between readings, and moves only when told to.
TEST(Dates, AFixedClockStandsStillUntilSetOrMoved) {
    // This constructor sets the clock to midnight UTC of the given date.
    FixedClock clock(2024, 2, 29);
    EXPECT_EQ(clock.now(), sys_days{year{2024} / 2 / 29});
    // 2024-02-29 00:00 UTC is 1,709,164,800 seconds after the epoch, which is this value in
    // milliseconds.
    EXPECT_EQ(clock.utcMs(), 1709164800000LL);
    EXPECT_EQ(clock.now(), clock.now());
    int y = 0, m = 0, d = 0;
    // 24 hours less 1 ms reaches 23:59:59.999, still 29 February. The next 1 ms crosses midnight
    // into March because 2024 is a leap year.
    clock.advance(std::chrono::hours{24} - std::chrono::milliseconds{1});
    EXPECT_EQ(todayText(clock, y, m, d), L"2024-02-29");
    clock.advance(std::chrono::milliseconds{1});
    EXPECT_EQ(todayText(clock, y, m, d), L"2024-03-01");
    // set can move the clock backwards as well as forwards.
    clock.set(sys_days{year{1999} / 12 / 31});
    EXPECT_EQ(todayText(clock, y, m, d), L"1999-12-31");
}

TEST(Dates, TodayTextBySystemClockIsTheSystemDate) {
    // Two readings taken on either side of the call bracket the instant that todayText saw.
    const std::time_t before = std::time(nullptr);
    int y = 0, m = 0, d = 0;
    const std::wstring text = todayText(systemClock(), y, m, d);
    const std::time_t after = std::time(nullptr);
    std::tm a{}, b{};
    // gmtime_r breaks the time down in UTC. tm_year counts from 1900 and tm_mon from 0, which is
    // why 1900 and 1 are added below.
    gmtime_r(&before, &a);
    gmtime_r(&after, &b);
    // Allows for the date changing between the two readings.
    const bool matchesBefore = y == a.tm_year + 1900 && m == a.tm_mon + 1 && d == a.tm_mday;
    const bool matchesAfter = y == b.tm_year + 1900 && m == b.tm_mon + 1 && d == b.tm_mday;
    EXPECT_TRUE(matchesBefore || matchesAfter);
    // The returned text must agree with the parts that were stored alongside it.
    EXPECT_EQ(text, formatDate(y, m, d));
}

} // namespace
} // namespace tv
