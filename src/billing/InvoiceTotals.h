#pragma once
// The totals of an invoice page, apart from any screen or statement: what the page, the command
// line's PDF and any later sum of invoices show for an invoice and its stored days.
//
// Hours of at least 0.01 count. Unless the invoice is "Fixed", each day pays its regular hours at
// the hourly rate and its overtime hours at the overtime rate, a rate below 0.01 paying nothing;
// a "Fixed" invoice is due its fixed rate whatever the hours. Stored texts are read by their
// leading number (readAmount), so older files whose amounts were stored as typed keep the totals
// they always had. Nothing is rounded before the two-decimal texts are written.

#include "billing/Amounts.h"
#include "billing/Records.h"

#include <string>
#include <vector>

namespace tv {

struct InvoiceTotals {
    double totalHours = 0;
    double amountDue = 0;
    std::wstring totalHoursText; // "%0.2f", locale-free
    std::wstring amountDueText;  // "%0.2f", locale-free
};

InvoiceTotals computeInvoiceTotals(const InvoiceRecord& invoice,
                                   const std::vector<TimesheetDay>& days);

// The days of an invoice added one at a time, in date order: what computeInvoiceTotals adds for
// each day, for readers that hold the stored values some other way (the receivables add every
// invoice's days inside SQLite, from the stored bytes).
struct InvoiceDaySums {
    double hours = 0;
    double hourlyAmount = 0; // what the hours pay; a "Fixed" invoice is due its fixed rate instead

    void addDay(double hourlyRate, double overtimeRate, double regular, double overtime) {
        if (regular >= 0.01 && hourlyRate >= 0.01)
            hourlyAmount += hourlyRate * regular;
        if (overtime >= 0.01 && overtimeRate >= 0.01)
            hourlyAmount += overtime * overtimeRate;
        if (regular >= 0.01)
            hours += regular;
        if (overtime >= 0.01)
            hours += overtime;
    }
};

// Whether an invoice with this pay type is due its fixed rate whatever the hours.
inline bool paysFixedRate(const std::wstring& paytype) {
    return paytype == L"Fixed";
}

// The amount due of an invoice whose days added up to `days`.
inline double invoiceAmountDue(bool fixed, const std::wstring& fixedrate,
                               const InvoiceDaySums& days) {
    return fixed ? readAmount(fixedrate) : days.hourlyAmount;
}

} // namespace tv
