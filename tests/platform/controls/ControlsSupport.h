#pragma once
// A fixture for the built-in controls: a headless driver, a top-level "host" window that the
// controls are children of, and a record of the notifications the host receives (with the
// sending control's text at that moment) and of the colour questions it is asked.

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv::platform::test {

struct Notice {
    Hwnd control;
    int notification = 0;
    std::wstring text; // the control's text when the notice arrived
};

class ControlsTest : public ::testing::Test {
protected:
    static constexpr Colorref kHostColor = rgb(200, 220, 240);

    ControlsTest() {
        current_ = this;
        registerSystemControls();
        WindowClass host;
        host.name = L"ControlsHost";
        host.procedure = &ControlsTest::hostProc;
        host.background = kHostColor;
        registerClass(host);
        host_ = createWindow(0, L"ControlsHost", L"Host", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                             {});
        driver.pump();
    }
    ~ControlsTest() override { current_ = nullptr; }

    Hwnd host() const { return host_; }

    Hwnd makeEdit(std::uint32_t style, Rect r = {10, 10, 210, 35}, std::wstring_view text = L"") {
        return createWindow(0, kEditClassName, text, WS_CHILD | WS_VISIBLE | WS_BORDER | style,
                            r.left, r.top, r.width(), r.height(), host_);
    }
    Hwnd makeCombo(std::uint32_t style = 0, Rect r = {10, 50, 210, 200}) {
        return createWindow(0, kComboBoxClassName, L"",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                CBS_DROPDOWNLIST | CBS_HASSTRINGS | style,
                            r.left, r.top, r.width(), r.height(), host_);
    }

    // A focused edit, ready for keys.
    Hwnd focusedEdit(std::uint32_t style = 0, std::wstring_view text = L"",
                     Rect r = {10, 10, 210, 35}) {
        Hwnd e = makeEdit(style, r, text);
        setFocus(e);
        driver.pump();
        notices.clear();
        return e;
    }

    static std::pair<int, int> sel(Hwnd e) {
        int a = -1;
        int b = -1;
        sendMessage(e, kEmGetSel, reinterpret_cast<std::intptr_t>(&a),
                    reinterpret_cast<std::intptr_t>(&b));
        return {a, b};
    }
    static void setSel(Hwnd e, int anchor, int caret) { sendMessage(e, kEmSetSel, anchor, caret); }
    static Point posOf(Hwnd e, int index) {
        Point p{-1000, -1000};
        sendMessage(e, kEmPosFromChar, index, reinterpret_cast<std::intptr_t>(&p));
        return p;
    }

    std::size_t countOf(int notification, Hwnd control = {}) const {
        std::size_t n = 0;
        for (const Notice& k : notices)
            if (k.notification == notification && (!control || k.control == control))
                ++n;
        return n;
    }

    // Every pixel of a window's client area, row by row.
    std::vector<Colorref> clientPixels(Hwnd w) {
        std::vector<Colorref> out;
        const Rect c = getClientRect(w);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                out.push_back(driver.pixel(w, {x, y}));
        return out;
    }

    // Columns of the client area that hold a pixel of the given colour (text drawn in it).
    std::vector<int> inkColumns(Hwnd w, Colorref background) {
        std::vector<int> cols;
        const Rect c = getClientRect(w);
        for (int x = 0; x < c.width(); ++x) {
            for (int y = 0; y < c.height(); ++y) {
                if (driver.pixel(w, {x, y}) != background) {
                    cols.push_back(x);
                    break;
                }
            }
        }
        return cols;
    }

    testing::Driver driver;
    std::vector<Notice> notices;
    std::vector<std::pair<MessageId, Hwnd>> colorQuestions;
    // When set, the host answers colour questions with this brush after setting these colours.
    std::optional<Brush> colorAnswer;
    Colorref colorText = 0;
    // Runs on each Command the host receives (after it is recorded).
    std::function<void(const Message&)> onCommand;

private:
    static MessageResult hostProc(const Message& m) {
        ControlsTest* t = current_;
        if (!t)
            return defWindowProc(m);
        if (m.id == MessageId::Command) {
            t->notices.push_back({m.control, m.notification, getWindowText(m.control)});
            if (t->onCommand)
                t->onCommand(m);
            return 0;
        }
        if (m.id == MessageId::CtlColorStatic || m.id == MessageId::CtlColorEdit) {
            t->colorQuestions.emplace_back(m.id, m.control);
            if (t->colorAnswer && m.dc) {
                m.dc->setTextColor(t->colorText);
                m.dc->setBkColor(t->colorAnswer->color);
                return reinterpret_cast<MessageResult>(&*t->colorAnswer);
            }
            return 0;
        }
        return defWindowProc(m);
    }

    static inline ControlsTest* current_ = nullptr;
    Hwnd host_;
};

} // namespace tv::platform::test
