#pragma once
// The date and amount of a payment as both payment dialogs take them (posting a payment for an
// invoice, editing one): the same fields, the same checks, the same messages.

#include "data/SqlValue.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"

#include <cstdint>
#include <string>

namespace tv {

class Component;

// The statement that brings invoice `invoiceid`'s paid mark in line with its payments: paid "Y"
// with the date of its latest payment while it has one, else "N" with an empty paid date. Every
// screen that adds, changes or removes a payment runs it in the same transaction.
SqlStatement invoicePaidStatusStatement(std::int64_t invoiceid);

// The message to show for a payment date and a typed amount, or empty text when both are
// acceptable: a date is chosen, the amount is typed as an amount (checkTypedAmount) and reads as
// at least 0.01; `storedAmount` then receives the amount to store.
std::wstring paymentProblem(const std::wstring& paymentDate, const std::wstring& typedAmount,
                            std::wstring& storedAmount);

class PaymentEntry {
public:
    // The date picker's "today" is by `clock`.
    explicit PaymentEntry(const Clock& clock) : datePicker(clock) {}

    std::wstring paymentDate; // YYYY-MM-DD
    std::wstring amount;      // as stored: the point written '.'

    Label dateCaption{L"Payment Date:"};
    DateTimePicker datePicker;
    Label amountCaption{L"Payment Amount:"};
    TextField amountField;

    // Reads the fields into paymentDate and amount. False, with the problem shown in the message
    // balloon over `owner` and both left as they were, when they cannot be taken.
    bool takePayment(Component* owner);
};

} // namespace tv
