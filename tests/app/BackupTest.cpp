// The daily backup: when one is due, its name, the private folder and files, pruning to the
// newest fourteen, a failure that never stops the program, and the copy being taken before the
// schema statements touch the file - against real database files and the main frame on the
// headless backend.

#include "ShellTestSupport.h"
#include "TestDatabase.h"

#include "app/Backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace tv::test {
namespace {

using dbtest::RawDb;

// Spans in milliseconds, the unit runDailyBackup and backupFileName take: an hour is 3 600 000 and
// a day 86 400 000.
constexpr std::int64_t hourMs = 60LL * 60 * 1000;
constexpr std::int64_t dayMs = 24 * hourMs;
// 2026-03-14 15:09:26 UTC
constexpr std::int64_t noon = 1773500966000;

// Returns the sorted names of every entry in the folder, so comparisons do not depend on directory
// order. A missing folder sets ec and ends the loop at once, giving an empty list instead of
// throwing.
std::vector<std::string> backupsIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string scalar(const fs::path& file, const std::string& sql) {
    RawDb db(file);
    std::string out;
    sqlite3_exec(
        db.get(), sql.c_str(),
        [](void* target, int, char** values, char**) {
            *static_cast<std::string*>(target) += values[0] ? values[0] : "";
            return 0;
        },
        &out, nullptr);
    return out;
}

// Returns only the permission bits. Masking with 0777 drops the file type bits, so the result
// compares directly with 0700 or 0600. A failed stat is reported with the path and leaves st
// zeroed.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// A backup name carries its UTC time to the second and parses back to the same millisecond value,
// time zero included.
TEST(BackupNames, CarryTheUtcTimeAndOnlyOurNamesAreTakenForBackups) {
    EXPECT_EQ(backupFileName(noon), "Tallyvane-2026-03-14-150926Z.db");
    EXPECT_EQ(backupTimeFromName("Tallyvane-2026-03-14-150926Z.db"), noon);
    EXPECT_EQ(backupTimeFromName(backupFileName(0)), 0);

    // Each name misses the backup pattern in one way: no time at all, an extra suffix, a hidden
    // dot-prefixed name, no Z, month 13, hour 25, a letter in the day, a lower-case prefix, or
    // another file altogether.
    const char* notOurs[] = {
        "Tallyvane.db",
        "Tallyvane-2026-03-14-150926Z.db.partial",
        ".Tallyvane-2026-03-14-150926Z.db.Ab12Cd",
        "Tallyvane-2026-03-14-150926.db",
        "Tallyvane-2026-13-14-150926Z.db",
        "Tallyvane-2026-03-14-250926Z.db",
        "Tallyvane-2026-03-1x-150926Z.db",
        "tallyvane-2026-03-14-150926Z.db",
        "notes.txt",
    };
    for (const char* name : notOurs)
        EXPECT_EQ(backupTimeFromName(name), std::nullopt) << name;
}

// Each test gets its own temporary folder holding a database with two clients. The backup folder
// path beside it is only named here, not created.
class DailyBackup : public ::testing::Test {
protected:
    void SetUp() override {
        database = dir.file("Tallyvane.db");
        folder = dir.file("Tallyvane-backups");
        RawDb db(database);
        db.exec("CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT)");
        db.exec("INSERT INTO clients(name) VALUES('Acme'), ('Brightline')");
    }
    // The name is pasted straight into the SQL, so only names without a single quote may be
    // passed.
    void addClient(const std::string& name) {
        RawDb db(database);
        db.exec("INSERT INTO clients(name) VALUES('" + name + "')");
    }

    dbtest::TempDir dir;
    fs::path database;
    fs::path folder;
};

TEST_F(DailyBackup, OneADayInAPrivateFolderHoldingTheSameRows) {
    // The first run creates the folder owner-only (0700) and the copy owner read-write (0600). The
    // copy passes SQLite's integrity check and holds both rows.
    BackupOutcome first = runDailyBackup(database, noon);
    ASSERT_TRUE(first.made) << toUtf8(first.error);
    EXPECT_EQ(first.file, folder / "Tallyvane-2026-03-14-150926Z.db");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(first.file), 0600u);
    EXPECT_EQ(scalar(first.file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(first.file, "SELECT group_concat(name, ',') FROM clients"), "Acme,Brightline");

    // Later the same day, and just short of a day: nothing new.
    addClient("Cobalt");
    // The third time, one second short of 24 hours on, already falls on the next UTC date yet
    // makes nothing. So a copy is due 24 hours after the last one, not on a new date. A skipped
    // run leaves error empty.
    for (std::int64_t later : {noon, noon + hourMs, noon + dayMs - 1000}) {
        BackupOutcome again = runDailyBackup(database, later);
        EXPECT_FALSE(again.made) << later;
        EXPECT_TRUE(again.error.empty());
    }
    EXPECT_EQ(backupsIn(folder).size(), 1u);

    // A day on, the next copy holds what was added since.
    BackupOutcome next = runDailyBackup(database, noon + dayMs);
    ASSERT_TRUE(next.made) << toUtf8(next.error);
    EXPECT_EQ(scalar(next.file, "SELECT count(*) FROM clients"), "3");
    EXPECT_EQ(backupsIn(folder).size(), 2u);
}

// A folder whose name is not UTF-8 (a Latin-1 "café", as older systems made them) is used as the
// bytes it is.
TEST_F(DailyBackup, WorksInAFolderWhoseNameIsNotUtf8) {
    const fs::path odd = dir.file("caf\xE9");
    fs::create_directory(odd);
    // The database is moved into the odd folder, so the backup folder has to be made beside it
    // under the same raw bytes.
    fs::rename(database, odd / "Tallyvane.db");
    BackupOutcome outcome = runDailyBackup(odd / "Tallyvane.db", noon);
    ASSERT_TRUE(outcome.made) << toUtf8(outcome.error);
    EXPECT_EQ(outcome.file, odd / "Tallyvane-backups" / "Tallyvane-2026-03-14-150926Z.db");
    EXPECT_EQ(scalar(outcome.file, "SELECT group_concat(name, ',') FROM clients"),
              "Acme,Brightline");
    // Only the odd folder is left in the temporary folder, so nothing was made under a differently
    // encoded name.
    EXPECT_EQ(backupsIn(dir.path()), (std::vector<std::string>{"caf\xE9"}));
}

TEST_F(DailyBackup, NoDatabaseNoBackupAndNoFolder) {
    // A missing database is not a failure: nothing is made, error stays empty and the backup
    // folder is not created.
    fs::remove(database);
    BackupOutcome outcome = runDailyBackup(database, noon);
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DailyBackup, TheFifteenthPrunesTheOldestAndLeavesOtherFilesAlone) {
    fs::create_directory(folder);
    std::vector<std::string> earlier;
    // Counting down from 14 leaves earlier[0] as the oldest copy, fourteen days back. Each file
    // holds plain text, and only its name has to make it count as a backup.
    for (int day = 14; day >= 1; --day) {
        const std::string name = backupFileName(noon - day * dayMs);
        std::ofstream(folder / name) << "copy " << day;
        earlier.push_back(name);
    }
    std::ofstream(folder / "notes.txt") << "the user's own file";

    BackupOutcome outcome = runDailyBackup(database, noon);
    ASSERT_TRUE(outcome.made) << toUtf8(outcome.error);

    // The run adds a fifteenth backup, so the oldest (earlier[0]) goes and fourteen remain.
    // notes.txt does not parse as a backup name and stays.
    std::vector<std::string> expected(earlier.begin() + 1, earlier.end());
    expected.push_back(backupFileName(noon));
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(backupsIn(folder), expected);
}

TEST_F(DailyBackup, ABackupDatedInTheFutureDoesNotStopToday) {
    // The clock was put back after that copy was made.
    fs::create_directory(folder);
    // A copy named thirty days ahead of the run's time is already in the folder.
    std::ofstream(folder / backupFileName(noon + 30 * dayMs)) << "from the future";
    // The future-dated copy does not block today's run, while the copy just made still blocks a
    // run an hour later.
    ASSERT_TRUE(runDailyBackup(database, noon).made);
    EXPECT_FALSE(runDailyBackup(database, noon + hourMs).made);
}

TEST_F(DailyBackup, AnExistingFolderIsMadePrivateButNeverOpenedUp) {
    // An existing folder open to others (0755) is tightened to 0700 by the run.
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(runDailyBackup(database, noon).made);
    EXPECT_EQ(modeOf(folder), 0700u);

    ::chmod(folder.c_str(), 0500);
    // A folder its owner cannot write (0500) keeps its mode. The outcome is not checked, only that
    // the mode is never widened. Afterwards the mode goes back to 0700 so the folder's contents
    // can be removed.
    runDailyBackup(database, noon + dayMs);
    EXPECT_EQ(modeOf(folder), 0500u);
    ::chmod(folder.c_str(), 0700);
}

TEST_F(DailyBackup, FailuresAreReportedAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"the folder's name is taken by a file", [&] { std::ofstream(folder) << "in the way"; },
         "another file has that name"},
        {"the database is not a database",
         [&] {
             fs::remove(database);
             // The file is replaced by plain text, which SQLite refuses as "not a database".
             std::ofstream(database) << "this is not an SQLite database file at all, honestly";
         },
         "not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own temporary folder. database and folder are reassigned before
        // arrange runs, and the lambdas capture by reference, so they act on these new paths.
        dbtest::TempDir local;
        database = local.file("Tallyvane.db");
        folder = local.file("Tallyvane-backups");
        {
            RawDb db(database);
            db.exec("CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT)");
        }
        c.arrange();
        BackupOutcome outcome = runDailyBackup(database, noon);
        EXPECT_FALSE(outcome.made);
        EXPECT_NE(toUtf8(outcome.error).find(c.message), std::string::npos)
            << toUtf8(outcome.error);
        // Whether the folder exists depends on the case. If it does, it must hold no partial copy.
        if (fs::is_directory(folder)) {
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
}

// The main frame makes the backup as it starts.
class StartUpBackup : public ShellTest {};

TEST_F(StartUpBackup, TheFirstStartOfTheDayBacksUpTheFileAsItWasBeforeTheSchemaRan) {
    {
        // A file of an older build: clients without realclientname.
        RawDb db(dir / "Tallyvane.db");
        // The file gets the older clients table before the frame starts. The live file then gains
        // realclientname from the schema statements while the backup lacks it, which shows the
        // copy was taken first.
        db.exec("CREATE TABLE clients(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
                "createddate TEXT, updateddate TEXT, name TEXT)");
        db.exec("INSERT INTO clients(name) VALUES('Acme')");
    }
    MainFrame& frame = start();
    ASSERT_TRUE(frame.backup.made) << toUtf8(frame.backup.error);
    // Named by the time of the clock the frame was given.
    EXPECT_EQ(frame.backup.file.filename(), backupFileName(clock.utcMs()));
    ASSERT_TRUE(frame.databaseOpened);
    EXPECT_EQ(rows(L"SELECT count(*) FROM pragma_table_info('clients') WHERE "
                   L"name='realclientname'"),
              (RowSet{{L"1"}}));
    EXPECT_EQ(scalar(frame.backup.file, "SELECT count(*) FROM pragma_table_info('clients') WHERE "
                                        "name='realclientname'"),
              "0");
    EXPECT_EQ(scalar(frame.backup.file, "SELECT name FROM clients"), "Acme");
    // Advancing the clock lets the frame's pending work run. With a good backup, no message box
    // appears.
    driver.advanceClock(100);
    EXPECT_TRUE(driver.messageBoxes().empty());

    // The second start that day makes none.
    this->frame.reset();
    Database::close();
    MainFrame& second = start();
    EXPECT_FALSE(second.backup.made);
    EXPECT_EQ(backupsIn(dir / "Tallyvane-backups").size(), 1u);

    // A day later by that clock the next start makes another.
    this->frame.reset();
    Database::close();
    // Moving the injected clock 24 hours on makes the next start's copy due.
    clock.advance(std::chrono::hours{24});
    MainFrame& third = start();
    ASSERT_TRUE(third.backup.made) << toUtf8(third.backup.error);
    EXPECT_EQ(third.backup.file.filename(), backupFileName(clock.utcMs()));
    EXPECT_EQ(backupsIn(dir / "Tallyvane-backups").size(), 2u);
}

TEST_F(StartUpBackup, AFailedBackupIsToldOnceAndTheProgramStartsAsUsual) {
    storeAccount(L"contractor", L"Secret#123");
    // A plain file where the backup folder belongs makes the backup fail.
    std::ofstream(dir / "Tallyvane-backups") << "a file where the folder belongs";

    MainFrame& frame = start();
    EXPECT_FALSE(frame.backup.made);
    ASSERT_FALSE(frame.backup.error.empty());
    EXPECT_TRUE(frame.databaseOpened);
    // The clock is advanced twice so that a repeated warning would show up. Exactly one Ok warning
    // box must appear, and it names the folder.
    driver.advanceClock(100);
    driver.advanceClock(100);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    const auto& box = driver.messageBoxes().front().request;
    EXPECT_EQ(box.title, L"Backup");
    EXPECT_NE(box.text.find(L"could not be made"), std::wstring::npos);
    EXPECT_NE(box.text.find(L"Tallyvane-backups"), std::wstring::npos);
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Warning);
    EXPECT_EQ(box.buttons, platform::MessageBoxButtons::Ok);

    // The program works: sign in.
    EXPECT_EQ(signIn(L"contractor", L"Secret#123"), L"");
    // Signing in with the stored account reaches Home, so the failed backup left the program
    // usable.
    EXPECT_EQ(frame.cardPanel.currentCard(), L"Home");
}

} // namespace
} // namespace tv::test
