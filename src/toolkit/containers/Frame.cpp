#include "toolkit/containers/Frame.h"

#include "platform/Dc.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/draw/Graphics.h"
#include "toolkit/core/Theme.h"

namespace tv {

using namespace platform;

Frame::Frame(std::wstring text) : caption(std::move(text)) {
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
    if (isWindow(hwnd)) {
        setWindowUserData(hwnd, 0);
        platform::destroyWindow(hwnd);
    }
}

void Frame::setTitle(const std::wstring& text) {
    caption = text;
    titleBar.setCaption(text);
    if (isWindow(hwnd))
        setWindowText(hwnd, text);
}

bool Frame::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                            bool& registerClass) {
    text = caption;
    style = WS_POPUP | WS_DLGFRAME;
    className = L"PlumoUIFrameClass";
    registerClass = true;
    return true;
}

void Frame::onCreated() {
    theme().load();
    // Shown but not painted yet: the first paint comes with the content, from the message loop.
    // (A paint here drew an empty frame nobody saw: the display shows the window only once the
    // loop runs.)
    showWindow(hwnd, SW_SHOW);
    contentPanel.create(this, Bounds{0, 0, 0, 0}, true);
    statusBar.create(this, Bounds{0, 0, 0, 0}, true);
    titleBar.create(this, Bounds{0, 0, 0, 0}, true);
    menuBar.create(this, Bounds{0, 0, 0, 0}, true);
    titleBar.setCaption(caption);
    onSize();
    if (!caption.empty())
        setWindowText(hwnd, caption);
    buildContent();
    if (centred) {
        Size screen = screenSize();
        Rect r = getWindowRect(hwnd);
        setBounds((screen.width - r.width()) / 2, (screen.height - r.height()) / 2, r.width(),
                  r.height(), true);
    }
    if (runsMessageLoop)
        exitCode = runMessageLoop();
}

void Frame::paint(Graphics& g) {
    if (Dc* dc = g.dc())
        dc->fillRect(getClientRect(hwnd), windowBackground);
}

void Frame::onSize() {
    Rect client = getClientRect(hwnd);
    const int W = client.width();
    int h = titleBar.getPreferredHeight();
    titleBar.setBounds(client.left, client.top, W, h, true);
    int y = client.top + h;
    int m = menuBarShown ? menuBar.getPreferredHeight() : 0;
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
    if (!commandListener)
        return;
    ActionEvent event{id, command, L""};
    commandListener->onAction(event);
}

void Frame::onMouseMove(Hwnd window, int x, int y, bool shift, bool ctrl) {
    (void)window, (void)x, (void)y, (void)shift, (void)ctrl;
    menuBar.repaint();
}

} // namespace tv
