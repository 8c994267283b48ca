#pragma once
// InvoicePaymentDialog: the date and amount of a payment received for an invoice. The caller
// proposes both (`paymentDate`, `amount`), runs it with showModal and, when `result` is 1, reads
// them back. A missing date or an amount below 0.01 is refused with a message in the balloon.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"

#include <string>

namespace tv {

class InvoicePaymentDialog : public Dialog, public ActionListener {
public:
    InvoicePaymentDialog();

    std::wstring paymentDate; // YYYY-MM-DD
    std::wstring amount;      // as typed

    Label dateCaption{L"Payment Date:"};
    DateTimePicker datePicker;
    Label amountCaption{L"Payment Amount:"};
    TextField amountField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    // Shows the proposed date when it is a full date text and the proposed amount when it reads
    // as at least 0.01.
    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

// The two checks of a payment, shared with the payment editor: the message to show for a date
// and amount, or empty text when both are acceptable.
std::wstring paymentProblem(const std::wstring& paymentDate, const std::wstring& amount);

} // namespace tv
