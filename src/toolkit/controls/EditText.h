#pragma once
// What the toolkit's text inputs (TextField, TextArea, MaskedField) share: the alignment bits of
// their edit style. (Their change events are cut with notificationText, core/Component.h.)

#include "platform/EditClass.h"

#include <cstdint>

namespace tv::edittext {

// Component alignment (below 0 left, 0 centre, above 0 right) as edit style bits.
inline std::uint32_t alignmentStyle(int alignment) {
    if (alignment == 0)
        return platform::ES_CENTER;
    if (alignment > 0)
        return platform::ES_RIGHT;
    return platform::ES_LEFT;
}

} // namespace tv::edittext
