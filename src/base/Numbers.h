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

// `value` with `decimals` digits after a '.' point, rounded as printf's "%0.*f" rounds in the C
// locale ("%0.2f" of 0.125 is "0.12", of 2.675 "2.67": the double just below it), whatever the
// process locale says the decimal separator is. `decimals` is clamped to 0..17.
std::wstring formatFixed(double value, int decimals);

} // namespace tv
