#pragma once
// MaskedField: one line of text whose typed characters are filtered, over the layer's "EDIT"
// control.
//
// Numeric entry (setNumeric): digits anywhere, at most decimals() of them after the first
// point, a "." that cuts the text at the caret; Backspace removes the character before the
// caret. Mask entry (a mask not empty): the mask's placeholders take one character each - '#' a
// digit, '@' a letter, '*' a letter or a digit - and every other mask character is a literal
// that is filled in as the caret passes it; Backspace removes back to the previous placeholder.
// Typing never replaces a selection: the caret is taken as the selection's start. A refused key
// beeps (MB_ICONEXCLAMATION) and changes nothing; a digit beyond the allowed decimals is dropped
// without a beep. Without a mask (and not numeric) typing is not filtered; a read-only field
// filters nothing either.
//
// Only typed characters are filtered: the Delete key, caret movement, selection and clipboard
// commands sent as messages act as in any edit.
//
// Changes are told to the dataChangeListener as for every EditInput; setText takes the text as
// it is, not checked against the mask. Read-only also switches the filter off. The filter's
// options are read at every typed character. Honours Component::alignment.

#include "platform/Message.h"
#include "toolkit/controls/EditInput.h"

#include <string>

namespace tv {

class MaskedField : public EditInput {
public:
    MaskedField();
    ~MaskedField() override;

    // The input mask; empty means no mask filtering.
    const std::wstring& mask() const { return mask_; }
    void setMask(const std::wstring& value) { mask_ = value; }
    // Numeric entry instead of mask entry.
    bool isNumeric() const { return numeric_; }
    void setNumeric(bool on) { numeric_ = on; }
    // Most digits after the decimal point in numeric entry.
    int decimals() const { return decimals_; }
    void setDecimals(int value) { decimals_ = value; }

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }

    // The procedure installed in front of every masked field's edit window (after the toolkit's
    // own rules, such as Tab, which the field gets like every input).
    static platform::MessageResult windowProc(const platform::Message& message);

protected:
    void showAlignment() override { restyleAlignment(); }

private:
    void onTypedCharacter(wchar_t character);

    std::wstring mask_;
    bool numeric_ = false;
    int decimals_ = 2;
    platform::WindowProc passOn_ = nullptr; // the procedure the filter passes messages on to
};

} // namespace tv
