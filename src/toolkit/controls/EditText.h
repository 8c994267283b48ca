#pragma once
// What the toolkit's text inputs (TextField, TextArea, MaskedField) share: the alignment bits of
// their edit style and the cut that keeps change events to what a notification carries.

#include "platform/EditClass.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::edittext {

// A change notification reads at most this many characters of a control's text, so change
// events never carry more.
inline constexpr std::size_t eventTextLimit = 511;

inline std::wstring eventText(std::wstring_view text) {
    return std::wstring(text.substr(0, std::min(text.size(), eventTextLimit)));
}

// Component alignment (below 0 left, 0 centre, above 0 right) as edit style bits.
inline std::uint32_t alignmentStyle(int alignment) {
    if (alignment == 0)
        return platform::ES_CENTER;
    if (alignment > 0)
        return platform::ES_RIGHT;
    return platform::ES_LEFT;
}

} // namespace tv::edittext
