/*
 * Reads one client by id into a ClientRecord, falling back to printed placeholder texts when the
 * id, connection, query or row fails.
 */
#include "billing/Records.h"

#include "billing/RecordFields.h"
#include "data/Database.h"

namespace tv {

bool loadClientRecord(const std::wstring& clientid, ClientRecord& client) {
    RowSet rows;
    std::wstring error;
    // An id that is not a number names no client: the placeholders, without a statement.
    const std::optional<std::int64_t> id = readId(clientid);
    // The tests run in order, so the query runs only for a numeric id on an open connection, and
    // any failure falls through to the placeholders.
    if (id && Database::isOpen() &&
        Database::query(clientFields().select() + L" WHERE id=?", {*id}, error, rows) &&
        !rows.empty() && clientFields().read(rows.front(), client))
        return true;
    client.name = L"BILL TO NAME";
    client.addressline1 = L"BILL TO ADDRESS LINE 1";
    client.addressline2 = L"BILL TO ADDRESS LINE 2";
    client.telephone = L"BILL TO TELEPHONE NUMBER";
    client.contactname = L"BILL TO CONTACT NAME";
    client.contacttelephone = L"BILL TO CONTACT TELEPHONE";
    client.realclientname = L"BILL TO CLIENT REAL NAME";
    return false;
}

} // namespace tv
