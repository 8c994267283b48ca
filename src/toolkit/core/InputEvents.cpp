/*
 * Maps a platform virtual key code to the toolkit's NamedKey. The keys that components act on by
 * name come from the switch, the twelve function keys are computed by their offset from F1, and
 * every other code gives Other.
 */
#include "toolkit/core/InputEvents.h"

#include "platform/Keys.h"

namespace tv {

using namespace platform;

NamedKey keyFromCode(int code) {
    switch (code) {
    case VK_RETURN:
        return NamedKey::Enter;
    case VK_TAB:
        return NamedKey::Tab;
    case VK_ESCAPE:
        return NamedKey::Escape;
    case VK_BACK:
        return NamedKey::Backspace;
    case VK_INSERT:
        return NamedKey::Insert;
    case VK_DELETE:
        return NamedKey::Delete;
    case VK_LEFT:
        return NamedKey::Left;
    case VK_RIGHT:
        return NamedKey::Right;
    case VK_UP:
        return NamedKey::Up;
    case VK_DOWN:
        return NamedKey::Down;
    case VK_PRIOR:
        return NamedKey::PageUp;
    case VK_NEXT:
        return NamedKey::PageDown;
    case VK_HOME:
        return NamedKey::Home;
    case VK_END:
        return NamedKey::End;
    default:
        break;
    }
    // The offset from VK_F1 carries over to the enum, where F1 to F12 are declared in order. For
    // example, VK_F1 + 4 gives NamedKey::F1 + 4, which is F5.
    if (code >= VK_F1 && code <= VK_F12)
        return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (code - VK_F1));
    return NamedKey::Other;
}

} // namespace tv
