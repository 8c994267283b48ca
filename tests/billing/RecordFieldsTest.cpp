// Records read, inserted and updated from their field tables against a real file: every value
// lands in its own column and comes back into its own member.

#include "BillingTestSupport.h"

#include "billing/RecordFields.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

class RecordFieldsTest : public BillingTest {};

TEST_F(RecordFieldsTest, AnInvoiceRoundTripsThroughItsFieldTable) {
    exec(L"INSERT INTO clients(name) VALUES('Acme')");
    InvoiceRecord typed;
    typed.clientid = L"1";
    typed.startdate = L"2024-03-01";
    typed.enddate = L"2024-03-31";
    typed.paytype = L"Hourly";
    typed.hourlyrate = L"50.25";
    typed.overtimerate = L"75.5";
    typed.fixedrate = L"";
    typed.paid = L"N";
    const SqlStatement insert = invoiceFields().insert(typed);
    std::wstring error;
    ASSERT_TRUE(Database::execute(insert.sql, insert.values, error)) << toUtf8(error);
    const std::int64_t id = Database::lastInsertId();
    // Each column holds its own value, as typed.
    EXPECT_EQ(
        rows(L"SELECT clientid, startdate, enddate, paytype, hourlyrate, overtimerate, "
             L"fixedrate, paid FROM invoices WHERE id=" +
             std::to_wstring(id)),
        (RowSet{{L"1", L"2024-03-01", L"2024-03-31", L"Hourly", L"50.25", L"75.5", L"", L"N"}}));

    InvoiceRecord read;
    ASSERT_TRUE(readInvoiceRecord(id, read, error)) << toUtf8(error);
    typed.id = std::to_wstring(id);
    EXPECT_TRUE(read == typed) << toUtf8(read.id + L"|" + read.clientid + L"|" + read.startdate +
                                         L"|" + read.enddate + L"|" + read.paytype + L"|" +
                                         read.hourlyrate + L"|" + read.overtimerate + L"|" +
                                         read.fixedrate + L"|" + read.paid + L"|" + read.paiddate);

    // An update writes what the dialogs edit and leaves the paid mark to the payments.
    read.paytype = L"Fixed";
    read.fixedrate = L"900.5";
    read.paid = L"Y";
    const SqlStatement update = invoiceFields().update(read);
    ASSERT_TRUE(Database::execute(update.sql, update.values, error)) << toUtf8(error);
    InvoiceRecord again;
    ASSERT_TRUE(readInvoiceRecord(id, again, error));
    EXPECT_EQ(again.paytype, L"Fixed");
    EXPECT_EQ(again.fixedrate, L"900.5");
    EXPECT_EQ(again.paid, L"N");

    EXPECT_FALSE(readInvoiceRecord(id + 1, again, error));
    EXPECT_EQ(error, L"Invoice " + std::to_wstring(id + 1) + L" is no longer stored.");
}

// A client id that reads as a number is bound as that number, as the screens wrote it before.
TEST_F(RecordFieldsTest, IdsAreBoundAsTheNumberTheyReadAs) {
    ClientRecord client;
    client.name = L"O'Brien & Sons";
    client.realclientname = L"O'Brien";
    const SqlStatement insert = clientFields().insert(client);
    std::wstring error;
    ASSERT_TRUE(Database::execute(insert.sql, insert.values, error)) << toUtf8(error);
    client.id = std::to_wstring(Database::lastInsertId()) + L"abc";
    client.telephone = L"555";
    const SqlStatement update = clientFields().update(client);
    ASSERT_TRUE(Database::execute(update.sql, update.values, error)) << toUtf8(error);
    EXPECT_EQ(rows(L"SELECT name, realclientname, telephone FROM clients"),
              (RowSet{{L"O'Brien & Sons", L"O'Brien", L"555"}}));
    ClientRecord loaded;
    ASSERT_TRUE(loadClientRecord(L"1", loaded));
    EXPECT_EQ(loaded.name, L"O'Brien & Sons");
    EXPECT_EQ(loaded.realclientname, L"O'Brien");
    EXPECT_EQ(loaded.telephone, L"555");
}

// A payment keeps the invoice and client it was recorded under; an edit moves its date and
// amount only.
TEST_F(RecordFieldsTest, APaymentRoundTripsThroughItsFieldTable) {
    const PaymentRecord typed{
        .invoiceno = L"4", .clientid = L"2", .paymentdate = L"2024-04-15", .amount = L"120.5"};
    const SqlStatement insert = paymentFields().insert(typed);
    std::wstring error;
    ASSERT_TRUE(Database::execute(insert.sql, insert.values, error)) << toUtf8(error);
    const std::wstring id = std::to_wstring(Database::lastInsertId());
    EXPECT_EQ(rows(L"SELECT invoiceno, typeof(invoiceno), clientid, typeof(clientid), "
                   L"paymentdate, amount FROM payments"),
              (RowSet{{L"4", L"integer", L"2", L"integer", L"2024-04-15", L"120.5"}}));

    RowSet stored = rows(paymentFields().select());
    PaymentRecord read;
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(paymentFields().read(stored.front(), read));
    PaymentRecord expected = typed;
    expected.id = id;
    EXPECT_EQ(read, expected);

    read.invoiceno = L"9";
    read.clientid = L"9";
    read.paymentdate = L"2024-05-01";
    read.amount = L"99";
    const SqlStatement update = paymentFields().update(read);
    ASSERT_TRUE(Database::execute(update.sql, update.values, error)) << toUtf8(error);
    EXPECT_EQ(rows(L"SELECT invoiceno, clientid, paymentdate, amount FROM payments"),
              (RowSet{{L"4", L"2", L"2024-05-01", L"99.0"}}));
}

} // namespace
} // namespace tv::test
