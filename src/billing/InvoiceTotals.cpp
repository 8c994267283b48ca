/*
 * Adds up an invoice's stored days into one InvoiceDaySums using the invoice's rates.
 * invoiceAmountDue then picks either the fixed rate or the summed pay, and both figures are also
 * given as two-decimal texts.
 */
#include "billing/InvoiceTotals.h"

#include "base/Numbers.h"
#include "billing/Amounts.h"

namespace tv {

InvoiceTotals computeInvoiceTotals(const InvoiceRecord& invoice,
                                   const std::vector<TimesheetDay>& days) {
    const bool fixed = paysFixedRate(invoice.paytype);
    const double hourlyRate = readAmount(invoice.hourlyrate);
    const double overtimeRate = readAmount(invoice.overtimerate);
    InvoiceDaySums sums;
    for (const TimesheetDay& day : days)
        sums.addDay(hourlyRate, overtimeRate, readAmount(day.regularhours),
                    readAmount(day.overtimehours));
    // For example, with hourly rate 50, overtime rate 75 and days of 8 and 2 regular hours plus 1
    // overtime hour, the result is hours 11 and amount 575. A Fixed invoice gets its fixed rate
    // instead, and its hours stay 11.
    const double amount = invoiceAmountDue(fixed, invoice.fixedrate, sums);
    const double hours = sums.hours;

    InvoiceTotals totals;
    totals.totalHours = hours;
    totals.amountDue = amount;
    totals.totalHoursText = formatFixed(hours, 2);
    totals.amountDueText = formatFixed(amount, 2);
    return totals;
}

} // namespace tv
