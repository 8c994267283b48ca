#pragma once
// TextField: one line of text over the layer's "EDIT" control (see EditInput), optionally masked
// as a password or read-only, with an optional length limit. Honours Component::alignment.

#include "toolkit/controls/EditInput.h"

namespace tv {

class TextField : public EditInput {
public:
    TextField();

    // A mask character shown for every character of the text; a change repaints a window that
    // exists.
    bool isPassword() const { return password_; }
    void setPassword(bool on);
    using EditInput::maxLength;
    using EditInput::setMaxLength;

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }

protected:
    void showAlignment() override { restyleAlignment(); }

private:
    bool password_ = false;
};

} // namespace tv
