#pragma once
// Automatic backups of the database file. At start, before anything touches the file, a
// database that exists gets a copy in the folder "Tallyvane-backups" beside it when the newest
// copy there is a day old or more (or there is none). Copies are named by their UTC date and
// time, "Tallyvane-2026-12-13-031500Z.db", so names sort by age; the newest keptBackups stay and
// older ones are removed. The folder is private (0700), as are the copies (0600): they hold the
// sign-in hash and the vault like the database itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tv {

constexpr int keptBackups = 14;
constexpr std::int64_t backupIntervalMs = 24LL * 60 * 60 * 1000;
constexpr const char* backupFolderName = "Tallyvane-backups";

// The folder that holds the backups of the database file at `database`.
std::filesystem::path backupFolderFor(const std::filesystem::path& database);

// The name of a backup taken at `utcMs` (milliseconds since 1970, UTC).
std::string backupFileName(std::int64_t utcMs);

// The time (whole seconds, in milliseconds) a backup's name gives; nullopt for any other name,
// so files the user put in the folder are never taken for backups (nor removed).
std::optional<std::int64_t> backupTimeFromName(const std::string& name);

struct BackupOutcome {
    bool made = false;
    std::filesystem::path file; // the new backup, when made
    std::wstring error;         // why a backup that was due could not be made; empty otherwise
};

// The start-up backup of `database` at time `nowUtcMs`: does nothing when the file does not
// exist or the newest backup is younger than a day; otherwise makes one and prunes the folder
// to the newest keptBackups. A failure is reported in the outcome and changes nothing else
// (older backups are kept when the new one could not be made).
BackupOutcome runDailyBackup(const std::filesystem::path& database, std::int64_t nowUtcMs);

} // namespace tv
