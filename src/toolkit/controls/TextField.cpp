#include "toolkit/controls/TextField.h"

#include "platform/EditClass.h"

namespace tv {

TextField::TextField() {
    typeName = L"TextField";
}

bool TextField::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                                std::wstring& className, bool& registerClass) {
    editCreateParams(windowText, style, className, registerClass,
                     (password ? platform::ES_PASSWORD : 0) | alignmentStyle());
    return true;
}

void TextField::onCreated() {
    fillWindow(maxLength);
}

} // namespace tv
