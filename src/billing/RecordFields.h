#pragma once
// The billing records' field tables (data/RecordTable.h), made from their field lists in
// billing/Records.h.

#include "billing/Records.h"
#include "data/RecordTable.h"

#include <cstdint>
#include <string>

namespace tv {

// The `invoices` columns of an InvoiceRecord.
const RecordTable<InvoiceRecord>& invoiceFields();
// The `clients` columns of a ClientRecord.
const RecordTable<ClientRecord>& clientFields();
// The `timesheet` columns of a TimesheetDay (the day's date parts are not stored apart).
const RecordTable<TimesheetDay>& timesheetFields();
// The `payments` columns of a PaymentRecord.
const RecordTable<PaymentRecord>& paymentFields();

// The stored invoice `id`; false with a message when it cannot be read or is not there.
bool readInvoiceRecord(std::int64_t id, InvoiceRecord& invoice, std::wstring& error);

} // namespace tv
