#pragma once
// Rates, amounts and hours are kept as the text the user typed; where a value is needed it is
// read from the text's leading number, the way the C library's atof reads it.

#include <string_view>

namespace tv {

// The leading decimal number of `text`: white space, an optional sign, digits with an optional
// point and exponent ("12abc" reads 12, "1e2" 100). Text that does not start with a number, and a
// number beyond the range of a double, read as 0. Independent of the process locale, whose
// decimal separator may be a comma.
double readAmount(std::wstring_view text);

} // namespace tv
