/*
 * Reads stored amounts with the locale-free leading-decimal reader and checks amounts typed into
 * fields. Each outcome of readTypedNumber becomes either the text to store or a warning that
 * quotes the field's name and what was typed.
 */
#include "billing/Amounts.h"

#include "base/Numbers.h"
#include "billing/Money.h"

namespace tv {

double readAmount(std::wstring_view text) {
    return readLeadingDecimal(text);
}

double readAmount(std::string_view bytes) {
    return readLeadingDecimal(bytes);
}

std::wstring checkTypedAmount(const std::wstring& what, const std::wstring& typed,
                              std::wstring& stored) {
    std::wstring value;
    // Two decimals at most, and a comma followed by exactly three digits is refused, so "1,500" is
    // never silently read as 1.5.
    switch (readTypedNumber(typed, 2, true, value)) {
    case TypedNumber::Empty:
        stored = value;
        return {};
    case TypedNumber::Accepted:
        // Anything larger could not be invoiced exactly: sums and taxes stay far inside the
        // range of exact cents below it.
        if (!parseHundredths(value)) {
            const std::wstring largest = formatHundredths(kMaxAmountCents);
            return L"The " + what + L" \"" + typed +
                   L"\" is more than the largest amount the "
                   L"program accepts, " +
                   largest + L". Type at most " + largest + L".";
        }
        stored = value;
        return {};
    case TypedNumber::AmbiguousComma: {
        // The suggestion keeps only the digits: for "1,500" the warning offers 1500 or 1500.00.
        std::wstring whole;
        for (wchar_t c : typed)
            if (c >= L'0' && c <= L'9')
                whole.push_back(c);
        return L"The " + what + L" \"" + typed +
               L"\" is ambiguous: the comma could separate thousands or decimals. Type " + whole +
               L" or " + whole + L".00 without a thousands separator, or use at most two decimals.";
    }
    // Both fall through to the general message; on every warning `stored` is left as it was.
    case TypedNumber::Malformed:
    case TypedNumber::TooManyDecimals:
        break;
    }
    return L"The " + what + L" \"" + typed +
           L"\" is not an amount. Type digits with at most two decimals, e.g. 1500 or 1500.00 "
           L"(a comma may stand for the point; no thousands separators).";
}

} // namespace tv
