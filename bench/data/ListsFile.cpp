/*
 * Builds a benchmark SQLite file by opening it through the shared Database connection, creating
 * the schema, then running one SQL script in which a recursive series 1..rows feeds an INSERT ...
 * SELECT into each of four tables. The file is written under a ".partial" name and renamed onto
 * the real path only after the script succeeds. listsFileName gives the matching file name for a
 * row count.
 */
#include "ListsFile.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace tv::gen {

// Fills every table with `rows` rows: names from syllables (many share a name), dates over
// about ten years (a few hundred rows a day at 10^6), invoices spread over 100 clients.
bool buildListsFile(const std::filesystem::path& path, std::int64_t rows, std::wstring& error) {
    // An existing file counts as finished, because only a completed build renames onto this path.
    if (std::filesystem::exists(path))
        return true;
    std::filesystem::create_directories(path.parent_path());
    const auto partial = std::filesystem::path(path.string() + ".partial");
    // Drops a partial file left by an interrupted run, so the build starts from an empty file.
    std::filesystem::remove(partial);
    if (!Database::open(fromUtf8(partial.string())))
        return false;
    createSchema();
    const std::string n = std::to_string(rows);
    // This WITH clause is repeated before each INSERT because a CTE belongs only to its own
    // statement.
    const std::string series =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") ";
    // The two substr offsets cycle with periods 23 and 21, so names repeat: i=1 and i=24 both
    // start the first piece at offset 8.
    const std::string syllables = "substr('ankarobelimunasotekaripadu', 1 + (i * 7) % 23, 3) || "
                                  "substr('ankarobelimunasotekaripadu', 1 + (i * 13) % 21, 4)";
    // Multiplying by 7919 modulo 3650 scatters dates over about ten years, e.g. i=1 gives 619 days
    // after the start date.
    const std::string date = "date('2015-01-01', '+' || ((i * 7919) % 3650) || ' days')";
    // Journal and sync are off and all inserts share one transaction; a failed run leaves only the
    // partial file.
    const std::string sql =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;" + series +
        "INSERT INTO clients(name, telephone, contactname, contacttelephone, addressline1, "
        "addressline2, realclientname) SELECT " +
        syllables +
        " || ' ' || (i % 97), '555-' || i, 'Contact ' || i, '555-9' || i, i || ' "
        "Main Street', 'Springfield', 'Client ' || i || ' Ltd' FROM n;" +
        series +
        "INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, paid) SELECT "
        "i % 100, " +
        date + ", " + date + ", 'Hourly', '80', 'false' FROM n;" + series +
        "INSERT INTO payments(paymentdate, amount, invoiceno, clientid) SELECT " + date +
        ", (i % 500) * 10.0, i, i % 100 FROM n;" + series +
        "INSERT INTO passwords(accountname, username, email, password) SELECT " + syllables +
        ", 'user' || i, 'user' || i || '@example.org', 'secret' || i FROM n; COMMIT;";
    const bool ok = Database::execute(fromUtf8(sql), error);
    // Closed on both outcomes, and before the rename.
    Database::close();
    if (!ok)
        return false;
    std::filesystem::rename(partial, path);
    return true;
}

std::string listsFileName(std::int64_t rows) {
    return "tallyvane-lists-" + std::to_string(rows) + "-v1.db";
}

} // namespace tv::gen
