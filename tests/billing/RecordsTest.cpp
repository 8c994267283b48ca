// Loading a client's details for the invoice dialogs and the invoice page.

#include "billing/Records.h"
#include "BillingTestSupport.h"

namespace tv::test {
namespace {

using RecordsTest = BillingTest;

TEST_F(RecordsTest, LoadClientRecordReadsEveryFieldByName) {
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"INSERT INTO clients (name, addressline1, addressline2, telephone, contactname, "
        L"contacttelephone, realclientname) VALUES ('Acme', '1 Main St', 'Springfield', "
        L"'555-0100', 'Zoë O''Neil', '555-0101', 'Acme Holdings 東京')",
        error));
    ClientRecord client;
    ASSERT_TRUE(loadClientRecord(std::to_wstring(Database::lastInsertId()), client));
    EXPECT_EQ(client, (ClientRecord{std::to_wstring(Database::lastInsertId()), L"Acme",
                                    L"Acme Holdings 東京", L"1 Main St", L"Springfield",
                                    L"555-0100", L"Zoë O'Neil", L"555-0101"}));
}

TEST_F(RecordsTest, MissingClientGetsThePlaceholdersAndKeepsItsId) {
    const ClientRecord placeholders{L"keep",
                                    L"BILL TO NAME",
                                    L"BILL TO CLIENT REAL NAME",
                                    L"BILL TO ADDRESS LINE 1",
                                    L"BILL TO ADDRESS LINE 2",
                                    L"BILL TO TELEPHONE NUMBER",
                                    L"BILL TO CONTACT NAME",
                                    L"BILL TO CONTACT TELEPHONE"};
    for (const wchar_t* id : {L"4711", L"", L"abc", L"1; DROP TABLE clients"}) {
        SCOPED_TRACE(toUtf8(id));
        ClientRecord client;
        client.id = L"keep";
        EXPECT_FALSE(loadClientRecord(id, client));
        EXPECT_EQ(client, placeholders);
    }
    Database::close();
    ClientRecord client;
    client.id = L"keep";
    EXPECT_FALSE(loadClientRecord(L"1", client));
    EXPECT_EQ(client, placeholders);
}

} // namespace
} // namespace tv::test
