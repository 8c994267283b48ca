#pragma once
// DateTimePicker: a one-line field that shows the chosen date with a drop-down arrow. A click
// in the field drops down a popup Calendar under it (at least 350 pixels wide, 350 high, kept on
// the screen); picking a day there closes the popup, shows the date and tells the
// selectionChangeListener (sourceId = the picker's id, index -1, text = the date). A click
// anywhere else in the program, and moving or resizing the field, close the popup too.
//
// The field is a tab stop. Alt+Down, F4 or Space open the calendar; while it is open the
// calendar's keys move its date, Enter or Space choose it and Escape closes it without a choice.
//
// Owners read date() after a selection, or set it with setDate.

#include "platform/Geometry.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Listeners.h"

#include <string>

namespace tv {

class DateTimePicker : public Component, public SelectionChangeListener {
public:
    static constexpr int popupMinWidth = 350;
    static constexpr int popupHeight = 350;
    static constexpr int maxFieldWidth = 1000; // the field draws at most this wide

    // The drop-down calendar's "today" is by `clock`.
    explicit DateTimePicker(const Clock& clock);
    ~DateTimePicker() override;

    Calendar calendar; // the drop-down, a popup made when the picker's window is made

    // The chosen date text shown in the field.
    const std::wstring& date() const { return date_; }
    // Shows the text in the field and the date in the calendar (the calendar ignores text that
    // is not a valid date; the field shows it all the same). The field repaints when the text
    // changed.
    void setDate(const std::wstring& text);
    // Whether the drop-down calendar is open.
    bool isPopupOpen() const;
    void hidePopup();
    // Drops the calendar down under the field (nothing when it is open or cannot be).
    void showPopup();

    // Where the popup opens for a field at `field` (screen rectangle) on a screen of `screen`.
    static platform::Rect popupPlacement(const platform::Rect& field, platform::Size screen);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onMove() override;
    bool onPointer(const PointerEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    bool keepsDialogKeys() const override { return isPopupOpen(); }
    void onSetFocus() override { repaint(); }
    void onKillFocus() override;

    // The calendar's choice.
    void onSelectionChange(SelectionEvent& event) override;

private:
    std::wstring date_;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

} // namespace tv
