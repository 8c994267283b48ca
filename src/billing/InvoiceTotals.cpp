#include "billing/InvoiceTotals.h"

#include "base/Numbers.h"
#include "billing/Amounts.h"

namespace tv {

InvoiceTotals computeInvoiceTotals(const InvoiceRecord& invoice,
                                   const std::vector<TimesheetDay>& days) {
    const bool fixed = invoice.paytype == L"Fixed";
    const double hourlyRate = readAmount(invoice.hourlyrate);
    const double overtimeRate = readAmount(invoice.overtimerate);
    double amount = 0;
    double hours = 0;
    for (const TimesheetDay& day : days) {
        const double regular = readAmount(day.regularhours);
        const double overtime = readAmount(day.overtimehours);
        if (!fixed) {
            if (regular >= 0.01 && hourlyRate >= 0.01)
                amount += hourlyRate * regular;
            if (overtime >= 0.01 && overtimeRate >= 0.01)
                amount += overtime * overtimeRate;
        }
        if (regular >= 0.01)
            hours += regular;
        if (overtime >= 0.01)
            hours += overtime;
    }
    if (fixed)
        amount = readAmount(invoice.fixedrate);

    InvoiceTotals totals;
    totals.totalHours = hours;
    totals.amountDue = amount;
    totals.totalHoursText = formatFixed(hours, 2);
    totals.amountDueText = formatFixed(amount, 2);
    return totals;
}

} // namespace tv
