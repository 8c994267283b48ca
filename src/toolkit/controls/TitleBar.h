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
    // What is drawn. Each setter repaints a window that exists when the value changes; the same
    // value again changes nothing.
    const std::wstring& caption() const { return caption_; }
    void setCaption(const std::wstring& text);
    // The icon: 0: drawn icon 22; 1: the image file iconFile(); 2: drawn icon iconNumber(); 3: the
    // embedded image iconResourceId() of format iconResourceFormat() (2 GIF, 3 JPG, else PNG).
    int iconKind() const { return iconKind_; }
    const std::wstring& iconFile() const { return iconFile_; }
    int iconNumber() const { return iconNumber_; }
    int iconResourceId() const { return iconResourceId_; }
    int iconResourceFormat() const { return iconResourceFormat_; }
    void setIconFile(const std::wstring& path);
    void setIconNumber(int number);
    void setIconResource(int resourceId, int format);

    // Where the icon was drawn at the last paint.
    const platform::Rect& iconRect() const { return iconRect_; }
    // The maximise button was used and restoring has not yet followed.
    bool isMaximized() const { return maximized_; }
    // A press on the bar is moving its window.
    bool isDragging() const { return dragging_; }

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
    std::wstring caption_;
    int iconKind_ = 0;
    std::wstring iconFile_;
    int iconNumber_ = 0;
    int iconResourceId_ = 0;
    int iconResourceFormat_ = 0;
    platform::Rect iconRect_;
    platform::Rect restoreBounds_; // the owner's window rectangle to go back to
    bool maximized_ = false;
    bool dragging_ = false;
    platform::Point lastCursor_; // screen position at the previous drag step

    // Sets the icon's source; repaints when it changed.
    void setIcon(int kind, const std::wstring& file, int number, int resourceId, int format);
    int buttonSide() const;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    void pointerMoved(const PointerEvent& event);
};

} // namespace tv
