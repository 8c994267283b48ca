#pragma once
// The records the billing screens pass between them: an invoice, a client and one day of an
// invoice's period, each holding its stored values as text exactly as read or typed.

#include <cstdint>
#include <string>

namespace tv {

// One `invoices` row, in the table's column order.
struct InvoiceRecord {
    std::wstring id;
    std::wstring clientid;
    std::wstring startdate;
    std::wstring enddate;
    std::wstring paytype;
    std::wstring hourlyrate;
    std::wstring overtimerate;
    std::wstring fixedrate;
    std::wstring paid;
    std::wstring paiddate;

    bool operator==(const InvoiceRecord&) const = default;
};

// One `clients` row. `name` is what lists show, `realclientname` the client's legal name.
struct ClientRecord {
    std::wstring id;
    std::wstring name;
    std::wstring realclientname;
    std::wstring addressline1;
    std::wstring addressline2;
    std::wstring telephone;
    std::wstring contactname;
    std::wstring contacttelephone;

    bool operator==(const ClientRecord&) const = default;
};

// One calendar day of an invoice period with its stored hours, if any.
struct TimesheetDay {
    std::wstring id; // the stored `timesheet` row's id; empty when the day has none
    std::wstring clientid;
    std::wstring invoiceid;
    std::wstring workdate;
    std::wstring regularhours; // as read back; empty when none
    std::wstring overtimehours;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;

    bool operator==(const TimesheetDay&) const = default;
};

// Fills `client` with the stored client `clientid`. When there is no connection, `clientid` is
// not a number (nothing is then asked of the database), the query fails or no such client exists,
// fills it with the placeholder texts the invoice page prints for a missing client ("BILL TO NAME",
// ...), leaves `client.id` as it was and returns false.
bool loadClientRecord(const std::wstring& clientid, ClientRecord& client);

} // namespace tv
