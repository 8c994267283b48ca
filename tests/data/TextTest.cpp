#include "data/Text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Text, Utf8BothWays) {
    struct Case {
        std::wstring text;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"ASCII ~", "ASCII ~"},
        {L"Zoë", "Zo\xC3\xAB"},
        {L"Łukasz", "\xC5\x81ukasz"},
        {L"東京", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {L"😀", "\xF0\x9F\x98\x80"},
        {L"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.text), c.utf8);
        EXPECT_TRUE(isValidUtf8(c.utf8));
        EXPECT_EQ(fromUtf8(c.utf8), c.text);
    }
}

TEST(Text, NonCharactersBecomeReplacementCharacter) {
    std::wstring text = L"a";
    text += static_cast<wchar_t>(0xD800);   // lone surrogate
    text += static_cast<wchar_t>(0x110000); // beyond Unicode
    EXPECT_EQ(toUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Text that is not UTF-8 was written one byte per character; it reads back as Latin-1, whole.
TEST(Text, InvalidUtf8ReadsAsLatin1) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"Zo\xEB", L"Zoë"},
        {"\xC9\x63ole", L"École"},
        {"caf\xC3\xA9 \xE9", L"cafÃ© é"},        // one bad byte: the whole text is Latin-1
        {"\xC0\x80", L"\u00C0\u0080"},           // overlong form
        {"\xED\xA0\x80", L"\u00ED\u00A0\u0080"}, // encoded surrogate
        {"\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"}, // beyond U+10FFFF
        {"\xE6\x9D", L"\u00E6\u009D"},                     // cut short
        {"\xFF", L"\u00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(isValidUtf8(c.bytes));
        EXPECT_EQ(fromUtf8(c.bytes), c.text);
    }
}

} // namespace
} // namespace tv
