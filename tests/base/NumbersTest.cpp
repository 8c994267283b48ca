#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace tv {
namespace {

TEST(LeadingInteger, ReadsTheLeadingNumberLikeTheCLibrary) {
    constexpr std::optional<std::int64_t> none;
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
        bool saturated = !c.saturated;
        EXPECT_EQ(readLeadingInteger(c.text, &saturated), c.value);
        EXPECT_EQ(saturated, c.saturated);
        EXPECT_EQ(readLeadingInt(c.text), c.asInt);
    }
}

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

} // namespace
} // namespace tv
