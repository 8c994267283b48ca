// Exact money: reading stored and typed decimals into hundredths, half-up products and
// percentages at their .5 edges and with negatives, the largest amount, the two-decimal text,
// and the cents a binary figure prints as.

#include "billing/Money.h"

#include "base/Numbers.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tv::test {
namespace {

struct ParseCase {
    const char* text;
    std::optional<std::int64_t> rounded; // parseHundredths
    std::optional<std::int64_t> exact;   // parseExactHundredths
};

TEST(Money, ReadsDecimalsIntoHundredths) {
    const ParseCase cases[] = {
        // The texts SQLite writes for stored REAL values, and typed ones.
        {"8.25", 825, 825},
        {"12.5", 1250, 1250},
        {"1500", 150000, 150000},
        {"8.0", 800, 800},
        {"1e2", 10000, 10000},
        {"1.0e+20", std::nullopt, std::nullopt},
        {"2.5E-1", 25, 25},
        {".5", 50, 50},
        {"5.", 500, 500},
        {"007.10", 710, 710},
        {"  42\t", 4200, 4200},
        {"-2.5", -250, -250},
        {"+3", 300, 300},
        {"0", 0, 0},
        {"0.000", 0, 0},
        // Beyond the hundredths: half up (away from zero), or nothing when exactness is asked.
        {"0.125", 13, std::nullopt},
        {"0.124999", 12, std::nullopt},
        {"0.005", 1, std::nullopt},
        {"0.0049", 0, std::nullopt},
        {"-0.125", -13, std::nullopt},
        {"2.675", 268, std::nullopt},
        {"1.5e-3", 0, std::nullopt},
        {"0.10000000000000000000000000000000000000000000001", 10, std::nullopt},
        // The limit, 999 999 999.99.
        {"999999999.99", 99'999'999'999, 99'999'999'999},
        {"-999999999.99", -99'999'999'999, -99'999'999'999},
        {"999999999.994", 99'999'999'999, std::nullopt},
        {"999999999.995", std::nullopt, std::nullopt},
        {"1000000000", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"1e99999999999", std::nullopt, std::nullopt},
        {"1e-99999999999", 0, std::nullopt},
        {"0000000000000000000000000012.34", 1234, 1234},
        // Not a plain decimal.
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"1 000", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"\xd9\xa3", std::nullopt, std::nullopt}, // an Arabic-Indic digit
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHundredths(std::string_view(c.text)), c.rounded);
        EXPECT_EQ(parseExactHundredths(std::string_view(c.text)), c.exact);
        const std::wstring wide = fromUtf8(c.text);
        EXPECT_EQ(parseHundredths(wide), c.rounded);
        EXPECT_EQ(parseExactHundredths(wide), c.exact);
    }
}

// Hours in millionths, exactly, within the same limit.
TEST(Money, ReadsHoursInMillionths) {
    const std::pair<const wchar_t*, std::optional<std::int64_t>> cases[] = {
        {L"0.333", 333000},
        {L"7.5", 7500000},
        {L"0.000001", 1},
        {L"0.0000001", std::nullopt},
        {L"999999999.999999", 999'999'999'999'999},
        {L"1000000000", std::nullopt},
        {L"8h", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& [text, millionths] : cases)
        EXPECT_EQ(parseExactDecimal(text, 6), millionths) << toUtf8(text);
    EXPECT_EQ(parseExactDecimal(L"0.125", 2), std::nullopt);
}

TEST(Money, MultipliesAndTakesPercentagesHalfUp) {
    struct Product {
        std::int64_t quantity;
        std::int64_t price;
        std::int64_t cents;
    };
    const Product products[] = {
        {800, 1250, 10000},   // 8 h x 12.50
        {8250, 1250, 103125}, // 82.5 h x 12.50
        {1, 50, 1},           // 0.01 x 0.50 = 0.005: up
        {1, 49, 0},           // 0.0049: down
        {-1, 50, -1},         // away from zero
        {-1, 49, 0},
        {333, 333, 1109}, // 3.33 x 3.33 = 11.0889
        {100, 99'999'999'999, 99'999'999'999},
        // Hours up to the limit at the largest rate still fit 128 bits; the result is held.
        {99'999'999'999, 99'999'999'999, std::numeric_limits<std::int64_t>::max()},
        {-99'999'999'999, 99'999'999'999, -std::numeric_limits<std::int64_t>::max()},
    };
    for (const Product& p : products) {
        SCOPED_TRACE(std::to_string(p.quantity) + " x " + std::to_string(p.price));
        EXPECT_EQ(multiplyHundredths(p.quantity, p.price), p.cents);
    }

    struct Percent {
        std::int64_t cents;
        std::int64_t rate;
        std::int64_t vat;
    };
    const Percent percents[] = {
        {10000, 1900, 1900},   // 19 % of 100.00
        {103125, 1900, 19594}, // 19 % of 1031.25 = 195.9375
        {50, 1000, 5},         // 10 % of 0.50
        {5, 1000, 1},          // 0.005: up
        {4, 1250, 1},          // 12.5 % of 0.04 = 0.005: up
        {3, 1250, 0},          // 0.00375: down
        {-5, 1000, -1},        // away from zero
        {10000, 750, 750},     // 7.5 %
        {12345, 0, 0},
        {12345, 10000, 12345},                      // 100 %
        {99'999'999'999, 1900, 18'999'999'999 + 1}, // 189 999 999.9981 rounds up
    };
    for (const Percent& p : percents) {
        SCOPED_TRACE(std::to_string(p.rate) + " of " + std::to_string(p.cents));
        EXPECT_EQ(percentOf(p.cents, p.rate), p.vat);
    }
}

TEST(Money, WritesTwoDecimalsAndReadsThemBack) {
    const std::pair<std::int64_t, const wchar_t*> cases[] = {
        {0, L"0.00"},
        {5, L"0.05"},
        {-5, L"-0.05"},
        {123450, L"1234.50"},
        {-100, L"-1.00"},
        {99'999'999'999, L"999999999.99"},
        {std::numeric_limits<std::int64_t>::min(), L"-92233720368547758.08"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatHundredths(value), text);
        if (value != std::numeric_limits<std::int64_t>::min()) {
            EXPECT_EQ(parseExactHundredths(std::wstring_view(text)), value) << toUtf8(text);
        }
    }
}

// A binary amount enters an exact sum as the cents its printed figure shows, so a sum of rows
// always equals the sum of what the rows show.
TEST(Money, PrintedCentsAreTheFiguresShown) {
    const double values[] = {0.125,  2.675,    1047.0,       0.1 + 0.2, 1234.565,        -0.004,
                             -2.675, 7896.685, 99999999.995, 1e-9,      123456789012.345};
    for (double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(formatHundredths(printedCents(value)),
                  formatFixed(value, 2) == L"-0.00" ? L"0.00" : formatFixed(value, 2));
    }
    EXPECT_EQ(printedCents(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(printedCents(std::numeric_limits<double>::infinity()), 90'000'000'000'000'000);
    EXPECT_EQ(printedCents(-1e300), -90'000'000'000'000'000);
}

TEST(Money, SumsHoldAtTheEndsOfTheRange) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(addCents(1, 2), 3);
    EXPECT_EQ(addCents(top, 1), top);
    EXPECT_EQ(addCents(bottom, -1), bottom);
    EXPECT_EQ(addCents(top, bottom), -1);
}

} // namespace
} // namespace tv::test
