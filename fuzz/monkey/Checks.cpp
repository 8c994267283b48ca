/*
 * Runs the monkey's database checks, each of which answers the first broken rule as one line of
 * text, or empty text when every rule holds. Every query goes through `rows`, so a query that
 * fails is itself reported as a problem. `integrityProblem` asks SQLite for its integrity check.
 * `recordsProblem` runs a fixed list of offender queries, then reads every date column row by row,
 * then lets SQL pick out any number column holding something other than a finite number.
 * `accountProblem` finds the single user and the known password whose verifier matches, unwraps
 * the vault key with that password and opens every vault entry under it.
 */
#include "Checks.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "data/Database.h"
#include "vault/Secrets.h"
#include "vault/VaultCrypto.h"

#include <cwctype>

namespace tv::monkey {

namespace {

// The rows of a query; a failing query is itself a broken rule.
bool rows(const std::wstring& sql, RowSet& out, std::string& problem) {
    std::wstring error;
    out.clear();
    if (Database::query(sql, error, out))
        return true;
    problem = "a check's query failed: " + toUtf8(error) + " (" + toUtf8(sql) + ")";
    return false;
}

// The first row the query finds, described by `what` and the row's values.
std::string firstOffender(const std::wstring& sql, const std::string& what) {
    RowSet found;
    std::string problem;
    // Only the first offender is fetched. Each rule query here ends without a LIMIT of its own, so
    // appending one keeps the SQL valid.
    if (!rows(sql + L" LIMIT 1", found, problem))
        return problem;
    if (found.empty())
        return {};
    std::string values;
    for (const std::wstring& v : found[0])
        values += (values.empty() ? "" : ", ") + toUtf8(v);
    return what + " (" + values + ")";
}

bool isDateText(const std::wstring& text) {
    // The shape is checked first, so the `stoi` calls below only ever see digits and cannot throw.
    // "2025-02-30" passes the shape, and `isDateValid` then rejects it.
    if (text.size() != 10 || text[4] != L'-' || text[7] != L'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::iswdigit(text[static_cast<std::size_t>(i)]))
            return false;
    return isDateValid(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                       std::stoi(text.substr(8, 2)));
}

struct DateColumn {
    const wchar_t* table;
    const wchar_t* column;
    bool mayBeEmpty;
};

struct NumberColumn {
    const wchar_t* table;
    const wchar_t* column;
    bool mayBeEmpty; // a rate the pay type does not use, an hour left blank
};

} // namespace

std::string integrityProblem() {
    RowSet found;
    std::string problem;
    if (!rows(L"PRAGMA integrity_check", found, problem))
        return problem;
    // A healthy database answers one row, "ok". Otherwise the first row's message is reported, or
    // "no answer" when there is none.
    if (found.size() != 1 || found[0].empty() || found[0][0] != L"ok")
        return "integrity_check: " +
               (found.empty() || found[0].empty() ? std::string("no answer") : toUtf8(found[0][0]));
    return {};
}

std::string recordsProblem() {
    struct Rule {
        const wchar_t* sql;
        const char* what;
    };
    // Any row a query returns breaks its rule. The overlap rule uses inclusive periods, so sharing
    // even one day counts, and `a.id<b.id` reports each pair once. `IS` and `IS NOT` compare NULL
    // as a value, so a NULL paid mark or paid date is still compared instead of dropping the row.
    static const Rule rules[] = {
        {L"SELECT a.id, b.id, a.clientid FROM invoices a JOIN invoices b ON a.clientid=b.clientid "
         L"AND a.id<b.id AND a.startdate<=b.enddate AND b.startdate<=a.enddate",
         "two invoices of a client overlap"},
        {L"SELECT id, startdate, enddate FROM invoices WHERE startdate>enddate",
         "an invoice ends before it starts"},
        {L"SELECT id, invoiceno FROM payments WHERE invoiceno IS NULL OR invoiceno NOT IN "
         L"(SELECT id FROM invoices)",
         "a payment names no invoice that exists"},
        {L"SELECT p.id, p.clientid, i.clientid FROM payments p JOIN invoices i ON "
         L"i.id=p.invoiceno WHERE p.clientid IS NOT i.clientid",
         "a payment carries another client than its invoice"},
        {L"SELECT id, paid, paiddate FROM invoices WHERE (paid IS 'Y') <> EXISTS (SELECT 1 FROM "
         L"payments WHERE invoiceno=invoices.id)",
         "an invoice's paid mark disagrees with its payments"},
        {L"SELECT id, paiddate FROM invoices WHERE paid='Y' AND paiddate IS NOT (SELECT "
         L"MAX(paymentdate) FROM payments WHERE invoiceno=invoices.id)",
         "a paid invoice's paid date is not its latest payment's date"},
        {L"SELECT id, paiddate FROM invoices WHERE paid IS NOT 'Y' AND COALESCE(paiddate,'')<>''",
         "an unpaid invoice has a paid date"},
        {L"SELECT t.id, t.invoiceid FROM timesheet t WHERE NOT EXISTS (SELECT 1 FROM invoices i "
         L"WHERE i.id=t.invoiceid)",
         "hours belong to no invoice that exists"},
        {L"SELECT t.id, t.workdate, i.startdate, i.enddate, t.clientid, i.clientid FROM timesheet "
         L"t JOIN invoices i ON i.id=t.invoiceid WHERE t.workdate<i.startdate OR "
         L"t.workdate>i.enddate OR t.clientid IS NOT i.clientid",
         "hours lie outside their invoice's period or client"},
    };
    // Rules are tried in list order, and the first one with an offender is the answer.
    for (const Rule& rule : rules) {
        std::string problem = firstOffender(rule.sql, rule.what);
        if (!problem.empty())
            return problem;
    }

    static const DateColumn dates[] = {
        {L"invoices", L"startdate", false},   {L"invoices", L"enddate", false},
        {L"invoices", L"paiddate", true},     {L"timesheet", L"workdate", false},
        {L"payments", L"paymentdate", false},
    };
    for (const DateColumn& d : dates) {
        RowSet found;
        std::string problem;
        // `typeof` is selected alongside the value so that a stored NULL can be told apart from
        // the text of the value.
        if (!rows(std::wstring(L"SELECT id, typeof(") + d.column + L"), " + d.column + L" FROM " +
                      d.table,
                  found, problem))
            return problem;
        for (const Row& r : found) {
            // `r[1]` is the type name, so "null" means SQL NULL; an empty `r[2]` is an empty
            // string. Both count as empty.
            const bool empty = r[1] == L"null" || r[2].empty();
            // An empty value is only allowed where `mayBeEmpty` is set. Any other value must read
            // as a valid YYYY-MM-DD date.
            if (empty ? !d.mayBeEmpty : !isDateText(r[2]))
                return toUtf8(std::wstring(d.table) + L"." + d.column + L" of row " + r[0] +
                              L" does not read as a date: \"" + r[2] + L"\"");
        }
    }

    static const NumberColumn numbers[] = {
        {L"invoices", L"hourlyrate", true},    {L"invoices", L"overtimerate", true},
        {L"invoices", L"fixedrate", true},     {L"payments", L"amount", false},
        {L"timesheet", L"regularhours", true}, {L"timesheet", L"overtimehours", true},
    };
    for (const NumberColumn& n : numbers) {
        // Numbers stored in these columns become integers or reals (the columns' affinity);
        // text left over did not read as a number. An infinity is a number nobody typed.
        RowSet found;
        std::string problem;
        const std::wstring c = n.column;
        // The filter runs in SQL: a row passes when it is an integer or real below 1e300 in
        // magnitude, so an infinity fails. Columns that may be empty also accept NULL or ''. One
        // offender is enough.
        if (!rows(L"SELECT id, typeof(" + c + L"), " + c + L" FROM " + n.table +
                      L" WHERE NOT ((typeof(" + c + L") IN ('integer','real') AND abs(" + c +
                      L") < 1e300)" +
                      (n.mayBeEmpty ? L" OR " + c + L" IS NULL OR " + c + L"=''" : L"") +
                      L") LIMIT 1",
                  found, problem))
            return problem;
        if (!found.empty())
            return toUtf8(std::wstring(n.table) + L"." + c + L" of row " + found[0][0] +
                          L" does not read as a number: " + found[0][1] + L" \"" + found[0][2] +
                          L"\"");
    }
    return {};
}

std::string accountProblem(const std::vector<std::wstring>& passwords) {
    RowSet users;
    std::string problem;
    if (!rows(L"SELECT id, username, password, vaultkey FROM users", users, problem))
        return problem;
    // Zero or several users both break the rule.
    if (users.size() != 1)
        return "the users table holds " + std::to_string(users.size()) + " rows";
    const Row& user = users[0];
    const std::wstring* matching = nullptr;
    // The last password whose verifier matches is kept.
    for (const std::wstring& p : passwords)
        if (checkSignInVerifier(p, user[2]) == VerifierCheck::Match)
            matching = &p;
    if (!matching)
        return "the stored verifier belongs to none of the passwords the monkey knows";
    SecretBytes key;
    // The key must unwrap with the same password that matched the verifier.
    if (!unwrapVaultKey(user[3], *matching, key))
        return "the vault key does not open with the password of the stored verifier";
    RowSet entries;
    if (!rows(L"SELECT id, accountname, username, email, password FROM passwords ORDER BY id",
              entries, problem))
        return problem;
    for (const Row& e : entries) {
        // An id that `readId` cannot read counts as an entry that does not open. Each entry is
        // opened with its row's id and stored label columns.
        const std::optional<std::int64_t> id = readId(e[0]);
        if (!id || !openVaultEntry(key, VaultEntryLabels{*id, e[1], e[2], e[3]}, e[4]))
            return "vault entry " + toUtf8(e[0]) + " (" + toUtf8(e[1]) + ") does not open";
    }
    return {};
}

} // namespace tv::monkey
