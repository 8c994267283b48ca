#pragma once
// TextArea: several lines of text with a vertical scroll bar, over the layer's multi-line
// "EDIT" control (see EditInput). It tells its dataChangeListener at every update notification
// without comparing, so a setText also raises an event (whose old and new texts are then equal).

#include "toolkit/controls/EditInput.h"

namespace tv {

class TextArea : public EditInput {
public:
    TextArea();

    using EditInput::maxLength;
    using EditInput::setMaxLength;

    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
};

} // namespace tv
