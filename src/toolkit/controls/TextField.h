#pragma once
// TextField: one line of text over the layer's "EDIT" control, optionally masked as a password
// or read-only, with an optional length limit. The text is held in the object as well as in the
// window, so it can be set before the window exists and read after it is gone. Every change the
// user makes is told to the dataChangeListener (sourceId = id, the old and the new text, each
// at most notificationTextLimit characters); setText tells nobody.
//
// The option fields (password, readOnly, maxLength, and Component::alignment) are read when the
// window is created; changing them later does not restyle an existing window.

#include "toolkit/core/Component.h"

#include <string>

namespace tv {

class TextField : public Component {
public:
    TextField();

    bool password = false; // show a mask character for every character of the text
    bool readOnly = false; // the user cannot change the text
    int maxLength = -1;    // most characters the user may type; below 1 means no limit
    std::wstring text;     // the last known text

    // Stores the text and shows it in the window when there is one (no change event).
    void setText(const std::wstring& value);
    // The window's whole text when the window exists (and stored), else the stored text.
    std::wstring getText();

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }
    void onEditUpdate(platform::Hwnd control, const std::wstring& shownText,
                      MessageContext& context) override;
};

} // namespace tv
