#include "billing/PaymentEntry.h"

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

bool PaymentEntry::takePayment(Component* owner) {
    paymentDate = datePicker.date;
    amount = amountField.getText();
    const std::wstring problem = paymentProblem(paymentDate, amount);
    if (problem.empty())
        return true;
    showMessage(owner, problem, 4);
    return false;
}

} // namespace tv
