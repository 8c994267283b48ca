#include "billing/RecordFields.h"

namespace tv {

const RecordTable<InvoiceRecord>& invoiceFields() {
    using Record = InvoiceRecord;
    static constexpr RecordField<Record> fields[] = {TV_INVOICE_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"invoices", fields};
    return table;
}

const RecordTable<ClientRecord>& clientFields() {
    using Record = ClientRecord;
    static constexpr RecordField<Record> fields[] = {TV_CLIENT_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"clients", fields};
    return table;
}

const RecordTable<TimesheetDay>& timesheetFields() {
    using Record = TimesheetDay;
    static constexpr RecordField<Record> fields[] = {TV_TIMESHEET_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"timesheet", fields};
    return table;
}

const RecordTable<PaymentRecord>& paymentFields() {
    using Record = PaymentRecord;
    static constexpr RecordField<Record> fields[] = {TV_PAYMENT_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"payments", fields};
    return table;
}

bool readInvoiceRecord(std::int64_t id, InvoiceRecord& invoice, std::wstring& error) {
    const RecordTable<InvoiceRecord>& fields = invoiceFields();
    RowSet rows;
    if (!Database::query(fields.select() + L" WHERE id=?", {id}, error, rows))
        return false;
    if (rows.empty() || !fields.read(rows.front(), invoice)) {
        error = L"Invoice " + std::to_wstring(id) + L" is no longer stored.";
        return false;
    }
    return true;
}

} // namespace tv
