#include "data/Database.h"

#include "data/Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct SqliteFree {
    void operator()(char* text) const noexcept { sqlite3_free(text); }
};
using SqliteText = std::unique_ptr<char, SqliteFree>;

// The one process-wide connection; closed at exit if nobody closed it before.
Connection& connection() {
    static Connection shared;
    return shared;
}

// sqlite3_exec row callback: appends one Row of decoded values per delivered row.
int collectRow(void* target, int columns, char** values, char** /*names*/) noexcept {
    auto* rows = static_cast<RowSet*>(target);
    try {
        Row row;
        row.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(values[i] ? fromUtf8(values[i]) : std::wstring());
        rows->push_back(std::move(row));
        return 0;
    } catch (...) {
        // Out of memory: stop the statement; sqlite3_exec then reports it as an error.
        return 1;
    }
}

// Runs `sql` on the open connection, collecting rows when `rows` is given.
bool run(const std::string& sql, RowSet* rows, std::wstring* error) {
    char* raw = nullptr;
    const int rc =
        sqlite3_exec(connection().get(), sql.c_str(), rows ? collectRow : nullptr, rows, &raw);
    const SqliteText message(raw);
    if (rc == SQLITE_OK)
        return true;
    if (error)
        *error = fromUtf8(message ? message.get() : sqlite3_errstr(rc));
    return false;
}

std::u16string toUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        auto c = static_cast<char32_t>(w);
        if (c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Names SQLite does not treat as a plain file path: in-memory and private temporary databases
// and URI file names.
bool isPlainFilePath(std::wstring_view path) {
    return !path.empty() && path != L":memory:" && path.substr(0, 5) != L"file:";
}

// Creates the file at `path` empty with mode 0600 when it does not exist yet, so the database
// (which holds the sign-in hash and the vault) is never readable by others, not even for the
// moment between its creation and a later chmod. Returns true when this call created it.
bool createPrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The umask may have taken bits away; owner read and write are what SQLite needs.
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// Leading decimal integer of `text`, read as a 32-bit number.
std::int64_t leadingInt32(std::wstring_view text) {
    const std::int64_t value = readId(text);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return value;
}

} // namespace

bool Database::open(const std::wstring& path) {
    close();
    const std::string bytes = toUtf8(path);
    const bool created = isPlainFilePath(path) && createPrivateFile(bytes);

    // The UTF-16 open makes a new file store its text as UTF-16, as files of earlier builds do.
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open16(toUtf16(path).c_str(), &raw);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        if (created)
            ::unlink(bytes.c_str());
        return false;
    }
    // Paging a large list walks its whole index up to the offset; with SQLite's default 2 MiB
    // cache every walk reads the index from the file again. The cache only grows with the pages
    // actually read, so a small file costs no more memory than before.
    sqlite3_exec(db.get(), "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    connection() = std::move(db);
    return true;
}

void Database::close() {
    connection().reset();
}

bool Database::isOpen() {
    return connection() != nullptr;
}

bool Database::execute(const std::wstring& sql, std::wstring& error) {
    if (!connection())
        return false;
    return run(toUtf8(sql), nullptr, &error);
}

bool Database::query(const std::wstring& sql, std::wstring& error, RowSet& rows) {
    if (!connection())
        return false;
    rows.clear();
    return run(toUtf8(sql), &rows, &error);
}

bool Database::queryPage(const std::wstring& sql, std::int32_t pageSize, std::int64_t offset,
                         const std::wstring& orderBy, bool descending, std::wstring& error,
                         RowSet& rows, std::int64_t& total) {
    if (!connection())
        return false;
    total = uncountedTotal;
    rows.clear();
    rows.reserve(static_cast<size_t>(std::clamp(pageSize, 0, 1000)));
    std::string statement = toUtf8(sql);

    // The count statement keeps the caller's text around the select list, which it replaces.
    // Only ASCII letters are upper-cased, so byte positions match the original text.
    std::string upper = statement;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const size_t from = upper.find(" FROM ");
    if (from != std::string::npos) {
        const size_t select = upper.find("SELECT ");
        if (select != std::string::npos) {
            const std::string count =
                statement.substr(0, select + 7) + "COUNT(*)" + statement.substr(from);
            RowSet counted;
            if (run(count, &counted, nullptr) && !counted.empty() && !counted.front().empty())
                total = leadingInt32(counted.front().front());
        }
    }

    statement += " ORDER BY ";
    statement += toUtf8(orderBy);
    statement += descending ? " DESC" : " ASC";
    statement += " LIMIT ";
    statement += std::to_string(pageSize);
    statement += " OFFSET ";
    statement += std::to_string(offset);
    return run(statement, &rows, &error);
}

bool Database::executeAtomically(const std::vector<std::wstring>& statements,
                                 std::wstring& error) {
    Transaction transaction;
    if (!transaction.begin(error))
        return false;
    for (const std::wstring& sql : statements)
        if (!execute(sql, error))
            return false;
    return transaction.commit(error);
}

Transaction::~Transaction() {
    if (open_) {
        std::wstring ignored;
        Database::execute(L"ROLLBACK", ignored);
    }
}

bool Transaction::begin(std::wstring& error) {
    // IMMEDIATE takes the write lock now, so another process cannot slip in between our reads
    // and writes.
    open_ = Database::execute(L"BEGIN IMMEDIATE", error);
    return open_;
}

bool Transaction::commit(std::wstring& error) {
    if (!open_)
        return false;
    if (Database::execute(L"COMMIT", error)) {
        open_ = false;
        return true;
    }
    std::wstring ignored;
    Database::execute(L"ROLLBACK", ignored);
    open_ = false;
    return false;
}

std::int64_t Database::lastInsertId() {
    if (!connection())
        return 0;
    return sqlite3_last_insert_rowid(connection().get());
}

sqlite3* Database::nativeHandle() {
    return connection().get();
}

std::wstring sqlEscape(std::wstring_view value) {
    std::wstring out;
    out.reserve(value.size() + 2);
    for (wchar_t c : value) {
        out += c;
        if (c == L'\'')
            out += L'\'';
    }
    return out;
}

std::wstring sqlText(std::wstring_view value) {
    std::wstring out = L"'";
    out += sqlEscape(value);
    out += L'\'';
    return out;
}

std::int64_t readId(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Accumulate towards the sign so INT64_MIN reads exactly; saturate beyond the range.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int digit = text[i] - L'0';
        if (negative) {
            if (value < (INT64_MIN + digit) / 10)
                return INT64_MIN;
            value = value * 10 - digit;
        } else {
            if (value > (INT64_MAX - digit) / 10)
                return INT64_MAX;
            value = value * 10 + digit;
        }
    }
    return value;
}

std::wstring sqlId(std::wstring_view text) {
    return std::to_wstring(readId(text));
}

} // namespace tv
