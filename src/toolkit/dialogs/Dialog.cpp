/*
 * Runs a Dialog as a modal dialog box and routes the box's messages back to the object. showModal
 * rebuilds contentPanel through buildContent, then blocks in dialogBox, passing the object's
 * address. On InitDialog, dialogProc stores that address as the window's user data, adopts the
 * window and fits the panel to the client area. Later messages find the object again through that
 * user data, so once it is cleared the handlers that need the object do nothing.
 */
#include "toolkit/dialogs/Dialog.h"

#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/controls/Button.h"
#include "toolkit/core/Accessible.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Null before InitDialog has stored the pointer and after the destructor has cleared it; each
// handler that uses it checks for that.
Dialog* dialogOf(Hwnd window) {
    return reinterpret_cast<Dialog*>(getWindowUserData(window));
}

} // namespace

Dialog::Dialog() : Component(WindowRole::Dialog) {
    typeName = L"Dialog";
}

Dialog::~Dialog() {
    // A dialog destroyed while its box is still up (its owner went away) must not be reached.
    if (isWindow(getHandle())) {
        setWindowUserData(getHandle(), 0);
        endDialog(getHandle(), 0);
    }
}

bool Dialog::getCreateParams(std::wstring&, std::uint32_t&, std::wstring&, bool&) {
    return false;
}

// Centres the box, shrunk to the screen's width and to the screen's height less 50, within that
// reduced height. For a 1920 x 1080 screen and 400 x 200: cw 400, ch 200, x (1920 - 400) / 2 =
// 760, y (1030 - 200) / 2 = 415.
Rect Dialog::placement(int w, int h, Size screen) {
    int cw = std::min(screen.width, w);
    int ch = std::min(screen.height - 50, h);
    int x = (screen.width - cw) / 2;
    int y = (screen.height - 50 - ch) / 2;
    return Rect::fromSize(x, y, cw, ch);
}

void Dialog::setTitle(const std::wstring& text) {
    title = text;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), title.substr(0, maxTitleLength));
}

void Dialog::endModal(int value) {
    result = value;
    if (isWindow(getHandle()))
        endDialog(getHandle(), value);
}

void Dialog::cancel() {
    if (canClose())
        endModal(0);
}

int Dialog::showModal(Component* owner) {
    if (!owner)
        return 0;
    parent = owner;
    ownerWindow = owner->getHandle();
    if (!ownerWindow || !isWindow(ownerWindow))
        return 0;

    // Emptied first so a dialog shown again rebuilds its components instead of adding them a
    // second time.
    contentPanel.removeAll();
    buildContent();

    DialogBoxParams params;
    params.title = title.substr(0, maxTitleLength);
    params.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    params.exStyle = 0;
    // Every edge on the screen, clear of the desktop's panels and docks.
    params.bounds = fitToWorkArea(placement(width, height, screenSize()));
    // Blocks until the box is ended; `this` travels as the creation parameter and reaches
    // dialogProc as InitDialog's lParam.
    dialogBox(ownerWindow, params, &Dialog::dialogProc, reinterpret_cast<std::intptr_t>(this));
    // Forgotten while getHandle() still names the closed box; adoptWindow then drops the handle so
    // the component's operations no longer reach it.
    forgetDialogWindow(getHandle());
    adoptWindow(Hwnd{});
    onClosed();
    return 1;
}

bool Dialog::dialogProc(const Message& m) {
    switch (m.id) {
    case MessageId::InitDialog: {
        auto* self = reinterpret_cast<Dialog*>(m.lParam);
        if (!self)
            return false;
        setWindowUserData(m.window, m.lParam);
        self->adoptWindow(m.window);
        rememberDialogWindow(m.window, self);
        Rect place = fitToWorkArea(placement(self->width, self->height, screenSize()));
        self->contentPanel.parent = self;
        Rect client = getClientRect(m.window);
        // The panel starts one pixel short of the client size; after the move it is set to the
        // client rect again, which fits it to the box at its final size.
        self->contentPanel.create(self, Bounds{0, 0, client.width() - 1, client.height() - 1},
                                  true);
        setWindowText(m.window, self->title.substr(0, maxTitleLength));
        moveWindow(m.window, place.left, place.top, place.width(), place.height(), true);
        Rect now = getClientRect(m.window);
        self->contentPanel.setBounds(0, 0, now.width(), now.height(), true);
        self->onInitDialog();
        return true; // the first tab stop takes the focus
    }
    case MessageId::Size: {
        Dialog* self = dialogOf(m.window);
        if (!self)
            return false;
        Rect client = getClientRect(m.window);
        self->contentPanel.setBounds(0, 0, client.width(), client.height(), true);
        return true;
    }
    case MessageId::Timer: {
        Dialog* self = dialogOf(m.window);
        if (!self)
            return false;
        self->onTimer(m.timerId);
        return true;
    }
    case MessageId::KeyDown:
        if (m.key == VK_TAB) {
            // Shift reverses the direction; the key is taken even when there is no item to move
            // to.
            Hwnd next = getNextDlgTabItem(m.window, getFocus(), (m.modifiers & kModShift) != 0);
            if (next)
                setFocus(next);
            return true;
        }
        return false;
    case MessageId::Command:
        if (m.commandId == IDOK && !m.control) {
            // Enter: the focused button, or else the dialog's default one.
            Dialog* self = dialogOf(m.window);
            if (auto* focused = dynamic_cast<Button*>(Component::fromAnyWindow(getFocus())))
                focused->press();
            else if (self && self->defaultButton)
                self->defaultButton->press();
            return true;
        }
        if (m.commandId == IDCANCEL && !m.control) {
            Dialog* self = dialogOf(m.window);
            // The same rule as cancel(), reached through the window's stored pointer: when
            // canClose refuses, the box stays open and the key is still consumed.
            if (self && self->canClose()) {
                self->result = 0;
                if (isWindow(m.window))
                    endDialog(m.window, 0);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Dialog::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Dialog;
    info.name = title.substr(0, maxTitleLength);
    info.states |= accessibleState::Modal;
}

} // namespace tv
