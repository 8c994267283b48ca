#include "billing/RecordFields.h"

namespace tv {

namespace {

constexpr unsigned typed = Inserted | Updated; // what the invoice dialogs edit

// The paid mark starts as the record's (a new invoice: "N"); after that only payments move it
// and its date.
constexpr RecordField<InvoiceRecord> invoiceColumns[] = {
    {L"id", &InvoiceRecord::id, Key | Number},
    {L"clientid", &InvoiceRecord::clientid, typed | Number},
    {L"startdate", &InvoiceRecord::startdate, typed},
    {L"enddate", &InvoiceRecord::enddate, typed},
    {L"paytype", &InvoiceRecord::paytype, typed},
    {L"hourlyrate", &InvoiceRecord::hourlyrate, typed},
    {L"overtimerate", &InvoiceRecord::overtimerate, typed},
    {L"fixedrate", &InvoiceRecord::fixedrate, typed},
    {L"paid", &InvoiceRecord::paid, Inserted},
    {L"paiddate", &InvoiceRecord::paiddate},
};

constexpr RecordField<ClientRecord> clientColumns[] = {
    {L"id", &ClientRecord::id, Key | Number},
    {L"name", &ClientRecord::name, typed},
    {L"addressline1", &ClientRecord::addressline1, typed},
    {L"addressline2", &ClientRecord::addressline2, typed},
    {L"telephone", &ClientRecord::telephone, typed},
    {L"contactname", &ClientRecord::contactname, typed},
    {L"contacttelephone", &ClientRecord::contacttelephone, typed},
    {L"realclientname", &ClientRecord::realclientname, typed},
};

constexpr RecordField<TimesheetDay> timesheetColumns[] = {
    {L"id", &TimesheetDay::id, Key | Number},
    {L"workdate", &TimesheetDay::workdate, Inserted},
    {L"clientid", &TimesheetDay::clientid, Inserted | Number},
    {L"invoiceid", &TimesheetDay::invoiceid, Inserted | Number},
    {L"regularhours", &TimesheetDay::regularhours, typed},
    {L"overtimehours", &TimesheetDay::overtimehours, typed},
};

} // namespace

const RecordTable<InvoiceRecord>& invoiceFields() {
    static const RecordTable<InvoiceRecord> table{L"invoices", invoiceColumns};
    return table;
}

const RecordTable<ClientRecord>& clientFields() {
    static const RecordTable<ClientRecord> table{L"clients", clientColumns};
    return table;
}

const RecordTable<TimesheetDay>& timesheetFields() {
    static const RecordTable<TimesheetDay> table{L"timesheet", timesheetColumns};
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
