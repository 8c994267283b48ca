#pragma once
// The records the billing screens pass between them: an invoice, a client, one day of an
// invoice's period and a payment, each holding its stored values as text exactly as read or typed.

#include "data/RecordTable.h"

#include <cstdint>
#include <string>

namespace tv {

// Each record's stored columns, once: FIELD(column, use) per column, in the order of the struct's
// members. The struct's members and its field table (billing/RecordFields.h) are both made from
// the list, so a new column is one line here.

// The paid mark starts as the record's (a new invoice: "N"); after that only payments move it
// and its date.
#define TV_INVOICE_FIELDS(FIELD)                                                                   \
    FIELD(id, Key | Number)                                                                        \
    FIELD(clientid, Typed | Number)                                                                \
    FIELD(startdate, Typed)                                                                        \
    FIELD(enddate, Typed)                                                                          \
    FIELD(paytype, Typed)                                                                          \
    FIELD(hourlyrate, Typed)                                                                       \
    FIELD(overtimerate, Typed)                                                                     \
    FIELD(fixedrate, Typed)                                                                        \
    FIELD(paid, Inserted)                                                                          \
    FIELD(paiddate, ReadOnly)

// `name` is what lists show, `realclientname` the client's legal name.
#define TV_CLIENT_FIELDS(FIELD)                                                                    \
    FIELD(id, Key | Number)                                                                        \
    FIELD(name, Typed)                                                                             \
    FIELD(realclientname, Typed)                                                                   \
    FIELD(addressline1, Typed)                                                                     \
    FIELD(addressline2, Typed)                                                                     \
    FIELD(telephone, Typed)                                                                        \
    FIELD(contactname, Typed)                                                                      \
    FIELD(contacttelephone, Typed)

// A day's row: `id` is empty when the day has none stored; the hours are as read back, empty
// when none. Its date and the invoice it belongs to are set when the row is made, never changed.
#define TV_TIMESHEET_FIELDS(FIELD)                                                                 \
    FIELD(id, Key | Number)                                                                        \
    FIELD(clientid, Inserted | Number)                                                             \
    FIELD(invoiceid, Inserted | Number)                                                            \
    FIELD(workdate, Inserted)                                                                      \
    FIELD(regularhours, Typed)                                                                     \
    FIELD(overtimehours, Typed)

// A payment of an invoice, recorded under the invoice's client; only its date and amount change
// afterwards.
#define TV_PAYMENT_FIELDS(FIELD)                                                                   \
    FIELD(id, Key | Number)                                                                        \
    FIELD(invoiceno, Inserted | Number)                                                            \
    FIELD(clientid, Inserted | Number)                                                             \
    FIELD(paymentdate, Typed)                                                                      \
    FIELD(amount, Typed)

// One `invoices` row.
struct InvoiceRecord {
    TV_INVOICE_FIELDS(TV_RECORD_MEMBER)

    bool operator==(const InvoiceRecord&) const = default;
};

// One `clients` row.
struct ClientRecord {
    TV_CLIENT_FIELDS(TV_RECORD_MEMBER)

    bool operator==(const ClientRecord&) const = default;
};

// One calendar day of an invoice period with its stored hours, if any.
struct TimesheetDay {
    TV_TIMESHEET_FIELDS(TV_RECORD_MEMBER)
    std::int32_t year = 0; // the parts of `workdate`, not stored apart
    std::int32_t month = 0;
    std::int32_t day = 0;

    bool operator==(const TimesheetDay&) const = default;
};

// One `payments` row.
struct PaymentRecord {
    TV_PAYMENT_FIELDS(TV_RECORD_MEMBER)

    bool operator==(const PaymentRecord&) const = default;
};

// Fills `client` with the stored client `clientid`. When there is no connection, `clientid` is
// not a number (nothing is then asked of the database), the query fails or no such client exists,
// fills it with the placeholder texts the invoice page prints for a missing client ("BILL TO NAME",
// ...), leaves `client.id` as it was and returns false.
bool loadClientRecord(const std::wstring& clientid, ClientRecord& client);

} // namespace tv
