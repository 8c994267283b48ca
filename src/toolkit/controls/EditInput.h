#pragma once
// EditInput: what the toolkit's text inputs (TextField, TextArea, MaskedField) share, over the
// layer's "EDIT" control. The text is held in the object as well as in the window, so it can be
// set before the window exists and read after it is gone. Every change the user makes is told
// to the dataChangeListener (sourceId = id, the old and the new text, each at most
// notificationTextLimit characters); setText tells nobody, except where a derived input tells
// every update (TextArea).
//
// The options (read-only, the derived inputs' own) are kept before the window exists and used
// when it is made; a change to a window that exists applies at once. So does Component::alignment,
// where the input honours it.

#include "toolkit/core/Component.h"

#include <cstdint>
#include <string>

namespace tv {

class Button;

class EditInput : public Component {
public:
    // The last known text: what setText stored or the user's latest change.
    const std::wstring& text() const { return text_; }
    // Stores the text and shows it in the window when there is one (no change event). The window
    // takes it even when it is the same (the caret goes to the start).
    void setText(const std::wstring& value);
    // The window's whole text when the window exists (and stored), else the stored text.
    std::wstring getText();
    // The user cannot change the text; a change repaints a window that exists.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // Enter in a one-line input presses this button (a form's action, such as "Login"); none:
    // Enter is left to the window. Inside a dialog box Enter goes to the dialog instead.
    Button* enterButton() const { return enterButton_; }
    void setEnterButton(Button* button) { enterButton_ = button; }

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
    // Shows the stored text in the new window and limits what the user may type.
    void fillWindow();
    // Component alignment as edit style bits.
    std::uint32_t alignmentStyle() const;
    // Puts the alignment's style bits on a window that exists and repaints it, so that the text
    // shows as alignment() says (for the inputs that honour the alignment).
    void restyleAlignment();
    // Sets or clears edit style bits of a window that exists and repaints it.
    void changeStyle(std::uint32_t bits, bool on);

    // Most characters the user may type; below 1 means no limit (the inputs that take a limit
    // make these public). A change applies at once to a window that exists.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int value);

private:
    std::wstring text_;
    bool readOnly_ = false;
    Button* enterButton_ = nullptr;
    int maxLength_ = -1;
    bool tellEveryUpdate_;
};

} // namespace tv
