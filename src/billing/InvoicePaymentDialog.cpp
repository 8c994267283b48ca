#include "billing/InvoicePaymentDialog.h"

#include "billing/Amounts.h"
#include "toolkit/controls/ToolTip.h"

namespace tv {

std::wstring paymentProblem(const std::wstring& paymentDate, const std::wstring& amount) {
    if (paymentDate.empty())
        return L"You must select the payment date";
    if (readAmount(amount) < 0.01)
        return L"You must enter the payment amount";
    return {};
}

InvoicePaymentDialog::InvoicePaymentDialog() {
    typeName = L"InvoicePaymentDialog";
    setTitle(L"Post Invoice Payment");
    width = 400;
    height = 250;
    okButton.actionListener = this;
    cancelButton.actionListener = this;
}

bool InvoicePaymentDialog::buildContent() {
    if (paymentDate.size() == 10)
        datePicker.setDate(paymentDate);
    if (readAmount(amount) >= 0.01)
        amountField.setText(amount);

    contentPanel.margin = 20;
    contentPanel.add(&dateCaption, 0, 0, 3, 1);
    contentPanel.add(&datePicker, 0, 1, 3, 1);
    contentPanel.add(&amountCaption, 0, 2, 3, 1);
    contentPanel.add(&amountField, 0, 3, 3, 1);
    contentPanel.add(&okButton, 1, 5);
    contentPanel.add(&cancelButton, 2, 5);
    contentPanel.setColumns({-1, 80, 80});
    contentPanel.setRows({25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void InvoicePaymentDialog::onAction(ActionEvent& event) {
    if (event.sourceId == okButton.id) {
        paymentDate = datePicker.date;
        amount = amountField.getText();
        const std::wstring problem = paymentProblem(paymentDate, amount);
        if (!problem.empty()) {
            showMessage(this, problem, 4);
            return;
        }
        endModal(1);
    } else if (event.sourceId == cancelButton.id) {
        endModal(0);
    }
}

} // namespace tv
