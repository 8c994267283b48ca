#include "data/StoredText.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

// Stored text that is not UTF-8 was written one byte per character by older builds; it reads
// back as Latin-1, whole, so nothing stored is lost. UTF-8 reads as UTF-8.
TEST(StoredText, ReadsUtf8AndFallsBackToLatin1) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"plain", L"plain"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE4\xB8\xAD", L"\u4E2D"},
        {"Zo\xEB", L"Zo\u00EB"},
        {"\xC9\x63ole", L"\u00C9cole"},
        {"caf\xC3\xA9 \xE9", L"caf\u00C3\u00A9 \u00E9"}, // one bad byte: the whole text is Latin-1
        {"\xC0\x80", L"\u00C0\u0080"},                   // overlong form
        {"\xED\xA0\x80", L"\u00ED\u00A0\u0080"},         // encoded surrogate
        {"\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"}, // beyond U+10FFFF
        {"\xE6\x9D", L"\u00E6\u009D"},                     // cut short
        {"\xFF", L"\u00FF"},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromStoredText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace tv
