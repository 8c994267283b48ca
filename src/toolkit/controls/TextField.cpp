/*
 * Creates a single-line edit window whose style carries the password mask and the current
 * alignment; setPassword toggles the mask style on an existing window and ignores a repeated
 * value.
 */
#include "toolkit/controls/TextField.h"

#include "platform/EditClass.h"

namespace tv {

TextField::TextField() {
    typeName = L"TextField";
}

void TextField::setPassword(bool on) {
    if (password_ == on)
        return;
    // Stored before changeStyle, so a window created later also gets the mask through
    // getCreateParams.
    password_ = on;
    changeStyle(platform::ES_PASSWORD, on);
}

bool TextField::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                                std::wstring& className, bool& registerClass) {
    editCreateParams(windowText, style, className, registerClass,
                     (password_ ? platform::ES_PASSWORD : 0) | alignmentStyle());
    return true;
}

void TextField::onCreated() {
    fillWindow();
}

} // namespace tv
