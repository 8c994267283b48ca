/*
 * Tests the text helpers: UTF-8 conversion both ways with lenient and strict decoding, the
 * replacement of code units that are not characters, trimming a chosen set of blanks, splitting at
 * a separator, and plain ASCII names. Where a helper has a wide and a narrow overload, each case
 * runs both so they stay in step.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

TEST(Text, Utf8BothWays) {
    struct Case {
        std::wstring text;
        std::string utf8;
    };
    // The last case and the run of escapes sit at each UTF-8 length boundary: U+007F takes one
    // byte, U+0080 and U+07FF two, U+0800 and U+FFFF three, and U+10FFFF, the highest code point,
    // four.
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
    // Each such unit becomes EF BF BD, the UTF-8 form of U+FFFD, so two bad units after "a" give
    // two replacement sequences.
    text += static_cast<wchar_t>(0xD800);   // lone surrogate
    text += static_cast<wchar_t>(0x110000); // beyond Unicode
    EXPECT_EQ(toUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Bytes outside a well-formed sequence become U+FFFD one by one (system text: clipboard, input
// methods, messages); tryFromUtf8 refuses them.
TEST(Text, InvalidUtf8BytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    // Replacement goes byte by byte: an overlong C0 80 gives two U+FFFD, and a sequence cut short
    // by "x" gives one per leading byte and then keeps the x.
    const Case cases[] = {
        {"Zo\xEB", L"Zo\uFFFD"},
        {"caf\xC3\xA9 \xE9", L"caf\u00E9 \uFFFD"},         // the valid part stays
        {"\xC0\x80", L"\uFFFD\uFFFD"},                     // overlong form
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xE6\x9Dx", L"\uFFFD\uFFFDx"},                   // cut short
        {"\xFF", L"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(isValidUtf8(c.bytes));
        EXPECT_EQ(fromUtf8(c.bytes), c.text);
        std::wstring out;
        EXPECT_FALSE(tryFromUtf8(c.bytes, out));
    }
    std::wstring out;
    // The strict decoder succeeds on well-formed input and fills out.
    EXPECT_TRUE(tryFromUtf8("\xE4\xB8\xAD ok", out));
    EXPECT_EQ(out, L"\u4E2D ok");
}

// Only characters in blanks are removed, and only at the ends: with " " as the set, the \r at each
// end stays. All-blank text becomes empty.
TEST(Text, TrimmedDropsOnlyTheGivenBlanksAtEitherEnd) {
    struct Case {
        std::wstring_view text, blanks, result;
    };
    const Case cases[] = {
        {L"  ab c \t", L" \t", L"ab c"},
        {L" \r ab\r", L" ", L"\r ab\r"},
        {L" \t ", L" \t", L""},
        {L"", L" ", L""},
        {L"ab", L" ", L"ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimmed(c.text, c.blanks), c.result);
        EXPECT_EQ(trimmed(toUtf8(c.text), toUtf8(c.blanks)), toUtf8(c.result));
    }
}

// Empty pieces at the start and between separators are kept, but one trailing empty piece is
// dropped: "a-" gives {"a"}, "a--" gives {"a",""}, "-" gives {""}, and empty text gives no pieces.
TEST(Text, SplitAtKeepsEmptyPiecesButAFinalOne) {
    struct Case {
        std::wstring_view text;
        std::vector<std::wstring_view> pieces;
    };
    const Case cases[] = {
        {L"2024-03-15", {L"2024", L"03", L"15"}},
        {L"a--b", {L"a", L"", L"b"}},
        {L"-a", {L"", L"a"}},
        {L"a-", {L"a"}},
        {L"a--", {L"a", L""}},
        {L"-", {L""}},
        {L"", {}},
        {L"abc", {L"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitAt(c.text, L'-'), c.pieces) << toUtf8(c.text);
}

// A plain name is non-empty, made only of ASCII letters, digits and underscore, and doesn't start
// with a digit. The narrow overload receives UTF-8, so the two bytes of ï must still be refused.
TEST(Text, PlainNamesAreAsciiWordsNotStartingWithADigit) {
    const std::pair<std::wstring_view, bool> cases[] = {
        {L"invoiceno", true}, {L"_x9", true},    {L"Col_2", true},   {L"", false},
        {L"9lives", false},   {L"a b", false},   {L"a;DROP", false}, {L"na\u00EFve", false},
        {L"a-b", false},      {L"\"a\"", false}, {L"t.col", false},
    };
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(isPlainName(name), plain) << toUtf8(name);
        EXPECT_EQ(isPlainName(std::string_view(toUtf8(name))), plain) << toUtf8(name);
    }
}

} // namespace
} // namespace tv
