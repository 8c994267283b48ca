#pragma once
// Frame: the program's top-level window. A bare popup window that the toolkit decorates itself:
// a TitleBar at the top, an optional MenuBar under it, the content panel in the middle and a
// StatusBar at the bottom. Creating the frame loads the colour theme, builds the content through
// buildContent and then runs the program's message loop, so the program's entry is only:
// construct the frame, create it, and return when creation returns.

#include "toolkit/controls/MenuBar.h"
#include "toolkit/controls/StatusBar.h"
#include "toolkit/controls/TitleBar.h"
#include "toolkit/core/Component.h"
#include "toolkit/views/GridPanel.h"

#include <string>

namespace tv {

class Frame : public Component {
public:
    static constexpr int statusBarHeight = 40;

    explicit Frame(std::wstring caption);
    ~Frame() override;

    GridPanel contentPanel; // the working area
    StatusBar statusBar;
    TitleBar titleBar;
    MenuBar menuBar;
    bool centred = false;                      // centre on the screen when created
    // Told about commands that reach the frame; null: nobody.
    ActionListener* commandListener() const { return commandListener_; }
    void setCommandListener(ActionListener* listener) { commandListener_ = listener; }
    // create() runs the message loop until the window is destroyed. Tests and benchmarks that
    // drive the loop themselves clear it.
    bool runsMessageLoop = true;
    // The code the message loop ended with (the quit message's); 0 before it ran.
    int exitCode() const { return exitCode_; }

    // The title of the window and of the title bar.
    const std::wstring& caption() const { return caption_; }
    void setTitle(const std::wstring& text);
    // The menu bar takes its height only when shown; a change lays out a window that exists.
    bool showsMenuBar() const { return menuBarShown_; }
    void setMenuBarShown(bool shown);
    // Fills contentPanel (and menus) once the window exists.
    virtual void buildContent() = 0;

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onMove() override;
    void onCommand(platform::Hwnd control, int commandId, MessageContext& context) override;
    bool onPointer(const PointerEvent& event) override;

private:
    ActionListener* commandListener_ = nullptr;
    std::wstring caption_;
    bool menuBarShown_ = false;
    int exitCode_ = 0;

    // The parts of onPointer.
    void pointerMoved(const PointerEvent& event);
};

} // namespace tv
