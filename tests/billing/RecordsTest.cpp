// Loading a client's details for the invoice dialogs and the invoice page.

#include "billing/Records.h"
#include "BillingTestSupport.h"

namespace tv::test {
namespace {

using RecordsTest = BillingTest;

// Inserts one row with every column filled, then loads it by the id the database assigned. The
// INSERT lists realclientname last, while the struct holds it second, so comparing the whole
// struct shows each member is filled from its own column. The doubled quote and the non-ASCII text
// must also come back exactly as stored.
TEST_F(RecordsTest, LoadClientRecordReadsEveryFieldByName) {
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"INSERT INTO clients (name, addressline1, addressline2, telephone, contactname, "
        L"contacttelephone, realclientname) VALUES ('Acme', '1 Main St', 'Springfield', "
        L"'555-0100', 'Zoë O''Neil', '555-0101', 'Acme Holdings 東京')",
        error));
    ClientRecord client;
    ASSERT_TRUE(loadClientRecord(std::to_wstring(Database::lastInsertId()), client));
    EXPECT_EQ(client, (ClientRecord{.id = std::to_wstring(Database::lastInsertId()),
                                    .name = L"Acme",
                                    .realclientname = L"Acme Holdings 東京",
                                    .addressline1 = L"1 Main St",
                                    .addressline2 = L"Springfield",
                                    .telephone = L"555-0100",
                                    .contactname = L"Zoë O'Neil",
                                    .contacttelephone = L"555-0101"}));
}

// A failed load writes these texts into every member except id, which keeps whatever the caller
// put there.
TEST_F(RecordsTest, MissingClientGetsThePlaceholdersAndKeepsItsId) {
    const ClientRecord placeholders{.id = L"keep",
                                    .name = L"BILL TO NAME",
                                    .realclientname = L"BILL TO CLIENT REAL NAME",
                                    .addressline1 = L"BILL TO ADDRESS LINE 1",
                                    .addressline2 = L"BILL TO ADDRESS LINE 2",
                                    .telephone = L"BILL TO TELEPHONE NUMBER",
                                    .contactname = L"BILL TO CONTACT NAME",
                                    .contacttelephone = L"BILL TO CONTACT TELEPHONE"};
    // Four ids that find no row: an unused number, an empty id, a non-numeric id, and a number
    // followed by SQL text. Each must fail in the same way and leave the same placeholders.
    for (const wchar_t* id : {L"4711", L"", L"abc", L"1; DROP TABLE clients"}) {
        SCOPED_TRACE(toUtf8(id));
        ClientRecord client;
        client.id = L"keep";
        EXPECT_FALSE(loadClientRecord(id, client));
        EXPECT_EQ(client, placeholders);
    }
    // Once the database is closed, no query can run. The load must still return false and fill in
    // the placeholders, not leave the fields as they were.
    Database::close();
    ClientRecord client;
    client.id = L"keep";
    EXPECT_FALSE(loadClientRecord(L"1", client));
    EXPECT_EQ(client, placeholders);
}

} // namespace
} // namespace tv::test
