#include "data/Schema.h"

#include "data/Database.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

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

// Tax and e-invoicing details: the vendor's (one row, id 1) and each client's, written whole.
constexpr const wchar_t* taxDetailsStatements[] = {
    L"CREATE TABLE IF NOT EXISTS vendortaxdetails(id INTEGER NOT NULL PRIMARY KEY, street TEXT, "
    L"postcode TEXT, city TEXT, country TEXT, vatid TEXT, taxnumber TEXT, contactname TEXT, "
    L"telephone TEXT, email TEXT, einvoiceemail TEXT, iban TEXT, bic TEXT, accountholder TEXT, "
    L"currency TEXT, vattreatment TEXT, vatrate TEXT, exemptnote TEXT)",
    L"CREATE TABLE IF NOT EXISTS clienttaxdetails(clientid INTEGER NOT NULL PRIMARY KEY, street "
    L"TEXT, postcode TEXT, city TEXT, country TEXT, vatid TEXT, buyerreference TEXT, "
    L"einvoiceemail TEXT, vattreatment TEXT)",
};

// Issued invoices: what an invoice was when it was issued (its number, dates, VAT, both parties
// and its lines, money in cents and hours in hundredths), kept apart from the invoice row so that
// nothing that changes later changes the document. The number is unique and follows the order
// of issuing. The triggers refuse, whatever program writes to the file, any change that would
// make an issued invoice differ from what was sent: its row (except the paid mark), its hours,
// its client, and the copy itself. AFTER triggers compare the values as stored.
constexpr const wchar_t* issuedStatements[] = {
    L"CREATE TABLE IF NOT EXISTS issuedinvoices(invoiceid INTEGER NOT NULL PRIMARY KEY, number "
    L"INTEGER NOT NULL UNIQUE, clientid INTEGER, issuedate TEXT, duedate TEXT, startdate TEXT, "
    L"enddate TEXT, paymenttermsdays INTEGER, paytype TEXT, currency TEXT, vattreatment TEXT, "
    L"vatrate INTEGER, exemptnote TEXT, iban TEXT, bic TEXT, accountholder TEXT, periodhours "
    L"INTEGER)",
    L"CREATE TABLE IF NOT EXISTS issuedinvoiceparties(invoiceid INTEGER NOT NULL, role TEXT NOT "
    L"NULL, name TEXT, contactname TEXT, addressline1 TEXT, addressline2 TEXT, street TEXT, "
    L"postcode TEXT, city TEXT, country TEXT, vatid TEXT, taxnumber TEXT, telephone TEXT, email "
    L"TEXT, einvoiceemail TEXT, buyerreference TEXT, PRIMARY KEY(invoiceid, role))",
    L"CREATE TABLE IF NOT EXISTS issuedinvoicelines(invoiceid INTEGER NOT NULL, position INTEGER "
    L"NOT NULL, kind TEXT, quantity INTEGER, price INTEGER, net INTEGER, PRIMARY KEY(invoiceid, "
    L"position))",
    // The hours triggers look up the issued periods of a day's client.
    L"CREATE INDEX IF NOT EXISTS idx_issuedinvoices_client_period ON issuedinvoices(clientid, "
    L"enddate, startdate)",
    L"CREATE TRIGGER IF NOT EXISTS issued_invoice_update AFTER UPDATE ON invoices WHEN EXISTS "
    L"(SELECT 1 FROM issuedinvoices WHERE invoiceid=OLD.id) AND (OLD.id IS NOT NEW.id OR "
    L"OLD.clientid IS NOT NEW.clientid OR OLD.startdate IS NOT NEW.startdate OR OLD.enddate IS "
    L"NOT NEW.enddate OR OLD.paytype IS NOT NEW.paytype OR OLD.hourlyrate IS NOT NEW.hourlyrate "
    L"OR OLD.overtimerate IS NOT NEW.overtimerate OR OLD.fixedrate IS NOT NEW.fixedrate OR "
    L"OLD.createddate IS NOT NEW.createddate) BEGIN SELECT RAISE(ABORT, 'This invoice has been "
    L"issued and can no longer be changed: an issued invoice is a legal document. Payments can "
    L"still be recorded for it.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_invoice_delete BEFORE DELETE ON invoices WHEN EXISTS "
    L"(SELECT 1 FROM issuedinvoices WHERE invoiceid=OLD.id) BEGIN SELECT RAISE(ABORT, 'This "
    L"invoice has been issued and cannot be deleted: an issued invoice is a legal document that "
    L"must be kept.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_hours_insert AFTER INSERT ON timesheet WHEN EXISTS "
    L"(SELECT 1 FROM issuedinvoices WHERE clientid=NEW.clientid AND enddate>=NEW.workdate AND "
    L"startdate<=NEW.workdate) BEGIN SELECT RAISE(ABORT, 'This day lies in the period of an "
    L"issued invoice of the client: hours can no longer be added to it.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_hours_update AFTER UPDATE ON timesheet WHEN (OLD.id IS "
    L"NOT NEW.id OR OLD.workdate IS NOT NEW.workdate OR OLD.regularhours IS NOT "
    L"NEW.regularhours OR OLD.overtimehours IS NOT NEW.overtimehours OR OLD.clientid IS NOT "
    L"NEW.clientid OR OLD.invoiceid IS NOT NEW.invoiceid OR OLD.createddate IS NOT "
    L"NEW.createddate) AND (EXISTS (SELECT 1 FROM issuedinvoices WHERE clientid=OLD.clientid AND "
    L"enddate>=OLD.workdate AND startdate<=OLD.workdate) OR EXISTS (SELECT 1 FROM issuedinvoices "
    L"WHERE clientid=NEW.clientid AND enddate>=NEW.workdate AND startdate<=NEW.workdate)) BEGIN "
    L"SELECT RAISE(ABORT, 'These hours lie in the period of an issued invoice of the client and "
    L"can no longer be changed.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_hours_delete BEFORE DELETE ON timesheet WHEN EXISTS "
    L"(SELECT 1 FROM issuedinvoices WHERE clientid=OLD.clientid AND enddate>=OLD.workdate AND "
    L"startdate<=OLD.workdate) BEGIN SELECT RAISE(ABORT, 'These hours lie in the period of an "
    L"issued invoice of the client and can no longer be deleted.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_client_delete BEFORE DELETE ON clients WHEN EXISTS "
    L"(SELECT 1 FROM issuedinvoices WHERE clientid=OLD.id) BEGIN SELECT RAISE(ABORT, 'This "
    L"client has issued invoices and cannot be deleted.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_copy_update BEFORE UPDATE ON issuedinvoices BEGIN "
    L"SELECT RAISE(ABORT, 'An issued invoice cannot be changed.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_copy_delete BEFORE DELETE ON issuedinvoices BEGIN "
    L"SELECT RAISE(ABORT, 'An issued invoice cannot be deleted.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_parties_update BEFORE UPDATE ON issuedinvoiceparties "
    L"BEGIN SELECT RAISE(ABORT, 'An issued invoice cannot be changed.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_parties_delete BEFORE DELETE ON issuedinvoiceparties "
    L"BEGIN SELECT RAISE(ABORT, 'An issued invoice cannot be deleted.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_lines_update BEFORE UPDATE ON issuedinvoicelines BEGIN "
    L"SELECT RAISE(ABORT, 'An issued invoice cannot be changed.'); END",
    L"CREATE TRIGGER IF NOT EXISTS issued_lines_delete BEFORE DELETE ON issuedinvoicelines BEGIN "
    L"SELECT RAISE(ABORT, 'An issued invoice cannot be deleted.'); END",
};

// Whether the file has every table, index and trigger of the two lists above: one look at the
// schema instead of a score of statements at every start.
bool hasTaxAndIssuingObjects() {
    // The name that follows "IF NOT EXISTS " in each statement.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> out;
        auto add = [&](std::wstring_view statement) {
            const std::wstring_view marker = L"IF NOT EXISTS ";
            const std::size_t at = statement.find(marker);
            if (at == std::wstring_view::npos)
                return;
            const std::wstring_view rest = statement.substr(at + marker.size());
            out.emplace_back(rest.substr(0, rest.find_first_of(L" (")));
        };
        for (const wchar_t* statement : taxDetailsStatements)
            add(statement);
        for (const wchar_t* statement : issuedStatements)
            add(statement);
        return out;
    }();
    std::wstring sql = L"SELECT COUNT(*) FROM sqlite_master WHERE name IN (";
    SqlValues values;
    for (const std::wstring& name : names) {
        sql += values.empty() ? L"?" : L",?";
        values.push_back(name);
    }
    sql += L")";
    RowSet rows;
    std::wstring ignored;
    return Database::query(sql, values, ignored, rows) && !rows.empty() && !rows[0].empty() &&
           rows[0][0] == std::to_wstring(names.size());
}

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
    if (!hasTaxAndIssuingObjects()) {
        for (const wchar_t* statement : taxDetailsStatements)
            Database::execute(statement, ignored);
        for (const wchar_t* statement : issuedStatements)
            Database::execute(statement, ignored);
    }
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
