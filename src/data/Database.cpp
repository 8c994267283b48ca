#include "data/Database.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "data/SqliteOwners.h"
#include "data/SqliteRows.h"
#include "data/StoredText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

using Connection = sqlite::Connection;
using SqliteText = sqlite::Text;
using Statement = sqlite::Statement;
using Value = sqlite::Value;

// The one process-wide connection; closed at exit if nobody closed it before. The paged lists'
// statements (data/PagedQuery.cpp) are made after it and so are finalized before it closes.
Connection& connection() {
    static Connection shared;
    return shared;
}

using sqlite::run;

std::wstring systemError(int error) {
    return fromUtf8(std::strerror(error));
}

// What a symbolic link at `path` leads to, as written in the link.
std::wstring linkTarget(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return fromUtf8(target);
}

// Looks at what stands at `path` without opening it (a pipe would hold up the start until
// someone writes to it) and, when nothing does, creates the file empty with mode 0600, so the
// database (which holds the sign-in and the vault) is never readable by others, not even for a
// moment. O_EXCL fails on any link, so a link to nothing never makes a file where it points:
// SQLite is then only ever handed a regular file that exists and opens it without creating.
// `created` tells whether this call made the file.
Database::Problem prepareFile(const std::string& path, bool& created, std::wstring& detail) {
    created = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            detail = systemError(error);
            return Database::Problem::CannotOpen;
        }
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            detail = systemError(errno);
            return Database::Problem::CannotCreate;
        }
        // The umask may have taken bits away; owner read and write are what SQLite needs.
        ::fchmod(fd, 0600);
        ::close(fd);
        created = true;
        return Database::Problem::None;
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0) {
            const int error = errno;
            detail = error == ENOENT ? L"it is a symbolic link to \"" + linkTarget(path) +
                                           L"\", which does not exist (a folder that is not "
                                           L"mounted, or a file moved away)"
                                     : systemError(error);
            return Database::Problem::CannotOpen;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        detail = L"it is not a regular file";
        return Database::Problem::CannotOpen;
    }
    return Database::Problem::None;
}

Database::Problem openPrepared(const std::string& path, std::wstring& detail) {
    bool created = false;
    const Database::Problem found = prepareFile(path, created, detail);
    if (found != Database::Problem::None)
        return found;
    // Never with SQLITE_OPEN_CREATE: the file is there (made private above) or nothing is opened.
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(sqlite::plainFileName(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        detail = fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        if (created)
            ::unlink(path.c_str());
        return Database::Problem::CannotOpen;
    }
    // A new file stores its text as UTF-16, as files of earlier builds do; an existing file keeps
    // its own encoding (the setting only applies before anything is written).
    sqlite3_exec(db.get(), "PRAGMA encoding='UTF-16'", nullptr, nullptr, nullptr);
    // Paging a large list walks its whole index up to the offset; with SQLite's default 2 MiB
    // cache every walk reads the index from the file again. The cache only grows with the pages
    // actually read, so a small file costs no more memory than before.
    sqlite3_exec(db.get(), "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db.get(), Database::busyTimeoutMs);
    sqlite::hardenConnection(db.get());
    connection() = std::move(db);
    return Database::Problem::None;
}

} // namespace

bool Database::open(const std::wstring& path) {
    close();
    std::wstring ignored;
    return !path.empty() && openPrepared(toUtf8(path), ignored) == Problem::None;
}

void Database::close() {
    sqlite::forgetPagedLists();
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

bool Database::execute(const std::wstring& sql, const SqlValues& values, std::wstring& error) {
    if (!connection())
        return false;
    return sqlite::runBound(toUtf8(sql), values, nullptr, &error);
}

bool Database::query(const std::wstring& sql, const SqlValues& values, std::wstring& error,
                     RowSet& rows) {
    if (!connection())
        return false;
    rows.clear();
    return sqlite::runBound(toUtf8(sql), values, &rows, &error);
}

bool Database::executeAtomically(const std::vector<SqlStatement>& statements, std::wstring& error) {
    Transaction transaction;
    if (!transaction.begin(error))
        return false;
    for (const SqlStatement& statement : statements)
        if (!execute(statement.sql, statement.values, error))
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

// ---- Checking the file at start-up ---------------------------------------------------------

namespace {

// Reads the first bytes of an existing file without changing it and says whether it can be an
// SQLite database of its full length. An empty file is a database not yet written.
Database::Problem inspectFileBytes(const std::string& path, std::wstring& detail) {
    // Never waits for a writer, should a pipe have taken the file's place since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        detail = systemError(errno);
        return Database::Problem::CannotOpen;
    }
    struct stat st {};
    unsigned char header[100] = {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < static_cast<ssize_t>(sizeof header)) {
            const ssize_t n = ::read(fd, header + got, sizeof header - static_cast<size_t>(got));
            if (n <= 0)
                break;
            got += n;
        }
    } else {
        ::close(fd);
        detail = L"it is not a regular file";
        return Database::Problem::CannotOpen;
    }
    ::close(fd);
    if (st.st_size == 0)
        return Database::Problem::None;
    static constexpr char magic[] = "SQLite format 3";
    if (got < static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, magic, sizeof magic) != 0) {
        detail = L"the file does not start as an SQLite database does";
        return Database::Problem::NotADatabase;
    }
    // Page size (1 stands for 65536) and, when the header's count is current, the page count:
    // a file shorter than that lost its end.
    std::uint32_t pageSize = (header[16] << 8) | header[17];
    if (pageSize == 1)
        pageSize = 65536;
    auto be32 = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    const std::uint32_t pages = be32(28);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        detail = L"its header is malformed";
        return Database::Problem::Damaged;
    }
    if (pages > 0 && be32(92) == be32(24) &&
        static_cast<std::uint64_t>(st.st_size) < std::uint64_t{pageSize} * pages) {
        detail = L"the file is shorter than its header says (" + std::to_wstring(st.st_size) +
                 L" of " + std::to_wstring(std::uint64_t{pageSize} * pages) + L" bytes)";
        return Database::Problem::Damaged;
    }
    return Database::Problem::None;
}

} // namespace

Database::Problem Database::openChecked(const std::wstring& path, std::wstring& detail) {
    close();
    namespace fs = std::filesystem;
    const std::string bytes = toUtf8(path);
    const fs::path file(bytes);
    fs::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat st {};
    if (::lstat(bytes.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            detail = systemError(error);
            return Problem::CannotOpen;
        }
        if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            detail = systemError(errno);
            return Problem::CannotCreate;
        }
    } else {
        // A link to nothing, a pipe, a device or a folder is refused before anything opens it.
        bool created = false;
        const Problem found = prepareFile(bytes, created, detail);
        if (found != Problem::None)
            return found;
        const Problem inFile = inspectFileBytes(bytes, detail);
        if (inFile != Problem::None)
            return inFile;
    }

    const Problem opened = openPrepared(bytes, detail);
    if (opened != Problem::None)
        return opened;
    // The first read takes the shared lock (waiting out a short lock of another copy), rolls
    // back what a crashed run left half-written, and reads the schema: a malformed file fails
    // here before anything is written to it.
    char* raw = nullptr;
    const int rc = sqlite3_exec(connection().get(), "SELECT COUNT(*) FROM sqlite_master", nullptr,
                                nullptr, &raw);
    const SqliteText message(raw);
    if (rc != SQLITE_OK) {
        detail = fromUtf8(message ? message.get() : sqlite3_errstr(rc));
        close();
        switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Problem::Locked;
        case SQLITE_NOTADB:
            return Problem::NotADatabase;
        case SQLITE_CORRUPT:
            return Problem::Damaged;
        default:
            return Problem::CannotOpen;
        }
    }
    // Writing needs the file and, for the journal that makes every change all-or-nothing, its
    // folder.
    if (sqlite3_db_readonly(connection().get(), "main") == 1 ||
        ::access(bytes.c_str(), W_OK) != 0) {
        detail = L"the file is read-only";
        return Problem::ReadOnly;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        detail = L"its folder is read-only";
        return Problem::ReadOnly;
    }
    return Problem::None;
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

std::optional<std::int64_t> readId(std::wstring_view text) {
    bool saturated = false;
    const std::optional<std::int64_t> value = readLeadingInteger(text, &saturated);
    if (saturated)
        return std::nullopt;
    return value;
}

std::wstring sqlId(std::int64_t id) {
    return std::to_wstring(id);
}

namespace sqlite {

sqlite3* sharedConnection() {
    return connection().get();
}

std::string plainFileName(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    return "./" + path;
}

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

void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<std::wstring>(&value)) {
        const std::string bytes = toUtf8(*text);
        sqlite3_bind_text(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

void bindValues(sqlite3_stmt* statement, const SqlValues& values) {
    if (values.empty())
        return;
    const int count = sqlite3_bind_parameter_count(statement);
    std::size_t next = 0;
    for (int i = 1; i <= count; ++i) {
        // Every plain "?" takes the next value, starting over when a text repeats a condition;
        // "?N" takes the Nth value wherever it stands; named ones (":limit") are the caller's.
        const char* name = sqlite3_bind_parameter_name(statement, i);
        if (name == nullptr) {
            bindValue(statement, i, values[next % values.size()]);
            ++next;
        } else if (name[0] == '?') {
            const long number = std::strtol(name + 1, nullptr, 10);
            if (number >= 1 && static_cast<std::size_t>(number) <= values.size())
                bindValue(statement, i, values[static_cast<std::size_t>(number - 1)]);
        }
    }
}

bool runBound(const std::string& sql, const SqlValues& values, RowSet* rows, std::wstring* error) {
    sqlite3* db = connection().get();
    const char* tail = sql.c_str();
    const char* const end = tail + sql.size();
    auto fail = [&] {
        if (error)
            *error = fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    // Values go to the statement that holds their "?": the first one with parameters takes
    // them all.
    bool bound = false;
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, &next);
        const Statement statement(raw);
        if (rc != SQLITE_OK)
            return fail();
        tail = next;
        if (!statement)
            continue; // white space or a comment
        if (!bound && sqlite3_bind_parameter_count(statement.get()) > 0) {
            bindValues(statement.get(), values);
            bound = true;
        }
        const int columns = sqlite3_column_count(statement.get());
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            if (!rows)
                continue;
            Row row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
                row.push_back(text ? fromStoredText(text) : std::wstring());
            }
            rows->push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    return true;
}

void hardenConnection(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
}

} // namespace sqlite

} // namespace tv
