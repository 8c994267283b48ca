#include "billing/Amounts.h"

#include "base/Numbers.h"

#include <charconv>
#include <string>

namespace tv {

double readAmount(std::wstring_view text) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(text, negative);
    // Only the characters a decimal number can be made of; from_chars stops at the first one
    // that does not continue the number.
    std::string ascii;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool numeric = (c >= L'0' && c <= L'9') || c == L'.' || c == L'e' || c == L'E' ||
                             c == L'+' || c == L'-';
        if (!numeric)
            break;
        ascii.push_back(static_cast<char>(c));
    }
    if (ascii.empty() || ascii[0] == '+' || ascii[0] == '-')
        return 0.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                           std::chars_format::general);
    if (end == ascii.data())
        return 0.0;
    if (ec == std::errc::result_out_of_range)
        return 0.0; // far beyond any amount a person types; counts as no amount
    return negative ? -value : value;
}

} // namespace tv
