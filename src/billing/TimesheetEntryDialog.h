#pragma once
// TimesheetEntryDialog: the regular and overtime hours of one day. The caller fills the client
// name, the work date (both shown, not editable) and the two hour texts, runs it with showModal
// and, when `result` is 1, reads the two hour texts back ready to be stored.
//
// OK accepts each hour field empty or as a non-negative decimal number ("7.5"; a comma is taken
// as the decimal point and handed back as "."), and the two together at most 24 hours; any other
// input keeps the dialog open with a warning that says what to type. Hours are stored as numbers
// so that the invoice page reads them back exactly: "8,5" stored as text would be read as 8.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

// Reads one typed hour value. Empty text (or blanks only) gives "" and true; a decimal number of
// at least one digit with at most one "." or "," gives its text with "." as the decimal point
// (blanks around it dropped) and true. Anything else - signs, exponents, letters, a second
// point - gives false and leaves `stored` untouched.
bool normalizeHours(const std::wstring& typed, std::wstring& stored);

// Checks a day's two typed hour values. On success answers empty text and sets the two stored
// texts; otherwise answers the warning to show and leaves them untouched.
std::wstring checkDayHours(const std::wstring& regularTyped, const std::wstring& overtimeTyped,
                           std::wstring& regularStored, std::wstring& overtimeStored);

class TimesheetEntryDialog : public Dialog, public ActionListener {
public:
    static constexpr double maxHoursPerDay = 24.0;

    TimesheetEntryDialog();

    std::wstring clientName;
    std::wstring workdate;
    std::wstring regularhours;  // shown as given; after OK the accepted text
    std::wstring overtimehours; // shown as given; after OK the accepted text

    Label clientCaption{L"Client Name:"};
    Label clientLabel;
    Label dateCaption{L"Work Date:"};
    Label dateLabel;
    Label regularCaption{L"Regular Hours:"};
    TextField regularField;
    Label overtimeCaption{L"Overtime Hours:"};
    TextField overtimeField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
