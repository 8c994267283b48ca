#pragma once
// The totals of an invoice page, apart from any screen or statement: what the page, the command
// line's PDF and any later sum of invoices show for an invoice and its stored days.
//
// Hours of at least 0.01 count. Unless the invoice is "Fixed", each day pays its regular hours at
// the hourly rate and its overtime hours at the overtime rate, a rate below 0.01 paying nothing;
// a "Fixed" invoice is due its fixed rate whatever the hours. Stored texts are read by their
// leading number (readAmount), so older files whose amounts were stored as typed keep the totals
// they always had. Nothing is rounded before the two-decimal texts are written.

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

} // namespace tv
