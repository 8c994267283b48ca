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

    std::wstring text;
    int textAlignment = -1; // below 0 left, 0 centre, above 0 right
    platform::Colorref backgroundColor = 0;
    platform::Colorref textColor = 0;
    bool customBackground = false; // fill with backgroundColor instead of panelBackground
    bool customText = false;       // draw the text in textColor instead of panelText

    // Setters that repaint.
    void setText(const std::wstring& value);
    void setTextAlignment(int value);
    void setBackgroundColor(platform::Colorref color);
    void setTextColor(platform::Colorref color);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
};

} // namespace tv
