#pragma once
// What a component is told about a key: one event for every key, so a component that cares about
// a few keys overrides one hook and answers whether it used the key.

#include <cstdint>

namespace tv {

// The keys components act on by name; every other key arrives as Other with its code.
enum class NamedKey {
    Other,
    Character, // a typed character (KeyEvent::character), after the key that made it
    Enter,
    Tab,
    Escape,
    Backspace,
    Insert,
    Delete,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct KeyEvent {
    NamedKey key = NamedKey::Other;
    wchar_t character = 0; // NamedKey::Character: the character typed (control characters included)
    int code = 0;          // the layer's virtual key code (platform/Keys.h); 0 for a character
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    static KeyEvent press(NamedKey key, bool shift = false, bool ctrl = false) {
        KeyEvent event;
        event.key = key;
        event.shift = shift;
        event.ctrl = ctrl;
        return event;
    }
    static KeyEvent typed(wchar_t character, bool shift = false, bool ctrl = false) {
        KeyEvent event;
        event.key = NamedKey::Character;
        event.character = character;
        event.shift = shift;
        event.ctrl = ctrl;
        return event;
    }
    bool isCharacter(wchar_t c) const { return key == NamedKey::Character && character == c; }
};

// The named key for a virtual key code (Other when it has no name here).
NamedKey keyFromCode(int code);

} // namespace tv
