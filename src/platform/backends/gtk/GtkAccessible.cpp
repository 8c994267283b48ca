// The accessibility bridge: the layer's accessibility tree (platform/Accessibility.h) offered to
// the desktop's accessibility bus through ATK, which GTK's bridge carries to AT-SPI.
//
// Each native window is of our own GtkWindow type whose accessible answers the window's nodes as
// its children. Every node is an AtkObject made when an assistive technology first reaches it
// and kept (one reference, ours) while its window lives; all its answers are asked of the
// provider at the time they are asked, so nothing is copied ahead. Actions are posted to the
// program's loop: a press that opens a dialog must not keep the caller waiting while it runs.
#include "base/Text.h"
#include "platform/Accessibility.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tv::platform::gtkb {

namespace {

// What one accessible keeps besides its node: the texts ATK hands out as borrowed strings,
// and what was last told (children, text length) so that changes can be told as such.
struct Node {
    // The node this object answers for; its window value and part also form the object's key in
    // g_objects.
    AccessibleRef ref;
    // UTF-8 copy of the last name handed to ATK, which only borrows the pointer; each nodeName
    // call overwrites it, so an earlier pointer lasts only until the next ask.
    std::string name;
    // Borrowed-string slot for the description; tableColumnDescription writes into it too, so a
    // column description and the node's description replace each other.
    std::string description;
    // Rebuilt in full by each actionName call, so a name returned earlier stays valid only until
    // the next call.
    std::vector<std::string> actionNames;
    // The child list as last read from the provider; tellChildren compares a fresh read against it
    // to tell what came or went.
    std::vector<AccessibleRef> children;
    // Set once the children were read (by a count or a child lookup); until then tellChildren
    // stays silent, so nobody is told about nodes no one has looked into.
    bool childrenTold = false;
    // Text length at the last readText, so a TextChanged event can report the old text as deleted.
    int textLength = 0;
};

// Set when an action was accepted and posted; takeAccessibleWake reads and clears it so the loop
// looks at its queue.
bool g_wake = false;
// The native window made for each surface by newHostWindow; its destroy handler removes the entry
// again.
std::map<SurfaceId, GtkWidget*> g_hosts;
// Every accessible made so far, keyed by (window value, part), holding our one reference; sweep
// drops entries whose window is no longer valid.
std::map<std::pair<std::uint32_t, std::uint64_t>, AtkObject*> g_objects;
// The object last told as focused, so its FOCUSED state can be cleared when the focus moves on;
// sweep resets it when that object is let go.
AtkObject* g_focused = nullptr;

// May answer null; every caller checks before asking anything.
AccessibilityProvider* provider() {
    return accessibilityProvider();
}

// Linear search of the top-levels for the one whose surface matches; the null handle when none
// does.
Hwnd windowOfSurface(SurfaceId id) {
    for (Hwnd top : enumTopLevelWindows())
        if (surfaceOf(top) == id)
            return top;
    return {};
}

// The accessible of the native window hosting a top-level; null when no host is registered for its
// surface.
AtkObject* hostAccessible(Hwnd top) {
    auto it = g_hosts.find(surfaceOf(top));
    return it == g_hosts.end() ? nullptr : gtk_widget_get_accessible(it->second);
}

// Maps the layer's role to ATK's; the text role also depends on the states, and the fallback after
// the switch covers values outside the listed enumerators.
AtkRole atkRole(AccessibleRole role, unsigned states) {
    switch (role) {
    case AccessibleRole::None:
        return ATK_ROLE_UNKNOWN;
    case AccessibleRole::Window:
        return ATK_ROLE_FRAME;
    case AccessibleRole::Dialog:
        return ATK_ROLE_DIALOG;
    case AccessibleRole::Panel:
        return ATK_ROLE_PANEL;
    case AccessibleRole::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Label:
        return ATK_ROLE_LABEL;
    case AccessibleRole::Text:
        // A multi-line text is ATK_ROLE_TEXT, a single-line one ATK_ROLE_ENTRY.
        return (states & accessibleState::MultiLine) ? ATK_ROLE_TEXT : ATK_ROLE_ENTRY;
    case AccessibleRole::PasswordText:
        return ATK_ROLE_PASSWORD_TEXT;
    case AccessibleRole::ComboBox:
        return ATK_ROLE_COMBO_BOX;
    case AccessibleRole::List:
        return ATK_ROLE_LIST;
    case AccessibleRole::ListItem:
        return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::Table:
        return ATK_ROLE_TABLE;
    case AccessibleRole::ColumnHeader:
        return ATK_ROLE_TABLE_COLUMN_HEADER;
    case AccessibleRole::TableCell:
        return ATK_ROLE_TABLE_CELL;
    case AccessibleRole::Menu:
        return ATK_ROLE_MENU;
    case AccessibleRole::MenuItem:
        return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::MenuBar:
        return ATK_ROLE_MENU_BAR;
    case AccessibleRole::ToolBar:
        return ATK_ROLE_TOOL_BAR;
    case AccessibleRole::StatusBar:
        return ATK_ROLE_STATUSBAR;
    case AccessibleRole::PageTab:
        return ATK_ROLE_PAGE_TAB;
    case AccessibleRole::PageTabList:
        return ATK_ROLE_PAGE_TAB_LIST;
    case AccessibleRole::ScrollBar:
        return ATK_ROLE_SCROLL_BAR;
    case AccessibleRole::Calendar:
        return ATK_ROLE_CALENDAR;
    case AccessibleRole::ToolTip:
        return ATK_ROLE_TOOL_TIP;
    case AccessibleRole::Document:
        return ATK_ROLE_DOCUMENT_TEXT;
    case AccessibleRole::Paragraph:
        return ATK_ROLE_PARAGRAPH;
    case AccessibleRole::TitleBar:
        // A title bar has no ATK role of its own here and is offered as a panel.
        return ATK_ROLE_PANEL;
    }
    return ATK_ROLE_UNKNOWN;
}

// Adds the ATK states for the layer's state bits: most bits map one to one through the table,
// while Enabled and Showing each add two ATK states.
void addStates(AtkStateSet* set, unsigned s) {
    const std::pair<unsigned, AtkStateType> map[] = {
        {accessibleState::Focusable, ATK_STATE_FOCUSABLE},
        {accessibleState::Focused, ATK_STATE_FOCUSED},
        {accessibleState::Selectable, ATK_STATE_SELECTABLE},
        {accessibleState::Selected, ATK_STATE_SELECTED},
        {accessibleState::Checkable, ATK_STATE_CHECKABLE},
        {accessibleState::Checked, ATK_STATE_CHECKED},
        {accessibleState::Editable, ATK_STATE_EDITABLE},
        {accessibleState::ReadOnly, ATK_STATE_READ_ONLY},
        {accessibleState::MultiLine, ATK_STATE_MULTI_LINE},
        {accessibleState::SingleLine, ATK_STATE_SINGLE_LINE},
        {accessibleState::Modal, ATK_STATE_MODAL},
        {accessibleState::Active, ATK_STATE_ACTIVE},
        {accessibleState::Expanded, ATK_STATE_EXPANDED},
        {accessibleState::Vertical, ATK_STATE_VERTICAL},
        {accessibleState::Horizontal, ATK_STATE_HORIZONTAL},
    };
    for (const auto& [bit, state] : map)
        if (s & bit)
            atk_state_set_add_state(set, state);
    // ATK tells enabled and sensitive apart; both follow the one Enabled bit.
    if (s & accessibleState::Enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // Showing likewise sets both VISIBLE and SHOWING.
    if (s & accessibleState::Showing) {
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
}

// Declared here because the callbacks below use it before the GObject types it creates are
// defined.
AtkObject* objectFor(const AccessibleRef& ref);

} // namespace

} // namespace tv::platform::gtkb

// ---- The GObject types (plain C names, as GObject wants them) ------------------------------

using tv::platform::AccessibleInfo;
using tv::platform::AccessibleRef;
using tv::platform::AccessibleText;
using tv::platform::AccessibleValue;

// Instance of every node object; node is allocated in tv_accessible_init and deleted in finalize,
// so it is null only after finalisation.
struct TvAccessible {
    AtkObject parent;
    tv::platform::gtkb::Node* node;
};
struct TvAccessibleClass {
    AtkObjectClass parent_class;
};
// The text, table and value types add no fields; they exist to carry their extra interfaces,
// chosen by objectFor from the node's role.
struct TvAccessibleText {
    TvAccessible parent;
};
struct TvAccessibleTextClass {
    TvAccessibleClass parent_class;
};
struct TvAccessibleTable {
    TvAccessible parent;
};
struct TvAccessibleTableClass {
    TvAccessibleClass parent_class;
};
struct TvAccessibleValue {
    TvAccessible parent;
};
struct TvAccessibleValueClass {
    TvAccessibleClass parent_class;
};
// Replaces the children, name and role of GTK's own window accessible so that a host window
// answers the program's nodes.
struct TvWindowAccessible {
    GtkWindowAccessible parent;
};
struct TvWindowAccessibleClass {
    GtkWindowAccessibleClass parent_class;
};
// Exists only so its class can set TvWindowAccessible as the accessible type of every host window.
struct TvHostWindow {
    GtkWindow parent;
};
struct TvHostWindowClass {
    GtkWindowClass parent_class;
};

namespace {

using namespace tv::platform;
using namespace tv::platform::gtkb;

// Forward declarations needed because the type definitions below name these interface initialisers
// before they are defined.
void componentInit(AtkComponentIface* iface);
void actionInit(AtkActionIface* iface);
void textInit(AtkTextIface* iface);
void editableTextInit(AtkEditableTextIface* iface);
void tableInit(AtkTableIface* iface);
void selectionInit(AtkSelectionIface* iface);
void valueInit(AtkValueIface* iface);

} // namespace

// The base type implements Component and Action; text, table and value types derive from it and
// add their interfaces, so every node can be focused, measured and acted on.
G_DEFINE_TYPE_WITH_CODE(TvAccessible, tv_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, componentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, actionInit))
G_DEFINE_TYPE_WITH_CODE(TvAccessibleText, tv_accessible_text, tv_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, textInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, editableTextInit))
G_DEFINE_TYPE_WITH_CODE(TvAccessibleTable, tv_accessible_table, tv_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, tableInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, selectionInit))
G_DEFINE_TYPE_WITH_CODE(TvAccessibleValue, tv_accessible_value, tv_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, valueInit))
G_DEFINE_TYPE(TvWindowAccessible, tv_window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)
G_DEFINE_TYPE(TvHostWindow, tv_host_window, GTK_TYPE_WINDOW)

namespace {

// Works for every derived type since each begins with TvAccessible.
Node* nodeOf(gpointer object) {
    return reinterpret_cast<TvAccessible*>(object)->node;
}

// Puts one question to the provider about the object's node (the node's reference goes first,
// then `args`); false when there is no node or no provider to ask.
template <class Question, class... Args>
bool ask(gpointer object, Question question, Args&&... args) {
    // Any missing piece answers false, so callers can treat "no node", "no provider" and "refused"
    // alike.
    Node* n = nodeOf(object);
    return n && provider() && (provider()->*question)(n->ref, std::forward<Args>(args)...);
}

// Describes the node now; nothing described earlier is reused.
bool describe(Node* n, AccessibleInfo& info) {
    return n && provider() && provider()->describe(n->ref, info);
}

// ATK does not free the strings it is given: the node keeps the UTF-8 copy in `slot`.
const gchar* keptUtf8(std::string& slot, const std::wstring& text) {
    // The returned pointer stays valid until the same slot is written again or the node is freed.
    slot = tv::toUtf8(text);
    return slot.c_str();
}

// ---- AtkObject ----

// One of the described texts (`field`), or null when the node cannot be described.
const gchar* describedText(AtkObject* object, std::wstring AccessibleInfo::*field,
                           std::string Node::*slot) {
    // Both the name and the description go through here, differing only in which field is read and
    // which slot keeps the copy.
    Node* n = nodeOf(object);
    AccessibleInfo info;
    return describe(n, info) ? keptUtf8(n->*slot, info.*field) : nullptr;
}

const gchar* nodeName(AtkObject* object) {
    return describedText(object, &AccessibleInfo::name, &Node::name);
}

const gchar* nodeDescription(AtkObject* object) {
    return describedText(object, &AccessibleInfo::description, &Node::description);
}

AtkRole nodeRole(AtkObject* object) {
    AccessibleInfo info;
    return describe(nodeOf(object), info) ? atkRole(info.role, info.states) : ATK_ROLE_UNKNOWN;
}

// Asks the provider for the parent each time; an object's parent is never stored.
AtkObject* nodeParent(AtkObject* object) {
    Node* n = nodeOf(object);
    if (!n || !provider())
        return nullptr;
    const AccessibleRef up = provider()->parent(n->ref);
    if (!up)
        return nullptr;
    // A top-level's own node is not an object of ours: its parent is answered with the host
    // window's accessible, which joins our tree to GTK's window accessible.
    if (up.part == 0 && !getParent(up.window))
        return hostAccessible(up.window);
    // Borrowed pointer owned by g_objects, as get_parent hands out no reference.
    return objectFor(up);
}

// Clears first, so with no provider the list becomes empty, and marks the children as told either
// way.
void refreshChildren(Node* n) {
    n->children.clear();
    if (provider())
        provider()->children(n->ref, n->children);
    n->childrenTold = true;
}

// Re-reads the children on every count so the number is current.
gint nodeChildCount(AtkObject* object) {
    Node* n = nodeOf(object);
    if (!n)
        return 0;
    refreshChildren(n);
    return static_cast<gint>(n->children.size());
}

// Re-reads only when the children were never read or the index lies past the cached list, so
// indexes refer to the list of the last count.
AtkObject* nodeChild(AtkObject* object, gint index) {
    Node* n = nodeOf(object);
    if (!n || index < 0)
        return nullptr;
    if (!n->childrenTold || index >= static_cast<gint>(n->children.size()))
        refreshChildren(n);
    if (index >= static_cast<gint>(n->children.size()))
        return nullptr;
    AtkObject* child = objectFor(n->children[static_cast<std::size_t>(index)]);
    // ref_child hands out a new reference; the cached one in g_objects stays ours.
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Finds the position among the parent's current children; -1 when there is no parent or the node
// is no longer among them.
gint nodeIndex(AtkObject* object) {
    Node* n = nodeOf(object);
    if (!n || !provider())
        return -1;
    const AccessibleRef up = provider()->parent(n->ref);
    if (!up)
        return -1;
    std::vector<AccessibleRef> siblings;
    provider()->children(up, siblings);
    const auto at = std::find(siblings.begin(), siblings.end(), n->ref);
    return at == siblings.end() ? -1 : static_cast<gint>(at - siblings.begin());
}

// A node that cannot be described (window gone, no provider) reports only DEFUNCT; the caller owns
// the returned set.
AtkStateSet* nodeStates(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    AccessibleInfo info;
    if (!describe(nodeOf(object), info)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    addStates(set, info.states);
    return set;
}

// ---- AtkComponent ----

void componentExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                      AtkCoordType coords) {
    // Bounds are taken from the description; when it fails the rectangle stays empty.
    Node* n = nodeOf(component);
    AccessibleInfo info;
    Rect r;
    if (describe(n, info))
        r = info.bounds;
    // For window-relative coordinates the top-level's screen position is subtracted: bounds left
    // 120 with the top-level at 100 give 20.
    if (coords == ATK_XY_WINDOW && n) {
        const Rect top = getWindowRect(getTopLevel(n->ref.window));
        r = r.offset(-top.left, -top.top);
    }
    if (x)
        *x = r.left;
    if (y)
        *y = r.top;
    if (width)
        *width = r.width();
    if (height)
        *height = r.height();
}

// Focusing is the provider's to do; the answer is whether it accepted.
gboolean componentGrabFocus(AtkComponent* component) {
    return ask(component, &AccessibilityProvider::grabFocus);
}

void componentInit(AtkComponentIface* iface) {
    iface->get_extents = componentExtents;
    iface->grab_focus = componentGrabFocus;
}

// ---- AtkAction ----

gint actionCount(AtkAction* action) {
    // The count follows the current description, so it changes as the node's actions do.
    AccessibleInfo info;
    return describe(nodeOf(action), info) ? static_cast<gint>(info.actions.size()) : 0;
}

// Range checked before rebuilding, so a bad index leaves earlier names untouched.
const gchar* actionName(AtkAction* action, gint index) {
    Node* n = nodeOf(action);
    AccessibleInfo info;
    if (!describe(n, info) || index < 0 || index >= static_cast<gint>(info.actions.size()))
        return nullptr;
    n->actionNames.clear();
    for (const std::wstring& a : info.actions)
        n->actionNames.push_back(tv::toUtf8(a));
    return n->actionNames[static_cast<std::size_t>(index)].c_str();
}

// The provider is asked to run the action; per the overview above it is posted, so TRUE means
// accepted, not done.
gboolean actionDo(AtkAction* action, gint index) {
    if (!ask(action, &AccessibilityProvider::doAction, index))
        return FALSE;
    g_wake = true; // the loop looks at its queue and runs the posted action
    return TRUE;
}

void actionInit(AtkActionIface* iface) {
    iface->get_n_actions = actionCount;
    iface->get_name = actionName;
    iface->do_action = actionDo;
}

// ---- AtkText and AtkEditableText ----

bool readText(AtkText* text, AccessibleText& out) {
    // Records the length on each successful read so the next TextChanged can report what was
    // there.
    Node* n = nodeOf(text);
    if (!n || !provider() || !provider()->text(n->ref, out))
        return false;
    n->textLength = static_cast<int>(out.text.size());
    return true;
}

// Characters from `start` to `end` (-1: the end) as UTF-8 for ATK to free.
gchar* slice(const std::wstring& text, gint start, gint end) {
    // Offsets are in wchar_t units. Example: "hello", start 1, end -1: end becomes 5, start stays
    // 1, answer "ello"; a start beyond the end is clamped to it and yields "".
    const auto size = static_cast<gint>(text.size());
    if (end < 0 || end > size)
        end = size;
    start = std::clamp<gint>(start, 0, end);
    return g_strdup(tv::toUtf8(text.substr(static_cast<std::size_t>(start),
                                           static_cast<std::size_t>(end - start)))
                        .c_str());
}

// Answers an empty string, not null, when the text cannot be read; ATK frees either.
gchar* textGet(AtkText* text, gint start, gint end) {
    AccessibleText t;
    return readText(text, t) ? slice(t.text, start, end) : g_strdup("");
}

gint textCount(AtkText* text) {
    AccessibleText t;
    return readText(text, t) ? static_cast<gint>(t.text.size()) : 0;
}

// Caret 0 when the text cannot be read.
gint textCaret(AtkText* text) {
    AccessibleText t;
    return readText(text, t) ? t.caret : 0;
}

// Answers the single wchar_t unit at the offset as the character; 0 out of range.
gunichar textCharacter(AtkText* text, gint offset) {
    AccessibleText t;
    if (!readText(text, t) || offset < 0 || offset >= static_cast<gint>(t.text.size()))
        return 0;
    return static_cast<gunichar>(t.text[static_cast<std::size_t>(offset)]);
}

// Only space, tab and newline separate words; punctuation belongs to the word it touches.
bool isWordCharacter(wchar_t c) {
    return c != L' ' && c != L'\t' && c != L'\n';
}

gchar* textStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                    gint* end) {
    AccessibleText t;
    *start = *end = 0;
    if (!readText(text, t))
        return g_strdup("");
    const auto size = static_cast<gint>(t.text.size());
    // An offset past the end is clamped to the end, where the ranges below may come out empty.
    offset = std::clamp<gint>(offset, 0, size);
    gint from = offset;
    gint to = offset;
    switch (granularity) {
    // One unit from the offset; at the end of the text the range is empty.
    case ATK_TEXT_GRANULARITY_CHAR:
        to = std::min(size, offset + 1);
        break;
    // Extends both ways over word characters. Example: "ab cd" at offset 2 (the space): from walks
    // back to 0, to stays 2, answer "ab"; at offset 4 it is 3..5, "cd".
    case ATK_TEXT_GRANULARITY_WORD:
        while (from > 0 && isWordCharacter(t.text[static_cast<std::size_t>(from - 1)]))
            --from;
        while (to < size && isWordCharacter(t.text[static_cast<std::size_t>(to)]))
            ++to;
        break;
    // Sentence, line and paragraph are all the line around the offset, with its newline. Example:
    // "one\ntwo" at offset 1 gives 0..4 "one\n"; at offset 5 it gives 4..7 "two". Any other
    // granularity leaves an empty range at the offset.
    case ATK_TEXT_GRANULARITY_SENTENCE:
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
        while (from > 0 && t.text[static_cast<std::size_t>(from - 1)] != L'\n')
            --from;
        while (to < size && t.text[static_cast<std::size_t>(to)] != L'\n')
            ++to;
        if (to < size)
            ++to;
        break;
    }
    *start = from;
    *end = to;
    return slice(t.text, from, to);
}

// At most one selection, and only when it is not empty.
gint textSelections(AtkText* text) {
    AccessibleText t;
    return readText(text, t) && t.selectionEnd > t.selectionStart ? 1 : 0;
}

// Only index 0 exists; any other index, or an empty selection, answers null with 0..0.
gchar* textSelection(AtkText* text, gint index, gint* start, gint* end) {
    AccessibleText t;
    *start = *end = 0;
    if (index != 0 || !readText(text, t) || t.selectionEnd <= t.selectionStart)
        return nullptr;
    *start = t.selectionStart;
    *end = t.selectionEnd;
    return slice(t.text, t.selectionStart, t.selectionEnd);
}

void textInit(AtkTextIface* iface) {
    iface->get_text = textGet;
    iface->get_character_count = textCount;
    iface->get_caret_offset = textCaret;
    iface->get_character_at_offset = textCharacter;
    iface->get_string_at_offset = textStringAt;
    iface->get_n_selections = textSelections;
    iface->get_selection = textSelection;
}

// Every edit replaces the whole text through setText; insert and delete rebuild the string first.
bool replaceText(AtkEditableText* text, const std::wstring& value) {
    return ask(text, &AccessibilityProvider::setText, value);
}

// A null value counts as empty and clears the text.
void editableSetContents(AtkEditableText* text, const gchar* value) {
    replaceText(text, tv::fromUtf8(value ? value : ""));
}

// Reads the current text, inserts and writes it all back. length is in UTF-8 bytes (-1 for up to
// the terminator) while position is in wchar_t units. Example: "abc", position 1, "XY" gives
// "aXYbc" and position 3.
void editableInsert(AtkEditableText* text, const gchar* value, gint length, gint* position) {
    AccessibleText t;
    if (!value || !ask(text, &AccessibilityProvider::text, t))
        return;
    const std::wstring added =
        tv::fromUtf8(length < 0 ? std::string(value) : std::string(value, length));
    const auto at = static_cast<std::size_t>(
        std::clamp<gint>(position ? *position : 0, 0, static_cast<gint>(t.text.size())));
    t.text.insert(at, added);
    // The caller's position moves past the insertion only when the write was accepted.
    if (replaceText(text, t.text) && position)
        *position = static_cast<gint>(at + added.size());
}

// Clamped like slice: an end of -1 or past the text means the end, and a start past the end
// deletes nothing.
void editableDelete(AtkEditableText* text, gint start, gint end) {
    AccessibleText t;
    if (!ask(text, &AccessibilityProvider::text, t))
        return;
    const auto size = static_cast<gint>(t.text.size());
    if (end < 0 || end > size)
        end = size;
    start = std::clamp<gint>(start, 0, end);
    t.text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    replaceText(text, t.text);
}

void editableTextInit(AtkEditableTextIface* iface) {
    iface->set_text_contents = editableSetContents;
    iface->insert_text = editableInsert;
    iface->delete_text = editableDelete;
}

// ---- AtkTable and AtkSelection ----

bool readTable(gpointer object, AccessibleTable& out) {
    return ask(object, &AccessibilityProvider::table, out);
}

// Row -1 asks for a column header. The object is borrowed from g_objects; callers that hand it out
// add a reference.
AtkObject* tableCell(gpointer object, std::int64_t row, int column) {
    Node* n = nodeOf(object);
    if (!n || !provider())
        return nullptr;
    const AccessibleRef cell = provider()->cell(n->ref, row, column);
    return cell ? objectFor(cell) : nullptr;
}

// The provider counts rows in 64 bits; ATK gets at most G_MAXINT.
gint tableRows(AtkTable* table) {
    AccessibleTable t;
    return readTable(table, t) ? static_cast<gint>(std::min<std::int64_t>(t.rows, G_MAXINT)) : 0;
}

gint tableColumns(AtkTable* table) {
    AccessibleTable t;
    return readTable(table, t) ? t.columns : 0;
}

AtkObject* tableRefAt(AtkTable* table, gint row, gint column) {
    AtkObject* cell = tableCell(table, row, column);
    return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
}

// Row-major index: with 4 columns, row 2 column 1 is 2*4+1 = 9.
gint tableIndexAt(AtkTable* table, gint row, gint column) {
    AccessibleTable t;
    return readTable(table, t) ? row * t.columns + column : -1;
}

// Inverse of tableIndexAt: 9 / 4 gives row 2; -1 when the table has no columns.
gint tableRowAt(AtkTable* table, gint index) {
    AccessibleTable t;
    return readTable(table, t) && t.columns > 0 ? index / t.columns : -1;
}

// 9 % 4 gives column 1; -1 when there are no columns.
gint tableColumnAt(AtkTable* table, gint index) {
    AccessibleTable t;
    return readTable(table, t) && t.columns > 0 ? index % t.columns : -1;
}

AtkObject* tableColumnHeader(AtkTable* table, gint column) {
    return tableCell(table, -1, column);
}

// Out-of-range columns answer null; the header text is kept in the node's description slot.
const gchar* tableColumnDescription(AtkTable* table, gint column) {
    AccessibleTable t;
    if (!readTable(table, t) || column < 0 || column >= t.columns)
        return nullptr;
    return keptUtf8(nodeOf(table)->description, t.headers[static_cast<std::size_t>(column)]);
}

// Only the focused row counts as selected: the table offers a single selection.
gboolean tableRowSelected(AtkTable* table, gint row) {
    AccessibleTable t;
    return readTable(table, t) && t.focusedRow == row;
}

// Selection is by row, so the column plays no part.
gboolean tableCellSelected(AtkTable* table, gint row, gint column) {
    (void)column;
    return tableRowSelected(table, row);
}

// At most one row; the array is allocated with g_new for the caller to free.
gint tableSelectedRows(AtkTable* table, gint** selected) {
    AccessibleTable t;
    if (!readTable(table, t) || t.focusedRow < 0) {
        if (selected)
            *selected = nullptr;
        return 0;
    }
    if (selected) {
        *selected = g_new(gint, 1);
        (*selected)[0] = static_cast<gint>(t.focusedRow);
    }
    return 1;
}

// Selecting a row is the provider's to do; the answer is whether it accepted.
gboolean tableSelectRow(AtkTable* table, gint row) {
    return ask(table, &AccessibilityProvider::selectRow, row);
}

void tableInit(AtkTableIface* iface) {
    iface->ref_at = tableRefAt;
    iface->get_index_at = tableIndexAt;
    iface->get_row_at_index = tableRowAt;
    iface->get_column_at_index = tableColumnAt;
    iface->get_n_rows = tableRows;
    iface->get_n_columns = tableColumns;
    iface->get_column_header = tableColumnHeader;
    iface->get_column_description = tableColumnDescription;
    iface->is_row_selected = tableRowSelected;
    iface->is_selected = tableCellSelected;
    iface->get_selected_rows = tableSelectedRows;
    iface->add_row_selection = tableSelectRow;
}

gint selectionCount(AtkSelection* selection) {
    AccessibleTable t;
    return readTable(selection, t) && t.focusedRow >= 0 ? 1 : 0;
}

// Only index 0 exists; it is the cell at the focused row and column, column 0 when no column is
// focused.
AtkObject* selectionRef(AtkSelection* selection, gint index) {
    AccessibleTable t;
    if (index != 0 || !readTable(selection, t) || t.focusedRow < 0)
        return nullptr;
    AtkObject* cell = tableCell(selection, t.focusedRow, std::max(0, t.focusedColumn));
    return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
}

// The child at `index` among the table's children: its row, when it is a cell.
bool childRow(AtkSelection* selection, gint index, std::int64_t& row) {
    Node* n = nodeOf(selection);
    if (!n || !provider() || index < 0)
        return false;
    refreshChildren(n);
    if (index >= static_cast<gint>(n->children.size()))
        return false;
    int column = 0;
    return provider()->cellPosition(n->children[static_cast<std::size_t>(index)], row, column) &&
           row >= 0;
}

gboolean selectionIsSelected(AtkSelection* selection, gint index) {
    std::int64_t row = 0;
    AccessibleTable t;
    return childRow(selection, index, row) && readTable(selection, t) && t.focusedRow == row;
}

// childRow succeeding implies a node and a provider, so neither is checked again.
gboolean selectionAdd(AtkSelection* selection, gint index) {
    std::int64_t row = 0;
    Node* n = nodeOf(selection);
    return childRow(selection, index, row) && provider()->selectRow(n->ref, row);
}

void selectionInit(AtkSelectionIface* iface) {
    iface->get_selection_count = selectionCount;
    iface->ref_selection = selectionRef;
    iface->is_child_selected = selectionIsSelected;
    iface->add_selection = selectionAdd;
}

// ---- AtkValue ----

bool readValue(gpointer object, AccessibleValue& out) {
    return ask(object, &AccessibilityProvider::value, out);
}

// The value stays at AccessibleValue's default when it cannot be read, and no text is ever given.
void valueAndText(AtkValue* object, gdouble* value, gchar** text) {
    AccessibleValue v;
    readValue(object, v);
    if (value)
        *value = v.current;
    if (text)
        *text = nullptr;
}

// The caller owns the new range; null when the value cannot be read.
AtkRange* valueRange(AtkValue* object) {
    AccessibleValue v;
    return readValue(object, v) ? atk_range_new(v.minimum, v.maximum, nullptr) : nullptr;
}

gdouble valueIncrement(AtkValue* object) {
    AccessibleValue v;
    return readValue(object, v) ? v.step : 0;
}

void valueSet(AtkValue* object, const gdouble value) {
    ask(object, &AccessibilityProvider::setValue, value);
}

void valueInit(AtkValueIface* iface) {
    iface->get_value_and_text = valueAndText;
    iface->get_range = valueRange;
    iface->get_increment = valueIncrement;
    iface->set_value = valueSet;
}

// ---- The window's accessible ----

Hwnd windowOfAccessible(AtkObject* object) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
    if (!widget)
        return {};
    return windowOfSurface(static_cast<SurfaceId>(
        GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "tv-surface"))));
}

// Marks accessibility active before anything can fail, so even a failed walk turns the tree and
// its events on.
gint windowChildCount(AtkObject* object) {
    // Someone walks the program's windows: from now on the tree is kept up and events told.
    setAccessibilityActive(true);
    const Hwnd top = windowOfAccessible(object);
    if (!top || !provider())
        return 0;
    std::vector<AccessibleRef> list;
    // The top-level's own node (part 0) holds the window's content.
    provider()->children({top, 0}, list);
    return static_cast<gint>(list.size());
}

// Unlike nodeChild, the list is read fresh on every call.
AtkObject* windowChild(AtkObject* object, gint index) {
    setAccessibilityActive(true);
    const Hwnd top = windowOfAccessible(object);
    if (!top || !provider() || index < 0)
        return nullptr;
    std::vector<AccessibleRef> list;
    provider()->children({top, 0}, list);
    if (index >= static_cast<gint>(list.size()))
        return nullptr;
    AtkObject* child = objectFor(list[static_cast<std::size_t>(index)]);
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// The window's own name and role where the toolkit says more than the host's title (a message
// balloon, a dialog).
const gchar* windowName(AtkObject* object) {
    const Hwnd top = windowOfAccessible(object);
    AccessibleInfo info;
    if (top && provider() && provider()->describe({top, 0}, info) && !info.name.empty()) {
        static std::string kept;
        kept = tv::toUtf8(info.name);
        return kept.c_str();
    }
    return ATK_OBJECT_CLASS(tv_window_accessible_parent_class)->get_name(object);
}

// Other roles keep GTK's window role.
AtkRole windowRole(AtkObject* object) {
    const Hwnd top = windowOfAccessible(object);
    AccessibleInfo info;
    if (top && provider() && provider()->describe({top, 0}, info)) {
        // A popup that is one control (an open menu, a drop-down calendar) is that control.
        if (info.role == AccessibleRole::ToolTip || info.role == AccessibleRole::Dialog ||
            info.role == AccessibleRole::Menu || info.role == AccessibleRole::Calendar)
            return atkRole(info.role, info.states);
    }
    return ATK_OBJECT_CLASS(tv_window_accessible_parent_class)->get_role(object);
}

} // namespace

// Each accessible owns exactly one Node for its lifetime.
static void tv_accessible_init(TvAccessible* self) {
    self->node = new Node();
}

// The node is deleted and the pointer cleared before chaining up, so nodeOf answers null from then
// on.
static void tv_accessible_finalize(GObject* object) {
    delete nodeOf(object);
    reinterpret_cast<TvAccessible*>(object)->node = nullptr;
    G_OBJECT_CLASS(tv_accessible_parent_class)->finalize(object);
}

static void tv_accessible_class_init(TvAccessibleClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = tv_accessible_finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = nodeName;
    atk->get_description = nodeDescription;
    atk->get_role = nodeRole;
    atk->get_parent = nodeParent;
    atk->get_n_children = nodeChildCount;
    atk->ref_child = nodeChild;
    atk->get_index_in_parent = nodeIndex;
    atk->ref_state_set = nodeStates;
}

// The derived types need no setup of their own; their behaviour lies in the interfaces they add.
static void tv_accessible_text_init(TvAccessibleText*) {}
static void tv_accessible_text_class_init(TvAccessibleTextClass*) {}
static void tv_accessible_table_init(TvAccessibleTable*) {}
static void tv_accessible_table_class_init(TvAccessibleTableClass*) {}

static void tv_accessible_value_init(TvAccessibleValue*) {}
static void tv_accessible_value_class_init(TvAccessibleValueClass*) {}

static void tv_window_accessible_init(TvWindowAccessible*) {}
static void tv_window_accessible_class_init(TvWindowAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = windowChildCount;
    atk->ref_child = windowChild;
    atk->get_name = windowName;
    atk->get_role = windowRole;
}

static void tv_host_window_init(TvHostWindow*) {}
// Every host window made from this class gets a TvWindowAccessible.
static void tv_host_window_class_init(TvHostWindowClass* klass) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), tv_window_accessible_get_type());
}

namespace tv::platform::gtkb {

namespace {

// Answers the cached object, or makes one on first reach. Null for an empty ref, no provider or a
// node that cannot be described; failures are not cached. The pointer is borrowed, the map holding
// the only reference.
AtkObject* objectFor(const AccessibleRef& ref) {
    if (!ref || !provider())
        return nullptr;
    const auto key = std::make_pair(ref.window.value, ref.part);
    if (auto it = g_objects.find(key); it != g_objects.end())
        return it->second;
    AccessibleInfo info;
    if (!provider()->describe(ref, info))
        return nullptr;
    // The type is chosen once from the role at creation; a later role change does not change the
    // interfaces offered.
    GType type = tv_accessible_get_type();
    switch (info.role) {
    case AccessibleRole::Text:
    case AccessibleRole::PasswordText:
    case AccessibleRole::Document:
    case AccessibleRole::Label:
        type = tv_accessible_text_get_type();
        break;
    case AccessibleRole::Table:
        type = tv_accessible_table_get_type();
        break;
    case AccessibleRole::ScrollBar:
        type = tv_accessible_value_get_type();
        break;
    default:
        break;
    }
    auto* object = ATK_OBJECT(g_object_new(type, nullptr));
    // The node is bound to its ref before the object is initialised and cached, so any question
    // asked of it can find its node.
    nodeOf(object)->ref = ref;
    atk_object_initialize(object, nullptr);
    g_objects.emplace(key, object);
    return object;
}

// Looks up without creating, so events touch only objects an assistive technology has already
// reached.
AtkObject* cachedObject(const AccessibleRef& ref) {
    auto it = g_objects.find(std::make_pair(ref.window.value, ref.part));
    return it == g_objects.end() ? nullptr : it->second;
}

// Tells about children that came or went under a node someone has looked into.
void tellChildren(AtkObject* object) {
    Node* n = nodeOf(object);
    if (!n || !n->childrenTold || !provider())
        return;
    const std::vector<AccessibleRef> before = n->children;
    refreshChildren(n);
    if (before == n->children)
        return;
    // Removals go from the back so each index is still right when earlier ones follow; only
    // objects that exist are told as removed.
    for (std::size_t i = before.size(); i-- > 0;) {
        if (AtkObject* gone = cachedObject(before[i]))
            g_signal_emit_by_name(object, "children-changed::remove", static_cast<guint>(i), gone);
    }
    for (std::size_t i = 0; i < n->children.size(); ++i) {
        if (AtkObject* added = objectFor(n->children[i]))
            g_signal_emit_by_name(object, "children-changed::add", static_cast<guint>(i), added);
    }
}

// Lets go of the nodes whose windows are gone (an assistive technology holding one sees it
// defunct).
void sweep() {
    // Keyed by window value, so every part of a destroyed window goes together.
    for (auto it = g_objects.begin(); it != g_objects.end();) {
        if (isWindow(Hwnd{it->first.first})) {
            ++it;
            continue;
        }
        AtkObject* object = it->second;
        it = g_objects.erase(it);
        if (object == g_focused)
            g_focused = nullptr;
        // Told defunct before our reference is dropped, so anyone still holding it sees it dead
        // rather than silent.
        atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(object);
    }
}

} // namespace

// Answers whether an action was posted since the last call and clears the flag.
bool takeAccessibleWake() {
    return std::exchange(g_wake, false);
}

// Records the surface on the widget and registers the widget as that surface's host, replacing any
// earlier entry.
GtkWidget* newHostWindow(GtkWindowType type, SurfaceId surface) {
    GtkWidget* w = GTK_WIDGET(g_object_new(tv_host_window_get_type(), "type", type, nullptr));
    g_object_set_data(G_OBJECT(w), "tv-surface", GUINT_TO_POINTER(surface));
    g_hosts[surface] = w;
    g_signal_connect(w, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         const auto id = static_cast<SurfaceId>(
                             GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "tv-surface")));
                         auto it = g_hosts.find(id);
                         // Erased only when the entry is still this widget, so destroying an old
                         // window does not remove a newer host of the same surface.
                         if (it != g_hosts.end() && it->second == widget)
                             g_hosts.erase(it);
                     }),
                     nullptr);
    return w;
}

// Turns the layer's events into ATK notifications; all kinds except Focus touch only objects that
// already exist.
void tellAccessible(const AccessibleEvent& event) {
    const AccessibleRef& ref = event.node;
    switch (event.kind) {
    case AccessibleEventKind::Focus: {
        if (!getParent(ref.window) && ref.part == 0)
            return; // a window's own focus is the host's to tell
        // The focused node is created if needed, since focus makes it reachable.
        AtkObject* object = objectFor(ref);
        if (!object)
            return;
        // The containers on the way may have changed (another screen came up).
        for (AccessibleRef up = provider()->parent(ref); up && getParent(up.window);
             up = provider()->parent(up))
            if (AtkObject* holder = cachedObject(up))
                tellChildren(holder);
        // The previous focus is told as losing FOCUSED before the new one gains it.
        if (g_focused && g_focused != object)
            atk_object_notify_state_change(g_focused, ATK_STATE_FOCUSED, FALSE);
        g_focused = object;
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
        // The focus tracker is deprecated in ATK; the warning is silenced around the one call.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(object);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return;
    }
    case AccessibleEventKind::NameChanged:
        // Only the change is told; the new name is asked for when someone wants it.
        if (AtkObject* object = cachedObject(ref))
            g_object_notify(G_OBJECT(object), "accessible-name");
        return;
    // Reported as the whole old text deleted and the whole new text inserted, then the caret: old
    // length 5 and new "hello!" give delete 0..5, insert 0..6. readText also stores the new length
    // for the next time.
    case AccessibleEventKind::TextChanged:
        if (AtkObject* object = cachedObject(ref); object && ATK_IS_TEXT(object)) {
            const int before = nodeOf(object)->textLength;
            AccessibleText t;
            readText(ATK_TEXT(object), t);
            if (before > 0)
                g_signal_emit_by_name(object, "text-changed::delete", 0, before);
            if (!t.text.empty())
                g_signal_emit_by_name(object, "text-changed::insert", 0,
                                      static_cast<gint>(t.text.size()));
            g_signal_emit_by_name(object, "text-caret-moved", t.caret);
        }
        return;
    // For a table, the cell at the focused row and column is also told as the active descendant.
    case AccessibleEventKind::SelectionChanged:
        if (AtkObject* object = cachedObject(ref)) {
            g_signal_emit_by_name(object, "selection-changed");
            AccessibleTable t;
            if (ATK_IS_TABLE(object) && readTable(object, t) && t.focusedRow >= 0)
                if (AtkObject* cell = tableCell(object, t.focusedRow, std::max(0, t.focusedColumn)))
                    g_signal_emit_by_name(object, "active-descendant-changed", cell);
        }
        return;
    // Children are told first so the tree is current when visible data is said to have changed.
    case AccessibleEventKind::ContentChanged:
        if (AtkObject* object = cachedObject(ref)) {
            tellChildren(object);
            g_signal_emit_by_name(object, "visible-data-changed");
        }
        return;
    // The signal carries the current value; the property notification follows for listeners of
    // either.
    case AccessibleEventKind::ValueChanged:
        if (AtkObject* object = cachedObject(ref); object && ATK_IS_VALUE(object)) {
            AccessibleValue v;
            readValue(object, v);
            g_signal_emit_by_name(object, "value-changed", v.current, nullptr);
            g_object_notify(G_OBJECT(object), "accessible-value");
        }
        return;
    case AccessibleEventKind::WindowOpened:
        // The host's role was first asked before the toolkit knew the window (a drop-down
        // calendar made hidden at start-up): it may be another one now.
        if (ref.part == 0 && !getParent(ref.window))
            if (AtkObject* host = hostAccessible(ref.window))
                g_object_notify(G_OBJECT(host), "accessible-role");
        // An opened window also ends in a sweep.
        [[fallthrough]];
    case AccessibleEventKind::WindowClosed:
        // The host tells about its windows itself; what went with a closed one is let go.
        sweep();
        return;
    }
}

} // namespace tv::platform::gtkb
