#pragma once
// DateInputDialog: a small modal dialog that asks for one date on a month calendar, with OK and
// Cancel. Constructed with the clock and a date text (YYYY-MM-DD; any text that is not 10
// characters long opens on today's date by that clock); after showModal, a `result` of 1 means OK was chosen and `date`
// holds the chosen date.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

class DateInputDialog : public Dialog, public ActionListener {
public:
    explicit DateInputDialog(const Clock& clock, const std::wstring& dateText = std::wstring());

    std::wstring date; // the date shown at the start; the chosen date after OK
    Calendar calendar;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
