/*
 * Shows a calendar in a modal dialog and returns the chosen date as text. The constructor seeds
 * `date` and the calendar, buildContent lays the controls out on a grid, and onAction ends the
 * dialog with 1 after OK or 0 after Cancel.
 */
#include "toolkit/dialogs/DateInputDialog.h"

#include "base/Dates.h"

namespace tv {

DateInputDialog::DateInputDialog(const Clock& clock, const std::wstring& dateText)
    : calendar(clock) {
    setTitle(L"Select a Date");
    width = 430;
    height = 450;
    // Text of exactly ten characters is taken as it stands; any other length, empty included,
    // falls back to today's date.
    if (dateText.size() == 10) {
        date = dateText;
    } else {
        int y = 0, m = 0, d = 0;
        date = todayText(clock, y, m, d);
    }
    calendar.setDate(date);
    cancelButton.setColorStyle(ButtonStyle::Red);
    okButton.setActionListener(this);
    cancelButton.setActionListener(this);
}

bool DateInputDialog::buildContent() {
    contentPanel.add(&calendar, 1, 1, 3, 1);
    contentPanel.add(&okButton, 2, 3);
    contentPanel.add(&cancelButton, 3, 3);
    contentPanel.setColumns({0, -1, 100, 100, 0});
    contentPanel.setRows({5, -1, 10, 30, 10});
    contentPanel.onSize();
    return true;
}

void DateInputDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        std::wstring chosen = calendar.selectedDateText();
        if (chosen.size() != 10)
            return; // nothing usable is selected: stay open
        date = chosen;
        // `date` is set before endModal, so the caller can read it once the dialog returns 1.
        endModal(1);
    } else if (event.sourceId == cancelButton.id && canClose()) {
        endModal(0);
    }
}

} // namespace tv
