/*
 * Collects the date and amount of a payment in a modal dialog. The constructor titles and sizes
 * the dialog and wires OK and Cancel to it. buildContent copies the caller's proposed paymentDate
 * and amount into the controls and lays them out. onAction ends with 1 only when takePayment(this)
 * accepts the entry, and with 0 on Cancel.
 */
#include "billing/InvoicePaymentDialog.h"

#include "toolkit/dialogs/FormLayout.h"

#include "billing/Amounts.h"

namespace tv {

InvoicePaymentDialog::InvoicePaymentDialog(const Clock& clock) : PaymentEntry(clock) {
    typeName = L"InvoicePaymentDialog";
    setTitle(L"Post Invoice Payment");
    width = 400;
    height = 250;
    wireOkCancel(okButton, cancelButton, this, false);
}

bool InvoicePaymentDialog::buildContent() {
    if (paymentDate.size() == 10)
        datePicker.setDate(paymentDate);
    if (readAmount(amount) >= 0.01)
        amountField.setText(amount);

    contentPanel.setMargin(20);
    addStacked(contentPanel, {&dateCaption, &datePicker, &amountCaption, &amountField}, 0, 3);
    addOkCancel(contentPanel, okButton, cancelButton, 1, 5);
    contentPanel.setColumns({-1, 80, 80});
    contentPanel.setRows({25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void InvoicePaymentDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        // When takePayment refuses, the dialog stays open so the entry can be corrected.
        if (takePayment(this))
            endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        endModal(0);
    }
}

} // namespace tv
