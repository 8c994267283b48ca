/*
 * Checks and normalizes the hours typed into the timesheet entry dialog and runs its OK and Cancel
 * buttons. OK runs checkDayHours, which runs normalizeHours on each field and then tests their
 * sum. Only when it answers empty text are regularhours and overtimehours overwritten, and the
 * dialog then ends with 1. Cancel ends with 0 once canClose allows it.
 */
#include "billing/TimesheetEntryDialog.h"

#include "toolkit/dialogs/FormLayout.h"

#include "base/Numbers.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

// The value of an accepted (normalized) hour text; empty text is no hours.
double hoursValue(const std::wstring& stored) {
    // The text is already normalized with "." as the point, so its leading decimal is the whole
    // value: "7.5" gives 7.5.
    return readLeadingDecimal(stored);
}

} // namespace

bool normalizeHours(const std::wstring& typed, std::wstring& stored) {
    std::wstring value;
    // Any outcome of readTypedNumber other than Empty or Accepted is refused before `stored` is
    // written.
    const TypedNumber read = readTypedNumber(typed, -1, false, value);
    if (read != TypedNumber::Empty && read != TypedNumber::Accepted)
        return false;
    stored = value;
    return true;
}

std::wstring checkDayHours(const std::wstring& regularTyped, const std::wstring& overtimeTyped,
                           std::wstring& regularStored, std::wstring& overtimeStored) {
    static const std::wstring howToType =
        L" must be a number of hours such as 8 or 7.5 (a comma may be used instead of the "
        L"point), or left empty.";
    std::wstring regular;
    std::wstring overtime;
    if (!normalizeHours(regularTyped, regular))
        return L"Regular hours" + howToType;
    if (!normalizeHours(overtimeTyped, overtime))
        return L"Overtime hours" + howToType;
    // The test is strictly greater: 16 + 8 = 24 passes, while 16 + 8.5 = 24.5 is refused.
    if (hoursValue(regular) + hoursValue(overtime) > TimesheetEntryDialog::maxHoursPerDay)
        return L"Regular and overtime hours of one day cannot add up to more than 24 hours.";
    // Both texts are stored only after both checks pass, so a refused OK leaves the caller's
    // values as they were.
    regularStored = regular;
    overtimeStored = overtime;
    return {};
}

TimesheetEntryDialog::TimesheetEntryDialog() {
    typeName = L"TimesheetEntryDialog";
    setTitle(L"Timesheet Entry");
    width = 500;
    height = 250;
    clientLabel.setTextAlignment(0);
    clientLabel.setBorder(true);
    dateLabel.setTextAlignment(0);
    dateLabel.setBorder(true);
    wireOkCancel(okButton, cancelButton, this, false);
}

bool TimesheetEntryDialog::buildContent() {
    clientLabel.setText(clientName);
    dateLabel.setText(workdate);
    // The fields start from the caller's texts, so an existing day opens with its stored hours.
    regularField.setText(regularhours);
    overtimeField.setText(overtimehours);

    contentPanel.setMargin(20);
    addFormRows(contentPanel, {{&clientCaption, &clientLabel, 4},
                               {&dateCaption, &dateLabel, 4},
                               {&regularCaption, &regularField},
                               {&overtimeCaption, &overtimeField}});
    addOkCancel(contentPanel, okButton, cancelButton, 3, 5);
    contentPanel.setColumns({170, 100, -1, 80, 80});
    contentPanel.setRows({25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void TimesheetEntryDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        const std::wstring warning = checkDayHours(regularField.getText(), overtimeField.getText(),
                                                   regularhours, overtimehours);
        if (!warning.empty()) {
            showMessageBox(*this, warning, MessageKind::Warning);
            return;
        }
        // regularhours and overtimehours already hold the accepted texts here, so a caller that
        // sees result 1 can read them directly.
        endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        if (canClose())
            endModal(0);
    }
}

} // namespace tv
