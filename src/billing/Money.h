#pragma once
// Exact money and hours: integer hundredths (cents, hundredths of an hour). Sums of amounts and
// everything an issued invoice shows are computed here, never in binary floating point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The largest amount the program accepts for a rate, a fixed amount or a payment, in cents
// (999 999 999.99); hour sums and products stay far inside 64 bits below it.
inline constexpr std::int64_t kMaxAmountCents = 99'999'999'999;

// Reads a stored or typed decimal exactly ("1500", "12.5", "0.125" rounds half up to 0.13),
// in hundredths. Blank, not a number, or beyond kMaxAmountCents: nothing.
std::optional<std::int64_t> parseHundredths(std::wstring_view text);
std::optional<std::int64_t> parseHundredths(std::string_view bytes);

// The same, but a value with non-zero digits below the hundredths ("0.125") is nothing too:
// for figures that must be taken as they are (an issued invoice's rates and hours).
std::optional<std::int64_t> parseExactHundredths(std::wstring_view text);
std::optional<std::int64_t> parseExactHundredths(std::string_view bytes);
// The same in units of 10^-decimals (2 to 6; 6: millionths), within the same limit: for hours,
// which are typed with any number of decimals and added up before they are invoiced.
std::optional<std::int64_t> parseExactDecimal(std::wstring_view text, int decimals);

// quantity (hundredths) x price (cents) in cents, rounded half up (away from zero).
std::int64_t multiplyHundredths(std::int64_t quantityHundredths, std::int64_t priceCents);

// rate (hundredths of a percent) of an amount in cents, rounded half up.
std::int64_t percentOf(std::int64_t cents, std::int64_t rateHundredths);

// "1234.50", "-0.05": locale-free, always two decimals.
std::wstring formatHundredths(std::int64_t value);

// The cents a binary figure shows when written with "%0.2f" (printf's rounding of the exact
// binary value): how an amount computed the older way enters an exact sum, so that a sum always
// agrees with the figures it adds. Not a number: 0; beyond +-9e14 (infinity too) it is held
// there.
std::int64_t printedCents(double value);

// a + b, held at the ends of the 64-bit range instead of wrapping.
std::int64_t addCents(std::int64_t a, std::int64_t b);

} // namespace tv
