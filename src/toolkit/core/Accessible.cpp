/*
 * Answers accessibility queries by mapping each window and its drawn parts to accessible nodes,
 * and reports focus, text, show and destroy messages as accessibility events. A node is an
 * AccessibleRef of a window and a part number. Part 0 is the window itself, scrollbarPart is the
 * component's drawn scroll bar, and any other part belongs to the component's AccessibleParts.
 * Windows resolve to components through Component::fromAnyWindow, or through the dialog registry
 * that rememberDialogWindow fills. Actions are not run while the query is answered: doAction posts
 * accessibleActionMessage, and runAccessibleAction carries the action out later on the message
 * loop.
 */
#include "toolkit/core/Accessible.h"

#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/controls/Scrollbar.h"
#include "toolkit/core/Component.h"

#include <algorithm>
#include <unordered_map>

namespace tv {

using namespace platform;

namespace {

// The registry of dialog windows and their components, for windows that fromAnyWindow does not
// resolve. It is a function-local static, so it exists on first use. rememberDialogWindow adds
// entries and forgetDialogWindow removes them.
std::unordered_map<Hwnd, Component*>& dialogWindows() {
    static std::unordered_map<Hwnd, Component*> windows;
    return windows;
}

// Tries Component::fromAnyWindow first, then the dialog registry. Answers null for a window that
// no longer exists or that neither of them knows.
Component* componentOf(Hwnd window) {
    if (!isWindow(window))
        return nullptr;
    if (Component* c = Component::fromAnyWindow(window))
        return c;
    auto it = dialogWindows().find(window);
    return it == dialogWindows().end() ? nullptr : it->second;
}

// Roles that take a caption from the label before them when they have no name. Table counts as a
// field for naming, but in captionBefore it also ends the backward walk.
bool isFieldRole(AccessibleRole role) {
    return role == AccessibleRole::Text || role == AccessibleRole::PasswordText ||
           role == AccessibleRole::ComboBox || role == AccessibleRole::Calendar ||
           role == AccessibleRole::Table;
}

// Tests only the window's own WS_VISIBLE style bit.
bool ownWindowShown(Hwnd window) {
    return (getStyle(window) & WS_VISIBLE) != 0;
}

// The component's children whose windows exist and are shown, in reading order.
std::vector<Component*> shownChildren(Component& c) {
    std::vector<Component*> list;
    // getChildren answers false when the container keeps no list of its children.
    if (!c.getChildren(list)) {
        // Containers that do not list their children (a dialog box): their windows, in creation
        // order.
        list.clear();
        for (Hwnd child : platform::getChildren(c.getHandle())) {
            if (Component* k = componentOf(child))
                list.push_back(k);
        }
    }
    // Drops null entries, windows that no longer exist, windows whose own style is hidden, and
    // windows with an empty screen rectangle.
    std::erase_if(list, [](Component* k) {
        // A bar given no room (a frame without menus) is not there for anyone.
        return !k || !isWindow(k->getHandle()) || !ownWindowShown(k->getHandle()) ||
               getWindowRect(k->getHandle()).isEmpty();
    });
    // stable_sort keeps the earlier order for bars whose tops are equal.
    if (c.role() == WindowRole::Frame) {
        // The frame holds its bars apart from its content; they are read top to bottom.
        std::stable_sort(list.begin(), list.end(), [](Component* a, Component* b) {
            return getWindowRect(a->getHandle()).top < getWindowRect(b->getHandle()).top;
        });
    }
    return list;
}

bool describeWindow(Hwnd window, Component* c, AccessibleInfo& info);

// The caption a field takes from the label before it in its container.
std::wstring captionBefore(Component& field) {
    Component* container = field.parent;
    if (!container || !isWindow(container->getHandle()))
        return {};
    std::vector<Component*> siblings;
    if (!container->getChildren(siblings))
        return {};
    auto at = std::find(siblings.begin(), siblings.end(), &field);
    if (at == siblings.end())
        return {};
    // Over the fields of the same row (an address's second line) back to the row's caption.
    AccessibleInfo info;
    // Steps back over text, password and combo-box fields to the first sibling that is not such a
    // field. For [Label "Address:", Text, Text], the second Text skips the first Text and reaches
    // the label.
    while (at != siblings.begin()) {
        Component* before = *--at;
        info = {};
        // A sibling that cannot be described ends the search with no caption.
        if (!before || !describeWindow(before->getHandle(), before, info))
            return {};
        if (!isFieldRole(info.role) || info.role == AccessibleRole::Table)
            break;
    }
    // When the walk ran out on a field, or stopped on anything other than a label, there is no
    // caption.
    if (info.role != AccessibleRole::Label)
        return {};
    std::wstring name = info.name;
    // "User Name:" is read as "User Name".
    while (!name.empty() && (name.back() == L':' || name.back() == L' '))
        name.pop_back();
    return name;
}

// Window states come first. Then the component's describeAccessible sets the role and the rest,
// its explicit accessibleName and accessibleDescription override that result, and unnamed fields
// borrow the caption before them.
bool describeWindow(Hwnd window, Component* c, AccessibleInfo& info) {
    if (!isWindow(window))
        return false;
    info.bounds = getWindowRect(window);
    const std::uint32_t style = getStyle(window);
    if (isWindowEnabled(window))
        info.states |= accessibleState::Enabled;
    if (isWindowVisible(window))
        info.states |= accessibleState::Showing;
    if (style & WS_TABSTOP)
        info.states |= accessibleState::Focusable;
    // A focused window is also reported focusable, even without WS_TABSTOP.
    if (getFocus() == window)
        info.states |= accessibleState::Focused | accessibleState::Focusable;
    // Active is reported only for a top-level window that is the active window.
    if (!getParent(window) && getActiveWindow() == window)
        info.states |= accessibleState::Active;
    if (c) {
        c->describeAccessible(info);
        if (!c->accessibleName.empty())
            info.name = c->accessibleName;
        if (!c->accessibleDescription.empty())
            info.description = c->accessibleDescription;
        if (info.name.empty() && isFieldRole(info.role))
            info.name = captionBefore(*c);
    } else {
        // A window with no component is a Panel when it has a parent and a Window when it is
        // top-level, named by its window text.
        info.role = getParent(window) ? AccessibleRole::Panel : AccessibleRole::Window;
        info.name = getWindowText(window);
    }
    // A top-level window that is still unnamed falls back to its window text.
    if (!getParent(window) && info.name.empty())
        info.name = getWindowText(window);
    return true;
}

// The component's scroll bar while it is drawn (a bar not needed is not drawn and not there).
Scrollbar* drawnScrollbar(Component* c) {
    // Null when there is no component, no bar, an empty bar rectangle, or a total of 0.
    Scrollbar* bar = c ? c->accessibleScrollbar() : nullptr;
    return bar && !bar->bounds().isEmpty() && bar->total() > 0 ? bar : nullptr;
}

bool describeScrollbar(Hwnd window, const Scrollbar& bar, AccessibleInfo& info) {
    info.role = AccessibleRole::ScrollBar;
    info.states |=
        bar.orientation() == L"VERT" ? accessibleState::Vertical : accessibleState::Horizontal;
    if (isWindowEnabled(window))
        info.states |= accessibleState::Enabled;
    if (isWindowVisible(window))
        info.states |= accessibleState::Showing;
    // The bar's bounds are in client coordinates, so they are shifted by the client origin's
    // screen position.
    const Point origin = clientToScreen(window, Point{0, 0});
    info.bounds = bar.bounds().offset(origin.x, origin.y);
    return true;
}

// The bar's range: its thumb goes one unit past total - page, so a cut-off last row can be
// brought fully into view.
AccessibleValue scrollbarValue(const Scrollbar& bar) {
    AccessibleValue v;
    v.current = static_cast<double>(bar.position());
    // Example: total 100 and page 30 give a maximum of 71. The position is included so current
    // never exceeds maximum: a position of 75 makes the maximum 75. The minimum keeps
    // AccessibleValue's default.
    v.maximum = static_cast<double>(
        std::max<std::int64_t>({0, bar.total() - bar.page() + 1, bar.position()}));
    v.step = 1;
    return v;
}

class ToolkitAccessibility final : public AccessibilityProvider {
public:
    // Routes by part: 0 to the window, scrollbarPart to the drawn bar, anything else to the
    // component's parts.
    bool describe(const AccessibleRef& node, AccessibleInfo& info) override {
        Component* c = componentOf(node.window);
        if (node.part == 0)
            return describeWindow(node.window, c, info);
        if (node.part == scrollbarPart) {
            const Scrollbar* bar = drawnScrollbar(c);
            return bar && describeScrollbar(node.window, *bar, info);
        }
        AccessibleParts* parts = c ? c->accessibleParts() : nullptr;
        return parts && parts->describePart(node.part, info);
    }

    // Children are listed as the component's parts first, then its shown child windows, then its
    // scroll bar. The scroll bar node has no children.
    void children(const AccessibleRef& node, std::vector<AccessibleRef>& out) override {
        out.clear();
        Component* c = componentOf(node.window);
        if (!c || node.part == scrollbarPart)
            return;
        AccessibleParts* parts = c->accessibleParts();
        if (parts) {
            std::vector<std::uint64_t> list;
            parts->partChildren(node.part, list);
            for (std::uint64_t p : list)
                out.push_back({node.window, p});
        }
        // Under a nonzero part, child windows are listed only when the parts object says its parts
        // hold windows.
        if (node.part != 0 && !(parts && parts->partsHoldWindows()))
            return;
        // Child windows read under the component, or under the part that holds them.
        for (Component* k : shownChildren(*c)) {
            // Each child window is listed under exactly the node that partHolding names for it.
            // Without parts, that is part 0.
            if ((parts ? parts->partHolding(k->getHandle()) : 0) == node.part)
                out.push_back({k->getHandle(), 0});
        }
        // The scroll bar is listed last, and only under the window node.
        if (node.part == 0 && drawnScrollbar(c))
            out.push_back({node.window, scrollbarPart});
    }

    // Climbs from the scroll bar to its window, from a part to partParent, and from a window to
    // its parent window under the part that holds it.
    AccessibleRef parent(const AccessibleRef& node) override {
        if (!isWindow(node.window))
            return {};
        if (node.part == scrollbarPart)
            return {node.window, 0};
        if (node.part != 0) {
            Component* c = componentOf(node.window);
            AccessibleParts* parts = c ? c->accessibleParts() : nullptr;
            return {node.window, parts ? parts->partParent(node.part) : 0};
        }
        const Hwnd up = getParent(node.window);
        Component* holder = componentOf(up);
        AccessibleParts* parts = holder ? holder->accessibleParts() : nullptr;
        return {up, parts ? parts->partHolding(node.window) : 0};
    }

    bool doAction(const AccessibleRef& node, int index) override {
        AccessibleInfo info;
        // Rejects an index outside the actions that describe reports, and any node that is not
        // enabled.
        if (!describe(node, info) || index < 0 || index >= static_cast<int>(info.actions.size()))
            return false;
        if (!(info.states & accessibleState::Enabled))
            return false;
        // The action index goes in wParam and the part in lParam; runAccessibleAction unpacks them
        // the same way. Posting defers the action to the message loop.
        Message m = makeMessage(node.window, accessibleActionMessage, index,
                                static_cast<std::intptr_t>(node.part));
        return postMessage(m);
    }

    bool grabFocus(const AccessibleRef& node) override {
        if (!isWindow(node.window) || !isWindowVisible(node.window) ||
            !isWindowEnabled(node.window))
            return false;
        setFocus(node.window);
        // Success means the focus actually landed on the window, not merely that it was asked to.
        return getFocus() == node.window;
    }

    bool text(const AccessibleRef& node, AccessibleText& out) override {
        Component* c = componentOf(node.window);
        if (!c)
            return false;
        // A component's parts may supply text for any node, including part 0, before the edit and
        // label handling below.
        if (AccessibleParts* parts = c->accessibleParts(); parts && parts->partText(node.part, out))
            return true;
        if (node.part != 0)
            return false;
        if (getClassName(node.window) == kEditClassName) {
            std::wstring text = getWindowText(node.window);
            // A password field reports one bullet per character, so only the length is exposed.
            if (getStyle(node.window) & ES_PASSWORD)
                text.assign(text.size(), L'\u25CF'); // what the field shows, never the text
            int start = 0, end = 0;
            // The selection comes from the edit itself, and the caret is placed at its end.
            sendMessage(makeMessage(node.window, kEmGetSel, reinterpret_cast<std::intptr_t>(&start),
                                    reinterpret_cast<std::intptr_t>(&end)));
            out.text = std::move(text);
            out.selectionStart = start;
            out.selectionEnd = end;
            out.caret = end;
            return true;
        }
        AccessibleInfo info;
        // Any other window has text only when it describes itself as a label, and then its name is
        // the text.
        if (!describeWindow(node.window, c, info) || info.role != AccessibleRole::Label)
            return false;
        out.text = info.name;
        out.caret = 0;
        return true;
    }

    bool setText(const AccessibleRef& node, const std::wstring& text) override {
        // Only whole edit windows are written to, and never read-only or disabled ones.
        if (node.part != 0 || getClassName(node.window) != kEditClassName ||
            (getStyle(node.window) & ES_READONLY) || !isWindowEnabled(node.window))
            return false;
        // As typing over a selection of everything: the field hears about it as it would.
        sendMessage(makeMessage(node.window, kEmSetSel, 0, -1));
        sendMessage(
            makeMessage(node.window, kEmReplaceSel, 1, reinterpret_cast<std::intptr_t>(&text)));
        return true;
    }

    // Tables and row selection are offered only on the window node. Cell positions are offered
    // only on nonzero parts.
    bool table(const AccessibleRef& node, AccessibleTable& out) override {
        AccessibleParts* parts = partsOf(node);
        return node.part == 0 && parts && parts->table(out);
    }

    AccessibleRef cell(const AccessibleRef& table, std::int64_t row, int column) override {
        AccessibleParts* parts = partsOf(table);
        if (!parts || table.part != 0)
            return {};
        const std::uint64_t p = parts->cellPart(row, column);
        // cellPart answers 0 when there is no such cell, and that becomes an empty reference.
        return p ? AccessibleRef{table.window, p} : AccessibleRef{};
    }

    bool cellPosition(const AccessibleRef& cell, std::int64_t& row, int& column) override {
        AccessibleParts* parts = partsOf(cell);
        return parts && cell.part != 0 && parts->cellOf(cell.part, row, column);
    }

    bool selectRow(const AccessibleRef& table, std::int64_t row) override {
        AccessibleParts* parts = partsOf(table);
        return parts && table.part == 0 && parts->selectRow(row);
    }

    // Only the drawn scroll bar has a value.
    bool value(const AccessibleRef& node, AccessibleValue& out) override {
        const Scrollbar* bar =
            node.part == scrollbarPart ? drawnScrollbar(componentOf(node.window)) : nullptr;
        if (!bar)
            return false;
        out = scrollbarValue(*bar);
        return true;
    }

    bool setValue(const AccessibleRef& node, double wanted) override {
        Scrollbar* bar =
            node.part == scrollbarPart ? drawnScrollbar(componentOf(node.window)) : nullptr;
        // Refuses when the bar has no listener to move the view, or when the window is disabled.
        if (!bar || !bar->listener() || !isWindowEnabled(node.window))
            return false;
        // As a drag of the thumb to that place: the view moves and draws itself there.
        const AccessibleValue range = scrollbarValue(*bar);
        // The wanted value is clamped to scrollbarValue's range and truncated to int before
        // onScroll.
        const double clamped = std::clamp(wanted, range.minimum, range.maximum);
        bar->listener()->onScroll(static_cast<int>(clamped));
        return true;
    }

private:
    static AccessibleParts* partsOf(const AccessibleRef& node) {
        Component* c = componentOf(node.window);
        return c ? c->accessibleParts() : nullptr;
    }
};

// Builds space-separated words for the set bits. "disabled" and "hidden" appear when Enabled or
// Showing is absent. Focused|Enabled|Showing gives "focused"; no bits at all gives "disabled
// hidden".
std::wstring stateWords(unsigned s) {
    std::wstring out;
    auto add = [&](unsigned bit, const wchar_t* word, bool when) {
        if (((s & bit) != 0) == when) {
            out += out.empty() ? L"" : L" ";
            out += word;
        }
    };
    add(accessibleState::Focused, L"focused", true);
    add(accessibleState::Selected, L"selected", true);
    add(accessibleState::Checked, L"checked", true);
    add(accessibleState::Editable, L"editable", true);
    add(accessibleState::ReadOnly, L"read-only", true);
    add(accessibleState::MultiLine, L"multi-line", true);
    add(accessibleState::Modal, L"modal", true);
    add(accessibleState::Expanded, L"expanded", true);
    add(accessibleState::Vertical, L"vertical", true);
    add(accessibleState::Horizontal, L"horizontal", true);
    add(accessibleState::Enabled, L"disabled", false);
    add(accessibleState::Showing, L"hidden", false);
    return out;
}

// Writes one line per node as two spaces per depth, the role, the quoted name and the bracketed
// states, then recurses to maxDepth. A node that cannot be described is left out with its whole
// subtree.
void describeInto(const AccessibleRef& node, int depth, int maxDepth, std::wstring& out) {
    AccessibilityProvider* p = accessibilityProvider();
    AccessibleInfo info;
    if (!p || !p->describe(node, info))
        return;
    out.append(static_cast<std::size_t>(depth) * 2, L' ');
    out += roleName(info.role);
    out += L" \"" + info.name + L"\"";
    const std::wstring states = stateWords(info.states);
    if (!states.empty())
        out += L" [" + states + L"]";
    out += L"\n";
    if (depth >= maxDepth)
        return;
    std::vector<AccessibleRef> kids;
    p->children(node, kids);
    for (const AccessibleRef& k : kids)
        describeInto(k, depth + 1, maxDepth, out);
}

} // namespace

void installAccessibility() {
    // One static provider serves the whole program. It is set only when it is not already
    // installed, so repeated calls change nothing.
    static ToolkitAccessibility provider;
    if (accessibilityProvider() != &provider)
        setAccessibilityProvider(&provider);
}

// Sends a left press and release synchronously at a client point, so they go through the window's
// own pointer handling.
void pressAt(Hwnd window, Point client) {
    if (!isWindow(window))
        return;
    Message down = makeMessage(window, MessageId::LButtonDown);
    down.x = client.x;
    down.y = client.y;
    down.buttons = kButtonLeft;
    sendMessage(down);
    // Handling the press may destroy the window, so the release is sent only if the window still
    // exists.
    if (!isWindow(window))
        return;
    Message up = down;
    up.id = MessageId::LButtonUp;
    up.buttons = 0;
    sendMessage(up);
}

// Presses the centre of a drawn rectangle, and does nothing for one that was not drawn. For left
// 10, top 0, right 30, bottom 20 the press lands at (20, 10).
void pressPart(Hwnd window, const Rect& drawn) {
    if (!drawn.isEmpty())
        pressAt(window, Point{(drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2});
}

// Numbers the children of the window node 1..count, so a part is its index plus one and 0 stays
// the window. Other parts get no children.
void listParts(std::uint64_t part, std::size_t count, std::vector<std::uint64_t>& out) {
    if (part == 0)
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(i + 1);
}

// Leaves info untouched for an undrawn part or a hidden window. Otherwise the part is marked
// Showing, its rectangle grows by one at the right and bottom, and it is moved to screen
// coordinates.
void describeDrawnPart(Hwnd window, const Rect& drawn, AccessibleInfo& info) {
    if (drawn.isEmpty() || !isWindowVisible(window))
        return;
    info.states |= accessibleState::Showing;
    const Point origin = clientToScreen(window, Point{0, 0});
    info.bounds =
        Rect{drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1}.offset(origin.x, origin.y);
}

// The default action ignores the index and only acts on the window node, as a click at the client
// centre.
void Component::doAccessibleAction(std::uint64_t part, int index) {
    (void)index;
    if (part != 0 || !isWindow(getHandle()))
        return;
    // As a click in the middle: press and release go through the component's own handling.
    const Rect client = getClientRect(getHandle());
    pressAt(getHandle(), Point{client.width() / 2, client.height() / 2});
}

// Answers true for every accessibleActionMessage, even when its component is gone, and false for
// any other message.
bool runAccessibleAction(const Message& m) {
    if (m.id != accessibleActionMessage)
        return false;
    Component* c = componentOf(m.window);
    if (!c)
        return true;
    const auto part = static_cast<std::uint64_t>(m.lParam);
    const auto index = static_cast<int>(m.wParam);
    if (part == 0)
        c->doAccessibleAction(0, index);
    else if (AccessibleParts* parts = c->accessibleParts())
        parts->doPartAction(part, index);
    return true;
}

// Turns the window messages seen here into accessibility events.
void observeForAccessibility(const Message& m) {
    switch (m.id) {
    case MessageId::SetFocus:
        platform::notifyAccessible(AccessibleEventKind::Focus, {m.window, 0});
        break;
    case MessageId::SetText:
        platform::notifyAccessible(getClassName(m.window) == kEditClassName
                                       ? AccessibleEventKind::TextChanged
                                       : AccessibleEventKind::NameChanged,
                                   {m.window, 0});
        break;
    case MessageId::Show:
        // A top-level window showing or hiding is reported as opened or closed. A child doing so
        // changes its parent's content.
        if (!getParent(m.window))
            platform::notifyAccessible(m.shown ? AccessibleEventKind::WindowOpened
                                               : AccessibleEventKind::WindowClosed,
                                       {m.window, 0});
        else // a card or panel came or went: its container's children changed
            platform::notifyAccessible(AccessibleEventKind::ContentChanged,
                                       {getParent(m.window), 0});
        break;
    case MessageId::Destroy:
        // Only a top-level window that is visible when destroyed is reported closed.
        if (!getParent(m.window) && isWindowVisible(m.window))
            platform::notifyAccessible(AccessibleEventKind::WindowClosed, {m.window, 0});
        break;
    case MessageId::Command:
        // Typed text reaches the parent as an update of the edit; a combo box's choice likewise.
        if (m.control && m.notification == EN_UPDATE && getClassName(m.control) == kEditClassName)
            platform::notifyAccessible(AccessibleEventKind::TextChanged, {m.control, 0});
        break;
    default:
        break;
    }
}

// Installs the provider first, then registers the dialog and announces it as opened.
void rememberDialogWindow(Hwnd window, Component* dialog) {
    installAccessibility();
    dialogWindows()[window] = dialog;
    platform::notifyAccessible(AccessibleEventKind::WindowOpened, {window, 0});
}

// Announces a close only for a window that was registered, then drops every entry whose window no
// longer exists.
void forgetDialogWindow(Hwnd window) {
    if (dialogWindows().erase(window))
        platform::notifyAccessible(AccessibleEventKind::WindowClosed, {window, 0});
    std::erase_if(dialogWindows(), [](const auto& entry) { return !isWindow(entry.first); });
}

// Sends nothing unless accessibility is active.
void notifyAccessible(AccessibleEventKind kind, const Component& component, std::uint64_t part) {
    if (accessibilityActive())
        platform::notifyAccessible(kind, {component.getHandle(), part});
}

// Returns the indented text dump that describeInto builds from root.
std::wstring describeTree(const AccessibleRef& root, int maxDepth) {
    std::wstring out;
    describeInto(root, 0, maxDepth, out);
    return out;
}

// A depth-first search in reading order that returns the first node whose role and name both match
// exactly, or an empty reference. A node that cannot be described hides its subtree.
AccessibleRef findAccessible(const AccessibleRef& root, AccessibleRole role,
                             const std::wstring& name) {
    AccessibilityProvider* p = accessibilityProvider();
    if (!p)
        return {};
    AccessibleInfo info;
    if (!p->describe(root, info))
        return {};
    if (info.role == role && info.name == name)
        return root;
    std::vector<AccessibleRef> kids;
    p->children(root, kids);
    for (const AccessibleRef& k : kids) {
        if (AccessibleRef found = findAccessible(k, role, name))
            return found;
    }
    return {};
}

} // namespace tv
