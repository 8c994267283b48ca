#pragma once
// The date and amount of a payment as both payment dialogs take them (posting a payment for an
// invoice, editing one): the same fields, the same checks, the same messages.

#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"

#include <string>

namespace tv {

class Component;

// The message to show for a payment date and amount, or empty text when both are acceptable:
// a date is chosen and the amount reads as at least 0.01.
std::wstring paymentProblem(const std::wstring& paymentDate, const std::wstring& amount);

class PaymentEntry {
public:
    std::wstring paymentDate; // YYYY-MM-DD
    std::wstring amount;      // as typed

    Label dateCaption{L"Payment Date:"};
    DateTimePicker datePicker;
    Label amountCaption{L"Payment Amount:"};
    TextField amountField;

    // Reads the fields into paymentDate and amount. False, with the problem shown in the message
    // balloon over `owner`, when they cannot be taken.
    bool takePayment(Component* owner);
};

} // namespace tv
