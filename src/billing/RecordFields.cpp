/*
 * Defines the four billing field tables from their field lists and reads one stored invoice by id
 * through the invoice table's select and read.
 */
#include "billing/RecordFields.h"

namespace tv {

TV_DEFINE_RECORD_TABLE(invoiceFields, InvoiceRecord, L"invoices", TV_INVOICE_FIELDS)
TV_DEFINE_RECORD_TABLE(clientFields, ClientRecord, L"clients", TV_CLIENT_FIELDS)
TV_DEFINE_RECORD_TABLE(timesheetFields, TimesheetDay, L"timesheet", TV_TIMESHEET_FIELDS)
TV_DEFINE_RECORD_TABLE(paymentFields, PaymentRecord, L"payments", TV_PAYMENT_FIELDS)

bool readInvoiceRecord(std::int64_t id, InvoiceRecord& invoice, std::wstring& error) {
    const RecordTable<InvoiceRecord>& fields = invoiceFields();
    RowSet rows;
    if (!Database::query(fields.select() + L" WHERE id=?", {id}, error, rows))
        return false;
    // A failed query keeps the database's message; no row, or a row the table cannot read, both
    // report the invoice as gone.
    if (rows.empty() || !fields.read(rows.front(), invoice)) {
        error = L"Invoice " + std::to_wstring(id) + L" is no longer stored.";
        return false;
    }
    return true;
}

} // namespace tv
