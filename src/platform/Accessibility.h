#pragma once
// What assistive technology (screen readers, automation tools) is told about the windows.
//
// The layer draws every control itself, so it cannot know what a pixel means: a provider (the
// toolkit) answers questions about nodes, and a backend passes them on to the desktop's
// accessibility bus (gtk) or to tests (headless). A node is a window, or a part drawn inside one
// (a grid's cell, a report's line) named by a number the window's owner chooses; part 0 is the
// window itself. Nodes are never kept as objects here: every answer is worked out from the live
// windows when asked, so a destroyed window's node simply stops answering.
//
// Nothing runs while nobody listens: the backend switches `accessibilityActive` on when an
// assistive technology first asks for a window's contents (tests switch it on themselves), and
// until then notifications cost one flag test.

#include "platform/Geometry.h"
#include "platform/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::platform {

enum class AccessibleRole {
    None,
    Window,
    Dialog,
    Panel,
    PushButton,
    Label,
    Text,
    PasswordText,
    ComboBox,
    List,
    ListItem,
    Table,
    ColumnHeader,
    TableCell,
    Menu,
    MenuItem,
    MenuBar,
    ToolBar,
    StatusBar,
    PageTab,
    PageTabList,
    ScrollBar,
    Calendar,
    ToolTip,
    Document,
    Paragraph,
    TitleBar,
};

// A short lower-case name of a role ("push button"), for tests and diagnostics.
const wchar_t* roleName(AccessibleRole role);

namespace accessibleState {
constexpr unsigned Enabled = 1u << 0;
constexpr unsigned Focusable = 1u << 1;
constexpr unsigned Focused = 1u << 2;
constexpr unsigned Selectable = 1u << 3;
constexpr unsigned Selected = 1u << 4;
constexpr unsigned Checkable = 1u << 5;
constexpr unsigned Checked = 1u << 6;
constexpr unsigned Showing = 1u << 7; // shown (the window and its parents are visible)
constexpr unsigned Editable = 1u << 8;
constexpr unsigned ReadOnly = 1u << 9;
constexpr unsigned MultiLine = 1u << 10;
constexpr unsigned SingleLine = 1u << 11;
constexpr unsigned Modal = 1u << 12;
constexpr unsigned Active = 1u << 13;   // the active top-level window
constexpr unsigned Expanded = 1u << 14; // a combo box whose list is open
constexpr unsigned Vertical = 1u << 15; // a scroll bar's orientation
constexpr unsigned Horizontal = 1u << 16;
} // namespace accessibleState

// Names one node: a window, or (part != 0) something drawn inside it.
struct AccessibleRef {
    Hwnd window;
    std::uint64_t part = 0;

    explicit operator bool() const { return static_cast<bool>(window); }
    friend bool operator==(const AccessibleRef&, const AccessibleRef&) = default;
};

// The actions an assistive technology may ask a node to do.
inline constexpr const wchar_t* actionPress = L"press";
inline constexpr const wchar_t* actionActivate = L"activate";
inline constexpr const wchar_t* actionOpen = L"open";

struct AccessibleInfo {
    AccessibleRole role = AccessibleRole::None;
    std::wstring name;
    std::wstring description;
    unsigned states = 0;               // accessibleState bits
    Rect bounds;                       // screen coordinates
    std::vector<std::wstring> actions; // by index; see actionPress...
};

// A text node's contents. A password field gives its mask characters, never the text.
struct AccessibleText {
    std::wstring text;
    int caret = 0;          // character offset
    int selectionStart = 0; // equal to selectionEnd when nothing is selected
    int selectionEnd = 0;
};

// A node with a value in a range (a scroll bar's position).
struct AccessibleValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 1; // the smallest change; 0 when any value goes
};

// A table node: the whole list's size, not only the rows in view.
struct AccessibleTable {
    std::int64_t rows = 0;
    int columns = 0;
    std::vector<std::wstring> headers; // caption of each column
    std::int64_t focusedRow = -1;      // the selected row; -1 none
    int focusedColumn = -1;
};

// Answers the questions about nodes; the toolkit installs one for every window.
class AccessibilityProvider {
public:
    virtual ~AccessibilityProvider() = default;

    // False when the node no longer exists.
    virtual bool describe(const AccessibleRef& node, AccessibleInfo& info) = 0;
    // The node's children in reading order.
    virtual void children(const AccessibleRef& node, std::vector<AccessibleRef>& out) = 0;
    // Its parent; a top-level window's parent is none.
    virtual AccessibleRef parent(const AccessibleRef& node) = 0;
    // Asks for the action with this index of describe()'s list. The action runs later, from the
    // program's loop (an assistive technology must not wait while a dialog it opens runs).
    virtual bool doAction(const AccessibleRef& node, int index) = 0;
    virtual bool grabFocus(const AccessibleRef& node) = 0;
    // Text nodes (fields, labels, report lines).
    virtual bool text(const AccessibleRef& node, AccessibleText& out) = 0;
    // Replaces an editable field's text as typing would.
    virtual bool setText(const AccessibleRef& node, const std::wstring& text) = 0;
    // Table nodes.
    virtual bool table(const AccessibleRef& node, AccessibleTable& out) = 0;
    // The cell at an absolute row and a column, fetched when it is not among the rows in view;
    // none when it does not exist. A row of -1 names the column's header.
    virtual AccessibleRef cell(const AccessibleRef& table, std::int64_t row, int column) = 0;
    // Where a cell lies in its table; false for other nodes.
    virtual bool cellPosition(const AccessibleRef& cell, std::int64_t& row, int& column) = 0;
    // Selects a table's row as a click would.
    virtual bool selectRow(const AccessibleRef& table, std::int64_t row) = 0;
    // Nodes with a value (scroll bars); false for the others.
    virtual bool value(const AccessibleRef& node, AccessibleValue& out) {
        (void)node, (void)out;
        return false;
    }
    // Moves a value as the pointer would (clamped to the range); false when the node has none.
    virtual bool setValue(const AccessibleRef& node, double value) {
        (void)node, (void)value;
        return false;
    }
};

enum class AccessibleEventKind {
    Focus,            // the node got the keyboard focus
    NameChanged,      // its name (a caption, a title) changed
    TextChanged,      // a text node's text changed
    SelectionChanged, // a table's or list's selection (or current item) changed
    ContentChanged,   // the rows or items shown changed (a page step)
    ValueChanged,     // a value node's value changed (a scroll bar moved)
    WindowOpened,     // a top-level window or dialog was shown
    WindowClosed,     // it went away
};

const wchar_t* eventName(AccessibleEventKind kind);

struct AccessibleEvent {
    AccessibleEventKind kind = AccessibleEventKind::Focus;
    AccessibleRef node;
};

// Installs the provider (null: none). Not owned.
void setAccessibilityProvider(AccessibilityProvider* provider);
AccessibilityProvider* accessibilityProvider();

// Whether an assistive technology listens; notifications and tree work happen only then.
bool accessibilityActive();
void setAccessibilityActive(bool active);

// Tells the backend about an event when someone listens (nothing otherwise).
void notifyAccessible(AccessibleEventKind kind, const AccessibleRef& node);

// The top-level windows that are nodes of their own (visible ones), in creation order: the
// children of the application.
std::vector<Hwnd> accessibleTopLevels();

} // namespace tv::platform
