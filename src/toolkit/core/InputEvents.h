#pragma once
// What a component is told about a key or the pointer: one event for every key and one for every
// press, release, move and wheel turn, so a component that cares about a few overrides one hook
// and answers whether it used the event.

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

enum class PointerKind {
    Press,   // a button went down (clicks 2: the second press of a double click)
    Release, // the left button came up
    Move,
    Wheel, // the wheel turned by `notches` (x, y on the screen)
};

enum class PointerButton { None, Left, Right };

struct PointerEvent {
    PointerKind kind = PointerKind::Move;
    int x = 0; // client coordinates of the component's window; the screen's for Wheel
    int y = 0;
    int clicks = 0; // Press: 1, or 2 for the second press of a double click
    PointerButton button = PointerButton::None;
    bool shift = false;
    bool ctrl = false;
    int notches = 0; // Wheel: > 0 turned away from the user; may be 0 (part of a notch)

    static PointerEvent press(int x, int y, int clicks = 1,
                              PointerButton button = PointerButton::Left) {
        PointerEvent event;
        event.kind = PointerKind::Press;
        event.x = x;
        event.y = y;
        event.clicks = clicks;
        event.button = button;
        return event;
    }
    static PointerEvent wheel(int notches, int x = 0, int y = 0) {
        PointerEvent event;
        event.kind = PointerKind::Wheel;
        event.x = x;
        event.y = y;
        event.notches = notches;
        return event;
    }
};

// The named key for a virtual key code (Other when it has no name here).
NamedKey keyFromCode(int code);

} // namespace tv
