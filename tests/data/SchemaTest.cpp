/*
 * Checks what createSchema does to the shared Database connection. A new file gets its tables in
 * creation order, with the listed columns and AUTOINCREMENT ids. A second run leaves the schema
 * and the file's bytes as they were. Files shaped like older builds gain the missing columns,
 * tables and triggers and keep their rows. A closed connection stays closed, and the screens'
 * statements walk named indexes. The Schema fixture's helpers read column lists and sqlite_master,
 * while the SchemaOlderFile tests open and close their own TempDir file.
 */
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace tv::dbtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// One table's expected layout, compared as a whole vector, so a missing, extra or reordered column
// fails the check.
struct TableColumns {
    const wchar_t* table;
    std::vector<std::pair<std::wstring, std::wstring>> columns; // name, declared type
};

// Covers only the six tables whose columns are checked; the tax and issuing tables are checked by
// name alone. The vector is built once on first call and shared by the new-file and older-file
// tests.
const std::vector<TableColumns>& expectedTables() {
    static const std::vector<TableColumns> tables = {
        {L"users",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"username", L"TEXT"},
          {L"email", L"TEXT"},
          {L"password", L"TEXT"},
          {L"vaultkey", L"TEXT"}}},
        {L"clients",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"name", L"TEXT"},
          {L"addressline1", L"TEXT"},
          {L"addressline2", L"TEXT"},
          {L"telephone", L"TEXT"},
          {L"contactname", L"TEXT"},
          {L"contacttelephone", L"TEXT"},
          {L"realclientname", L"TEXT"}}},
        {L"timesheet",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"workdate", L"TEXT"},
          {L"regularhours", L"REAL"},
          {L"overtimehours", L"REAL"},
          {L"clientid", L"INTEGER"},
          {L"invoiceid", L"INTEGER"}}},
        {L"invoices",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"clientid", L"INTEGER"},
          {L"startdate", L"TEXT"},
          {L"enddate", L"TEXT"},
          {L"paytype", L"TEXT"},
          {L"hourlyrate", L"REAL"},
          {L"overtimerate", L"REAL"},
          {L"fixedrate", L"REAL"},
          {L"paid", L"TEXT"},
          {L"paiddate", L"TEXT"}}},
        {L"payments",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"paymentdate", L"TEXT"},
          {L"amount", L"REAL"},
          {L"invoiceno", L"INTEGER"},
          {L"clientid", L"INTEGER"},
          {L"paymentstatus", L"TEXT"}}},
        {L"passwords",
         {{L"id", L"INTEGER"},
          {L"createddate", L"TEXT"},
          {L"updateddate", L"TEXT"},
          {L"accountname", L"TEXT"},
          {L"username", L"TEXT"},
          {L"email", L"TEXT"},
          {L"password", L"TEXT"}}},
    };
    return tables;
}

class Schema : public DatabaseTest {
protected:
    // Reads each column's name and declared type; ORDER BY cid gives declaration order, so a
    // column appended by an upgrade shows up last.
    std::vector<std::pair<std::wstring, std::wstring>> columnsOf(const std::wstring& table) {
        std::vector<std::pair<std::wstring, std::wstring>> columns;
        for (const Row& row : rows(L"SELECT name, type FROM pragma_table_info(" + sqlText(table) +
                                   L") ORDER BY cid"))
            columns.emplace_back(row[0], row[1]);
        return columns;
    }

    // A snapshot of every schema object with its CREATE text, ordered by type and name; a second
    // createSchema that recreated, altered or added anything would change at least one row.
    RowSet schemaObjects() {
        return rows(L"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    }
};

// Reads the whole file in binary mode, so the comparison is byte for byte with no newline
// translation.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Schema, NewFileGetsItsTablesWithAllColumnsInOrder) {
    createSchema();
    // sqlite_sequence is left out because SQLite creates it by itself with the first AUTOINCREMENT
    // table; ordering by rowid lists tables in the order they were created.
    const RowSet tables =
        rows(L"SELECT name FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' "
             L"ORDER BY rowid");
    EXPECT_THAT(tables,
                ElementsAre(Row{L"users"}, Row{L"clients"}, Row{L"timesheet"}, Row{L"invoices"},
                            Row{L"payments"}, Row{L"passwords"}, Row{L"contractorprofile"},
                            Row{L"vendortaxdetails"}, Row{L"clienttaxdetails"},
                            Row{L"issuedinvoices"}, Row{L"issuedinvoiceparties"},
                            Row{L"issuedinvoicelines"}));
    for (const auto& expected : expectedTables()) {
        SCOPED_TRACE(toUtf8(expected.table));
        EXPECT_EQ(columnsOf(expected.table), expected.columns);
        // The id is the never-reused AUTOINCREMENT key.
        exec(std::wstring(L"INSERT INTO ") + expected.table + L"(createddate) VALUES(NULL)");
        exec(std::wstring(L"DELETE FROM ") + expected.table);
        exec(std::wstring(L"INSERT INTO ") + expected.table + L"(createddate) VALUES(NULL)");
        // With a plain INTEGER PRIMARY KEY the emptied table would hand out 1 again; AUTOINCREMENT
        // keeps the highest id (1) in sqlite_sequence, so the new row gets 2.
        EXPECT_EQ(Database::lastInsertId(), 2);
    }
    // Three tables were always created with a tab after "id"; SQLite keeps the text as given.
    for (const wchar_t* table : {L"clients", L"invoices", L"payments"}) {
        const RowSet sql = rows(L"SELECT sql FROM sqlite_master WHERE name=" + sqlText(table));
        ASSERT_EQ(sql.size(), 1u);
        // Matched on the UTF-8 text, so the tab must sit exactly between "id" and "INTEGER NOT
        // NULL".
        EXPECT_THAT(toUtf8(sql[0][0]), HasSubstr("(id\tINTEGER NOT NULL"));
    }
}

// The file is closed before its bytes are read, so everything written so far is in the file. Any
// write by the second run, even one that leaves the schema alone, would change the bytes.
TEST_F(Schema, SecondRunChangesNothing) {
    createSchema();
    exec(L"INSERT INTO clients(name) VALUES('Acme')");
    const RowSet before = schemaObjects();
    Database::close();
    const std::string bytesBefore = fileBytes(dbPath);

    ASSERT_TRUE(Database::open(widePath(dbPath)));
    createSchema();
    EXPECT_EQ(schemaObjects(), before);
    // The existing row keeps its id and value across the reopen.
    EXPECT_EQ(rows(L"SELECT id, name FROM clients"), (RowSet{{L"1", L"Acme"}}));
    Database::close();
    EXPECT_EQ(fileBytes(dbPath), bytesBefore);
    // Reopened so the test ends with the connection open, as SetUp left it.
    ASSERT_TRUE(Database::open(widePath(dbPath)));
}

// A file of an older build: UTF-16 text, clients without realclientname, some tables missing.
TEST(SchemaOlderFile, GainsWhatIsMissingAndKeepsItsRows) {
    // No fixture here: the file must be built by a raw connection before Database ever opens it.
    TempDir dir;
    const auto path = dir.file("Tallyvane.db");
    {
        RawDb raw(path);
        // SQLite takes an encoding only before the file has any content, so it is set before the
        // first table.
        raw.exec("PRAGMA encoding='UTF-16le'");
        // users lacks vaultkey and clients lacks realclientname; the upgrade must append both at
        // the end, where expectedTables expects them.
        raw.exec("CREATE TABLE users(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
                 "createddate TEXT, updateddate TEXT, username TEXT, email TEXT, password TEXT)");
        raw.exec("CREATE TABLE clients(id\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
                 "createddate TEXT, updateddate TEXT, name TEXT, addressline1 TEXT, "
                 "addressline2 TEXT, telephone TEXT, contactname TEXT, contacttelephone TEXT)");
        raw.exec("INSERT INTO users(username, password) VALUES('admin', 'abc')");
        raw.exec("INSERT INTO clients(name, telephone) VALUES('Acme', '555-0100')");
    }
    ASSERT_TRUE(Database::open(widePath(path)));
    createSchema();

    std::wstring error;
    RowSet rows;
    for (const auto& expected : expectedTables()) {
        SCOPED_TRACE(toUtf8(expected.table));
        ASSERT_TRUE(Database::query(L"SELECT name, type FROM pragma_table_info(" +
                                        sqlText(expected.table) + L") ORDER BY cid",
                                    error, rows));
        std::vector<std::pair<std::wstring, std::wstring>> columns;
        for (const Row& row : rows)
            columns.emplace_back(row[0], row[1]);
        // Every one of the six tables must match, including those the old file never had.
        EXPECT_EQ(columns, expected.columns);
    }
    ASSERT_TRUE(
        Database::query(L"SELECT name, telephone, realclientname FROM clients", error, rows));
    // The appended realclientname reads as empty for the existing row, and the old columns keep
    // their values.
    EXPECT_EQ(rows, (RowSet{{L"Acme", L"555-0100", L""}}));
    ASSERT_TRUE(Database::query(L"SELECT username, password FROM users", error, rows));
    EXPECT_EQ(rows, (RowSet{{L"admin", L"abc"}}));
    Database::close();
}

// The file of the build before tax details and issuing, with its invoices: it opens, gains the
// new tables and triggers, and every row reads as before.
TEST(SchemaOlderFile, GainsTheTaxAndIssuingTablesAndKeepsItsInvoices) {
    TempDir dir;
    const auto path = dir.file("Tallyvane.db");
    ASSERT_TRUE(Database::open(widePath(path)));
    // The schema is built whole first and then cut back, so the older shape comes from the current
    // definitions minus what this build adds.
    createSchema();
    // Back to the previous build's schema: without anything this build adds.
    std::wstring error;
    RowSet triggers;
    ASSERT_TRUE(Database::query(L"SELECT name FROM sqlite_master WHERE type='trigger'", error,
                                triggers));
    // Triggers are dropped one by one by name, because a trigger on a table that stays would
    // survive dropping the new tables.
    for (const Row& trigger : triggers)
        ASSERT_TRUE(Database::execute(L"DROP TRIGGER " + trigger[0], error)) << toUtf8(error);
    for (const wchar_t* table : {L"issuedinvoicelines", L"issuedinvoiceparties",
                                 L"issuedinvoices", L"clienttaxdetails", L"vendortaxdetails"})
        ASSERT_TRUE(Database::execute(L"DROP TABLE " + std::wstring(table), error))
            << toUtf8(error);
    // Hourly and fixed invoices, one paid, plus hours tied to invoice 1. Values a REAL column
    // cannot convert, such as '' and '12abc', stay text, so the before and after comparison also
    // covers mixed stored types.
    ASSERT_TRUE(Database::execute(
        L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, overtimerate, "
        L"fixedrate, paid, paiddate) VALUES (1, '2024-03-01', '2024-03-31', 'Hourly', '12.5', "
        L"'18.8', '', 'N', NULL), (1, '2024-04-01', '2024-04-30', 'Fixed', '', '', '12abc', 'Y', "
        L"'2024-05-02');"
        L"INSERT INTO timesheet (workdate, regularhours, overtimehours, clientid, invoiceid) "
        L"VALUES ('2024-03-04', 8, '', 1, 1), ('2024-03-05', '7.333', 2.5, 1, 1)",
        error))
        << toUtf8(error);
    RowSet objects;
    ASSERT_TRUE(Database::query(L"SELECT COUNT(*) FROM sqlite_master WHERE type='trigger'", error,
                                objects));
    // Confirms the file really has the older shape, with no trigger left, before it is reopened.
    EXPECT_EQ(objects, (RowSet{{L"0"}}));
    // Two statements in one query; the rows of both take part in the comparison.
    const std::wstring everything =
        L"SELECT * FROM invoices ORDER BY id; SELECT * FROM timesheet ORDER BY id";
    RowSet before;
    ASSERT_TRUE(Database::query(everything, error, before));
    Database::close();

    ASSERT_TRUE(Database::open(widePath(path)));
    createSchema();
    RowSet after;
    ASSERT_TRUE(Database::query(everything, error, after));
    // The upgrade must neither rewrite nor drop any invoice or timesheet row.
    EXPECT_EQ(after, before);
    RowSet names;
    ASSERT_TRUE(Database::query(L"SELECT name FROM sqlite_master WHERE type IN ('table', "
                                L"'trigger') AND (name LIKE 'issued%' OR name LIKE '%taxdetails') "
                                L"ORDER BY name",
                                error, names));
    // Ordered by name, '_' (0x5F) sorts before 'i' (0x69), so the issued_ triggers come before the
    // issuedinvoice tables.
    EXPECT_EQ(names, (RowSet{{L"clienttaxdetails"},
                             {L"issued_client_delete"},
                             {L"issued_copy_delete"},
                             {L"issued_copy_update"},
                             {L"issued_hours_delete"},
                             {L"issued_hours_insert"},
                             {L"issued_hours_update"},
                             {L"issued_invoice_delete"},
                             {L"issued_invoice_update"},
                             {L"issued_lines_delete"},
                             {L"issued_lines_update"},
                             {L"issued_parties_delete"},
                             {L"issued_parties_update"},
                             {L"issuedinvoicelines"},
                             {L"issuedinvoiceparties"},
                             {L"issuedinvoices"},
                             {L"vendortaxdetails"}}));
    // Nothing is issued, so everything can change as before.
    EXPECT_TRUE(Database::execute(L"UPDATE invoices SET hourlyrate=13; DELETE FROM timesheet; "
                                  L"DELETE FROM invoices; DELETE FROM clients",
                                  error))
        << toUtf8(error);
    // These tests opened the connection themselves, so they also close it.
    Database::close();
}

TEST(SchemaWithoutConnection, DoesNothing) {
    Database::close();
    // Without a connection createSchema returns without opening or creating anything.
    createSchema();
    EXPECT_FALSE(Database::isOpen());
}

TEST_F(Schema, IndexesForTheScreensOrdersAndFilters) {
    createSchema();
    struct IndexCase {
        const wchar_t* table;
        std::vector<std::wstring> columns;
    };
    // Each entry is the exact column list of one index, in key order. A two-column index on
    // (clientid, startdate) does not stand in for the one on clientid alone.
    const IndexCase indexes[] = {
        {L"clients", {L"name"}},
        {L"invoices", {L"startdate"}},
        {L"invoices", {L"clientid"}},
        {L"invoices", {L"clientid", L"startdate"}},
        {L"payments", {L"paymentdate"}},
        {L"passwords", {L"accountname"}},
        {L"timesheet", {L"clientid", L"invoiceid", L"workdate"}},
    };
    for (const auto& index : indexes) {
        SCOPED_TRACE(toUtf8(index.table));
        std::vector<std::vector<std::wstring>> found;
        for (const Row& list :
             rows(L"SELECT name FROM pragma_index_list(" + sqlText(index.table) + L")")) {
            std::vector<std::wstring> columns;
            for (const Row& info : rows(L"SELECT name FROM pragma_index_info(" + sqlText(list[0]) +
                                        L") ORDER BY seqno"))
                columns.push_back(info[0]);
            found.push_back(columns);
        }
        // Contains compares whole vectors, so both the column order and the column count must
        // match.
        EXPECT_THAT(found, Contains(index.columns));
    }
}

// The screens' page and period statements walk an index instead of sorting the whole table.
TEST_F(Schema, ScreenStatementsUseTheIndexes) {
    createSchema();
    // The keyset statements compare (column, rowid) row values. Every SQLite index entry ends with
    // the rowid, so an index on startdate alone can serve ORDER BY startdate, rowid without a
    // sort.
    const wchar_t* statements[] = {
        L"SELECT name,telephone,contactname,contacttelephone,id,addressline1,addressline2,"
        L"realclientname FROM clients ORDER BY name ASC LIMIT 30 OFFSET 500",
        L"SELECT id,clientid,startdate,enddate,paytype,paid FROM invoices  ORDER BY startdate ASC "
        L"LIMIT 30 OFFSET 0",
        L"SELECT id,paymentdate,amount,invoiceno,clientid FROM payments ORDER BY paymentdate DESC "
        L"LIMIT 30 OFFSET 0",
        L"SELECT id,accountname,username,email,password FROM passwords ORDER BY accountname ASC "
        L"LIMIT 30 OFFSET 0",
        // One client's invoices, from the start and stepped on from a page's last row.
        L"SELECT id,clientid,startdate,enddate,paytype,paid FROM invoices WHERE clientid=12 "
        L"ORDER BY startdate ASC,rowid ASC LIMIT 30 OFFSET 0",
        L"SELECT id,clientid,startdate,startdate,rowid FROM invoices WHERE (clientid=12) AND "
        L"(startdate,rowid)>=('2024-03-01',88) ORDER BY startdate ASC,rowid ASC LIMIT 30 OFFSET 1",
        L"SELECT name,id,name,rowid FROM clients WHERE (name,rowid)<=('M',5) ORDER BY name "
        L"DESC,rowid DESC LIMIT 30 OFFSET 0",
        L"SELECT id,paymentdate,paymentdate,rowid FROM payments WHERE (paymentdate,rowid)>=("
        L"'2024-03-01',9) ORDER BY paymentdate ASC,rowid ASC LIMIT 30 OFFSET 0",
        L"SELECT id, workdate, regularhours, overtimehours, clientid FROM timesheet WHERE "
        L"clientid=3 AND invoiceid=7 AND workdate>='2024-01-01' AND workdate<='2024-01-31' "
        L"ORDER BY workdate ASC",
    };
    for (const wchar_t* statement : statements) {
        SCOPED_TRACE(toUtf8(statement));
        std::vector<std::string> plan;
        for (const Row& row : rows(std::wstring(L"EXPLAIN QUERY PLAN ") + statement))
            plan.push_back(toUtf8(row.back()));
        EXPECT_THAT(plan, Contains(HasSubstr("INDEX idx_")));
        // "TEMP B-TREE" in the plan means SQLite sorts the result itself instead of reading it in
        // index order.
        EXPECT_THAT(plan, Not(Contains(HasSubstr("TEMP B-TREE"))));
    }
    // Overlap checks and client deletes look invoices up by client.
    std::vector<std::string> plan;
    for (const Row& row : rows(L"EXPLAIN QUERY PLAN SELECT id FROM invoices WHERE clientid=4"))
        plan.push_back(toUtf8(row.back()));
    // The lookup must use the single-column clientid index by its name, not merely any index.
    EXPECT_THAT(plan, Contains(HasSubstr("INDEX idx_invoices_clientid")));
}

} // namespace
} // namespace tv::dbtest
