// tv_gtk_probe: a small program on the gtk backend for the end-to-end tests. One top-level
// window with an EDIT, a self-drawn canvas and self-drawn buttons ("Ask" opens a Yes/No
// message box, "Print" prints two pages through the print dialog, "Quit" ends, "Move" slides
// the window 50 pixels right and down in five steps, "Dialog" runs a modal dialog box with a
// caption and an EDIT: Enter ends it with 1, Esc with 0) and a COMBOBOX of four items. It
// reports on stdout, one line per event:
//   ready <frame client left> <frame client top>
//   text <the EDIT's text, UTF-8>           after every change (EN_UPDATE)
//   click <frame|canvas> <x> <y>            left presses, client coordinates of the window
//   wheel canvas <delta>
//   moved <x> <y> / size <width> <height>   the frame moved (screen) or was resized
//   combo-face <bottom of the combo box's face> <height of a list row>
//   combo <index> <text>                    the user chose another item of the combo box
//   answer <IDYES/IDNO value>
//   dialog <result> <the dialog EDIT's text when it ended with OK>
//   print <printed|cancelled|failed> <pages drawn> <dpi> <paper width>x<paper height>
#include "base/Text.h"
#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Resource.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/backends/gtk/GtkBackend.h"

#include <cstdio>
#include <string>

using namespace tv::platform;

namespace {

// Where things are, in the frame's client coordinates; the tests know the same numbers.
constexpr int kFrameX = 100, kFrameY = 80, kFrameW = 640, kFrameH = 400;
constexpr Rect kEditRect = {20, 20, 380, 48};
constexpr Rect kCanvasRect = {40, 100, 240, 220};
constexpr Rect kMarkRect = {80, 40, 120, 80}; // inside the canvas
constexpr Colorref kCanvasColor = rgb(0x20, 0x80, 0xE0);
constexpr Colorref kMarkColor = rgb(0xF0, 0x28, 0x28);
constexpr int kAskId = 101, kPrintId = 102, kQuitId = 103, kMoveId = 104, kDialogId = 105;
// The dialog box "Dialog" opens: where its client area lies on the screen.
constexpr Rect kDialogBounds = {200, 150, 560, 330};
// "Move" slides the frame by itself, as a drag of a drawn title bar does: kMoveSteps moves of
// 10 pixels right and down, one per timer tick.
constexpr int kMoveSteps = 5;
constexpr std::uintptr_t kMoveTimer = 1;
int gMovesLeft = 0;

Hwnd gFrame;
Hwnd gEdit;
Hwnd gCombo;
constexpr Rect kComboRect = {20, 260, 220, 400}; // the face, and room for the list below

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

MessageResult canvasProc(const Message& m) {
    switch (m.id) {
    case MessageId::Paint: {
        Paint p(m.window);
        p.dc().fillRect(getClientRect(m.window), kCanvasColor);
        p.dc().fillRect(kMarkRect, kMarkColor);
        return 0;
    }
    case MessageId::LButtonDown:
        say("click canvas " + std::to_string(m.x) + " " + std::to_string(m.y));
        return 0;
    case MessageId::MouseWheel:
        say("wheel canvas " + std::to_string(m.wheelDelta));
        return 0;
    default:
        return defWindowProc(m);
    }
}

// A flat push button: tells its parent on release inside.
MessageResult buttonProc(const Message& m) {
    switch (m.id) {
    case MessageId::Paint: {
        Paint p(m.window);
        const Rect r = getClientRect(m.window);
        p.dc().fillRect(r, rgb(0xD8, 0xD8, 0xD8));
        p.dc().frameRect(r, rgb(0x60, 0x60, 0x60));
        p.dc().setBkMode(BkMode::Transparent);
        p.dc().drawText(getWindowText(m.window), r, dt::Center | dt::VCenter | dt::SingleLine);
        return 0;
    }
    case MessageId::LButtonDown:
        setCapture(m.window);
        return 0;
    case MessageId::LButtonUp:
        if (getCapture() == m.window) {
            releaseCapture();
            if (getClientRect(m.window).contains({m.x, m.y})) {
                Message c = makeMessage(getParent(m.window), MessageId::Command);
                c.commandId = static_cast<int>(getWindowUserData(m.window));
                c.control = m.window;
                postMessage(c);
            }
        }
        return 0;
    default:
        return defWindowProc(m);
    }
}

void printTwoPages() {
    int pages = 0;
    int dpi = 0;
    Size paper;
    PrintRequest request;
    request.documentName = L"Probe report";
    request.proposeLandscape = true;
    request.render = [&](PrintTarget& target) {
        dpi = target.dpi();
        paper = target.paperSize();
        Dc& dc = target.dc();
        dc.selectFont(Font::fromPoints(L"Arial", 24, dc.logPixelsY()));
        for (int page = 1; page <= 2; ++page) {
            if (!target.startPage())
                return;
            ++pages;
            const Point o = target.printableOffset();
            dc.textOut(o.x + dpi, o.y + dpi, L"Probe page " + std::to_wstring(page) + L" çà");
            // A frame one inch inside the paper's edges shows the page's extent.
            dc.frameRect({dpi, dpi, paper.width - dpi, paper.height - dpi}, rgb(0, 0, 0));
            target.endPage();
        }
    };
    const PrintOutcome outcome = print(gFrame, request);
    const char* word = outcome == PrintOutcome::Printed     ? "printed"
                       : outcome == PrintOutcome::Cancelled ? "cancelled"
                                                            : "failed";
    say(std::string("print ") + word + " " + std::to_string(pages) + " " + std::to_string(dpi) +
        " " + std::to_string(paper.width) + "x" + std::to_string(paper.height));
}

Hwnd gDialogEdit;
std::wstring gDialogText;

bool dialogProc(const Message& m) {
    switch (m.id) {
    case MessageId::InitDialog:
        gDialogEdit =
            createWindow(0, kEditClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 20,
                         20, 300, 28, m.window);
        return true; // the focus goes to the first tab stop: the EDIT
    case MessageId::Command:
        if (m.commandId == IDOK) {
            gDialogText = getWindowText(gDialogEdit);
            endDialog(m.window, 1);
            return true;
        }
        if (m.commandId == IDCANCEL) {
            gDialogText.clear();
            endDialog(m.window, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void runDialog() {
    DialogBoxParams params;
    params.title = L"Probe dialog";
    params.bounds = kDialogBounds;
    const int result = dialogBox(gFrame, params, dialogProc, 0);
    say("dialog " + std::to_string(result) + " " + tv::toUtf8(gDialogText));
}

MessageResult frameProc(const Message& m) {
    switch (m.id) {
    case MessageId::Command:
        if (m.control == gEdit && m.notification == EN_UPDATE) {
            say("text " + tv::toUtf8(getWindowText(gEdit)));
        } else if (m.control == gCombo && m.notification == CBN_SELCHANGE) {
            say("combo " + std::to_string(sendMessage(gCombo, kCbGetCurSel)) + " " +
                tv::toUtf8(getWindowText(gCombo)));
        } else if (m.commandId == kAskId) {
            const int answer = messageBox(gFrame, L"Keep the changes?", L"Probe question",
                                          MB_YESNO | MB_ICONQUESTION);
            say("answer " + std::to_string(answer));
        } else if (m.commandId == kPrintId) {
            printTwoPages();
        } else if (m.commandId == kDialogId) {
            runDialog();
        } else if (m.commandId == kMoveId) {
            gMovesLeft = kMoveSteps;
            setTimer(gFrame, kMoveTimer, 20);
        } else if (m.commandId == kQuitId) {
            destroyWindow(gFrame);
        }
        return 0;
    case MessageId::LButtonDown:
        say("click frame " + std::to_string(m.x) + " " + std::to_string(m.y));
        return 0;
    case MessageId::Move:
        say("moved " + std::to_string(m.x) + " " + std::to_string(m.y));
        return 0;
    case MessageId::Size:
        say("size " + std::to_string(m.width) + " " + std::to_string(m.height));
        return 0;
    case MessageId::Timer:
        if (m.timerId == kMoveTimer && gMovesLeft > 0) {
            const Rect r = getWindowRect(gFrame);
            moveWindow(gFrame, r.left + 10, r.top + 10, r.width(), r.height());
            if (--gMovesLeft == 0)
                killTimer(gFrame, kMoveTimer);
        }
        return 0;
    case MessageId::Destroy:
        postQuitMessage(0);
        return 0;
    default:
        return defWindowProc(m);
    }
}

Hwnd makeButton(const wchar_t* text, int id, int y) {
    Hwnd b = createWindow(0, L"ProbeButton", text, WS_CHILD | WS_VISIBLE, 420, y, 100, 28, gFrame);
    setWindowUserData(b, id);
    return b;
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string error;
    // Named and drawn like a program (its class and the program's icon, resource 1), so the
    // tests can see every window carry them from its first map on.
    GtkBackendOptions options;
    options.applicationId = "tv-gtk-probe";
    if (auto icon = findResource(1, "SVG"))
        options.icon = icon->bytes;
    if (!installGtkBackend(&error, options)) {
        std::fprintf(stderr, "tv_gtk_probe: %s\n", error.c_str());
        return 2;
    }
    registerClass({L"ProbeFrame", frameProc, 0, rgb(0xEC, 0xEC, 0xEC), CursorShape::Arrow});
    registerClass({L"ProbeCanvas", canvasProc, 0, std::nullopt, CursorShape::Hand});
    registerClass({L"ProbeButton", buttonProc, 0, std::nullopt, CursorShape::Arrow});
    registerSystemControls();

    gFrame = createWindow(WS_EX_APPWINDOW, L"ProbeFrame", L"tv-gtk-probe", WS_POPUP, kFrameX,
                          kFrameY, kFrameW, kFrameH, {});
    gEdit =
        createWindow(0, kEditClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                     kEditRect.left, kEditRect.top, kEditRect.width(), kEditRect.height(), gFrame);
    createWindow(0, L"ProbeCanvas", L"", WS_CHILD | WS_VISIBLE, kCanvasRect.left, kCanvasRect.top,
                 kCanvasRect.width(), kCanvasRect.height(), gFrame);
    makeButton(L"Ask", kAskId, 20);
    makeButton(L"Print", kPrintId, 60);
    makeButton(L"Quit", kQuitId, 100);
    makeButton(L"Move", kMoveId, 140);
    makeButton(L"Dialog", kDialogId, 180);
    gCombo = createWindow(0, kComboBoxClassName, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, kComboRect.left,
                          kComboRect.top, kComboRect.width(), kComboRect.height(), gFrame);
    for (const wchar_t* item : {L"Alpha", L"Beta", L"Gamma", L"Déjà vu"}) {
        const std::wstring text = item;
        sendMessage(gCombo, kCbAddString, 0, reinterpret_cast<std::intptr_t>(&text));
    }
    showWindow(gFrame, SW_SHOW);
    setFocus(gEdit);
    updateWindow(gFrame);
    const Point origin = clientToScreen(gFrame, {0, 0});
    // Where the combo box's face ends and how tall its list's rows are, for clicks on items.
    const Point face =
        screenToClient(gFrame, {getWindowRect(gCombo).right, getWindowRect(gCombo).bottom});
    say("combo-face " + std::to_string(face.y) + " " +
        std::to_string(sendMessage(gCombo, kCbGetItemHeight)));
    say("ready " + std::to_string(origin.x) + " " + std::to_string(origin.y));

    const int code = runMessageLoop();
    setBackend(nullptr); // closes every window and lets GTK go before the program ends
    return code;
}
