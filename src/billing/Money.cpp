#include "billing/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tv {

namespace {

// 128 bits hold any product of two amounts within the limit with room to spare.
__extension__ typedef __int128 Wide;

// A decimal written with ASCII characters: an optional sign, digits with at most one point (at
// least one digit in all) and an optional exponent, e.g. "-12.5", ".5", "1e2", "1.0e+20" (how
// SQLite writes large REAL values). Surrounding blanks and tabs are allowed; nothing else is.
// `exact` refuses a value with non-zero digits below the hundredths instead of rounding them.
template <class Char>
std::optional<std::int64_t> parseDecimal(const Char* text, std::size_t size, bool exact,
                                         int decimals = 2) {
    std::size_t begin = 0;
    std::size_t end = size;
    auto blank = [](Char c) { return c == Char(' ') || c == Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    std::size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == Char('-') || text[i] == Char('+'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    auto digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };

    // The significant digits, without leading zeros, and where the point stands among them.
    // More than 40 significant digits cannot matter below the limit: they are kept only as
    // "something non-zero follows" for rounding.
    constexpr std::size_t keep = 40;
    char digits[keep];
    std::size_t count = 0; // digits kept
    bool droppedNonZero = false;
    std::int64_t pointShift = 0; // digits before the point, counted from the first kept digit
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < end; ++i) {
        const Char c = text[i];
        if (c == Char('.')) {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!digit(c))
            break;
        anyDigit = true;
        if (count == 0 && c == Char('0')) {
            if (seenPoint)
                --pointShift; // a zero between the point and the first significant digit
            continue;
        }
        if (count < keep)
            digits[count++] = char(c);
        else if (c != Char('0'))
            droppedNonZero = true;
        if (!seenPoint)
            ++pointShift;
    }
    if (!anyDigit)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < end && (text[i] == Char('e') || text[i] == Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == Char('-') || text[i] == Char('+'))) {
            expNegative = text[i] == Char('-');
            ++i;
        }
        if (i >= end || !digit(text[i]))
            return std::nullopt;
        for (; i < end && digit(text[i]); ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - Char('0'));
        if (expNegative)
            exponent = -exponent;
    }
    if (i != end)
        return std::nullopt;

    // Value = 0.d1d2d3... x 10^(pointShift + exponent); in units of 10^-decimals (hundredths
    // by default), the digits before position `whole` (counted from d1) are the integer part.
    const std::int64_t whole = pointShift + exponent + decimals;
    if (count == 0)
        return std::int64_t{0};
    if (whole > 11 + decimals) // more digits than the limit has: beyond it
        return std::nullopt;
    std::int64_t value = 0;
    for (std::int64_t d = 0; d < whole; ++d)
        value = value * 10 + (d < std::int64_t(count) ? digits[d] - '0' : 0);
    // The first dropped digit decides the rounding (half up, away from zero); any further
    // non-zero digit makes the value inexact.
    bool inexact = droppedNonZero;
    int firstDropped = 0;
    for (std::int64_t d = std::max<std::int64_t>(whole, 0); d < std::int64_t(count); ++d) {
        if (d == whole)
            firstDropped = digits[d] - '0';
        if (digits[d] != '0')
            inexact = true;
    }
    if (whole < 0 && count > 0)
        inexact = true; // every significant digit is below the hundredths
    if (exact && inexact)
        return std::nullopt;
    if (firstDropped >= 5)
        ++value;
    std::int64_t limit = kMaxAmountCents;
    for (int d = 2; d < decimals; ++d)
        limit = limit * 10 + 9;
    if (value > limit)
        return std::nullopt;
    return negative ? -value : value;
}

// |value| / divisor rounded half up (away from zero), with the sign of value.
std::int64_t divideHalfUp(Wide value, Wide divisor) {
    const bool negative = value < 0;
    const Wide magnitude = negative ? -value : value;
    Wide quotient = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    constexpr Wide top = std::numeric_limits<std::int64_t>::max();
    if (quotient > top)
        quotient = top; // saturates: callers keep their inputs far below this
    return negative ? -std::int64_t(quotient) : std::int64_t(quotient);
}

} // namespace

std::optional<std::int64_t> parseHundredths(std::wstring_view text) {
    return parseDecimal(text.data(), text.size(), false);
}

std::optional<std::int64_t> parseHundredths(std::string_view bytes) {
    return parseDecimal(bytes.data(), bytes.size(), false);
}

std::optional<std::int64_t> parseExactHundredths(std::wstring_view text) {
    return parseDecimal(text.data(), text.size(), true);
}

std::optional<std::int64_t> parseExactHundredths(std::string_view bytes) {
    return parseDecimal(bytes.data(), bytes.size(), true);
}

std::optional<std::int64_t> parseExactDecimal(std::wstring_view text, int decimals) {
    return parseDecimal(text.data(), text.size(), true, std::clamp(decimals, 2, 6));
}

std::int64_t multiplyHundredths(std::int64_t quantityHundredths, std::int64_t priceCents) {
    return divideHalfUp(Wide(quantityHundredths) * priceCents, 100);
}

std::int64_t percentOf(std::int64_t cents, std::int64_t rateHundredths) {
    return divideHalfUp(Wide(cents) * rateHundredths, 10000);
}

std::wstring formatHundredths(std::int64_t value) {
    const bool negative = value < 0;
    // Unsigned, so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    std::wstring text = std::to_wstring(magnitude / 100);
    const unsigned cents = unsigned(magnitude % 100);
    text += L'.';
    text += wchar_t(L'0' + cents / 10);
    text += wchar_t(L'0' + cents % 10);
    return negative ? L"-" + text : text;
}

std::int64_t printedCents(double value) {
    // Exactly the hundredths "%0.2f" writes (to_chars rounds as printf does in the C locale).
    if (std::isnan(value))
        return 0;
    // Most figures lie well away from a half cent: their rounded product is what printf writes.
    // Only those near it need the exact decimal expansion.
    if (std::fabs(value) < 1e12) {
        const double scaled = value * 100;
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 0.49)
            return std::int64_t(nearest);
    }
    constexpr double limit = 9.0e16; // cents still far inside 64 bits
    if (value > limit / 100)
        value = limit / 100;
    if (value < -limit / 100)
        value = -limit / 100;
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return 0;
    std::int64_t cents = 0;
    bool negative = false;
    for (const char* p = buffer; p != end; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p >= '0' && *p <= '9')
            cents = cents * 10 + (*p - '0');
    }
    return negative ? -cents : cents;
}

std::int64_t addCents(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace tv
