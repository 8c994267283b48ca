#pragma once
// Conversions between the program's wide text and the UTF-8 bytes of its edges (SQLite, Pango,
// GTK, files). Below every other library, so the windowing layer does not need the data store.

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Encodes wide text as UTF-8. Characters that are not Unicode scalar values (lone surrogates,
// values above 0x10FFFF) become U+FFFD so the output is always valid UTF-8.
std::string toUtf8(std::wstring_view text);

// Appends one character as UTF-8; a value that is not a Unicode scalar value becomes U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// Decodes UTF-8. Each byte that does not belong to a well-formed sequence becomes U+FFFD, so text
// from the system (clipboard, input methods, error messages, file names) never turns into
// something else. Stored database text has its own reading: see data/StoredText.h.
std::wstring fromUtf8(std::string_view bytes);

// Decodes `bytes` into `out` and answers true when they are well-formed UTF-8; answers false
// (leaving `out` unspecified) at the first malformed sequence.
bool tryFromUtf8(std::string_view bytes, std::wstring& out);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values above 0x10FFFF).
bool isValidUtf8(std::string_view bytes);

// `text` without the characters of `blanks` at either end.
std::wstring_view trimmed(std::wstring_view text, std::wstring_view blanks);
std::string_view trimmed(std::string_view text, std::string_view blanks);

// The pieces of `text` between the `separator`s, views into `text`. Like reading lines, a final
// empty piece is not a piece: "a-b-" gives "a" and "b", "" gives none, "-a" gives "" and "a".
std::vector<std::wstring_view> splitAt(std::wstring_view text, wchar_t separator);

// A name SQL takes as it is, with no quoting: ASCII letters, digits and '_', not starting with a
// digit, not empty.
bool isPlainName(std::wstring_view name);
bool isPlainName(std::string_view name);

} // namespace tv
