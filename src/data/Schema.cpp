#include "data/Schema.h"

#include "data/Database.h"

#include <sqlite3.h>

namespace tv {

namespace {

// Tables are created with their first three columns and completed column by column, so a file
// of an older build gains the columns added since. Order matters: it is the column order of a
// new file. (The tab after "id" in three of them is how those tables were always created.)
constexpr const wchar_t* startupStatements[] = {
    L"CREATE TABLE users(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate TEXT, "
    L"updateddate TEXT)",
    L"ALTER TABLE users add column username TEXT",
    L"ALTER TABLE users add column email TEXT",
    L"ALTER TABLE users add column password TEXT",
    L"CREATE TABLE clients(id\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
    L"TEXT, updateddate TEXT)",
    L"ALTER TABLE clients add column name TEXT",
    L"ALTER TABLE clients add column addressline1 TEXT",
    L"ALTER TABLE clients add column addressline2 TEXT",
    L"ALTER TABLE clients add column telephone TEXT",
    L"ALTER TABLE clients add column contactname TEXT",
    L"ALTER TABLE clients add column contacttelephone TEXT",
    L"ALTER TABLE clients add column realclientname TEXT",
    L"CREATE TABLE timesheet(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
    L"TEXT, updateddate TEXT)",
    L"ALTER TABLE timesheet add column workdate TEXT",
    L"ALTER TABLE timesheet add column regularhours REAL",
    L"ALTER TABLE timesheet add column overtimehours REAL",
    L"ALTER TABLE timesheet add column clientid INTEGER",
    L"ALTER TABLE timesheet add column invoiceid INTEGER",
    L"CREATE TABLE invoices(id\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
    L"TEXT, updateddate TEXT)",
    L"ALTER TABLE invoices add column clientid INTEGER",
    L"ALTER TABLE invoices add column startdate TEXT",
    L"ALTER TABLE invoices add column enddate TEXT",
    L"ALTER TABLE invoices add column paytype TEXT",
    L"ALTER TABLE invoices add column hourlyrate REAL",
    L"ALTER TABLE invoices add column overtimerate REAL",
    L"ALTER TABLE invoices add column fixedrate REAL",
    L"ALTER TABLE invoices add column paid TEXT",
    L"ALTER TABLE invoices add column paiddate TEXT",
    L"CREATE TABLE payments(id\tINTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
    L"TEXT, updateddate TEXT)",
    L"ALTER TABLE payments add column paymentdate TEXT",
    L"ALTER TABLE payments add column amount REAL",
    L"ALTER TABLE payments add column invoiceno INTEGER",
    L"ALTER TABLE payments add column clientid INTEGER",
    L"ALTER TABLE payments add column paymentstatus TEXT",
    L"CREATE TABLE passwords(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
    L"TEXT, updateddate TEXT)",
    L"ALTER TABLE passwords add column accountname TEXT",
    L"ALTER TABLE passwords add column username TEXT",
    L"ALTER TABLE passwords add column email TEXT",
    L"ALTER TABLE passwords add column password TEXT",
};

// Every screen pages its list ordered by one of these columns or filters on them; without an
// index each page of a large table would sort the whole table.
constexpr const wchar_t* indexStatements[] = {
    L"CREATE INDEX IF NOT EXISTS idx_clients_name ON clients(name)",
    L"CREATE INDEX IF NOT EXISTS idx_invoices_startdate ON invoices(startdate)",
    L"CREATE INDEX IF NOT EXISTS idx_invoices_clientid ON invoices(clientid)",
    // One client's invoices come out in date order straight from this one, without a sort.
    L"CREATE INDEX IF NOT EXISTS idx_invoices_clientid_startdate ON invoices(clientid, "
    L"startdate)",
    L"CREATE INDEX IF NOT EXISTS idx_payments_paymentdate ON payments(paymentdate)",
    L"CREATE INDEX IF NOT EXISTS idx_passwords_accountname ON passwords(accountname)",
    L"CREATE INDEX IF NOT EXISTS idx_timesheet_client_invoice_date ON timesheet(clientid, "
    L"invoiceid, workdate)",
    // A client's hours in date order whatever invoice they were entered under: what an invoice
    // page adds up, and what the receivables read for every invoice at once, from the index
    // alone and without a sort (days of the same date in the order they were entered).
    L"CREATE INDEX IF NOT EXISTS idx_timesheet_client_day_hours ON timesheet(clientid, workdate, "
    L"id, regularhours, overtimehours)",
};

// The vendor's details printed on every invoice page: one row (id 1), written whole each time.
constexpr const wchar_t* profileStatement =
    L"CREATE TABLE IF NOT EXISTS contractorprofile(id INTEGER NOT NULL PRIMARY KEY, vendorname "
    L"TEXT, contractorname TEXT, addressline1 TEXT, addressline2 TEXT)";

// The account's vault key, wrapped under its sign-in password; files of earlier builds gain it.
constexpr const wchar_t* vaultKeyStatement = L"ALTER TABLE users add column vaultkey TEXT";

void runStartupSequence() {
    std::wstring ignored;
    for (const wchar_t* statement : startupStatements)
        Database::execute(statement, ignored);
    Database::execute(vaultKeyStatement, ignored);
    for (const wchar_t* statement : indexStatements)
        Database::execute(statement, ignored);
    Database::execute(profileStatement, ignored);
    // Added later; a file without it gains it, and reads the default terms until they are set.
    Database::execute(L"ALTER TABLE contractorprofile add column paymentterms TEXT", ignored);
}

} // namespace

void createSchema() {
    sqlite3* db = Database::nativeHandle();
    if (!db)
        return;
    std::wstring ignored;
    // One transaction instead of one per statement: a new file is built with a single sync.
    // A failing CREATE or ALTER only undoes itself, so the transaction carries on; when the
    // caller already has a transaction open the statements simply join it.
    if (sqlite3_get_autocommit(db) == 0 || !Database::execute(L"BEGIN", ignored)) {
        runStartupSequence();
        return;
    }
    runStartupSequence();
    if (!Database::execute(L"COMMIT", ignored)) {
        // Nothing was kept (an I/O error, a busy file): attempt every statement on its own.
        Database::execute(L"ROLLBACK", ignored);
        runStartupSequence();
    }
}

} // namespace tv
