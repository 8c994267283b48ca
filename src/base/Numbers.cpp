#include "base/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace tv {

std::size_t skipSpaceAndSign(std::wstring_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    return i;
}

std::optional<std::int64_t> readLeadingInteger(std::wstring_view text, bool* saturated) {
    if (saturated)
        *saturated = false;
    bool negative = false;
    std::size_t i = skipSpaceAndSign(text, negative);
    const std::size_t firstDigit = i;
    // Accumulate towards the sign so INT64_MIN reads exactly.
    std::int64_t value = 0;
    bool over = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (over)
            continue;
        const int digit = text[i] - L'0';
        if (negative ? value < (INT64_MIN + digit) / 10 : value > (INT64_MAX - digit) / 10) {
            over = true;
            value = negative ? INT64_MIN : INT64_MAX;
        } else {
            value = negative ? value * 10 - digit : value * 10 + digit;
        }
    }
    if (i == firstDigit)
        return std::nullopt;
    if (saturated)
        *saturated = over;
    return value;
}

int readLeadingInt(std::wstring_view text) {
    const std::int64_t value = readLeadingInteger(text).value_or(0);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::wstring formatFixed(double value, int decimals) {
    decimals = decimals < 0 ? 0 : decimals > 17 ? 17 : decimals;
    if (std::isnan(value))
        return std::signbit(value) ? L"-nan" : L"nan";
    if (std::isinf(value))
        return value < 0 ? L"-inf" : L"inf";
    // The largest double has 309 digits before the point.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return {};
    return std::wstring(buffer, end);
}

} // namespace tv
