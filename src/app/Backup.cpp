#include "app/Backup.h"

#include "base/Text.h"
#include "data/DatabaseFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace tv {

namespace fs = std::filesystem;

namespace {

constexpr const char* namePrefix = "Tallyvane-";
constexpr const char* nameSuffix = "Z.db";

std::wstring systemError(const std::string& what, int errorNumber) {
    return fromUtf8(what) + L": " + fromUtf8(std::strerror(errorNumber));
}

// Makes the folder private, creating it when missing. An existing folder loses any group and
// other permissions but gains none, so a folder the user made read-only stays read-only.
bool preparePrivateFolder(const fs::path& folder, std::wstring& error) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700); // the umask may have taken owner bits away
        return true;
    }
    if (errno != EEXIST) {
        error = L"cannot create the folder " + systemError(folder.string(), errno);
        return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = L"cannot create the folder " + fromUtf8(folder.string()) +
                L": another file has that name";
        return false;
    }
    if ((st.st_mode & 077) != 0)
        ::chmod(folder.c_str(), st.st_mode & 0700);
    return true;
}

// Backups in `folder`, oldest first (names sort by time).
std::vector<std::string> listBackups(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (backupTimeFromName(name) && it->is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

fs::path backupFolderFor(const fs::path& database) {
    return database.parent_path() / backupFolderName;
}

std::string backupFileName(std::int64_t utcMs) {
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm t{};
    ::gmtime_r(&seconds, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%s%04d-%02d-%02d-%02d%02d%02d%s", namePrefix,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  nameSuffix);
    return text;
}

std::optional<std::int64_t> backupTimeFromName(const std::string& name) {
    // "Tallyvane-" YYYY "-" MM "-" DD "-" hhmmss "Z.db"
    const std::string prefix = namePrefix, suffix = nameSuffix;
    if (name.size() != prefix.size() + 17 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string stamp = name.substr(prefix.size(), 17);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool dash = i == 4 || i == 7 || i == 10;
        if (dash ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9'))
            return std::nullopt;
    }
    auto number = [&](size_t at, size_t length) { return std::stoi(stamp.substr(at, length)); };
    std::tm t{};
    t.tm_year = number(0, 4) - 1900;
    t.tm_mon = number(5, 2) - 1;
    t.tm_mday = number(8, 2);
    t.tm_hour = number(11, 2);
    t.tm_min = number(13, 2);
    t.tm_sec = number(15, 2);
    if (t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60)
        return std::nullopt;
    return static_cast<std::int64_t>(::timegm(&t)) * 1000;
}

BackupOutcome runDailyBackup(const fs::path& database, std::int64_t nowUtcMs) {
    BackupOutcome outcome;
    std::error_code ec;
    if (!fs::is_regular_file(database, ec))
        return outcome;

    const fs::path folder = backupFolderFor(database);
    std::vector<std::string> existing = listBackups(folder);
    // Backups dated in the future (the clock was put back since) say nothing about how old the
    // newest copy of today's data is; the newest one from the past decides.
    for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
        const std::int64_t taken = *backupTimeFromName(*it);
        if (taken > nowUtcMs)
            continue;
        if (nowUtcMs - taken < backupIntervalMs)
            return outcome;
        break;
    }

    if (!preparePrivateFolder(folder, outcome.error))
        return outcome;
    const fs::path file = folder / backupFileName(nowUtcMs);
    if (fs::exists(file, ec)) // one of this very second is there already
        return outcome;
    if (!backupDatabaseFile(database.string(), file.string(), outcome.error))
        return outcome;
    outcome.made = true;
    outcome.file = file;

    existing = listBackups(folder);
    const size_t kept = static_cast<size_t>(keptBackups);
    for (size_t i = 0; existing.size() > kept && i < existing.size() - kept; ++i)
        fs::remove(folder / existing[i], ec);
    return outcome;
}

} // namespace tv
