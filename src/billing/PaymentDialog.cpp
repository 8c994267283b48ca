/*
 * Wraps PaymentEntry's date and amount fields in a modal dialog whose invoice and client lines are
 * read only. buildContent copies the caller's values into the fields, and OK closes with result 1
 * only after takePayment has stored checked values back into paymentDate and amount.
 */
#include "billing/PaymentDialog.h"

#include "toolkit/dialogs/FormLayout.h"

namespace tv {

PaymentDialog::PaymentDialog(const Clock& clock) : PaymentEntry(clock) {
    typeName = L"PaymentDialog";
    setTitle(L"Payment Information");
    width = 700;
    height = 400;
    invoiceField.setReadOnly(true);
    clientField.setReadOnly(true);
    wireOkCancel(okButton, cancelButton, this, true);
}

bool PaymentDialog::buildContent() {
    invoiceField.setText(invoiceNumber);
    clientField.setText(clientName);
    datePicker.setDate(paymentDate);
    amountField.setText(amount);

    layOutRecordForm(contentPanel,
                     {{&invoiceCaption, &invoiceField},
                      {&clientCaption, &clientField, 2},
                      {&dateCaption, &datePicker},
                      {&amountCaption, &amountField}},
                     7, okButton, cancelButton);
    return true;
}

void PaymentDialog::onAction(ActionEvent& event) {
    // When takePayment refuses, it shows its own balloon and the dialog stays open for correction.
    if (event.sourceId == okButton.id) {
        if (takePayment(this) && canClose())
            endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    }
}

} // namespace tv
