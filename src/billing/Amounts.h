#pragma once
// Rates and amounts: checked where they are typed and stored with '.' as the point; where a
// value is needed the stored text is read by its leading number, the way the C library's atof
// reads it, so that texts older files hold keep reading as they always did.

#include <string>
#include <string_view>

namespace tv {

// The leading decimal number of `text`: white space, an optional sign, digits with an optional
// point and exponent ("12abc" reads 12, "1e2" 100). Text that does not start with a number, and a
// number beyond the range of a double, read as 0. Independent of the process locale, whose
// decimal separator may be a comma.
double readAmount(std::wstring_view text);
// The same over the stored UTF-8 bytes of a value (its digits are ASCII either way).
double readAmount(std::string_view bytes);

// Checks an amount of money typed into a field (`what` names it in the message, e.g. "hourly
// rate"): empty, or a non-negative number with at most two decimals and '.' or ',' as the point;
// "1,500" is refused as ambiguous, and so is more than the largest amount (kMaxAmountCents,
// billing/Money.h). Returns the warning to show, or empty text with `stored` set
// to what to store (the point written '.'; empty when nothing was typed).
std::wstring checkTypedAmount(const std::wstring& what, const std::wstring& typed,
                              std::wstring& stored);

} // namespace tv
