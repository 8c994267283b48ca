#include "billing/Records.h"

#include "data/Database.h"

namespace tv {

bool loadClientRecord(const std::wstring& clientid, ClientRecord& client) {
    RowSet rows;
    std::wstring error;
    // An id that is not a number names no client: the placeholders, without a statement.
    const std::optional<std::int64_t> id = readId(clientid);
    if (id && Database::isOpen() &&
        Database::query(L"SELECT id, name, addressline1, addressline2, telephone, contactname, "
                        L"contacttelephone, realclientname FROM clients WHERE id=" +
                            sqlId(*id),
                        error, rows) &&
        !rows.empty() && rows.front().size() >= 8) {
        const Row& row = rows.front();
        client.id = row[0];
        client.name = row[1];
        client.addressline1 = row[2];
        client.addressline2 = row[3];
        client.telephone = row[4];
        client.contactname = row[5];
        client.contacttelephone = row[6];
        client.realclientname = row[7];
        return true;
    }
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
