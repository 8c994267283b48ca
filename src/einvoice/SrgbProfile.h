#pragma once
// The sRGB ICC profile that a Factur-X file declares as its output intent (compiled in).

#include <string_view>

namespace tv {

std::string_view srgbIccProfile();

} // namespace tv
