#pragma once
// Reading the leading number of a text the way the C library's strtoll/atof do, without the
// process locale: stored ids, counts and settings are always written with ASCII digits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The C locale's white space: space, tab, newline, vertical tab, form feed, carriage return.
constexpr bool isCSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Skips leading white space and one optional sign. Returns the position after them; `negative`
// tells whether the sign was '-'.
std::size_t skipSpaceAndSign(std::wstring_view text, bool& negative);

// The leading base-10 integer of `text`: white space, an optional sign, then ASCII digits;
// anything after them ends it ("12abc" is 12, "0x1A" is 0). Empty when no digit follows the
// sign. A number beyond the 64-bit range saturates to the nearest end, and `saturated` (when
// given) is set to say whether it did.
std::optional<std::int64_t> readLeadingInteger(std::wstring_view text, bool* saturated = nullptr);

// readLeadingInteger clamped to `int`, with text that is not a number read as 0: for settings
// and counts where a number that is not one simply means nothing.
int readLeadingInt(std::wstring_view text);

// The leading number of `text`, read the way the C library's atof reads it in the C locale:
// white space, an optional sign, digits with an optional '.' point and exponent, a hexadecimal
// number, inf, nan; 0 when the text does not start with a number, +-HUGE_VAL beyond the range
// of a double. For the grid's sums, which add whatever a column holds.
double readLeadingNumber(std::wstring_view text);

// The leading decimal number of `text`, as atof reads one in the C locale: white space, an
// optional sign, digits with an optional '.' point and exponent ("12abc" reads 12, "1e2" 100,
// ".5" 0.5, "1,5" 1). Text that does not start with such a number, and a number beyond the range
// of a double, read as 0. Whatever the process locale says the decimal separator is.
double readLeadingDecimal(std::wstring_view text);
// The same over stored UTF-8 bytes: every character a number is made of is ASCII, so the bytes
// read exactly as the text they decode to.
double readLeadingDecimal(std::string_view bytes);

// What a number typed by a person turned out to be.
enum class TypedNumber {
    Empty,           // nothing but blanks
    Accepted,        // a non-negative decimal number
    Malformed,       // anything else: letters, signs, two separators, no digit...
    TooManyDecimals, // more digits after the separator than allowed
    AmbiguousComma,  // "1,500": a thousands separator or a decimal comma?
};

// Reads `typed` as a non-negative decimal number a person would type: blanks around it trimmed,
// then ASCII digits with at most one decimal separator, '.' or ',', and at least one digit.
// `maxDecimals` >= 0 limits the digits after the separator. With `refuseThousandsComma`, a comma
// followed by exactly three digits is refused as ambiguous. When Accepted, `stored` receives the
// trimmed text with '.' as the separator; when Empty, the empty text; otherwise it is unchanged.
TypedNumber readTypedNumber(std::wstring_view typed, int maxDecimals, bool refuseThousandsComma,
                            std::wstring& stored);

// `value` with `decimals` digits after a '.' point, rounded as printf's "%0.*f" rounds in the C
// locale ("%0.2f" of 0.125 is "0.12", of 2.675 "2.67": the double just below it), whatever the
// process locale says the decimal separator is. `decimals` is clamped to 0..17.
std::wstring formatFixed(double value, int decimals);

// formatFixed(value, 2) for figures shown to a person: a value a hair below zero, which rounds to
// "-0.00", is written "0.00".
std::wstring formatTwoDecimals(double value);

} // namespace tv
