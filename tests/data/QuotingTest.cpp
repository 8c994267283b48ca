#include "data/Database.h"

#include <gtest/gtest.h>

#include <cstdint>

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
        EXPECT_EQ(sqlText(c.value), std::wstring(L"'") + c.escaped + L"'");
    }
}

TEST(SqlQuoting, IdsReadAsBase10Integers) {
    struct Case {
        const wchar_t* text;
        std::int64_t id;
        const wchar_t* sql;
    };
    const Case cases[] = {
        {L"12", 12, L"12"},
        {L"0", 0, L"0"},
        {L"", 0, L"0"},
        {L"abc", 0, L"0"},
        {L"  7", 7, L"7"},
        {L"\t\n9", 9, L"9"},
        {L"+5", 5, L"5"},
        {L"-3", -3, L"-3"},
        {L"007", 7, L"7"},  // never octal
        {L"0x1A", 0, L"0"}, // never hexadecimal
        {L"12.9", 12, L"12"},
        {L"4 5", 4, L"4"},
        {L"1; DROP TABLE clients", 1, L"1"},
        {L"1 OR 1=1", 1, L"1"},
        {L"- 4", 0, L"0"},
        {L"9223372036854775807", INT64_MAX, L"9223372036854775807"},
        {L"9223372036854775808", INT64_MAX, L"9223372036854775807"},
        {L"99999999999999999999999", INT64_MAX, L"9223372036854775807"},
        {L"-9223372036854775808", INT64_MIN, L"-9223372036854775808"},
        {L"-99999999999999999999999", INT64_MIN, L"-9223372036854775808"},
        {L"٣", 0, L"0"}, // only ASCII digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(readId(c.text), c.id);
        EXPECT_EQ(sqlId(c.text), c.sql);
    }
}

} // namespace
} // namespace tv
