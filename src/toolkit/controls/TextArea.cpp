/*
 * Creates a multi-line edit window with a vertical scroll bar and automatic vertical scrolling,
 * through EditInput's shared create parameters, and calls fillWindow once the window exists.
 */
#include "toolkit/controls/TextArea.h"

#include "platform/EditClass.h"
#include "platform/Styles.h"

namespace tv {

using namespace platform;

TextArea::TextArea() : EditInput(true) {
    typeName = L"TextArea";
}

bool TextArea::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                               std::wstring& className, bool& registerClass) {
    editCreateParams(windowText, style, className, registerClass,
                     WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL);
    return true;
}

void TextArea::onCreated() {
    fillWindow();
}

} // namespace tv
