#pragma once
// The handlers a control gives each kind of pointer event, so that every control switches on the
// kind and button the same way: a left or right press, a release, a move, a wheel turn.

#include "toolkit/core/InputEvents.h"

#include <optional>

namespace tv {

template <class T> struct PointerRoutes {
    void (T::*leftPress)(const PointerEvent&) = nullptr;
    void (T::*rightPress)(const PointerEvent&) = nullptr;
    void (T::*release)(const PointerEvent&) = nullptr;
    void (T::*move)(const PointerEvent&) = nullptr;
    bool (T::*wheel)(const PointerEvent&) = nullptr; // answers whether it took the turn
};

// Hands the event to the handler for its kind. Empty when the control has none: the caller then
// passes the event on to its base class.
template <class T>
std::optional<bool> routePointer(T& target, const PointerEvent& event,
                                 const PointerRoutes<T>& routes) {
    auto call = [&](void (T::*handler)(const PointerEvent&)) -> std::optional<bool> {
        if (!handler)
            return std::nullopt;
        (target.*handler)(event);
        return true;
    };
    switch (event.kind) {
    case PointerKind::Press:
        if (event.button == PointerButton::Left)
            return call(routes.leftPress);
        if (event.button == PointerButton::Right)
            return call(routes.rightPress);
        return std::nullopt;
    case PointerKind::Release:
        return call(routes.release);
    case PointerKind::Move:
        return call(routes.move);
    case PointerKind::Wheel:
        if (!routes.wheel)
            return std::nullopt;
        return (target.*routes.wheel)(event);
    }
    return std::nullopt;
}

} // namespace tv
