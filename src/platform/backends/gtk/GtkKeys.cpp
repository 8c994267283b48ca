// GDK key values to the layer's virtual keys and modifier bits.
#include "platform/Keys.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <gdk/gdkkeysyms.h>

namespace tv::platform::gtkb {

namespace {

// Lower- and upper-case Latin letters both give the upper-case character ('a' and 'A' both give
// 'A'). Top-row and keypad digits both give the digit character (GDK_KEY_KP_7 gives '7'). Anything
// else gives 0, which callers take as "no key".
int letterOrDigit(guint keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<int>(keyval - GDK_KEY_a) + 'A';
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<int>(keyval - GDK_KEY_A) + 'A';
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<int>(keyval - GDK_KEY_0) + '0';
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return static_cast<int>(keyval - GDK_KEY_KP_0) + '0';
    return 0;
}

} // namespace

// Named keys are matched first, then the F1 to F12 range, then letters and digits from the keyval
// itself, and last the plain symbol at the key's physical place; 0 means none of these gave a key.
int virtualKeyFor(guint keyval, guint16 hardwareKeycode, GdkKeymap* keymap) {
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: // Shift+Tab
    case GDK_KEY_KP_Tab:
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    // Meta keys count as Alt here, which matches modifierOfKey giving them kModAlt.
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return VK_MENU;
    case GDK_KEY_Pause:
        return VK_PAUSE;
    case GDK_KEY_Caps_Lock:
        return VK_CAPITAL;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    default:
        break;
    }
    // The code maps F keys by their offset from F1: GDK_KEY_F5 gives VK_F1 + 4.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    if (int vk = letterOrDigit(keyval))
        return vk;
    // On a layout whose letters are not Latin (or that puts something else on a key), the
    // shortcuts still work by the key's place: take what the first layout group has there.
    if (keymap) {
        guint base = 0;
        // The key is translated with no modifiers, group 0 and level 0, so it yields the unshifted
        // symbol. Only a Latin letter or digit is accepted from that result, so this fallback
        // never yields a named key.
        if (gdk_keymap_translate_keyboard_state(keymap, hardwareKeycode, GdkModifierType(0), 0,
                                                &base, nullptr, nullptr, nullptr))
            return letterOrDigit(base);
    }
    return 0;
}

// Only Shift, Control and Mod1 are carried over; any other mask bit in the state is dropped.
unsigned modifiersFor(guint state) {
    unsigned m = 0;
    if (state & GDK_SHIFT_MASK)
        m |= kModShift;
    if (state & GDK_CONTROL_MASK)
        m |= kModControl;
    if (state & GDK_MOD1_MASK)
        m |= kModAlt;
    return m;
}

// Uses the same grouping as virtualKeyFor, so a modifier key's own press can be matched with the
// bit modifiersFor reports.
unsigned modifierOfKey(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return kModShift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return kModControl;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return kModAlt;
    default:
        return 0;
    }
}

} // namespace tv::platform::gtkb
