/*
 * Checks the helpers that put user text and ids into SQL: sqlEscape doubles each apostrophe and
 * sqlText wraps that result in apostrophes, leaving quotes, backslashes, LIKE wildcards and
 * non-ASCII text alone. readId reads a leading base-10 integer after whitespace and gives an empty
 * optional when there is none or it overflows int64. sqlId writes an id back as its decimal
 * digits, int64 limits included.
 */
#include "data/Database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tv {
namespace {

TEST(SqlQuoting, ApostrophesAreDoubledAndNothingElseChanges) {
    struct Case {
        const wchar_t* value;
        const wchar_t* escaped;
    };
    const Case cases[] = {
        {L"", L""},
        {L"plain", L"plain"},
        {L"O'Brien", L"O''Brien"},
        {L"'", L"''"},
        {L"''", L"''''"},
        {L"x'); DELETE FROM clients; --", L"x''); DELETE FROM clients; --"},
        {L"\"double\" and \\back\\ stay", L"\"double\" and \\back\\ stay"},
        {L"Zoë's 東京 😀", L"Zoë''s 東京 😀"},
        {L"% and _ stay for LIKE", L"% and _ stay for LIKE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlEscape(c.value), c.escaped);
        // sqlText must equal the escaped text between two apostrophes, so O'Brien becomes
        // 'O''Brien'.
        EXPECT_EQ(sqlText(c.value), std::wstring(L"'") + c.escaped + L"'");
    }
}

TEST(SqlQuoting, IdsReadAsBase10IntegersOrNotAtAll) {
    constexpr std::optional<std::int64_t> none;
    struct Case {
        const wchar_t* text;
        std::optional<std::int64_t> id; // empty: not a number
    };
    const Case cases[] = {
        {L"12", 12},
        {L"0", 0},
        {L"", none},
        {L"abc", none},
        {L"  7", 7},
        {L"\t\n9", 9},
        {L"+5", 5},
        {L"-3", -3},
        {L"007", 7},  // never octal
        {L"0x1A", 0}, // never hexadecimal: the leading 0 is the number
        {L"x1A", none},
        {L"12.9", 12},
        {L"4 5", 4},
        {L"1; DROP TABLE clients", 1},
        {L"1 OR 1=1", 1},
        {L"- 4", none},
        {L"+", none},
        {L"-", none},
        {L"   ", none},
        {L"; DROP TABLE clients", none},
        {L"9223372036854775807", INT64_MAX},
        {L"9223372036854775808", none}, // beyond the range names no record
        {L"99999999999999999999999", none},
        {L"-9223372036854775808", INT64_MIN},
        {L"-9223372036854775809", none},
        {L"-99999999999999999999999", none},
        {L"٣", none}, // only ASCII digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // readId stops at the first character that is not a digit: "12.9" gives 12 and "1; DROP
        // TABLE clients" gives 1.
        EXPECT_EQ(readId(c.text), c.id);
    }
}

TEST(SqlQuoting, IdsStandInStatementsAsTheirDigits) {
    EXPECT_EQ(sqlId(12), L"12");
    EXPECT_EQ(sqlId(0), L"0");
    EXPECT_EQ(sqlId(-3), L"-3");
    EXPECT_EQ(sqlId(INT64_MAX), L"9223372036854775807");
    EXPECT_EQ(sqlId(INT64_MIN), L"-9223372036854775808");
    // readId stops after "007" and holds 7, so sqlId prints it without the leading zeros.
    EXPECT_EQ(sqlId(*readId(L" 007 and more")), L"7");
}

} // namespace
} // namespace tv
