// The layer's state, its set-up and reset, and the class registry.

#include "platform/Desktop.h"

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/Platform.h"
#include "platform/System.h"

#include <cstdio>
#include <cstdlib>

namespace tv::platform {

namespace detail {

// ---- State ----------------------------------------------------------------------------------

Desktop& desktop() {
    // The lambda runs only on the first call, so the built-in classes are registered before any
    // caller sees the Desktop; the object is never deleted.
    static Desktop* d = [] {
        auto* created = new Desktop; // lives for the process: windows may outlive static objects
        registerBuiltinClasses(*created);
        return created;
    }();
    return *d;
}

Backend* backendOrNull() {
    return desktop().backend.get();
}

// Returns a pointer owned by the window table, which stops being valid once the window's entry is
// removed.
WindowData* find(Hwnd h) {
    if (!h)
        return nullptr;
    auto& map = desktop().windows;
    auto it = map.find(h.value);
    return it == map.end() ? nullptr : it->second.get();
}

// Does nothing for an unknown handle; passing null drops the window's control state, which
// trackPopupMenu does before destroying its window.
void setControlState(Hwnd h, std::shared_ptr<ControlState> state) {
    if (WindowData* w = find(h))
        w->control = std::move(state);
}

} // namespace detail

using namespace detail;

// ---- Backend --------------------------------------------------------------------------------

void setBackend(std::unique_ptr<Backend> b) {
    Desktop& d = desktop();
    // Installing over an existing backend first resets the layer, so windows, loop state and
    // non-system classes from the old backend do not carry over.
    if (d.backend)
        resetPlatform();
    d.backend = std::move(b);
}

bool hasBackend() {
    return desktop().backend != nullptr;
}

Backend& backend() {
    Backend* b = backendOrNull();
    // With no backend installed, the process aborts with a message instead of returning a
    // reference to nothing.
    if (!b) {
        std::fputs("tv::platform: no backend installed (call setBackend first)\n", stderr);
        std::abort();
    }
    return *b;
}

SurfaceId surfaceOf(Hwnd topLevel) {
    WindowData* w = find(topLevel);
    // Child windows and unknown handles answer 0.
    return w && w->isTopLevel() ? w->surface : 0;
}

void resetPlatform() {
    Desktop& d = desktop();
    forgetAllWindows();
    clearLoopState();
    d.classes.clear();
    d.focus = d.capture = d.active = d.focusRequest = d.paintHint = Hwnd{};
    d.modifiers = d.buttons = 0;
    d.keysDown.fill(false);
    d.cursorKnown = false;
    d.lastClick = {};
    d.sizing = {};
    d.cursorWindow = {};
    d.cursorShape = CursorShape::Arrow;
    d.frameColor = rgb(100, 100, 100);
    // Only classes added through registerSystemClass come back, as fresh copies; classes added
    // only with registerClass are gone after a reset.
    for (const WindowClass& c : d.systemClasses)
        d.classes[c.name] = std::make_shared<const WindowClass>(c);
    useRealClock();
}

// ---- Classes --------------------------------------------------------------------------------

bool registerClass(const WindowClass& cls) {
    // An empty name or a missing procedure is refused, and so is a duplicate name: an existing
    // class is never replaced.
    if (cls.name.empty() || !cls.procedure)
        return false;
    auto& classes = desktop().classes;
    if (classes.count(cls.name))
        return false;
    classes[cls.name] = std::make_shared<const WindowClass>(cls);
    return true;
}

bool registerSystemClass(const WindowClass& cls) {
    // A refused class is not remembered, so a duplicate name adds nothing to systemClasses.
    if (!registerClass(cls))
        return false;
    desktop().systemClasses.push_back(cls);
    return true;
}

void registerSystemControls() {
    registerEditClass();
    registerComboBoxClasses();
}

// Only the live table changes: a system class reappears after resetPlatform, and windows already
// created keep their shared copy of the class.
bool unregisterClass(std::wstring_view name) {
    auto& classes = desktop().classes;
    auto it = classes.find(name);
    if (it == classes.end())
        return false;
    classes.erase(it);
    return true;
}

bool isClassRegistered(std::wstring_view name) {
    auto& classes = desktop().classes;
    return classes.find(name) != classes.end();
}

} // namespace tv::platform
