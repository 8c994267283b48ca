// Reading rates and amounts typed as text: the leading number, as the C library reads it.

#include "billing/Amounts.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

TEST(ReadAmount, ReadsTheLeadingDecimalNumber) {
    struct Case {
        std::wstring text;
        double value;
    };
    const Case cases[] = {
        {L"12", 12}, {L"12abc", 12}, {L"  7.25", 7.25}, {L"0.01", 0.01}, {L"-5", -5},
        {L"+3", 3},  {L".5", 0.5},   {L"5.", 5},        {L"1e2", 100},   {L"2E-1", 0.2},
        {L"1e", 1},  {L"1,5", 1},    {L"", 0},          {L"abc", 0},     {L"-", 0},
        {L"+-1", 0}, {L"\u0663", 0}, {L"$12", 0},       {L"1e999", 0},   {L"12 000", 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(readAmount(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

} // namespace
} // namespace tv
