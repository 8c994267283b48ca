/*
 * Opens a menu as a popup drawn by the toolkit and waits in a modal loop until an item is chosen
 * or the menu is dismissed. track sizes the popup from the item texts and creates a
 * PopupMenuWindow owned by the given window. It installs popupMenuProc in front of the shared
 * component procedure, takes capture and focus, and runs the loop. Every way out of the popup
 * (pointer, keys, Esc, capture loss, screen-reader action) goes through finish. finish stores the
 * command in chosen, sets done and ends the loop; track then tears the popup down and answers
 * chosen.
 */
#include "toolkit/controls/Menu.h"
#include "toolkit/controls/MenuBar.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Row height in pixels. The popup height, itemAt and rowRect all use it, so rows are hit-tested
// where they are drawn.
constexpr int kItemHeight = 26;
// Width floor for the popup; track widens it to the widest item text plus 40.
constexpr int kMinWidth = 120;

// The open menu: a popup that holds the pointer until the user chooses or leaves.
class PopupMenuWindow : public Component, public AccessibleParts {
public:
    explicit PopupMenuWindow(const Menu& menu) : menu_(menu) { typeName = L"PopupMenu"; }

    // done and chosen are written only by finish. chosen stays 0 when the menu closes without a
    // choice.
    bool done = false;
    int chosen = 0;
    // Index of the highlighted row, or -1 for none; changed only through setHover.
    int hover = -1;

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = WS_POPUP;
        className = L"PLPopupMenu";
        registerClass = true;
        return true;
    }
    void onCreated() override {}

    void paint(Graphics& g) override {
        Dc* dc = g.dc();
        if (!dc)
            return;
        Rect client = getClientRect(getHandle());
        dc->fillRect(client, panelBackground);
        Colorref old = dc->textColor();
        // Each row is filled from rowRect. The hovered row takes the selection colours, and its
        // text is inset 12 pixels on each side.
        for (int i = 0; i < count(); ++i) {
            const Rect row = rowRect(i);
            if (i == hover)
                dc->fillRect(row, selectionColor);
            dc->setTextColor(i == hover ? selectionTextColor : panelText);
            g.drawTextLine(Rect{row.left + 12, row.top, row.right - 12, row.bottom},
                           menu_.items()[static_cast<std::size_t>(i)]->text, -1, false);
        }
        // The text colour is restored, and the frame is drawn last so it lies over the row fills.
        dc->setTextColor(old);
        dc->frameRect(client, borderColor);
    }

    bool onPointer(const PointerEvent& event) override {
        const int x = event.x, y = event.y;
        switch (event.kind) {
        case PointerKind::Move:
            // Moving off every row sets hover to -1, which clears the highlight.
            setHover(itemAt(x, y));
            return true;
        case PointerKind::Press:
            // A press on a row chooses nothing; the choice is made on release. A press inside the
            // client but on no row, such as the border, is ignored.
            if (event.button == PointerButton::Left && itemAt(x, y) < 0 && !insideClient(x, y))
                finish(0); // a press anywhere else closes the menu
            return true;
        case PointerKind::Release:
            // A release over any row chooses that row, whatever was pressed. A release elsewhere
            // leaves the menu open.
            if (int i = itemAt(x, y); i >= 0)
                finish(menu_.items()[static_cast<std::size_t>(i)]->commandId);
            return true;
        default:
            return false;
        }
    }

    bool onKey(const KeyEvent& event) override {
        switch (event.key) {
        case NamedKey::Up:
            // Up and Down wrap around. With 4 items, Up from row 0 or from -1 goes to row 3, and
            // Down from row 3 goes to row 0.
            setHover(hover <= 0 ? count() - 1 : hover - 1);
            return true;
        case NamedKey::Down:
            setHover(hover + 1 >= count() ? 0 : hover + 1);
            return true;
        case NamedKey::Enter:
            // Enter with no row highlighted is taken but chooses nothing.
            if (hover >= 0)
                finish(menu_.items()[static_cast<std::size_t>(hover)]->commandId);
            return true;
        default:
            return false;
        }
    }

    // To a screen reader: a menu named by its title holding one item per command; the item under
    // the pointer or the arrow keys is the focused one.
    void describeAccessible(AccessibleInfo& info) override {
        info.role = AccessibleRole::Menu;
        info.name = menu_.title();
    }
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override {
        // Part 0 is the menu itself. Its children are parts 1 to count, and part n stands for item
        // n-1.
        if (part == 0)
            for (int i = 0; i < count(); ++i)
                out.push_back(static_cast<std::uint64_t>(i) + 1);
    }
    bool describePart(std::uint64_t part, AccessibleInfo& info) override {
        if (part == 0 || part > static_cast<std::uint64_t>(count()) || !isWindow(getHandle()))
            return false;
        const int i = static_cast<int>(part) - 1;
        info.role = AccessibleRole::MenuItem;
        info.name = menu_.items()[static_cast<std::size_t>(i)]->text;
        info.states |= accessibleState::Selectable | accessibleState::Focusable;
        if (isWindowEnabled(getHandle()))
            info.states |= accessibleState::Enabled;
        if (isWindowVisible(getHandle()))
            info.states |= accessibleState::Showing;
        if (i == hover)
            info.states |= accessibleState::Selected | accessibleState::Focused;
        const Rect row = rowRect(i);
        // The row is in client coordinates; offsetting it by the client origin's screen position
        // gives screen bounds.
        const Point origin = clientToScreen(getHandle(), Point{0, 0});
        info.bounds = row.offset(origin.x, origin.y);
        info.actions = {actionActivate};
        return true;
    }
    void doPartAction(std::uint64_t part, int index) override {
        (void)index;
        if (part >= 1 && part <= static_cast<std::uint64_t>(count()))
            finish(menu_.items()[part - 1]->commandId);
    }

    void finish(int command) {
        // Only the first call counts. A later release, Esc or capture loss keeps the first chosen
        // and does not end the loop again.
        if (done)
            return;
        chosen = command;
        done = true;
        endModalLoop(getHandle(), command);
    }

private:
    int count() const { return static_cast<int>(menu_.items().size()); }
    bool insideClient(int x, int y) const {
        return getClientRect(getHandle()).contains(Point{x, y});
    }
    int itemAt(int x, int y) const {
        if (!insideClient(x, y))
            return -1;
        // Subtracting the one-pixel top border first makes y = 27 give (27-1)/26 = 1, the row that
        // rowRect(1) starts at 27. y = 26 gives row 0.
        int i = (y - 1) / kItemHeight;
        return i >= 0 && i < count() ? i : -1;
    }
    Rect rowRect(int i) const {
        const Rect client = getClientRect(getHandle());
        return Rect{client.left + 1, client.top + 1 + i * kItemHeight, client.right - 1,
                    client.top + 1 + (i + 1) * kItemHeight};
    }
    void setHover(int i) {
        // Only a real change repaints and notifies. The notice carries the 1-based part id that
        // describePart uses.
        if (i != hover) {
            hover = i;
            repaint();
            if (i >= 0)
                tv::notifyAccessible(AccessibleEventKind::Focus, *this,
                                     static_cast<std::uint64_t>(i) + 1);
        }
    }

    const Menu& menu_;
};

// Esc and the loss of the pointer close the menu; everything else is the shared procedure's.
MessageResult popupMenuProc(const Message& m) {
    // The window's user data points at the popup, and each branch checks it for null.
    auto* popup = reinterpret_cast<PopupMenuWindow*>(getWindowUserData(m.window));
    // Esc ends the menu with 0 and is not passed on.
    if (popup && m.id == MessageId::KeyDown && m.key == VK_ESCAPE) {
        popup->finish(0);
        return 0;
    }
    // When the capture goes to another window, the menu ends with 0, and the message still reaches
    // the shared procedure.
    if (popup && m.id == MessageId::CaptureChanged && m.control != m.window)
        popup->finish(0);
    return componentWindowProc(m);
}

} // namespace

Menu::~Menu() = default;

MenuItem& Menu::addItem(int commandId, const std::wstring& text) {
    // Items keep the order of the calls. Duplicate command ids are kept, and both items report the
    // same number.
    auto item = std::make_unique<MenuItem>();
    item->kind = 1;
    item->commandId = commandId;
    item->text = text;
    items_.push_back(std::move(item));
    return *items_.back();
}

void Menu::setTitle(const std::wstring& text) {
    // An unchanged title repaints nothing, and a menu outside a bar has no bar to repaint.
    if (!assignChanged(title_, text))
        return;
    if (bar_)
        bar_->repaint();
}

int Menu::track(Hwnd owner, Point screen) const {
    // An empty menu or a dead owner answers 0, the same as a dismissed menu.
    if (items_.empty() || !isWindow(owner))
        return 0;
    int width = kMinWidth;
    {
        Dc dc = getDc(owner);
        dc.selectFont(defaultFont());
        for (const auto& item : items_)
            width = std::max(width, dc.getTextExtent(item->text).width + 40);
        releaseDc(owner, dc);
    }
    // For example, three items give 3 * 26 + 2 = 80 pixels, the 2 being the border above and
    // below.
    int height = static_cast<int>(items_.size()) * kItemHeight + 2;

    // A stand-in component so the popup is owned by the menu's window.
    struct OwnerRef : Component {
        explicit OwnerRef(Hwnd w) { adoptWindow(w); }
        // The destructor lets go of the owner handle before the component goes away.
        ~OwnerRef() override { adoptWindow(Hwnd{}); }
        bool getCreateParams(std::wstring&, std::uint32_t&, std::wstring&, bool&) override {
            return false;
        }
        void onCreated() override {}
    } ownerRef(owner);

    // The popup lives in this stack frame, so its window is destroyed before track returns.
    PopupMenuWindow popup(*this);
    if (!popup.create(&ownerRef, Bounds::fromSize(screen.x, screen.y, width, height), false))
        return 0;
    setWindowProc(popup.getHandle(), &popupMenuProc);
    // Its procedure is not the toolkit's own: the tree finds the menu behind the window here.
    rememberDialogWindow(popup.getHandle(), &popup);
    // SW_SHOWNA shows the popup without activating it.
    showWindow(popup.getHandle(), SW_SHOWNA);
    // The menu holds the pointer and the keys until the user chooses or leaves.
    Hwnd previousFocus = getFocus();
    setCapture(popup.getHandle());
    setFocus(popup.getHandle());
    // A handler may already have called finish while the popup was shown or focused; then no loop
    // is run.
    if (!popup.done)
        runModalLoop(popup.getHandle());
    // Capture is released only if the popup still holds it, since losing it may be what ended the
    // menu.
    if (getCapture() == popup.getHandle())
        releaseCapture();
    forgetDialogWindow(popup.getHandle());
    popup.destroyWindow();
    // Focus goes back only if nothing has it now and the earlier window still exists.
    if (isWindow(previousFocus) && !getFocus())
        setFocus(previousFocus);
    return popup.chosen;
}

} // namespace tv
