#pragma once
// The toolkit's accessibility tree: what every component is to a screen reader (role, name,
// states, bounds, children in reading order, actions, text, tables), answered to the windowing
// layer's accessibility seam (platform/Accessibility.h) from the live components whenever it is
// asked. Nothing is kept or built in advance, so the tree costs nothing while nobody listens.
//
// Names: a component's accessibleName when set; otherwise its caption (a button's or label's
// text, a window's title); a field (text, password, combo box, date) without one takes the text
// of the label that comes just before it among its container's children - the caption beside or
// above it in its form row.
//
// Reading order is the order containers hold their children (the order they were added, which
// is also the Tab order); parts drawn inside a component (a grid's header and cells, a menu's
// entries, a report's lines) come before its child windows, and a drawn scroll bar comes last.

#include "platform/Accessibility.h"
#include "platform/Handle.h"
#include "platform/Message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class Component;

// What a component that draws parts inside itself tells about them. Part numbers are the
// component's own; 0 is the component itself.
class AccessibleParts {
public:
    virtual ~AccessibleParts() = default;
    // The parts directly under `part` (0: under the component), in reading order.
    virtual void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) = 0;
    // False when the part does not exist (any more). `info` arrives empty.
    virtual bool describePart(std::uint64_t part, platform::AccessibleInfo& info) = 0;
    // The part that holds `part` (0: the component).
    virtual std::uint64_t partParent(std::uint64_t part) {
        (void)part;
        return 0;
    }
    // The text of a part (0: of the whole component, for a document).
    virtual bool partText(std::uint64_t part, platform::AccessibleText& out) {
        (void)part, (void)out;
        return false;
    }
    // Runs a part's action (from the program's loop).
    virtual void doPartAction(std::uint64_t part, int index) { (void)part, (void)index; }
    // ---- Tables ----
    virtual bool table(platform::AccessibleTable& out) {
        (void)out;
        return false;
    }
    // The part of a cell (row -1: the column's header); 0 when there is none.
    virtual std::uint64_t cellPart(std::int64_t row, int column) {
        (void)row, (void)column;
        return 0;
    }
    virtual bool cellOf(std::uint64_t part, std::int64_t& row, int& column) {
        (void)part, (void)row, (void)column;
        return false;
    }
    virtual bool selectRow(std::int64_t row) {
        (void)row;
        return false;
    }
    // ---- Child windows held by a part ----
    // True when some child windows read under a part rather than under the component.
    virtual bool partsHoldWindows() { return false; }
    // The part a child window reads under (a card under its page tab); 0: the component itself.
    virtual std::uint64_t partHolding(platform::Hwnd child) {
        (void)child;
        return 0;
    }
};

// The part number of a component's drawn scroll bar (Component::accessibleScrollbar). Parts of
// a component's own count up from 1 and never reach it.
inline constexpr std::uint64_t scrollbarPart = ~std::uint64_t{0};

// Installs the toolkit's answers at the windowing layer (done by the first component made;
// harmless when repeated).
void installAccessibility();

// The message that carries an action asked for by assistive technology to the component's
// window: wParam = the action's index, lParam = the part.
inline constexpr platform::MessageId accessibleActionMessage = platform::userMessage(0x7A11);

// Watches the toolkit's windows' messages for what a screen reader is told (focus, text and
// selection changes, top-level windows shown and hidden). Called for every message of a toolkit
// window while someone listens.
void observeForAccessibility(const platform::Message& message);
// Handles accessibleActionMessage; false for other messages.
bool runAccessibleAction(const platform::Message& message);

// Presses and releases the left button at a client point of the window, as a click there would
// (an action on a part drawn at that place).
void pressAt(platform::Hwnd window, platform::Point client);
// Presses the middle of a part drawn at `drawn` (client coordinates); nothing for an empty one.
void pressPart(platform::Hwnd window, const platform::Rect& drawn);
// The parts of a list of `count` entries: 1 to count, the children of part 0 (of no other).
void listParts(std::uint64_t part, std::size_t count, std::vector<std::uint64_t>& out);
// A part drawn at `drawn` (client coordinates, right and bottom edges counted in) is showing, at
// its screen rectangle, while the window is visible; one not drawn (empty) is not.
void describeDrawnPart(platform::Hwnd window, const platform::Rect& drawn,
                       platform::AccessibleInfo& info);

// A window whose procedure is not the toolkit's own (a dialog box, an open menu) and the
// component behind it.
void rememberDialogWindow(platform::Hwnd window, Component* dialog);
void forgetDialogWindow(platform::Hwnd window);

// Shorthands for components that tell about their own changes.
void notifyAccessible(platform::AccessibleEventKind kind, const Component& component,
                      std::uint64_t part = 0);

// ---- For tests and tools: the tree as text ----

// One line per node, indented two spaces per level: `role "name" [states]`, states as short
// words (focused, selected, checked, editable, read-only, multi-line, modal, expanded, vertical,
// horizontal, disabled, hidden) and
// leaving out the ordinary ones (enabled, showing, focusable).
std::wstring describeTree(const platform::AccessibleRef& root, int maxDepth = 64);
// The first node under `root` (depth first, in reading order, root included) with the role and
// name; none when there is none.
platform::AccessibleRef findAccessible(const platform::AccessibleRef& root,
                                       platform::AccessibleRole role, const std::wstring& name);

} // namespace tv
