#include "toolkit/core/Component.h"

#include "platform/ComboBoxClass.h"
#include "platform/Dc.h"
#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/core/ToolkitState.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace tv {

using namespace platform;

namespace {

// ---- Process-wide state: see ToolkitState ----

Brush& staticBrush() {
    auto& brush = toolkitState().staticBrush;
    if (!brush)
        brush = Brush::solid(windowBackground);
    return *brush;
}

bool hasShift(const Message& m) {
    return (m.modifiers & kModShift) != 0;
}
bool hasCtrl(const Message& m) {
    return (m.modifiers & kModControl) != 0;
}

// The rules every toolkit window and every subclassed control apply before anything else.
std::optional<MessageResult> preFilter(const Message& m) {
    if (runAccessibleAction(m))
        return 0;
    if (m.id == MessageId::KeyDown && m.key == VK_TAB) {
        Hwnd next = getNextDlgTabItem(getParent(m.window), getFocus(), hasShift(m));
        if (next)
            setFocus(next);
        return 0;
    }
    // The character of a Tab press is swallowed too, so no component ever sees Tab.
    if (m.id == MessageId::Char && m.character == L'\t')
        return 0;
    if (m.id == MessageId::CtlColorStatic) {
        if (m.dc) {
            m.dc->setBkColor(windowBackground);
            m.dc->setTextColor(windowText);
        }
        return reinterpret_cast<MessageResult>(&staticBrush());
    }
    return std::nullopt;
}

// The popups the latest left-button press hid, so that the control that opens a popup can tell
// a press that closed it from one that should open it.
std::vector<Hwnd>& dismissedByLastClick() {
    return toolkitState().dismissedByLastClick;
}

// Hides every open popup of the listed classes that the screen point lies outside of (edges
// count as inside).
void dismissPopups(Point screen) {
    dismissedByLastClick().clear();
    const auto& names = toolkitState().popupClasses;
    if (names.empty())
        return;
    for (Hwnd top : enumTopLevelWindows()) {
        if (!isWindowVisible(top))
            continue;
        std::wstring cls = getClassName(top);
        if (std::find(names.begin(), names.end(), cls) == names.end())
            continue;
        if (!insideInclusive(getWindowRect(top), screen.x, screen.y)) {
            showWindow(top, SW_HIDE);
            dismissedByLastClick().push_back(top);
        }
    }
}

// Hands the window's part of the backing picture to the component, filled first. The backing
// is already off the screen (the display shows it only when painting is done), so the component
// draws straight into it, clipped to what needs painting: a bitmap of its own would only add a
// fill and a copy of the whole area (megabytes for a full-window panel), and on a display that
// keeps the backing an upload of it besides.
void paintComponent(Component& c, Hwnd window) {
    PaintStruct ps;
    Dc& dc = beginPaint(window, ps);
    if (dc.isNull() || ps.paintRect.isEmpty()) {
        endPaint(window, ps);
        return;
    }
    auto& fill = toolkitState().paintFill;
    if (!fill)
        fill = windowBackground;
    Rect client = getClientRect(window);
    Font windowFont = getWindowFont(window);

    dc.fillRect(client, *fill);
    Colorref oldBk = dc.setBkColor(contentBackground);
    Colorref oldText = dc.setTextColor(contentText);
    Font oldFont;
    if (windowFont)
        oldFont = dc.selectFont(windowFont);
    {
        Graphics graphics(&dc);
        c.paint(graphics);
    }
    if (windowFont)
        dc.selectFont(oldFont);
    dc.setTextColor(oldText);
    dc.setBkColor(oldBk);
    endPaint(window, ps);
}

// Reads what a list-kind control has selected, for the selection notification. The layer's
// list controls all answer the drop-down list's messages.
void readListSelection(Hwnd control, int& index, std::wstring& text) {
    index = static_cast<int>(sendMessage(control, kCbGetCurSel));
    text.clear();
    if (index >= 0) {
        sendMessage(control, kCbGetLbText, index, reinterpret_cast<std::intptr_t>(&text));
        text = notificationText(text);
    }
}

void routeCommand(Component& receiver, const Message& m) {
    std::vector<Component*> children;
    receiver.getChildren(children);
    Component* target = &receiver;
    for (Component* child : children) {
        if (child && isWindow(child->getHandle()) && child->getHandle() == m.control) {
            target = child;
            break;
        }
    }
    MessageContext context{m.window, &m};
    if (m.notification == EN_UPDATE) {
        std::wstring text = notificationText(getWindowText(m.control));
        target->onEditUpdate(m.control, text, context);
    } else if (m.notification == CBN_SELCHANGE) {
        int index = -1;
        std::wstring text;
        readListSelection(m.control, index, text);
        target->onListSelect(m.control, index, text, context);
    } else {
        target->onCommand(m.control, m.commandId, context);
    }
}

KeyEvent keyEventOf(const Message& m) {
    KeyEvent event;
    if (m.id == MessageId::Char) {
        event.key = NamedKey::Character;
        event.character = m.character;
    } else {
        event.key = keyFromCode(m.key);
        event.code = m.key;
    }
    event.shift = hasShift(m);
    event.ctrl = hasCtrl(m);
    event.alt = (m.modifiers & kModAlt) != 0;
    return event;
}

PointerEvent pointerEventOf(const Message& m, PointerKind kind,
                            PointerButton button = PointerButton::None, int clicks = 0) {
    PointerEvent event;
    event.kind = kind;
    event.x = m.x;
    event.y = m.y;
    event.clicks = clicks;
    event.button = button;
    event.shift = hasShift(m);
    event.ctrl = hasCtrl(m);
    return event;
}

// The frame has no system border to grab, so its own edge band starts the resizes.
int frameHitTest(Hwnd window, Point screen) {
    int b = getSystemMetrics(SM_CYFRAME) + getSystemMetrics(SM_CYDLGFRAME);
    Point p = screenToClient(window, screen);
    Rect client = getClientRect(window);
    int w = client.width();
    int h = client.height();
    int x = p.x;
    int y = p.y;
    if (y < b && x < b)
        return HTTOPLEFT;
    if (y < b && x >= w - b)
        return HTTOPRIGHT;
    if (y >= h - b && x < b)
        return HTBOTTOMLEFT;
    if (y >= h - b && x >= w - b)
        return HTBOTTOMRIGHT;
    if (x < b)
        return HTLEFT;
    if (x >= w - b)
        return HTRIGHT;
    if (y < b)
        return HTTOP;
    if (y >= h - b)
        return HTBOTTOM;
    return HTCLIENT;
}

// The nearest frame or dialog from `start` upwards.
Component* nearestOwner(Component* start) {
    Component* c = start;
    for (int steps = 0; c && steps < 1000; ++steps, c = c->parent) {
        if (c->role() == WindowRole::Frame || c->role() == WindowRole::Dialog)
            return c;
    }
    return nullptr;
}

} // namespace

std::wstring notificationText(std::wstring_view text) {
    return std::wstring(text.substr(0, std::min(text.size(), notificationTextLimit)));
}

// ---- Process-wide state ----

int peekNextComponentId() {
    return toolkitState().lastComponentId + 1;
}

const Font& defaultFont() {
    auto& font = toolkitState().defaultFont;
    if (!font)
        font = Font::fromPoints(L"Arial", 11, 96);
    return *font;
}

bool wasDismissedByLastClick(platform::Hwnd popup) {
    const auto& hidden = dismissedByLastClick();
    return std::find(hidden.begin(), hidden.end(), popup) != hidden.end();
}

const std::vector<std::wstring>& popupClassNames() {
    return toolkitState().popupClasses;
}

void addPopupClassName(std::wstring_view className) {
    auto& names = toolkitState().popupClasses;
    if (std::find(names.begin(), names.end(), className) == names.end())
        names.emplace_back(className);
}

Point lastClickPoint() {
    return toolkitState().lastClick;
}

Component* Component::fromAnyWindow(Hwnd window) {
    if (!isWindow(window))
        return nullptr;
    const WindowProc proc = getWindowProc(window);
    if (proc != &componentWindowProc && proc != &Component::nativeControlProc)
        return nullptr;
    return reinterpret_cast<Component*>(getWindowUserData(window));
}

Component* componentFromWindow(Hwnd window) {
    if (!isWindow(window) || getWindowProc(window) != &componentWindowProc)
        return nullptr;
    return reinterpret_cast<Component*>(getWindowUserData(window));
}

// ---- The shared window procedure ----

namespace {

MessageResult componentWindowProcBody(const Message& m);

} // namespace

MessageResult componentWindowProc(const Message& m) {
    const MessageResult result = componentWindowProcBody(m);
    // Told after the message did its work, so what a screen reader asks for is the new state.
    if (accessibilityActive())
        observeForAccessibility(m);
    return result;
}

namespace {

MessageResult componentWindowProcBody(const Message& m) {
    if (auto handled = preFilter(m))
        return *handled;
    auto* c = reinterpret_cast<Component*>(getWindowUserData(m.window));
    if (!c)
        return defWindowProc(m);
    switch (m.id) {
    case MessageId::Destroy:
        if (c->role() == WindowRole::Frame)
            postQuitMessage(0);
        break;
    case MessageId::Move:
        c->onMove();
        break;
    case MessageId::Size:
        c->onSize();
        break;
    case MessageId::SetFocus:
        c->onSetFocus();
        break;
    case MessageId::KillFocus:
        c->onKillFocus();
        break;
    case MessageId::Paint:
        paintComponent(*c, m.window);
        return 0;
    case MessageId::NcHitTest:
        if (c->role() == WindowRole::Frame)
            return frameHitTest(m.window, Point{m.x, m.y});
        break;
    case MessageId::KeyDown:
        // A key no component used has nowhere further to go: the dialog saw Enter and Escape
        // before it came here.
        c->onKey(keyEventOf(m));
        return 0;
    case MessageId::Char:
        if (c->onKey(keyEventOf(m)))
            return 0;
        break;
    case MessageId::Command:
        routeCommand(*c, m);
        break;
    case MessageId::GetDlgCode:
        if (c->keepsDialogKeys())
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        break;
    case MessageId::Timer:
        c->onTimer(m.timerId);
        break;
    case MessageId::MouseMove:
        c->onPointer(pointerEventOf(m, PointerKind::Move));
        break;
    case MessageId::LButtonDown:
        toolkitState().lastClick = clientToScreen(m.window, Point{m.x, m.y});
        dismissPopups(toolkitState().lastClick);
        c->onPointer(pointerEventOf(m, PointerKind::Press, PointerButton::Left, 1));
        break;
    case MessageId::LButtonUp:
        c->onPointer(pointerEventOf(m, PointerKind::Release, PointerButton::Left));
        break;
    case MessageId::LButtonDblClk:
        c->onPointer(pointerEventOf(m, PointerKind::Press, PointerButton::Left, 2));
        break;
    case MessageId::RButtonDown:
        c->onPointer(pointerEventOf(m, PointerKind::Press, PointerButton::Right, 1));
        break;
    case MessageId::MouseWheel: {
        PointerEvent event = pointerEventOf(m, PointerKind::Wheel);
        event.notches = c->wheelNotches.add(m.wheelDelta);
        if (c->onPointer(event))
            return 0;
        break;
    }
    default:
        break;
    }
    return defWindowProc(m);
}

} // namespace

// ---- Component ----

Component::Component() : Component(WindowRole::Plain) {}

Component::Component(WindowRole role) : id(++toolkitState().lastComponentId), role_(role) {}

Component::~Component() {
    if (isWindow(window_)) {
        // The object is going away: no message may reach its operations while its window is torn
        // down. A layer control keeps its link, as the procedure in front of it reads only the
        // procedure it replaced, which the control still needs for its own last messages.
        if (!replacedProc_ && getWindowUserData(window_) == reinterpret_cast<std::intptr_t>(this))
            setWindowUserData(window_, 0);
        platform::destroyWindow(window_);
    }
}

bool Component::create(Component* parentComponent, const Bounds& bounds, bool keepVisible) {
    if (isWindow(window_))
        return true;
    installAccessibility();
    parent = parentComponent;

    std::wstring text;
    std::uint32_t style = 0;
    std::wstring className;
    bool registerIt = false;
    if (!getCreateParams(text, style, className, registerIt))
        return false;

    if (registerIt) {
        WindowClass cls;
        cls.name = className;
        cls.procedure = &componentWindowProc;
        cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        cls.background = sysColor(SysColor::Window);
        cls.cursor = CursorShape::Arrow;
        registerClass(cls); // a class registered before stays as it was
    } else
        registerSystemControls(); // the layer's own controls ("EDIT", "COMBOBOX")
    if (!keepVisible)
        style &= ~WS_VISIBLE;

    std::uint32_t exStyle = 0;
    if (role_ == WindowRole::ControlParent) {
        exStyle = WS_EX_CONTROLPARENT;
    } else if (role_ == WindowRole::Frame) {
        exStyle = WS_EX_APPWINDOW;
    } else if (style & WS_POPUP) {
        exStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        Component* owner = nearestOwner(parent ? parent->parent : nullptr);
        if (owner && owner->role() == WindowRole::Frame)
            exStyle &= ~WS_EX_TOPMOST;
    }

    Bounds b = bounds;
    if (role_ == WindowRole::Frame) {
        Size screen = screenSize();
        if (b.left < 0 || b.top < 0 || b.right < 0 || b.bottom < 0) {
            b = {0, 0, screen.width - 11, screen.height - 51};
        } else {
            if (b.right - b.left > screen.width - 10)
                b.right = screen.width - 11;
            if (b.bottom - b.top > screen.height - 50)
                b.bottom = screen.height - 51;
        }
        // Every edge on the screen: a desktop's panels and docks are not the window's place.
        const Rect fitted = fitToWorkArea(Rect::fromSize(b.left, b.top, b.width(), b.height()));
        b = Bounds::fromSize(fitted.left, fitted.top, fitted.width(), fitted.height());
    }

    Hwnd parentWindow = parent ? parent->getHandle() : Hwnd{};
    Hwnd made = createWindow(exStyle, className, L"", style, b.left, b.top, b.width(), b.height(),
                             parentWindow);
    if (!made)
        return false;
    window_ = made;
    replacedProc_ = nullptr;

    if (registerIt) {
        setWindowUserData(window_, reinterpret_cast<std::intptr_t>(this));
    } else {
        // A control of the layer: keep its procedure and put the toolkit's rules in front of it.
        // The window's own data slot leads back to the component that holds the old procedure.
        setWindowUserData(window_, reinterpret_cast<std::intptr_t>(this));
        replacedProc_ = setWindowProc(window_, &nativeControlProc);
    }

    commandId_ = -1;
    if (!visible_)
        showWindow(window_, SW_HIDE);
    applyFont();
    adoptWindow(window_);
    onCreated();
    return true;
}

void Component::adoptWindow(Hwnd window) {
    window_ = window;
    if (!isWindow(window_))
        return;
    for (const PendingTimer& t : pendingTimers)
        setTimer(window_, t.timerId, t.periodMs);
    pendingTimers.clear();
}

MessageResult Component::nativeControlProc(const Message& m) {
    auto* c = reinterpret_cast<Component*>(getWindowUserData(m.window));
    WindowProc previous = c ? c->replacedProc_ : nullptr;
    if (auto handled = preFilter(m))
        return *handled;
    MessageResult result = callWindowProc(previous, m);
    if (m.id == MessageId::Destroy && c && c->window_ == m.window)
        c->replacedProc_ = nullptr;
    // The layer's controls leave Enter to their window; the component may act on it.
    if (m.id == MessageId::KeyDown && m.key == VK_RETURN && c && c->window_ == m.window &&
        isWindow(m.window))
        c->onKey(keyEventOf(m));
    if (accessibilityActive())
        observeForAccessibility(m);
    return result;
}

void Component::applyFont() {
    if (!isWindow(window_))
        return;
    if (customFont_) {
        Dc dc = getDc(window_);
        font_ = createFont(&dc, fontFace_, fontSize_, bold_, italic_, underline_);
        releaseDc(window_, dc);
        setWindowFont(window_, font_, true);
        return;
    }
    auto& shared = toolkitState().defaultFont;
    if (!shared) {
        Dc dc = getDc(window_);
        int dpi = dc ? dc.logPixelsY() : 96;
        releaseDc(window_, dc);
        shared = Font::fromPoints(L"Arial", 11, dpi);
    }
    setWindowFont(window_, *shared, true);
}

void Component::setBounds(int x, int y, int width, int height, bool repaint) {
    if (!isWindow(window_))
        return;
    Rect r = getWindowRect(window_);
    Point at{r.left, r.top};
    // Compare in the coordinates the position is given in: the parent's client area.
    if (Hwnd p = getParent(window_))
        at = screenToClient(p, at);
    if (at.x == x && at.y == y && r.width() == width && r.height() == height)
        return;
    moveWindow(window_, x, y, width, height, repaint);
}

void Component::setFont(int pointSize, const std::wstring& faceName) {
    if (customFont_ && fontSize_ == pointSize && fontFace_ == faceName && bold_ && !italic_ &&
        !underline_)
        return;
    customFont_ = true;
    fontSize_ = pointSize;
    fontFace_ = faceName;
    bold_ = true;
    italic_ = false;
    underline_ = false;
    applyFont();
}

void Component::setFontStyle(bool bold, bool italic, bool underline) {
    if (customFont_ && bold_ == bold && italic_ == italic && underline_ == underline)
        return;
    customFont_ = true;
    bold_ = bold;
    italic_ = italic;
    underline_ = underline;
    applyFont();
}

void Component::setBorder(bool on) {
    if (border_ == on)
        return;
    border_ = on;
    repaint();
}

void Component::setAlignment(Alignment value) {
    if (alignment_ == value)
        return;
    alignment_ = value;
    showAlignment();
}

Component* Component::findOwnerWindow() const {
    return nearestOwner(parent);
}

void Component::fireDataChange(const std::wstring& oldText, const std::wstring& newText) {
    if (!dataChangeListener_)
        return;
    DataChangeEvent event{id, oldText, newText};
    dataChangeListener_->onDataChange(event);
}

void Component::fireSelectionChange(int index, const std::wstring& text) {
    if (!selectionChangeListener_)
        return;
    SelectionEvent event{id, index, text};
    selectionChangeListener_->onSelectionChange(event);
}

void Component::fireAction(int command, const std::wstring& text) {
    if (!actionListener_)
        return;
    ActionEvent event{id, command, text};
    actionListener_->onAction(event);
}

void Component::startTimer(std::uintptr_t timerId, unsigned periodMs) {
    if (isWindow(window_))
        setTimer(window_, timerId, periodMs);
    else
        pendingTimers.push_back({timerId, periodMs});
}

void Component::stopTimer(std::uintptr_t timerId) {
    if (isWindow(window_))
        killTimer(window_, timerId);
    std::erase_if(pendingTimers, [&](const PendingTimer& t) { return t.timerId == timerId; });
}

void Component::repaint() {
    if (isWindow(window_))
        invalidateRect(window_, nullptr, false);
}

void Component::setVisible(bool flag) {
    visible_ = flag;
    if (isWindow(window_))
        showWindow(window_, flag ? SW_SHOW : SW_HIDE);
}

bool Component::hasWindow() const {
    return isWindow(window_);
}

void Component::setEnabled(bool enable) {
    if (isWindow(window_))
        enableWindow(window_, enable);
}

bool Component::isEnabled() const {
    return isWindowEnabled(window_);
}

void Component::destroyWindow() {
    if (isWindow(window_))
        platform::destroyWindow(window_);
}

} // namespace tv
