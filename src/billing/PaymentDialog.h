#pragma once
// PaymentDialog: edits one payment. It shows what the payment is for - the invoice number and
// the client's name, read only - and lets the user change the payment date and the amount, with
// the same checks as when the payment was posted (a date is chosen; the amount is typed as an
// amount and is at least 0.01, shown in the message balloon). The caller fills the values, runs it
// with showModal and, when `result` is 1, writes `paymentDate` and `amount`.

#include "billing/PaymentEntry.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

class PaymentDialog : public Dialog, public ActionListener, public PaymentEntry {
public:
    explicit PaymentDialog(const Clock& clock);

    std::wstring invoiceNumber; // shown only
    std::wstring clientName;    // shown only

    Label invoiceCaption{L"Invoice#:"};
    TextField invoiceField;
    Label clientCaption{L"Client Name:"};
    TextField clientField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
