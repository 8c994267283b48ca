/*
 * Gives the tests one fixture that registers two window classes, Rec and RecDbl (RecDbl adds
 * CS_DBLCLKS), both handled by the static proc. make names each window for the log by setting
 * pendingName_ just around createWindow, so proc can bind that name when Create arrives. proc then
 * logs the wanted kinds as "name:kind", collects key-downs, runs any per-window hook (which may
 * answer the message outright), paints windows given a colour by fill, and passes everything else
 * to defWindowProc. Since proc is static it reaches the fixture through current_, which is set in
 * the constructor and cleared in the destructor.
 */
#pragma once
// A fixture for the windowing layer's tests: a headless driver, window classes whose procedure
// records the messages it sees (by window name) and lets a test hook in per window, and a class
// that paints its client area in one colour.

#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/internal/Cairo.h" // the layer's own tests read screenshots back with Cairo
#include "testing/Driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tv::platform::test {

using Hook = std::function<std::optional<MessageResult>(const Message&)>;

// Kinds with no name here come back as "other"; record with an empty set logs every kind except
// those.
inline const char* idName(MessageId id) {
    switch (id) {
    case MessageId::Create:
        return "create";
    case MessageId::Destroy:
        return "destroy";
    case MessageId::Move:
        return "move";
    case MessageId::Size:
        return "size";
    case MessageId::Activate:
        return "activate";
    case MessageId::SetFocus:
        return "setFocus";
    case MessageId::KillFocus:
        return "killFocus";
    case MessageId::Enable:
        return "enable";
    case MessageId::Show:
        return "show";
    case MessageId::Paint:
        return "paint";
    case MessageId::Close:
        return "close";
    case MessageId::KeyDown:
        return "keyDown";
    case MessageId::KeyUp:
        return "keyUp";
    case MessageId::Char:
        return "char";
    case MessageId::MouseMove:
        return "mouseMove";
    case MessageId::LButtonDown:
        return "lButtonDown";
    case MessageId::LButtonUp:
        return "lButtonUp";
    case MessageId::LButtonDblClk:
        return "lButtonDblClk";
    case MessageId::RButtonDown:
        return "rButtonDown";
    case MessageId::RButtonUp:
        return "rButtonUp";
    case MessageId::MouseWheel:
        return "mouseWheel";
    case MessageId::CaptureChanged:
        return "captureChanged";
    case MessageId::Command:
        return "command";
    case MessageId::Timer:
        return "timer";
    default:
        return "other";
    }
}

class PlatformTest : public ::testing::Test {
protected:
    // Registering both classes in every fixture means any test can create Rec windows through make
    // or createWindow without further setup.
    PlatformTest() {
        current_ = this;
        WindowClass rec;
        rec.name = L"Rec";
        rec.procedure = &PlatformTest::proc;
        rec.background = rgb(255, 255, 255);
        registerClass(rec);
        rec.name = L"RecDbl";
        rec.style = CS_DBLCLKS;
        registerClass(rec);
    }
    ~PlatformTest() override { current_ = nullptr; }

    // Creates a window of class Rec (or `cls`) named `name` for the log.
    Hwnd make(const std::string& name, std::uint32_t style, Rect r, Hwnd parent = {},
              std::uint32_t exStyle = 0, const wchar_t* cls = L"Rec") {
        // proc reads pendingName_ when the Create message arrives during createWindow, so it must
        // be set before the call and cleared after it; windows created any other way are logged as
        // "?".
        pendingName_ = name;
        Hwnd h =
            createWindow(exStyle, cls, L"", style, r.left, r.top, r.width(), r.height(), parent);
        pendingName_.clear();
        return h;
    }

    // Records messages of these kinds (all recorded kinds when empty).
    void record(std::set<MessageId> ids) {
        // Clearing the log here means each record call starts a fresh expectation.
        recorded_ = std::move(ids);
        log.clear();
    }
    // A second hook for the same window replaces the first.
    void hook(Hwnd h, Hook f) { hooks_[h.value] = std::move(f); }
    void fill(Hwnd h, Colorref c) {
        colors_[h.value] = c;
        // The whole client area is invalidated, so the new colour shows at the next paint.
        invalidateRect(h, nullptr, false);
    }
    std::string name(Hwnd h) const {
        auto it = names_.find(h.value);
        return it == names_.end() ? "?" : it->second;
    }

    static MessageResult proc(const Message& m) {
        PlatformTest* t = current_;
        // Once no fixture exists, messages still arriving for Rec windows go straight to the
        // default procedure.
        if (!t)
            return defWindowProc(m);
        if (m.id == MessageId::Create)
            t->names_[m.window.value] = t->pendingName_;
        // An empty set means every named kind; otherwise only kinds in the set are logged, and
        // then only while recording is true.
        bool wanted = t->recorded_.empty() ? std::string(idName(m.id)) != "other"
                                           : t->recorded_.count(m.id) > 0;
        if (wanted && t->recording)
            t->log.push_back(t->name(m.window) + ":" + idName(m.id));
        // Key-downs are collected whatever record or recording say, so keysSeen covers every Rec
        // window.
        if (m.id == MessageId::KeyDown)
            t->keysSeen.push_back(m.key);
        if (auto it = t->hooks_.find(m.window.value); it != t->hooks_.end()) {
            Hook h = it->second; // the hook may replace itself
            // A hook that returns nullopt lets the message fall through to the colour fill and
            // then to the default procedure.
            if (std::optional<MessageResult> r = h(m))
                return *r;
        }
        if (m.id == MessageId::Paint) {
            auto c = t->colors_.find(m.window.value);
            if (c != t->colors_.end()) {
                Paint p(m.window);
                // The colour covers the whole client rectangle, not just the update area.
                p.dc().fillRect(getClientRect(m.window), c->second);
                return 0;
            }
        }
        return defWindowProc(m);
    }

    testing::Driver driver;
    std::vector<std::string> log;
    std::vector<int> keysSeen; // every keyDown any recording window got
    bool recording = true;

private:
    static inline PlatformTest* current_ = nullptr;
    std::string pendingName_;
    std::set<MessageId> recorded_;
    // These maps are keyed by the handle's value, so a hook, name or colour stays attached to that
    // value after the window is destroyed.
    std::map<std::uint32_t, std::string> names_;
    std::map<std::uint32_t, Hook> hooks_;
    std::map<std::uint32_t, Colorref> colors_;
};

// Both kinds are created visible, so the tests' windows can be painted and clicked at once.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kPopup = WS_POPUP | WS_VISIBLE;

} // namespace tv::platform::test
