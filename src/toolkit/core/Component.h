#pragma once
// Component: the base of every visible element of the toolkit (buttons, labels, inputs, panels,
// the grid, the frame, dialogs and the screens built from them), and the one window procedure
// that all toolkit windows share.
//
// A component is constructed without a window, configured through its public fields, its
// listener and command setters and its appearance setters (font, visibility, border, alignment:
// stored now, applied when the window is made; a change after that repaints), created by its
// container (or explicitly with create), used, and destroyed with its owner. Components are plain
// members of the screen, panel or dialog that owns them; containers hold non-owning pointers to
// their children.
//
// The shared window procedure turns the layer's messages into calls of the virtual operations
// below, paints through an off-screen bitmap, and applies the toolkit-wide rules: Tab never
// reaches a component (it moves the focus), a left click anywhere hides the open popups it lies
// outside, wheel movements smaller than a notch are kept for the next one, and read-only
// controls are coloured in the window background.

#include "platform/Accessibility.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "platform/WheelNotches.h"
#include "toolkit/core/InputEvents.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/core/Styles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class AccessibleParts;
class Scrollbar;
class Graphics;

// A rectangle for window creation whose right and bottom edges are INCLUDED:
// width = right - left + 1. (Everything else in the toolkit uses platform::Rect, which excludes
// them.)
struct Bounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Bounds fromSize(int x, int y, int width, int height) {
        return {x, y, x + width - 1, y + height - 1};
    }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A notification (an edit's update, a list's choice, a change event) carries at most this many
// characters of a control's text; the control itself keeps its text whole.
inline constexpr std::size_t notificationTextLimit = 511;
// `text` cut to what a notification carries.
std::wstring notificationText(std::wstring_view text);

// The raw message behind a command, list or edit notification.
struct MessageContext {
    platform::Hwnd window;
    const platform::Message* message = nullptr;
};

// A timer asked for before the window existed; creation starts it.
struct PendingTimer {
    std::uintptr_t timerId = 0;
    unsigned periodMs = 0;
};

// What a component is to the toolkit's window rules. It is fixed by the base class a component
// derives from (Frame, Dialog, GridPanel pass theirs to the constructor), never by a name, so a
// screen or dialog that derives from them keeps the rules of its base whatever it calls itself.
enum class WindowRole {
    Plain,
    Frame,         // the main window: owns popups without raising them above everything
    Dialog,        // a dialog box: owns what is shown from inside it
    ControlParent, // a panel that Tab descends into
};

class Component {
public:
    Component();
    // Destroys the component's window (and with it the windows inside it).
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- Fields (owners set them directly; most take effect at creation or the next paint) ----

    int id;                              // unique, from the process-wide counter; events carry it
    Component* parent = nullptr;         // the container the component was created in
    platform::WheelNotches wheelNotches; // wheel movement not yet worth a notch
    std::vector<PendingTimer> pendingTimers;
    // A name for people reading tests and diagnostics. No rule depends on it: see role().
    std::wstring typeName = L"Component";
    // Set by list-like components when they paint: the last visible line is only partly shown.
    bool partialLastLine = false;
    // What assistive technology is told when the component's own caption would not say it (a
    // grid's title, a field without a caption beside it); empty: worked out from the component.
    std::wstring accessibleName;
    std::wstring accessibleDescription;

    // ---- Who hears of the component's events (not drawn: setting one repaints nothing) ----

    // Carried by ActionEvent; set to -1 again at every creation.
    int commandId() const { return commandId_; }
    void setCommandId(int value) { commandId_ = value; }
    // Null: nobody is told.
    DataChangeListener* dataChangeListener() const { return dataChangeListener_; }
    void setDataChangeListener(DataChangeListener* listener) { dataChangeListener_ = listener; }
    SelectionChangeListener* selectionChangeListener() const { return selectionChangeListener_; }
    void setSelectionChangeListener(SelectionChangeListener* listener) {
        selectionChangeListener_ = listener;
    }
    ActionListener* actionListener() const { return actionListener_; }
    void setActionListener(ActionListener* listener) { actionListener_ = listener; }
    RowDoubleClickListener* rowDoubleClickListener() const { return rowDoubleClickListener_; }
    void setRowDoubleClickListener(RowDoubleClickListener* listener) {
        rowDoubleClickListener_ = listener;
    }

    // ---- Appearance: kept before the window exists, applied when it is made ----
    // A setter that changes what is drawn repaints a window that exists; the same value again
    // changes nothing.

    // A one-pixel borderColor frame (honoured by the classes that say so).
    bool hasBorder() const { return border_; }
    void setBorder(bool on);
    // Whether the component is to be shown (setVisible below).
    bool isVisible() const { return visible_; }
    // How the text sits in the component (honoured by the classes that say so).
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment value);
    // A custom font: the face at the point size in the style; without one (the start) the
    // window has the default font.
    bool hasCustomFont() const { return customFont_; }
    const std::wstring& fontFace() const { return fontFace_; }
    int fontSize() const { return fontSize_; } // points; -1 without a custom font
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    bool isUnderlined() const { return underline_; }
    // The custom font made for the window (null before it exists or without a custom font).
    const platform::Font& customFontMade() const { return font_; }
    // A bold custom font of the face at the point size, applied at once when the window exists.
    void setFont(int pointSize, const std::wstring& faceName);
    // The custom font's style (the font becomes custom), applied at once when the window exists.
    void setFontStyle(bool bold, bool italic, bool underline);

    // ---- Virtual operations ----

    // What window to create: its text (ignored; components push their text in onCreated), style,
    // class name and whether the toolkit registers the class (false for the layer's own controls
    // such as "EDIT"). False refuses creation.
    virtual bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                 bool& registerClass) = 0;
    // Called once the window exists.
    virtual void onCreated() = 0;
    virtual int getPreferredWidth() { return -1; }  // -1: none
    virtual int getPreferredHeight() { return -1; } // -1: none; layouts then use the cell
    // The height a layout gives the window in a cell `cellHeight` tall: the preferred height
    // when there is one and it is smaller, otherwise the cell's.
    virtual int heightInCell(int cellHeight) {
        const int preferred = getPreferredHeight();
        return preferred > 0 && preferred < cellHeight ? preferred : cellHeight;
    }
    // Appends the child components whose windows exist; false when the component has none.
    virtual bool getChildren(std::vector<Component*>& children) {
        (void)children;
        return false;
    }
    virtual void paint(Graphics& graphics) { (void)graphics; }
    virtual void onSize() {}
    virtual void onMove() {}
    virtual void onCommand(platform::Hwnd control, int commandId, MessageContext& context) {
        (void)control, (void)commandId, (void)context;
    }
    virtual void onListSelect(platform::Hwnd control, int index, const std::wstring& text,
                              MessageContext& context) {
        (void)control, (void)index, (void)text, (void)context;
    }
    virtual void onEditUpdate(platform::Hwnd control, const std::wstring& text,
                              MessageContext& context) {
        (void)control, (void)text, (void)context;
    }
    // Every press, release and move of the pointer over the window (or captured by it) and every
    // turn of the wheel. True when the component used it; a wheel turn not used goes on to the
    // parent window.
    virtual bool onPointer(const PointerEvent& event) {
        (void)event;
        return false;
    }
    // Every key pressed in the window and every character typed, Tab excepted (it moves the
    // focus). True when the component used it.
    virtual bool onKey(const KeyEvent& event) {
        (void)event;
        return false;
    }
    // True while the component needs Enter and Escape itself rather than the dialog box around
    // it (a drop-down that is open).
    virtual bool keepsDialogKeys() const { return false; }
    virtual void onSetFocus() {}
    virtual void onKillFocus() {}
    virtual void onTimer(std::uintptr_t timerId) { (void)timerId; }

    // ---- Accessibility (core/Accessible.h) ----

    // What the component is to assistive technology. `info` arrives with the window's bounds and
    // states filled in; the base says it is a panel.
    virtual void describeAccessible(platform::AccessibleInfo& info) {
        info.role = platform::AccessibleRole::Panel;
    }
    // The parts drawn inside the component (cells, lines, entries); null when there are none.
    virtual AccessibleParts* accessibleParts() { return nullptr; }
    // The scroll bar drawn inside the component; null when it has none. It is a node of its own
    // (part scrollbarPart) while it is drawn.
    virtual Scrollbar* accessibleScrollbar() { return nullptr; }
    // Runs an action assistive technology asked for, from the program's loop. `part` 0 is the
    // component itself, whose actions the base runs as a click in its middle.
    virtual void doAccessibleAction(std::uint64_t part, int index);

    // ---- Operations ----

    // The component's window: the one it created, or the dialog box while a dialog runs. Every
    // operation below acts on it; null before creation and after the window went away.
    platform::Hwnd getHandle() const { return window_; }
    WindowRole role() const { return role_; }

    // Creates the window inside `parent` (null: a top-level; a popup's owner is the parent's
    // window). `bounds` are in the parent's client coordinates (screen for a top-level) with
    // inclusive right and bottom edges. keepVisible = false creates it hidden. When the window
    // exists already, returns true and changes nothing. A frame's bounds are fitted to the
    // screen. False when getCreateParams refuses or the window cannot be made.
    bool create(Component* parentComponent, const Bounds& bounds, bool keepVisible = true);
    // Moves the window (x, y in the parent's client coordinates) unless it is already there.
    void setBounds(int x, int y, int width, int height, bool repaint = true);
    // The nearest frame or dialog (by role) above this component (not itself); null when none.
    Component* findOwnerWindow() const;
    void fireDataChange(const std::wstring& oldText, const std::wstring& newText);
    void fireSelectionChange(int index, const std::wstring& text);
    void fireAction(int commandId, const std::wstring& text);
    // Starts (or restarts) a timer of the window; before creation it is kept for creation.
    void startTimer(std::uintptr_t timerId, unsigned periodMs);
    void stopTimer(std::uintptr_t timerId);
    // Invalidates the whole client area without erasing; the next paint redraws it.
    void repaint();
    void setVisible(bool flag);
    // Whether the component's window exists now.
    bool hasWindow() const;
    void setEnabled(bool enable);
    bool isEnabled() const; // false without a window
    // Destroys the window (and everything inside it); the component can be created again.
    void destroyWindow();
    // The component behind any toolkit window, the layer's own controls (such as "EDIT") that a
    // component wraps included; null for other windows.
    static Component* fromAnyWindow(platform::Hwnd window);

protected:
    explicit Component(WindowRole role);
    // Shows a changed alignment: a repaint, or what a control whose window carries the
    // alignment in its style must do instead.
    virtual void showAlignment() { repaint(); }
    // Makes `window` the component's window (a window made outside create, such as a dialog box)
    // and starts the timers asked for before it existed; a null handle forgets the window.
    void adoptWindow(platform::Hwnd window);

private:
    void applyFont();
    // Puts the toolkit's rules in front of a layer control's own procedure.
    static platform::MessageResult nativeControlProc(const platform::Message& message);

    platform::Hwnd window_;
    WindowRole role_ = WindowRole::Plain;
    int commandId_ = -1;
    DataChangeListener* dataChangeListener_ = nullptr;
    SelectionChangeListener* selectionChangeListener_ = nullptr;
    ActionListener* actionListener_ = nullptr;
    RowDoubleClickListener* rowDoubleClickListener_ = nullptr;
    bool border_ = true;
    bool visible_ = true;
    Alignment alignment_ = Alignment::Left;
    bool customFont_ = false;
    platform::Font font_; // the custom font made for the window
    int fontSize_ = -1;
    std::wstring fontFace_;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    // The procedure a layer control (such as "EDIT") had before the toolkit put its rules in
    // front of it; it goes with the window.
    platform::WindowProc replacedProc_ = nullptr;
};

// The component behind a toolkit window; null for windows of other classes (or native
// controls, whose components are found through their parent's getChildren).
Component* componentFromWindow(platform::Hwnd window);

// The procedure of every window class the toolkit registers.
platform::MessageResult componentWindowProc(const platform::Message& message);

// Read-only controls ask their parent for colours with MessageId::CtlColorStatic; toolkit windows
// set the text and background colours on the given Dc and answer the address of a
// process-wide platform::Brush in the window background colour (as it was at the first request).
// Nothing else is answered through that message.

// ---- Process-wide toolkit state ----

// The id the next constructed component will take.
int peekNextComponentId();
// The font every component without a custom font gets: Arial, 11 points at the screen's
// resolution, made at the first creation and kept for the process.
const platform::Font& defaultFont();
// Class names of top-level popups that a left click elsewhere in the program hides.
const std::vector<std::wstring>& popupClassNames();
void addPopupClassName(std::wstring_view className);
// Screen position of the latest left-button press in a toolkit window; (-1, -1) before any.
platform::Point lastClickPoint();
// Whether the latest left-button press hid this popup (it lay outside the popup). A control whose
// own press hid its popup leaves it closed instead of opening it again.
bool wasDismissedByLastClick(platform::Hwnd popup);

} // namespace tv
