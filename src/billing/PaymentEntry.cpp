/*
 * Holds the payment rules shared by the payment dialogs: the statement that recomputes an
 * invoice's paid mark, the date and amount checks, and takePayment, which moves checked field
 * values into paymentDate and amount.
 */
#include "billing/PaymentEntry.h"

#include "billing/Amounts.h"
#include "toolkit/controls/ToolTip.h"

namespace tv {

SqlStatement invoicePaidStatusStatement(std::int64_t invoiceid) {
    // ?1 is bound once and used three times. With no payments left, MAX yields NULL and COALESCE
    // turns it into an empty paid date.
    return {L"UPDATE invoices SET paid=CASE WHEN EXISTS (SELECT 1 FROM payments WHERE "
            L"invoiceno=?1) THEN 'Y' ELSE 'N' END, paiddate=COALESCE((SELECT MAX(paymentdate) "
            L"FROM payments WHERE invoiceno=?1),'') WHERE id=?1",
            {invoiceid}};
}

std::wstring paymentProblem(const std::wstring& paymentDate, const std::wstring& typedAmount,
                            std::wstring& storedAmount) {
    if (paymentDate.empty())
        return L"You must select the payment date";
    std::wstring amount;
    std::wstring problem = checkTypedAmount(L"payment amount", typedAmount, amount);
    if (!problem.empty())
        return problem;
    // A zero or negative amount is refused with the same message as a missing one.
    if (readAmount(amount) < 0.01)
        return L"You must enter the payment amount";
    // storedAmount is written only when every check passes.
    storedAmount = amount;
    return {};
}

bool PaymentEntry::takePayment(Component* owner) {
    const std::wstring date = datePicker.date();
    std::wstring stored;
    const std::wstring problem = paymentProblem(date, amountField.getText(), stored);
    // Both fields are set together and only on success, so a refusal leaves the earlier values
    // intact.
    if (problem.empty()) {
        paymentDate = date;
        amount = stored;
        return true;
    }
    showBalloon(owner, problem, ButtonStyle::Red);
    return false;
}

} // namespace tv
