/*
 * Reads numbers from the start of user text in C-library style without using the locale, and
 * writes fixed-point text. skipSpaceAndSign is the shared first step. readLeadingInteger saturates
 * at the int64 bounds, readLeadingNumber also takes hex floats, and leadingDecimal takes only
 * decimal forms and treats overflow as 0. readTypedNumber checks what was typed into an amount
 * field and stores it with a "." separator.
 */
#include "base/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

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
        // After saturation the remaining digits are still consumed, but the value stays at the
        // bound.
        if (over)
            continue;
        const int digit = text[i] - L'0';
        // Each bound test runs before the multiply, so nothing overflows. For a negative number,
        // 922337203685477580 followed by 8 lands exactly on INT64_MIN, while a final 9 trips the
        // test.
        if (negative ? value < (INT64_MIN + digit) / 10 : value > (INT64_MAX - digit) / 10) {
            over = true;
            value = negative ? INT64_MIN : INT64_MAX;
        } else {
            value = negative ? value * 10 - digit : value * 10 + digit;
        }
    }
    // No digits gives no value, and `saturated` stays false.
    if (i == firstDigit)
        return std::nullopt;
    if (saturated)
        *saturated = over;
    return value;
}

int readLeadingInt(std::wstring_view text) {
    // A text with no number reads as 0; int64 results are clamped to the int range.
    const std::int64_t value = readLeadingInteger(text).value_or(0);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double readLeadingNumber(std::wstring_view text) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(text, negative);
    std::string ascii;
    // Copies printable ASCII up to the first blank or non-ASCII character; from_chars then decides
    // where the number itself ends.
    for (; i < text.size() && text[i] < 0x80 && text[i] > L' '; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    // A second sign, as in "--5" or "+-5", reads as 0. from_chars would accept the extra "-".
    if (ascii.empty() || ascii[0] == '+' || ascii[0] == '-')
        return 0.0;
    double value = 0.0;
    const char* first = ascii.data();
    auto format = std::chars_format::general;
    // Hex format in from_chars takes no "0x" prefix, so the prefix is skipped. A sign after it is
    // refused so that "0x-5" is not read as -5.
    if (ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X') &&
        ascii[2] != '+' && ascii[2] != '-') {
        first += 2;
        format = std::chars_format::hex;
    }
    auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), value, format);
    if (end == first)
        return 0.0; // "0x" without digits reads as the 0 before the x
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C library gives +-HUGE_VAL or 0.
        bool tiny = false;
        // Tells underflow from overflow by the exponent's sign: "1e-999" gives 0 and "1e999" gives
        // HUGE_VAL.
        for (const char* p = first; p != end; ++p) {
            if (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P') {
                tiny = p + 1 != end && p[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

namespace {

template <class Char> double leadingDecimal(std::basic_string_view<Char> text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(wchar_t(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    // Only the characters a decimal number can be made of; from_chars stops at the first one
    // that does not continue the number.
    char ascii[64];
    std::string longer;
    std::size_t n = 0;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        const bool numeric = (c >= Char('0') && c <= Char('9')) || c == Char('.') ||
                             c == Char('e') || c == Char('E') || c == Char('+') || c == Char('-');
        if (!numeric)
            break;
        if (n < sizeof ascii)
            ascii[n] = static_cast<char>(c);
        else {
            if (longer.empty())
                longer.assign(ascii, n);
            longer.push_back(static_cast<char>(c));
        }
        ++n;
    }
    const char* first = longer.empty() ? ascii : longer.data();
    // A sign right after the one already taken, as in "+-3", gives 0.
    if (n == 0 || first[0] == '+' || first[0] == '-')
        return 0.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, first + n, value, std::chars_format::general);
    if (end == first)
        return 0.0;
    // Underflow is out of range as well, so both "1e999" and "1e-999" give 0.
    if (ec == std::errc::result_out_of_range)
        return 0.0; // far beyond any amount a person types; counts as no amount
    return negative ? -value : value;
}

} // namespace

double readLeadingDecimal(std::wstring_view text) {
    return leadingDecimal(text);
}

double readLeadingDecimal(std::string_view bytes) {
    return leadingDecimal(bytes);
}

TypedNumber readTypedNumber(std::wstring_view typed, int maxDecimals, bool refuseThousandsComma,
                            std::wstring& stored) {
    // Blanks are trimmed from both ends before anything is checked.
    std::size_t first = 0;
    std::size_t last = typed.size();
    while (first < last && isCSpace(typed[first]))
        ++first;
    while (last > first && isCSpace(typed[last - 1]))
        --last;
    const std::wstring_view text = typed.substr(first, last - first);
    if (text.empty()) {
        stored.clear();
        return TypedNumber::Empty;
    }
    std::size_t digits = 0;
    std::size_t separator = std::wstring_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if ((c == L'.' || c == L',') && separator == std::wstring_view::npos) {
            separator = i;
        } else {
            return TypedNumber::Malformed;
        }
    }
    if (digits == 0)
        return TypedNumber::Malformed;
    if (separator != std::wstring_view::npos) {
        const std::size_t decimals = text.size() - separator - 1;
        // With the refusal on, "1,234" could be a thousands mark, so it is refused. ",123" and
        // "1,23" are accepted.
        if (refuseThousandsComma && text[separator] == L',' && decimals == 3 && separator > 0)
            return TypedNumber::AmbiguousComma;
        // A negative maxDecimals means no limit. With 2, "12.345" is TooManyDecimals.
        if (maxDecimals >= 0 && decimals > static_cast<std::size_t>(maxDecimals))
            return TypedNumber::TooManyDecimals;
    }
    // `stored` changes only on Accepted and Empty; every refusal leaves it as it was. "1,5" is
    // stored as "1.5", and "5." is accepted with no decimals.
    stored.assign(text);
    if (separator != std::wstring_view::npos)
        stored[separator] = L'.';
    return TypedNumber::Accepted;
}

std::wstring formatFixed(double value, int decimals) {
    // Decimals are clamped to 0..17.
    decimals = decimals < 0 ? 0 : decimals > 17 ? 17 : decimals;
    if (std::isnan(value))
        return std::signbit(value) ? L"-nan" : L"nan";
    if (std::isinf(value))
        return value < 0 ? L"-inf" : L"inf";
    // The largest double has 309 digits before the point.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Any to_chars failure gives empty text.
    if (ec != std::errc())
        return {};
    return std::wstring(buffer, end);
}

std::wstring formatTwoDecimals(double value) {
    const std::wstring text = formatFixed(value, 2);
    // A small negative value such as -0.004 rounds to "-0.00", which is shown as "0.00".
    return text == L"-0.00" ? L"0.00" : text;
}

} // namespace tv
