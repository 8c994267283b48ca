#pragma once
// EditInput: what the toolkit's text inputs (TextField, TextArea, MaskedField) share, over the
// layer's "EDIT" control. The text is held in the object as well as in the window, so it can be
// set before the window exists and read after it is gone. Every change the user makes is told
// to the dataChangeListener (sourceId = id, the old and the new text, each at most
// notificationTextLimit characters); setText tells nobody, except where a derived input tells
// every update (TextArea).
//
// The option fields (readOnly, the derived inputs' own, and Component::alignment where the input
// honours it) are read when the window is created; changing them later does not restyle an
// existing window.

#include "toolkit/core/Component.h"

#include <cstdint>
#include <string>

namespace tv {

class Button;

class EditInput : public Component {
public:
    std::wstring text;     // the last known text
    bool readOnly = false; // the user cannot change the text
    // Enter in a one-line input presses this button (a form's action, such as "Login"); none:
    // Enter is left to the window. Inside a dialog box Enter goes to the dialog instead.
    Button* enterButton = nullptr;

    // Stores the text and shows it in the window when there is one (no change event).
    void setText(const std::wstring& value);
    // The window's whole text when the window exists (and stored), else the stored text.
    std::wstring getText();

    void describeAccessible(platform::AccessibleInfo& info) override;
    void doAccessibleAction(std::uint64_t part, int index) override;
    bool onKey(const KeyEvent& event) override;
    void onEditUpdate(platform::Hwnd control, const std::wstring& shownText,
                      MessageContext& context) override;

protected:
    // tellEveryUpdate: tell the listener at every update notification, even when the text did
    // not change (a setText then raises an event whose old and new texts are equal).
    explicit EditInput(bool tellEveryUpdate = false) : tellEveryUpdate_(tellEveryUpdate) {}

    // The creation parameters of an "EDIT" window holding the stored text: a bordered tab stop,
    // read-only when asked, with the input's own style bits added.
    void editCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                          bool& registerClass, std::uint32_t ownStyle) const;
    // Shows the stored text in the new window and limits what the user may type (below 1: no
    // limit).
    void fillWindow(int maxLength);
    // Component alignment as edit style bits.
    std::uint32_t alignmentStyle() const;

private:
    bool tellEveryUpdate_;
};

} // namespace tv
