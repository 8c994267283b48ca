#include "toolkit/core/InputEvents.h"

#include "platform/Keys.h"

namespace tv {

using namespace platform;

Key keyFromCode(int code) {
    switch (code) {
    case VK_RETURN:
        return Key::Enter;
    case VK_TAB:
        return Key::Tab;
    case VK_ESCAPE:
        return Key::Escape;
    case VK_BACK:
        return Key::Backspace;
    case VK_INSERT:
        return Key::Insert;
    case VK_DELETE:
        return Key::Delete;
    case VK_LEFT:
        return Key::Left;
    case VK_RIGHT:
        return Key::Right;
    case VK_UP:
        return Key::Up;
    case VK_DOWN:
        return Key::Down;
    case VK_PRIOR:
        return Key::PageUp;
    case VK_NEXT:
        return Key::PageDown;
    case VK_HOME:
        return Key::Home;
    case VK_END:
        return Key::End;
    default:
        break;
    }
    if (code >= VK_F1 && code <= VK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - VK_F1));
    return Key::Other;
}

} // namespace tv
