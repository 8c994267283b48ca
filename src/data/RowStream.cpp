#include "data/RowStream.h"

#include "base/Text.h"
#include "data/SqliteOwners.h"
#include "data/StoredText.h"

#include <sqlite3.h>

namespace tv {

namespace {

std::wstring messageOf(sqlite3* db) {
    return fromUtf8(sqlite3_errmsg(db));
}

// Ends the read transaction this call began, on every way out.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db) : db_(db) {}
    ~ReadTransaction() {
        if (open_)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    bool begin(std::wstring& error) {
        if (sqlite3_get_autocommit(db_) == 0)
            return true; // the caller's transaction holds
        if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = messageOf(db_);
            return false;
        }
        open_ = true;
        return true;
    }

private:
    sqlite3* db_;
    bool open_ = false;
};

} // namespace

bool queryEachRow(const std::vector<std::wstring>& statements, std::wstring& error,
                  const RowHandler& onRow) {
    sqlite3* db = Database::nativeHandle();
    if (!db) {
        error = L"no database is open";
        return false;
    }
    ReadTransaction transaction(db);
    if (!transaction.begin(error))
        return false;
    Row row;
    for (std::size_t index = 0; index < statements.size(); ++index) {
        const std::string sql = toUtf8(statements[index]);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
            error = messageOf(db);
            return false;
        }
        const sqlite::Statement statement(raw);
        if (!statement)
            continue; // an empty statement has no rows
        const int columns = sqlite3_column_count(statement.get());
        row.resize(std::size_t(columns));
        for (;;) {
            const int rc = sqlite3_step(statement.get());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                error = messageOf(db);
                return false;
            }
            for (int c = 0; c < columns; ++c) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c));
                if (!text) {
                    row[std::size_t(c)].clear();
                    continue;
                }
                const std::string_view bytes(text,
                                             std::size_t(sqlite3_column_bytes(statement.get(), c)));
                // Plain ASCII (every number and date) is copied into the reused text as it is.
                bool ascii = true;
                for (char ch : bytes)
                    if (static_cast<unsigned char>(ch) >= 0x80) {
                        ascii = false;
                        break;
                    }
                std::wstring& value = row[std::size_t(c)];
                if (ascii)
                    value.assign(bytes.begin(), bytes.end());
                else
                    value = fromStoredText(bytes);
            }
            bool keepGoing = false;
            try {
                keepGoing = onRow(index, row);
            } catch (...) {
                keepGoing = false;
            }
            if (!keepGoing)
                return false;
        }
    }
    return true;
}

} // namespace tv
