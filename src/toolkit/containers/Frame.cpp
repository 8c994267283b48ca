#include "toolkit/containers/Frame.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

namespace tv {

using namespace platform;

Frame::Frame(std::wstring text) : Component(WindowRole::Frame), caption_(std::move(text)) {
    typeName = L"Frame";
    contentPanel.parent = this;
    statusBar.parent = this;
    titleBar.parent = this;
    menuBar.parent = this;
}

Frame::~Frame() {
    // Take the window (and the bars' windows in it) down while the bars still exist, with the
    // frame itself out of reach: no message may reach a half-destroyed frame, and a frame that
    // goes away at the end of the program must not post another quit.
    if (isWindow(getHandle())) {
        setWindowUserData(getHandle(), 0);
        platform::destroyWindow(getHandle());
    }
}

void Frame::setTitle(const std::wstring& text) {
    if (!assignChanged(caption_, text))
        return;
    titleBar.setCaption(text);
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text);
}

void Frame::setMenuBarShown(bool shown) {
    if (!assignChanged(menuBarShown_, shown))
        return;
    if (isWindow(getHandle()))
        onSize();
}

bool Frame::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                            bool& registerClass) {
    text = caption_;
    style = WS_POPUP | WS_DLGFRAME;
    className = L"PlumoUIFrameClass";
    registerClass = true;
    return true;
}

void Frame::onCreated() {
    theme().load();
    // Shown but not painted yet: the first paint comes once the content exists (below). A paint
    // here drew an empty frame nobody saw: the display shows the window only once the loop runs.
    showWindow(getHandle(), SW_SHOW);
    contentPanel.create(this, Bounds{0, 0, 0, 0}, true);
    statusBar.create(this, Bounds{0, 0, 0, 0}, true);
    titleBar.create(this, Bounds{0, 0, 0, 0}, true);
    menuBar.create(this, Bounds{0, 0, 0, 0}, true);
    titleBar.setCaption(caption_);
    onSize();
    if (!caption_.empty())
        setWindowText(getHandle(), caption_);
    buildContent();
    if (centred) {
        Size screen = screenSize();
        Rect r = getWindowRect(getHandle());
        const Rect place = fitToWorkArea(Rect::fromSize(
            (screen.width - r.width()) / 2, (screen.height - r.height()) / 2, r.width(), r.height()));
        setBounds(place.left, place.top, place.width(), place.height(), true);
    }
    // The whole first frame is painted now, before the loop lets the display map the window:
    // the first time the window is drawn it shows its content, not a blank fill followed by
    // a half-painted picture, each of which would cost a full-window copy on the display.
    updateWindow(getHandle());
    if (runsMessageLoop)
        exitCode_ = runMessageLoop();
}

void Frame::paint(Graphics& g) {
    if (Dc* dc = g.dc())
        dc->fillRect(getClientRect(getHandle()), windowBackground);
}

void Frame::onSize() {
    Rect client = getClientRect(getHandle());
    const int W = client.width();
    int h = titleBar.getPreferredHeight();
    titleBar.setBounds(client.left, client.top, W, h, true);
    int y = client.top + h;
    int m = menuBarShown_ ? menuBar.getPreferredHeight() : 0;
    menuBar.setBounds(client.left, y, W, m, true);
    int c = y + m;
    contentPanel.setBounds(client.left, c, W, client.bottom - c - statusBarHeight, true);
    statusBar.setBounds(client.left, client.bottom - statusBarHeight, W, statusBarHeight, true);
}

void Frame::onMove() {
    contentPanel.onMove();
}

void Frame::onCommand(Hwnd control, int command, MessageContext& context) {
    (void)control, (void)context;
    if (!commandListener_)
        return;
    ActionEvent event{id, command, L""};
    commandListener_->onAction(event);
}

bool Frame::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Move) {
        pointerMoved(event);
        return true;
    }
    return Component::onPointer(event);
}

void Frame::pointerMoved(const PointerEvent&) {
    menuBar.repaint();
}

void Frame::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Window;
    info.name = caption_;
}

} // namespace tv
