#pragma once
// The window handle: a small opaque number, never a pointer.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tv::platform {

// Identifies a window. Handles are never reused during a run, so a handle kept after its window
// was destroyed is detectably invalid: isWindow() answers false and every operation on it does
// nothing. The null handle (value 0) names no window.
struct Hwnd {
    std::uint32_t value = 0;

    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(Hwnd, Hwnd) = default;
};

inline constexpr Hwnd kNoWindow{};

} // namespace tv::platform

template <> struct std::hash<tv::platform::Hwnd> {
    std::size_t operator()(tv::platform::Hwnd h) const noexcept { return h.value; }
};
