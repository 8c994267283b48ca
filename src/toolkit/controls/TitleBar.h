#pragma once
// TitleBar: the drawn caption strip at the top of a frame: a vertical colour gradient, the
// application icon, the title, and minimise, maximise/restore and close buttons. Dragging the
// bar moves the window that owns it.

#include "platform/Geometry.h"
#include "toolkit/controls/Button.h"
#include "toolkit/core/Component.h"

#include <string>

namespace tv {

class TitleBar : public Component, public ActionListener {
public:
    static constexpr int preferredHeight = 40;

    TitleBar();

    Button minimizeButton;
    Button maximizeButton;
    Button closeButton;
    platform::Rect iconRect; // where the icon was drawn at the last paint
    // 0: drawn icon 22; 1: the image file iconFile; 2: drawn icon iconNumber; 3: the embedded
    // image iconResourceId of format iconResourceFormat (2 GIF, 3 JPG, else PNG).
    int iconKind = 0;
    std::wstring iconFile;
    int iconNumber = 0;
    int iconResourceId = 0;
    int iconResourceFormat = 0;
    platform::Rect restoreBounds; // the owner's window rectangle to go back to
    bool restoreSaved = false;
    bool maximized = false;
    std::wstring caption;
    bool dragging = false;
    platform::Point lastCursor; // screen position at the previous drag step

    void setCaption(const std::wstring& text);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return preferredHeight; }
    void paint(Graphics& graphics) override;
    void onSize() override;
    bool onPointer(const PointerEvent& event) override;

    void onAction(ActionEvent& event) override;

    // The colour of pixel row i of a bar `height` pixels high: the gradient runs over the whole
    // height but stops changing after row 49.
    static platform::Colorref rowColor(int i, int height, platform::Colorref start,
                                       platform::Colorref end);

private:
    int buttonSide() const;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    void pointerMoved(const PointerEvent& event);
};

} // namespace tv
