#pragma once
// The one gateway between the program and its SQLite file.
//
// A single process-wide connection serves every screen. Statements are SQL texts with a "?" for
// each value, and the values travel beside them (data/SqlValue.h) to be bound, so a value can
// never end a literal or add statements of its own. Ids are read with readId (below) first.

#include "data/PagedQuery.h"
#include "data/SqlValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tv {

// One result row: the values in the order of the select list, each as the text SQLite renders
// for it (an integer as its digits, a REAL as SQLite's text for the number, e.g. "8.0").
// A NULL arrives as the empty string.
using Row = std::vector<std::wstring>;
using RowSet = std::vector<Row>;

class Database {
public:
    // Total reported by queryPage when the rows could not be counted.
    static constexpr std::int64_t uncountedTotal = 9999999;

    Database() = delete; // class-level operations only; the connection is process-wide

    // Opens (creating it when missing) the database file at `path` as the shared connection.
    // A file created here gets UTF-16 text encoding and is readable and writable by its owner
    // only (0600); an existing file's mode is left alone. Any connection open before is closed
    // first. Returns false, with no connection, when SQLite cannot open the file, or when `path`
    // is a link to nothing (no file is made where it points), a pipe, a device or a folder. The
    // path is always a file name, never read as a URI ("file:...").
    static bool open(const std::wstring& path);

    // How long a statement waits for another connection's lock (a second running copy, a
    // sqlite3 session) before it fails with "database is locked".
    static constexpr int busyTimeoutMs = 5000;

    // What can stand in the way of using a database file.
    enum class Problem {
        None,         // usable: open for reading and writing
        ReadOnly,     // open, but nothing can be written (the file or its folder is read-only)
        CannotCreate, // missing, and its folder does not let it be created
        CannotOpen,   // there, but it cannot be opened (permissions, not a regular file...)
        NotADatabase, // there, but not an SQLite database (a text file, say)
        Damaged,      // an SQLite database that is cut short or malformed
        Locked,       // another program holds it locked and did not let go in time
    };
    // open() for the program's start: looks at the file before using it and leaves the shared
    // connection open only when the file can be used (None, or ReadOnly for reading). A file
    // that is not a database, is damaged, unreadable or locked is neither changed nor kept
    // open. `detail` receives the system's or SQLite's own words about the problem.
    static Problem openChecked(const std::wstring& path, std::wstring& detail);

    // Closes the shared connection; does nothing when none is open.
    static void close();

    static bool isOpen();

    // Runs every statement in `sql`. On failure `error` receives SQLite's message; on success
    // it is left as it was. Without an open connection returns false and touches nothing.
    static bool execute(const std::wstring& sql, std::wstring& error);

    // Like execute, collecting the rows of the statements into `rows` (emptied first).
    static bool query(const std::wstring& sql, std::wstring& error, RowSet& rows);

    // execute and query with `values` bound, in order, to the "?" parameters of the first
    // statement of `sql` that has any.
    static bool execute(const std::wstring& sql, const SqlValues& values, std::wstring& error);
    static bool query(const std::wstring& sql, const SqlValues& values, std::wstring& error,
                      RowSet& rows);

    // Runs the list `query` describes one page at a time (engine in data/PagedQuery.cpp):
    //   1. the count statement "SELECT COUNT(*) FROM <table> [WHERE <condition>]"; its errors
    //      are swallowed and `total` is then uncountedTotal;
    //   2. "SELECT <columns> FROM <table> [WHERE <condition>] ORDER BY <orderBy> ASC|DESC
    //      LIMIT <pageSize> OFFSET <offset>", or (plain column, table and order names) a walk
    //      by the sort key that gives the same rows.
    // The condition's values are bound to its "?" in every statement.
    // `rows` is emptied and `total` set to uncountedTotal before anything runs. Errors of the
    // page statement are reported as in query().
    //
    // With `provisional` given, a count that would take longer than countSliceSteps() of
    // SQLite's work does not hold up the page: it goes on in slices of row ids, one slice per
    // further call for the same statement, while nothing changes the file (a change starts it
    // again). Until it is done `*provisional` is true and `total` a lower bound: the rows
    // counted so far, and never less than offset + the rows returned (+ 1 when the page came
    // back full, so that a next page is offered). A page that comes back short settles the
    // count at once. Without `provisional` the count is always finished before the page, as
    // is one inside a transaction of the caller's.
    static bool queryPage(const PageQuery& query, std::int32_t pageSize, std::int64_t offset,
                          std::wstring& error, RowSet& rows, std::int64_t& total,
                          bool* provisional = nullptr);

    // SQLite's work (virtual machine steps) one slice of counting may take; a few milliseconds
    // by default. Counted in steps rather than time so that the same file always counts alike.
    static std::int64_t countSliceSteps();
    // Sets it (at least 1); tests use small budgets to count small files in slices.
    static void setCountSliceSteps(std::int64_t steps);
    // About 4 ms: a search of the clients by name runs some 26 000 steps a millisecond.
    static constexpr std::int64_t defaultCountSliceSteps = 100000;

    // Runs the statements in order inside one transaction: either all of them take effect or,
    // when one fails (or the commit does), none does and `error` receives SQLite's message.
    // Actions of several statements (paying, deleting an invoice with its hours...) use this so
    // that a failure half-way never leaves the file half-changed.
    static bool executeAtomically(const std::vector<SqlStatement>& statements, std::wstring& error);

    // Row id of the most recent successful INSERT on the shared connection; 0 without one.
    static std::int64_t lastInsertId();

    // The raw connection, or null. Only for tests and benchmarks that need to look underneath
    // (tracing statements, timing SQLite directly); program code uses the operations above.
    static sqlite3* nativeHandle();
};

// A transaction for actions that read between their writes. begin() opens it (false with
// SQLite's message when it cannot); commit() ends it; a transaction that was begun but not
// committed is rolled back when the object goes away, on every path out of the action.
class Transaction {
public:
    Transaction() = default;
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begin(std::wstring& error);
    // On failure the transaction is rolled back and `error` receives SQLite's message.
    bool commit(std::wstring& error);

private:
    bool open_ = false;
};

// Doubles every apostrophe so that `value` can stand between the single quotes of a statement
// fragment exactly as typed: "O'Brien" -> "O''Brien".
std::wstring sqlEscape(std::wstring_view value);

// `value` as a complete SQL text literal: "O'Brien" -> "'O''Brien'".
std::wstring sqlText(std::wstring_view value);

// Reads a record id as a base-10 integer, the way the C library reads a leading number:
// leading white space, an optional sign, then digits; anything after them ends it ("12abc" is
// 12). Empty when the text does not start with a number ("", "abc", "- 4") or the number is
// beyond the 64-bit range: such a text names no record, and standing in for it with a made-up
// id would let a statement meant to fail succeed touching nothing.
std::optional<std::int64_t> readId(std::wstring_view text);

// The decimal digits of an id read by readId, ready to stand unquoted in a statement
// ("WHERE id=" + ...). Taking the number, not the text, leaves a caller no way to put an id
// that was not a number into a statement.
std::wstring sqlId(std::int64_t id);

} // namespace tv
