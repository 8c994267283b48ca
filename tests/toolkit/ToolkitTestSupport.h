/*
 * Gives the toolkit's UI tests a common base. ToolkitTest makes a scratch directory, points the
 * shared theme at a file inside it and loads it, and puts the theme and colour roles back to
 * defaults before and after each test. Host opens a grey top-level popup. TestFrame opens a frame
 * whose content comes from a callback and hands control back to the test once it is open. Probe
 * and ActionLog keep every call they receive in public fields for the test to check, and
 * colorDistance lets colours be compared with a tolerance.
 */
#pragma once
// Shared pieces of the toolkit's UI tests: a fixture with the headless driver and a theme file
// of its own, a top-level host window, a frame that does not run its own loop, and small
// components that record what reaches them.

#include "platform/Dc.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/containers/Frame.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tv::test {

// Where screenshot tests leave their pictures for people to look at.
inline std::filesystem::path shotsDirectory() {
    // An unset or empty TMPDIR falls back to /tmp; create_directories is called without an error
    // code, so a directory that cannot be made throws out of the test.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::filesystem::create_directories(dir);
    return dir;
}

using platform::Hwnd;
using platform::Point;
using platform::Rect;

// A scratch directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        // mkdtemp rewrites the trailing six X characters in place, so the pattern is first copied
        // into a writable buffer that ends in a NUL.
        std::string pattern = (std::filesystem::temp_directory_path() / "tv-toolkit-XXXXXX");
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // mkdtemp creates the directory itself under a unique name and returns the buffer now
        // holding that name.
        path_ = ::mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Gives the owner full rights on the top directory before removing it; both calls take an
        // error code so the destructor never throws.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Fixture for tests that touch the shared theme: every test starts and ends with a default Theme
// and default colour roles, whatever another test left behind.
class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest() {
        resetColorRoles();
        // dir is constructed before this body runs, so its path is ready to hold the theme file.
        theme() = Theme{};
        theme().filePath = dir.path() / themeFileName;
        theme().load(); // no file: the default scheme, as at a first start
    }
    ~ToolkitTest() override {
        // The shared theme and colour roles are reset here as well, so settings made during this
        // test cannot reach the next one.
        theme() = Theme{};
        resetColorRoles();
    }

    // Converts a point in w's client coordinates to screen coordinates through the platform layer.
    Point screenOf(Hwnd w, Point client) { return platform::clientToScreen(w, client); }

    // Declared before driver, so the scratch directory is made before the driver and is destroyed
    // after it.
    TempDir dir;
    testing::Driver driver;
};

// A plain top-level window to put components in.
class Host : public Component {
public:
    Host() { typeName = L"Host"; }
    // A visible popup with no caption text and a window class of its own, which it asks to have
    // registered.
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = platform::WS_POPUP | platform::WS_VISIBLE;
        className = L"TestHostClass";
        registerClass = true;
        return true;
    }
    void onCreated() override {}
    void paint(Graphics& g) override {
        // Painting without a device context does nothing; otherwise the whole client area is
        // filled with mid grey 0x808080.
        if (g.dc())
            g.dc()->fillRect(platform::getClientRect(getHandle()), 0x808080);
    }
    // Creates the window with no parent from 100,100 in the given size, 800 by 600 unless the test
    // says otherwise.
    bool open(int width = 800, int height = 600) {
        return create(nullptr, Bounds::fromSize(100, 100, width, height), true);
    }
};

// A frame for tests: builds its content through a callback and leaves the loop to the test.
class TestFrame : public Frame {
public:
    explicit TestFrame(std::function<void(TestFrame&)> build = {})
        : Frame(L"Test frame"), build_(std::move(build)) {
        // Cleared so that opening the frame hands control back to the test instead of staying in a
        // message loop.
        runsMessageLoop = false;
    }
    void buildContent() override {
        // An empty callback leaves the frame with no content.
        if (build_)
            build_(*this);
    }
    bool open(Bounds b = Bounds{10, 10, 809, 609}) { return create(nullptr, b, true); }

private:
    std::function<void(TestFrame&)> build_;
};

// A child component that records the calls it gets.
class Probe : public Component {
public:
    // extraStyle is added to the child and visible styles; another class name lets a test make
    // probes of a different window class.
    explicit Probe(std::uint32_t extraStyle = 0, std::wstring cls = L"TestProbeClass")
        : extraStyle_(extraStyle), className_(std::move(cls)) {
        typeName = L"Probe";
    }
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = platform::WS_CHILD | platform::WS_VISIBLE | extraStyle_;
        className = className_;
        registerClass = true;
        return true;
    }
    void onCreated() override { ++created; }
    int getPreferredHeight() override { return preferredHeight; }
    void onMove() override { ++moves; }
    bool onPointer(const PointerEvent& event) override {
        if (event.kind == PointerKind::Wheel) {
            wheel.push_back(event.notches);
            // Each wheel event stores its notch count; handleWheel decides whether the probe
            // claims it, so a test can set it false to leave the event unhandled.
            return handleWheel;
        }
        // Only left presses are recorded, with position and click count; every other pointer event
        // is reported as not handled.
        if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
            downs.push_back({event.x, event.y});
            lastClicks = event.clicks;
            return true;
        }
        return false;
    }
    void onEditUpdate(Hwnd control, const std::wstring& text, MessageContext&) override {
        updates.push_back(text);
        lastControl = control;
    }
    void onListSelect(Hwnd, int index, const std::wstring& text, MessageContext&) override {
        selections.push_back({index, text});
    }
    void onCommand(Hwnd control, int command, MessageContext&) override {
        commands.push_back(command);
        lastControl = control;
    }
    bool onKey(const KeyEvent& event) override {
        // Named keys the probe can report; a key missing from this table is left unhandled.
        static const std::pair<NamedKey, const wchar_t*> names[] = {
            {NamedKey::Tab, L"Tab"},       {NamedKey::Enter, L"Enter"},   {NamedKey::Backspace, L"Backspace"},
            {NamedKey::Left, L"Left"},     {NamedKey::Right, L"Right"},   {NamedKey::Up, L"Up"},
            {NamedKey::Down, L"Down"},     {NamedKey::PageUp, L"PageUp"}, {NamedKey::PageDown, L"PageDown"},
            {NamedKey::Home, L"Home"},     {NamedKey::End, L"End"},       {NamedKey::Insert, L"Insert"},
            {NamedKey::Delete, L"Delete"}, {NamedKey::F1, L"F1"},         {NamedKey::F5, L"F5"},
            {NamedKey::F11, L"F11"},       {NamedKey::F12, L"F12"},
        };
        if (event.key == NamedKey::Character) {
            keys.push_back(std::wstring(1, event.character));
            return true;
        }
        for (const auto& [key, name] : names)
            if (key == event.key) {
                std::wstring said = name;
                // Only Down carries its modifiers, Shift before Ctrl: Down with both held is
                // stored as Down+Shift+Ctrl, while Up with Shift is stored as Up.
                if (key == NamedKey::Down)
                    said +=
                        std::wstring(event.shift ? L"+Shift" : L"") + (event.ctrl ? L"+Ctrl" : L"");
                keys.push_back(said);
                return true;
            }
        return false;
    }
    void onTimer(std::uintptr_t id) override { timers.push_back(id); }
    void paint(Graphics& g) override {
        if (paintWith)
            paintWith(g);
    }

    int created = 0;
    int moves = 0;
    // Returned by getPreferredHeight; -1 until a test sets it.
    int preferredHeight = -1;
    bool handleWheel = true;
    int lastClicks = 0;
    // Set by both onEditUpdate and onCommand, so it holds the control of whichever came last.
    Hwnd lastControl;
    std::vector<int> wheel;
    std::vector<Point> downs;
    std::vector<std::wstring> updates;
    std::vector<int> commands;
    std::vector<std::pair<int, std::wstring>> selections;
    std::vector<std::wstring> keys;
    std::vector<std::uintptr_t> timers;
    // Drawing hook for paint; while empty the probe paints nothing.
    std::function<void(Graphics&)> paintWith;

private:
    std::uint32_t extraStyle_;
    std::wstring className_;
};

// Records the action events it is told about.
struct ActionLog : ActionListener {
    std::vector<ActionEvent> events;
    // Each event is copied into the log, so it stays readable after the call returns.
    void onAction(ActionEvent& e) override { events.push_back(e); }
};

// Squared distance between two colours.
inline int colorDistance(platform::Colorref a, platform::Colorref b) {
    int dr = platform::redOf(a) - platform::redOf(b);
    int dg = platform::greenOf(a) - platform::greenOf(b);
    int db = platform::blueOf(a) - platform::blueOf(b);
    // Sum of squared channel differences, from 0 up to 3×255²=195075; black against 0x808080 gives
    // 3×128²=49152.
    return dr * dr + dg * dg + db * db;
}

} // namespace tv::test
