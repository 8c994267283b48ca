/*
 * Converts between the program's wide text and UTF-8, and provides the small text helpers other
 * code builds on: trimming, splitting at a separator and checking SQL-plain names. Encoding goes
 * through appendUtf8, which writes U+FFFD for anything that is not a Unicode scalar value.
 * Decoding goes through one decoder built on decodeOne, which either fails or writes U+FFFD for
 * each malformed byte, as the caller chooses. isValidUtf8 uses the same decodeOne, so it accepts
 * exactly what tryFromUtf8 accepts.
 */
#include "base/Text.h"

namespace tv {

namespace {

// Surrogates (0xD800..0xDFFF) are code points but not scalar values; they, and anything past
// 0x10FFFF, have no well-formed UTF-8 encoding.
bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

template <typename Char>
std::basic_string_view<Char> trimmedView(std::basic_string_view<Char> text,
                                         std::basic_string_view<Char> blanks) {
    // An empty or all-blank text has no first non-blank and trims to the empty view. Otherwise
    // find_last_not_of cannot fail, because a non-blank exists: for "  ab " with blanks " ", first
    // is 2, last is 3, length 2.
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::basic_string_view<Char>::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

template <typename Char> bool isPlainNameOf(std::basic_string_view<Char> name) {
    // Characters are compared by value against ASCII ranges only, so any wide character outside
    // them fails; a leading digit is refused before the loop.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (Char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::wstring_view trimmed(std::wstring_view text, std::wstring_view blanks) {
    return trimmedView(text, blanks);
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    return trimmedView(text, blanks);
}

std::vector<std::wstring_view> splitAt(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring_view> pieces;
    std::size_t start = 0;
    // The loop stops once start reaches the end, so a trailing separator adds no empty piece: for
    // "a-b-" the pieces are "a" and "b", then start is 4, the size.
    while (start < text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::wstring_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

bool isPlainName(std::wstring_view name) {
    return isPlainNameOf(name);
}

bool isPlainName(std::string_view name) {
    return isPlainNameOf(name);
}

void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c))
        c = U'\uFFFD';
    // The code point's range sets the byte count: one byte below 0x80, two below 0x800, three
    // below 0x10000, else four. For U+00E9: 0xC0|(0xE9>>6) = 0xC3, then 0x80|0x29 = 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when it is malformed.
size_t decodeOne(std::string_view s, size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t len;
    char32_t c;
    char32_t min;
    // The lead byte gives the length and its payload bits; continuation bytes (10xxxxxx) and leads
    // 0xF8 and above reach the else and are malformed.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is malformed rather than read past the end.
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms (C0 80 decodes to 0, below 0x80); isScalarValue rejects
    // surrogates and the values above 0x10FFFF that four bytes can reach.
    if (c < min || !isScalarValue(c))
        return 0;
    out = c;
    return len;
}

} // namespace

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        // Each wchar_t is taken as one code point, so a surrogate half becomes U+FFFD and is not
        // paired with its neighbour.
        const auto c = static_cast<char32_t>(w);
        appendUtf8(out, isScalarValue(c) ? c : U'\uFFFD');
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    char32_t c;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = decodeOne(bytes, i, c);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

namespace {

enum class Malformed { Fail, Replace };

// The one decoder: ASCII runs are widened in one pass (most stored values are ASCII), and the
// output never holds more characters than the input has bytes.
bool decode(std::string_view bytes, std::wstring& out, Malformed malformed) {
    size_t i = 0;
    // The ASCII prefix is measured first; an all-ASCII input is widened in one assign and
    // returned.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    if (i == bytes.size()) {
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    // Each input byte yields at most one output character, so a buffer as long as the input cannot
    // overflow; it is cut to the written length at the end.
    out.assign(bytes.size(), L'\0');
    wchar_t* dst = out.data();
    for (size_t k = 0; k < i; ++k)
        *dst++ = static_cast<wchar_t>(bytes[k]);
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *dst++ = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        char32_t c;
        const size_t n = decodeOne(bytes, i, c);
        // In Replace mode only the lead byte is consumed, so each byte of a broken sequence
        // becomes its own U+FFFD and decoding picks up again at the next byte.
        if (n == 0) {
            if (malformed == Malformed::Fail)
                return false;
            *dst++ = L'\uFFFD';
            ++i;
            continue;
        }
        *dst++ = static_cast<wchar_t>(c);
        i += n;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return true;
}

} // namespace

std::wstring fromUtf8(std::string_view bytes) {
    std::wstring out;
    decode(bytes, out, Malformed::Replace);
    return out;
}

bool tryFromUtf8(std::string_view bytes, std::wstring& out) {
    return decode(bytes, out, Malformed::Fail);
}

} // namespace tv
