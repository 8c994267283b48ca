/*
 * Checks the number readers and writers against the C library's parsing and printf's rounding. It
 * covers a leading integer that saturates, the skipping of space and sign, a leading decimal with
 * no hex or infinity, a full atof-style read, checks on typed amounts and hours, and fixed-point
 * text. Most tables pass through inBothLocales, once in the C locale and once under a
 * comma-decimal locale, so any result that followed the process locale fails in the second pass.
 * Each case names its input through SCOPED_TRACE or a streamed message.
 */
#include "base/Numbers.h"

#include "LocaleTestSupport.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace tv {
namespace {

TEST(LeadingInteger, ReadsTheLeadingNumberLikeTheCLibrary) {
    // The expected value when no digit follows the optional space and sign, which is kept apart
    // from a real zero such as "0x1A", where the 0 is read and the x stops the number.
    constexpr std::optional<std::int64_t> none;
    // value is the 64-bit result and saturated says whether it was clamped. asInt is what the int
    // reader gives: "2147483648" fits int64 unsaturated but clamps to INT_MAX, while
    // "9223372036854775808" is one past INT64_MAX, so it comes back as INT64_MAX with saturated
    // true.
    struct Case {
        const wchar_t* text;
        std::optional<std::int64_t> value;
        bool saturated;
        int asInt;
    };
    const Case cases[] = {
        {L"12", 12, false, 12},
        {L"12abc", 12, false, 12},
        {L" \t\n\v\f\r-7", -7, false, -7},
        {L"+5", 5, false, 5},
        {L"007", 7, false, 7},
        {L"0x1A", 0, false, 0},
        {L"", none, false, 0},
        {L"abc", none, false, 0},
        {L"- 4", none, false, 0},
        {L"+-4", none, false, 0},
        {L"\u00a0"
         L"5",
         none, false, 0}, // only the C locale's white space
        {L"٣", none, false, 0},
        {L"2147483648", 2147483648LL, false, INT_MAX},
        {L"-2147483649", -2147483649LL, false, INT_MIN},
        {L"9223372036854775807", INT64_MAX, false, INT_MAX},
        {L"9223372036854775808", INT64_MAX, true, INT_MAX},
        {L"-9223372036854775808", INT64_MIN, false, INT_MIN},
        {L"-99999999999999999999999x", INT64_MIN, true, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // Starts as the opposite of the expected flag, so the check below proves
        // readLeadingInteger wrote the flag rather than leaving it alone.
        bool saturated = !c.saturated;
        EXPECT_EQ(readLeadingInteger(c.text, &saturated), c.value);
        EXPECT_EQ(saturated, c.saturated);
        EXPECT_EQ(readLeadingInt(c.text), c.asInt);
    }
}

// The return value is how many characters were consumed, and negative is rewritten on every call.
// "--1" consumes only one sign, and the empty text clears the true left by the previous call.
TEST(LeadingInteger, SpaceAndSignAreSkippedOnce) {
    bool negative = false;
    EXPECT_EQ(skipSpaceAndSign(L"  -12", negative), 3u);
    EXPECT_TRUE(negative);
    EXPECT_EQ(skipSpaceAndSign(L"+12", negative), 1u);
    EXPECT_FALSE(negative);
    EXPECT_EQ(skipSpaceAndSign(L"--1", negative), 1u);
    EXPECT_TRUE(negative);
    EXPECT_EQ(skipSpaceAndSign(L"", negative), 0u);
    EXPECT_FALSE(negative);
}

// Every case runs under the C locale and under one whose decimal separator is a comma: the
// readers and the writer never ask the process locale.
template <class Check> void inBothLocales(Check check) {
    {
        SCOPED_TRACE("C locale");
        check();
    }
    // If the comma locale cannot be put in force, the assertion returns from inBothLocales instead
    // of letting the second round run quietly in the C locale.
    const test::CommaDecimalLocale german;
    ASSERT_TRUE(german.inForce());
    SCOPED_TRACE(test::commaLocaleName);
    check();
}

// Only decimal digits, point and exponent are read: "0x10" stops at the x, "inf" is no number, and
// "1e999" gives 0 rather than infinity. An unfinished exponent such as "1e+" leaves the 1, and
// "4,5" gives 4 even under the comma locale.
TEST(LeadingDecimal, ReadsTheLeadingNumberLikeAtofInTheCLocale) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {L"12", 12},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"1e1", 10},
        {L".5", 0.5},
        {L"4.5", 4.5},
        {L"4,5", 4},
        {L"  7.25 ", 7.25},
        {L"-2.5", -2.5},
        {L"+3", 3},
        {L"1,500", 1},
        {L"1e", 1},
        {L"1e+", 1},
        {L".", 0},
        {L"-", 0},
        {L"0x10", 0},
        {L"inf", 0},
        {L"1e999", 0},
        {L"2.675", 2.675},
        {L"- 4", 0},
        {L"\u00a0"
         L"5",
         0},
        {L"1.2.3", 1.2},
        {L"00012.50", 12.5},
    };
    inBothLocales([&] {
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(readLeadingDecimal(c.text), c.value) << toUtf8(c.text);
    });
}

// Hex, "inf" and overflow to HUGE_VAL are accepted here, and "1e-999" underflows to 0. Exact
// equality holds because each expected value is representable.
TEST(LeadingNumber, ReadsWhatAtofReadsIncludingHexAndInfinity) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {L"12abc", 12}, {L" 4.5", 4.5},         {L"4,5", 4},        {L"0x1A", 26},
        {L"0x", 0},     {L"-0x10", -16},        {L"inf", HUGE_VAL}, {L"1e999", HUGE_VAL},
        {L"1e-999", 0}, {L"-1e999", -HUGE_VAL}, {L"abc", 0},        {L"", 0},
    };
    inBothLocales([&] {
        for (const Case& c : cases)
            EXPECT_EQ(readLeadingNumber(c.text), c.value) << toUtf8(c.text);
        // NaN is checked apart from the table because it never compares equal, not even to itself.
        EXPECT_TRUE(std::isnan(readLeadingNumber(L"nan")));
    });
}

// stored is written only for Empty or Accepted, with blanks trimmed and a decimal comma turned
// into a point ("12,50" gives "12.50"). With two decimals and refuseThousandsComma, a comma before
// exactly three digits is AmbiguousComma, and any other run of more than two decimals is
// TooManyDecimals ("1.500", "1,5000"). A maxDecimals of -1 allows any count, so "1,500" becomes
// "1.500".
TEST(TypedNumber, ATypedDecimalIsDigitsWithOneSeparatorAndTheCallersDecimals) {
    struct Case {
        const wchar_t* typed;
        int maxDecimals;
        bool refuseThousandsComma;
        TypedNumber result;
        const wchar_t* stored; // when Empty or Accepted
    };
    // Names the refuseThousandsComma value that amount fields pass.
    constexpr bool money = true;
    const Case cases[] = {
        {L"", 2, money, TypedNumber::Empty, L""},
        {L" \t ", 2, money, TypedNumber::Empty, L""},
        {L"1500", 2, money, TypedNumber::Accepted, L"1500"},
        {L"1500.00", 2, money, TypedNumber::Accepted, L"1500.00"},
        {L"1500,5", 2, money, TypedNumber::Accepted, L"1500.5"},
        {L"12,50", 2, money, TypedNumber::Accepted, L"12.50"},
        {L"  12.5  ", 2, money, TypedNumber::Accepted, L"12.5"},
        {L".5", 2, money, TypedNumber::Accepted, L".5"},
        {L"5.", 2, money, TypedNumber::Accepted, L"5."},
        {L"0", 2, money, TypedNumber::Accepted, L"0"},
        {L"1,500", 2, money, TypedNumber::AmbiguousComma, nullptr},
        {L"12,345", 2, money, TypedNumber::AmbiguousComma, nullptr},
        {L"1,5000", 2, money, TypedNumber::TooManyDecimals, nullptr},
        {L"1.500", 2, money, TypedNumber::TooManyDecimals, nullptr},
        {L"2.675", 2, money, TypedNumber::TooManyDecimals, nullptr},
        {L",500", 2, money, TypedNumber::TooManyDecimals, nullptr},
        {L"1,500,000", 2, money, TypedNumber::Malformed, nullptr},
        {L"1.500,00", 2, money, TypedNumber::Malformed, nullptr},
        {L"12abc", 2, money, TypedNumber::Malformed, nullptr},
        {L"abc", 2, money, TypedNumber::Malformed, nullptr},
        {L"1e1", 2, money, TypedNumber::Malformed, nullptr},
        {L"-5", 2, money, TypedNumber::Malformed, nullptr},
        {L"+5", 2, money, TypedNumber::Malformed, nullptr},
        {L".", 2, money, TypedNumber::Malformed, nullptr},
        {L"1 500", 2, money, TypedNumber::Malformed, nullptr},
        {L"$15", 2, money, TypedNumber::Malformed, nullptr},
        {L"\u0661\u0662", 2, money, TypedNumber::Malformed, nullptr}, // not ASCII digits
        // Hours: any number of decimals, and a comma before three digits is a decimal comma.
        {L"1,500", -1, false, TypedNumber::Accepted, L"1.500"},
        {L"7.125", -1, false, TypedNumber::Accepted, L"7.125"},
        {L"8,5,1", -1, false, TypedNumber::Malformed, nullptr},
    };
    inBothLocales([&] {
        for (const Case& c : cases) {
            // A sentinel that must survive every refused input; a null stored entry in the table
            // means this text is expected.
            std::wstring stored = L"untouched";
            EXPECT_EQ(readTypedNumber(c.typed, c.maxDecimals, c.refuseThousandsComma, stored),
                      c.result)
                << toUtf8(c.typed);
            EXPECT_EQ(stored, c.stored ? c.stored : L"untouched") << toUtf8(c.typed);
        }
    });
}

// Rounding works on the binary value: 0.125 is an exact tie and goes to the even 2, while 2.675 is
// stored just below itself and gives 2.67. More than 17 decimals are cut to 17, and the sign of
// -0.004 survives here as "-0.00". The separator is a point in both locales.
TEST(FormatFixed, WritesAPointAndRoundsAsPrintfDoes) {
    struct Case {
        double value;
        int decimals;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0.125, 2, L"0.12"},                        // an exact tie goes to the even digit
        {0.375, 2, L"0.38"},   {2.675, 2, L"2.67"}, // the double just below 2.675
        {1.005, 2, L"1.00"},   {1047, 2, L"1047.00"},
        {-0.004, 2, L"-0.00"}, {1e15, 2, L"1000000000000000.00"},
        {2.5, 0, L"2"},        {0.1, 20, L"0.10000000000000001"}, // decimals stop at 17
        {INFINITY, 2, L"inf"},
    };
    inBothLocales([&] {
        for (const Case& c : cases)
            EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
    });
}

// Figures shown to a person never read "-0.00"; real negatives keep their sign.
TEST(FormatFixed, TwoDecimalsNeverShowNegativeZero) {
    // The sign is dropped only when rounding reaches zero. The double nearest -0.005 lies just
    // beyond it, so it rounds to -0.01 and keeps its minus.
    const std::pair<double, const wchar_t*> cases[] = {
        {-0.004, L"0.00"}, {-0.005, L"-0.01"}, {0.125, L"0.12"}, {-12.5, L"-12.50"}, {0, L"0.00"}};
    inBothLocales([&] {
        for (const auto& [value, text] : cases)
            EXPECT_EQ(formatTwoDecimals(value), text) << value;
    });
}

} // namespace
} // namespace tv
