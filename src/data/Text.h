#pragma once
// Conversions between the program's wide text and the bytes of its edges (SQLite, Pango, files).

#include <string>
#include <string_view>

namespace tv {

// Encodes wide text as UTF-8. Characters that are not Unicode scalar values (lone surrogates,
// values above 0x10FFFF) become U+FFFD so the output is always valid UTF-8.
std::string toUtf8(std::wstring_view text);

// Appends one character as UTF-8; a value that is not a Unicode scalar value becomes U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// Decodes UTF-8. Bytes that do not form valid UTF-8 (text written by older builds one byte per
// character) are read instead one byte per character, as Latin-1, so nothing is ever lost.
std::wstring fromUtf8(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values above 0x10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace tv
