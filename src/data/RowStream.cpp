#include "data/RowStream.h"

#include "base/Text.h"
#include "data/SqliteOwners.h"
#include "data/StoredText.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>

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

// The text SQLite renders for a REAL depends on the value alone; hours and amounts repeat a
// handful of values, so each is rendered once per call.
using RealTexts = std::unordered_map<std::uint64_t, std::wstring>;
constexpr std::size_t maxRealTexts = 4096;

void readUtf8(sqlite3_stmt* statement, int c, std::wstring& value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
    if (!text) {
        value.clear();
        return;
    }
    const std::string_view bytes(text, std::size_t(sqlite3_column_bytes(statement, c)));
    // Plain ASCII (every number and date) is copied into the reused text as it is.
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            value = fromStoredText(bytes);
            return;
        }
    value.assign(bytes.begin(), bytes.end());
}

// One value as Database::query renders it: the value's text as SQLite gives it (NULL empty).
void readValue(sqlite3_stmt* statement, int c, bool utf16, RealTexts& realTexts,
               std::wstring& value) {
    switch (sqlite3_column_type(statement, c)) {
    case SQLITE_NULL:
        value.clear();
        return;
    case SQLITE_INTEGER: {
        // SQLite writes an integer as its plain decimal digits.
        char digits[24];
        const auto [end, ec] =
            std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, c));
        value.assign(digits, ec == std::errc() ? end : digits);
        return;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(statement, c);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        if (const auto found = realTexts.find(bits); found != realTexts.end()) {
            value = found->second;
            return;
        }
        readUtf8(statement, c, value);
        if (realTexts.size() < maxRealTexts)
            realTexts.emplace(bits, value);
        return;
    }
    case SQLITE_TEXT:
        if (utf16) {
            // The file keeps UTF-16: taken as it is, without a round trip through UTF-8, unless
            // it holds characters beyond the first plane (or halves of them).
            const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, c));
            const std::size_t n = std::size_t(sqlite3_column_bytes16(statement, c)) / 2;
            bool plain = units != nullptr;
            for (std::size_t i = 0; plain && i < n; ++i)
                plain = units[i] < 0xD800 || units[i] > 0xDFFF;
            if (plain) {
                value.assign(units, units + n);
                return;
            }
        }
        readUtf8(statement, c, value);
        return;
    default:
        readUtf8(statement, c, value);
        return;
    }
}

bool fileKeepsUtf16(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    const sqlite::Statement statement(raw);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return name && std::string_view(name).rfind("UTF-16", 0) == 0;
}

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
    const bool utf16 = fileKeepsUtf16(db);
    RealTexts realTexts;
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
            for (int c = 0; c < columns; ++c)
                readValue(statement.get(), c, utf16, realTexts, row[std::size_t(c)]);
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

namespace tv {

ChangeStamp changeStamp() {
    ChangeStamp stamp;
    sqlite3* db = Database::nativeHandle();
    if (!db)
        return stamp;
    stamp.connection = db;
    stamp.changes = sqlite3_total_changes64(db);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &raw, nullptr) == SQLITE_OK) {
        const sqlite::Statement statement(raw);
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            stamp.dataVersion = sqlite3_column_int64(statement.get(), 0);
    }
    return stamp;
}

} // namespace tv
