/*
 * Keeps a label's text, alignment and optional colours, and draws them itself in paint on a
 * registered class with no window text. Each setter returns early on an unchanged value, so a
 * repaint happens only on a change. The custom flags tell a colour that was never set from one set
 * to 0; paint falls back to the theme colours until a setter has run.
 */
#include "toolkit/controls/Label.h"

#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

namespace tv {

using namespace platform;

Label::Label() {
    typeName = L"Label";
    setBorder(false);
}

Label::Label(std::wstring value) : Label() {
    text_ = std::move(value);
}

void Label::setText(const std::wstring& value) {
    if (text_ == value)
        return;
    text_ = value;
    repaint();
    // The accessible name is the text, so screen readers are told it changed.
    notifyAccessible(AccessibleEventKind::NameChanged, *this);
}

void Label::setTextAlignment(int value) {
    if (textAlignment_ == value)
        return;
    textAlignment_ = value;
    repaint();
}

void Label::setBackgroundColor(Colorref color) {
    // The first call always takes effect, even with colour 0, because the flag is not yet set.
    if (customBackground_ && backgroundColor_ == color)
        return;
    backgroundColor_ = color;
    customBackground_ = true;
    repaint();
}

void Label::setTextColor(Colorref color) {
    if (customText_ && textColor_ == color)
        return;
    textColor_ = color;
    customText_ = true;
    repaint();
}

bool Label::getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                            bool& registerClass) {
    windowText.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = L"LabelClassName";
    registerClass = true;
    return true;
}

void Label::onCreated() {}

void Label::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    Rect client = getClientRect(getHandle());
    dc->fillRect(client, customBackground_ ? backgroundColor_ : panelBackground);
    if (!text_.empty()) {
        Colorref old = dc->setTextColor(customText_ ? textColor_ : panelText);
        if (hasCustomFont()) {
            // An empty face falls back to Arial and a size below 5 falls back to 11. The font is
            // released and the text colour restored after drawing.
            g.selectFont(createFont(dc, fontFace().empty() ? L"Arial" : fontFace(),
                                    fontSize() < 5 ? 11 : fontSize(), isBold(), isItalic(),
                                    isUnderlined()));
        }
        g.drawText(client, text_, textAlignment_, false);
        if (hasCustomFont())
            g.releaseFont();
        dc->setTextColor(old);
    }
    // The border is framed last, over the fill and the text.
    if (hasBorder())
        dc->frameRect(client, borderColor);
}

void Label::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Label;
    info.name = text_;
}

} // namespace tv
