#pragma once
// Dialog: the base of every modal window. A dialog box with the host's caption and close box,
// centred on the screen, whose whole client area is a GridPanel (contentPanel) that the derived
// dialog fills in buildContent. showModal runs it until it closes; the outcome stays in
// `result` (0 cancelled; derived dialogs set 1 when the user confirms) and in the derived
// dialog's own fields.
//
// While the dialog box is up it is the dialog's window (getHandle()), so the component's
// operations (setBounds, setVisible, repaint, timers...) act on the box.
//
// Derived dialogs close themselves from their OK and Cancel handlers with endModal(result);
// Cancel asks canClose() first, as Esc and the close box do.

#include "platform/Handle.h"
#include "toolkit/core/Component.h"
#include "toolkit/views/GridPanel.h"

#include <string>

namespace tv {

class Button;

class Dialog : public Component {
public:
    static constexpr std::size_t maxTitleLength = 500;

    Dialog();
    ~Dialog() override;

    platform::Hwnd ownerWindow; // the owner's window while the dialog runs
    GridPanel contentPanel;     // holds all of the dialog's components
    std::wstring title;         // at most maxTitleLength characters are shown
    int width = 400;            // pixels
    int height = 200;
    int result = 0; // 0 cancelled; 1 confirmed (set by derived dialogs)
    // What Enter presses when the focus is not on a button (wireOkCancel makes it the OK button);
    // none: Enter does nothing. Esc is always Cancel.
    Button* defaultButton = nullptr;

    // Runs the dialog modally over `owner`'s window. Answers 0 without showing anything when
    // the owner is null or has no window, else 1 after the dialog has closed.
    int showModal(Component* owner);
    void setTitle(const std::wstring& text);
    // Sets `result` and closes the dialog box (when it is open).
    void endModal(int value);
    // What a Cancel button does: closes the dialog as cancelled when canClose() lets it.
    void cancel();

    // Never created through create().
    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}

    // Fill contentPanel: add the components, set its columns and rows.
    virtual bool buildContent() { return true; }
    // Called once the dialog box is set up and placed, before it is shown.
    virtual bool onInitDialog() { return true; }
    // Asked before the dialog closes by cancel (Esc, close box, a Cancel button).
    virtual bool canClose() { return true; }
    // Called after the dialog box has closed.
    virtual void onClosed() {}

    // Where a dialog of width x height opens on a screen of the given size.
    static platform::Rect placement(int width, int height, platform::Size screen);

private:
    static bool dialogProc(const platform::Message& message);
};

} // namespace tv
