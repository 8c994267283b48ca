#pragma once
// Handles: small opaque numbers, never pointers, for windows and menus.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tv::platform {

// Names one object of a kind (the tag keeps kinds apart). Handles are never reused during a run,
// so a handle kept after its object was destroyed is detectably invalid. Value 0 names nothing.
template <class Tag> struct Handle {
    std::uint32_t value = 0;

    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(Handle, Handle) = default;
};

// Identifies a window: isWindow() answers false for a destroyed one, and every operation on it
// does nothing.
using Hwnd = Handle<struct WindowTag>;
// Identifies a menu (DropDownMenu.h).
using MenuHandle = Handle<struct MenuTag>;

inline constexpr Hwnd kNoWindow{};

} // namespace tv::platform

template <> struct std::hash<tv::platform::Hwnd> {
    std::size_t operator()(tv::platform::Hwnd h) const noexcept { return h.value; }
};
