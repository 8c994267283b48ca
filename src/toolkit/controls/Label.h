#pragma once
// Label: static text on a filled background, aligned left, centre or right, wrapped at spaces
// when it does not fit on one line. Custom colours, font (Component::setFont) and border are
// optional; a label has no border unless its owner sets one.

#include "platform/Geometry.h"
#include "toolkit/core/Component.h"

#include <string>

namespace tv {

class Label : public Component {
public:
    Label();
    explicit Label(std::wstring text);

    // What is drawn. Each setter repaints a window that exists when the value changes; the same
    // value again changes nothing.
    const std::wstring& text() const { return text_; }
    void setText(const std::wstring& value);
    int textAlignment() const { return textAlignment_; } // below 0 left, 0 centre, above 0 right
    void setTextAlignment(int value);
    // Filled with backgroundColor() once one is set, else with panelBackground.
    bool hasCustomBackground() const { return customBackground_; }
    platform::Colorref backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(platform::Colorref color);
    // Text drawn in textColor() once one is set, else in panelText.
    bool hasCustomTextColor() const { return customText_; }
    platform::Colorref textColor() const { return textColor_; }
    void setTextColor(platform::Colorref color);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;

private:
    std::wstring text_;
    int textAlignment_ = -1;
    platform::Colorref backgroundColor_ = 0;
    platform::Colorref textColor_ = 0;
    bool customBackground_ = false;
    bool customText_ = false;
};

} // namespace tv
