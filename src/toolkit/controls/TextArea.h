#pragma once
// TextArea: several lines of text with a vertical scroll bar, over the layer's multi-line
// "EDIT" control. Like TextField it holds the text in the object as well as in the window. It
// tells its dataChangeListener at every update notification without comparing, so a setText
// also raises an event (whose old and new texts are then equal).

#include "toolkit/core/Component.h"

#include <string>

namespace tv {

class TextArea : public Component {
public:
    TextArea();

    std::wstring text;     // the last known text
    int maxLength = -1;    // most characters the user may type; below 1 means no limit
    bool readOnly = false; // the user cannot change the text

    void setText(const std::wstring& value);
    // The window's whole text when the window exists (and stored), else the stored text.
    std::wstring getText();

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void onEditUpdate(platform::Hwnd control, const std::wstring& shownText,
                      MessageContext& context) override;
};

} // namespace tv
