#pragma once
// TextField: one line of text over the layer's "EDIT" control (see EditInput), optionally masked
// as a password or read-only, with an optional length limit. Honours Component::alignment.

#include "toolkit/controls/EditInput.h"

namespace tv {

class TextField : public EditInput {
public:
    TextField();

    bool password = false; // show a mask character for every character of the text
    int maxLength = -1;    // most characters the user may type; below 1 means no limit

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }
};

} // namespace tv
