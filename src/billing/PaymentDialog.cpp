#include "billing/PaymentDialog.h"

#include "billing/InvoicePaymentDialog.h"
#include "toolkit/controls/ToolTip.h"

namespace tv {

PaymentDialog::PaymentDialog() {
    typeName = L"PaymentDialog";
    setTitle(L"Payment Information");
    width = 700;
    height = 400;
    invoiceField.readOnly = true;
    clientField.readOnly = true;
    okButton.colorStyle = 2;
    cancelButton.colorStyle = 4;
    okButton.actionListener = this;
    cancelButton.actionListener = this;
}

bool PaymentDialog::buildContent() {
    invoiceField.setText(invoiceNumber);
    clientField.setText(clientName);
    datePicker.setDate(paymentDate);
    amountField.setText(amount);

    contentPanel.margin = 20;
    contentPanel.add(&invoiceCaption, 0, 0);
    contentPanel.add(&invoiceField, 1, 0);
    contentPanel.add(&clientCaption, 0, 1);
    contentPanel.add(&clientField, 1, 1, 2, 1);
    contentPanel.add(&dateCaption, 0, 2);
    contentPanel.add(&datePicker, 1, 2);
    contentPanel.add(&amountCaption, 0, 3);
    contentPanel.add(&amountField, 1, 3);
    contentPanel.add(&okButton, 3, 8);
    contentPanel.add(&cancelButton, 4, 8);
    contentPanel.setColumns({160, 150, -1, 100, 100});
    contentPanel.setRows({25, 25, 25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void PaymentDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        paymentDate = datePicker.date;
        amount = amountField.getText();
        const std::wstring problem = paymentProblem(paymentDate, amount);
        if (!problem.empty()) {
            showMessage(this, problem, 4);
            return;
        }
        if (canClose())
            endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        if (canClose())
            endModal(0);
    }
}

} // namespace tv
