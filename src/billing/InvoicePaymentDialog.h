#pragma once
// InvoicePaymentDialog: the date and amount of a payment received for an invoice. The caller
// proposes both (`paymentDate`, `amount`), runs it with showModal and, when `result` is 1, reads
// them back. A missing date or an amount below 0.01 is refused with a message in the balloon.

#include "billing/PaymentEntry.h"
#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"

#include <string>

namespace tv {

class InvoicePaymentDialog : public Dialog, public ActionListener, public PaymentEntry {
public:
    explicit InvoicePaymentDialog(const Clock& clock);

    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    // Shows the proposed date when it is a full date text and the proposed amount when it reads
    // as at least 0.01.
    bool buildContent() override;
    void onAction(ActionEvent& event) override;
};

} // namespace tv
