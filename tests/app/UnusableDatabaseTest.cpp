// Start-up with a Tallyvane.db that cannot simply be used: not a database, cut short, malformed,
// a folder, locked by another program (briefly or for good), read-only, in a read-only folder,
// unreadable. Each start shows the window, says in a message box what is wrong and what to do,
// leaves the file byte for byte as it was, and never offers a new account over it.

#include "ShellTestSupport.h"
#include "StuckPipe.h"

#include "app/ChangePasswordDialog.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tv::test {
namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A second connection, as another program would hold the file.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close(db); }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }
};

class UnusableDatabaseTest : public ShellTest {
public:
    fs::path file() const { return dir / "Tallyvane.db"; }

    // A real file with the account alice / Secret1! and one client, as an earlier run left it.
    void storeRecords(bool earlierFormat = false) {
        if (earlierFormat)
            storeEarlierAccount(L"alice", L"Secret1!");
        else
            storeAccount(L"alice", L"Secret1!");
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        std::wstring error;
        ASSERT_TRUE(Database::execute(L"INSERT INTO clients (name) VALUES ('Acme')", error));
        Database::close();
    }

    // The start's single message box (its text), checked to be about the file.
    std::wstring startupMessage() {
        if (newBoxes() != 1) {
            ADD_FAILURE() << newBoxes() << " message boxes at start-up";
            return L"";
        }
        const std::wstring& text = lastBox().text;
        EXPECT_NE(text.find(file().wstring()), std::wstring::npos)
            << "the message names the file: " << toUtf8(text);
        return text;
    }
    size_t newBoxes() const { return driver.messageBoxes().size() - boxesBefore; }
    const platform::MessageBoxRequest& lastBox() const {
        return driver.messageBoxes().back().request;
    }
    size_t boxesBefore = 0;

    // Neither a new account nor sign-in is offered, and the panel says why.
    void expectNothingOffered(const LoginPanel& login, const std::wstring& line) {
        EXPECT_TRUE(login.unusableMode);
        EXPECT_FALSE(login.firstAccountMode);
        EXPECT_EQ(login.title.text(), L"Your records cannot be opened");
        EXPECT_NE(login.title.text(), L"Create a new user account");
        EXPECT_EQ(login.messageLine1.text(), line);
        EXPECT_FALSE(showing(login.actionButton));
        EXPECT_FALSE(showing(login.userNameField));
        EXPECT_FALSE(showing(login.confirmField));
        EXPECT_FALSE(showing(login.emailField));
        EXPECT_TRUE(showing(login));
    }

    static bool runningAsRoot() { return ::geteuid() == 0; }

    // Permissions bind only an ordinary user, and the suite runs as root here and in CI. So as
    // root the test runs itself again, alone, in a child that has become "nobody", and passes
    // when that run passes. `output` receives what the child printed.
    static bool passesAsNobody(std::string& output) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter =
            std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        char exe[PATH_MAX] = {};
        if (::readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
            return false;
        int ends[2];
        if (::pipe(ends) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            constexpr uid_t nobody = 65534;
            // Only a child that really left root runs the test again (else it would recurse).
            if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 &&
                ::geteuid() != 0 && ::chdir("/tmp") == 0) {
                ::setenv("HOME", "/tmp", 1);
                ::execl(exe, exe, filter.c_str(), static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(ends[1]);
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(n));
        ::close(ends[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return false;
        // The child must really have run the test, not skipped or filtered it away.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               output.find("[  PASSED  ] 1 test") != std::string::npos;
    }
};

// Runs the rest of a permissions test as an ordinary user (see passesAsNobody).
#define RUN_AS_ORDINARY_USER()                                                                     \
    if (runningAsRoot()) {                                                                         \
        std::string childOutput;                                                                   \
        EXPECT_TRUE(passesAsNobody(childOutput)) << childOutput;                                   \
        return;                                                                                    \
    }

TEST_F(UnusableDatabaseTest, AFileThatCannotBeUsedIsLeftAsItWasAndNoAccountIsOffered) {
    struct Case {
        const char* name;
        std::function<void(UnusableDatabaseTest&)> prepare;
        Database::Problem problem;
        const wchar_t* panelLine;
        const wchar_t* messageSays; // a phrase the message box must hold
    };
    const Case cases[] = {
        {"a text file",
         [](UnusableDatabaseTest& t) {
             writeBytes(t.file(), "alice's notes\nthe rent is due on Friday\n");
         },
         Database::Problem::NotADatabase, L"Tallyvane.db is not a Tallyvane database file.",
         L"is not a Tallyvane database"},
        {"a few bytes", [](UnusableDatabaseTest& t) { writeBytes(t.file(), "SQLite"); },
         Database::Problem::NotADatabase, L"Tallyvane.db is not a Tallyvane database file.",
         L"put back a copy from your backup"},
        {"a database cut short",
         [](UnusableDatabaseTest& t) {
             t.storeRecords();
             const std::string bytes = readBytes(t.file());
             ASSERT_GT(bytes.size(), 8192u);
             writeBytes(t.file(), bytes.substr(0, 4096 + 100));
         },
         Database::Problem::Damaged, L"Tallyvane.db is damaged.", L"is shorter than its header"},
        {"a database whose schema page is overwritten",
         [](UnusableDatabaseTest& t) {
             t.storeRecords();
             std::string bytes = readBytes(t.file());
             for (size_t i = 100; i < 4096; ++i)
                 bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
             writeBytes(t.file(), bytes);
         },
         Database::Problem::Damaged, L"Tallyvane.db is damaged.", L"malformed"},
        {"a folder of that name", [](UnusableDatabaseTest& t) { fs::create_directory(t.file()); },
         Database::Problem::CannotOpen, L"Tallyvane.db is there but cannot be opened.",
         L"not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        c.prepare(*this);
        if (HasFatalFailure())
            return;
        const bool isFile = fs::is_regular_file(file());
        const std::string before = isFile ? readBytes(file()) : "";

        boxesBefore = driver.messageBoxes().size();
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, c.problem);
        EXPECT_FALSE(Database::isOpen());
        EXPECT_TRUE(platform::isWindowVisible(f.getHandle()));
        const std::wstring message = startupMessage();
        EXPECT_NE(message.find(c.messageSays), std::wstring::npos) << toUtf8(message);
        EXPECT_NE(message.find(L"start Tallyvane again"), std::wstring::npos) << toUtf8(message);
        ASSERT_EQ(newBoxes(), 1u);
        EXPECT_EQ(lastBox().icon, platform::MessageBoxIcon::Error);
        expectNothingOffered(f.loginPanel, c.panelLine);

        frame.reset();
        if (isFile) {
            EXPECT_EQ(readBytes(file()), before) << "the file was changed";
        }
        EXPECT_FALSE(fs::exists(dir / "Tallyvane.db-journal"));
    }
}

// A link to nothing (into a folder that is not mounted, say) would have SQLite create the file
// where it points, readable by everyone, and offer a new account over it; a pipe would hold up
// the start before any window. Both are refused before anything opens them.
TEST_F(UnusableDatabaseTest, ALinkToNothingOrAPipeIsRefusedBeforeAnythingOpensIt) {
    const fs::path target = dir / "elsewhere.db";
    struct Case {
        const char* name;
        bool pipe;
        const wchar_t* messageSays;
    };
    const Case cases[] = {
        {"a link to nothing", false, L"which does not exist"},
        {"a named pipe", true, L"not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        std::unique_ptr<StuckPipe> pipe;
        if (c.pipe)
            pipe = std::make_unique<StuckPipe>(file());
        else
            fs::create_symlink(target, file());

        boxesBefore = driver.messageBoxes().size();
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, Database::Problem::CannotOpen);
        EXPECT_FALSE(Database::isOpen());
        const std::wstring message = startupMessage();
        EXPECT_NE(message.find(c.messageSays), std::wstring::npos) << toUtf8(message);
        expectNothingOffered(f.loginPanel, L"Tallyvane.db is there but cannot be opened.");
        frame.reset();
        if (pipe) {
            EXPECT_FALSE(pipe->stuck()) << "the start waited on the pipe";
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "a file was made through the link";
        EXPECT_FALSE(fs::exists(dir / "Tallyvane.db-journal"));
    }
}

TEST_F(UnusableDatabaseTest, AShortLockOfAnotherCopyIsWaitedOut) {
    storeRecords();
    OtherProgram other(file());
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE; UPDATE clients SET name='Acme Ltd'"));
    // The other copy finishes its save a moment after this one starts.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        other.exec("COMMIT");
    });
    MainFrame& f = start();
    finisher.join();

    EXPECT_EQ(f.databaseProblem, Database::Problem::None);
    EXPECT_TRUE(driver.messageBoxes().empty());
    EXPECT_FALSE(f.loginPanel.unusableMode);
    EXPECT_FALSE(f.loginPanel.firstAccountMode);
    EXPECT_EQ(f.loginPanel.title.text(), L"Enter your credentials");
    EXPECT_EQ(signIn(L"alice", L"Secret1!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    EXPECT_EQ(rows(L"SELECT name FROM clients"), (RowSet{{L"Acme Ltd"}}));
}

TEST_F(UnusableDatabaseTest, ALockThatStaysGetsAClearMessageAndNoNewAccount) {
    storeRecords();
    const std::string before = readBytes(file());
    {
        OtherProgram other(file());
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE; UPDATE clients SET name='half-saved'"));
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, Database::Problem::Locked);
        const std::wstring message = startupMessage();
        EXPECT_NE(message.find(L"is locked by another program"), std::wstring::npos)
            << toUtf8(message);
        EXPECT_NE(message.find(L"Close the other copy of Tallyvane"), std::wstring::npos);
        expectNothingOffered(f.loginPanel, L"Tallyvane.db is locked by another program.");
        frame.reset();
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(readBytes(file()), before);
}

TEST_F(UnusableDatabaseTest, ASecondCopyWritingWhileTheFirstHoldsALockWaitsForIt) {
    storeRecords();
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    OtherProgram other(file());
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE; INSERT INTO clients (name) VALUES ('Other')"));
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other.exec("COMMIT");
    });
    std::wstring error;
    const bool saved = Database::executeAtomically({L"INSERT INTO clients (name) VALUES ('Mine')",
                                                    L"UPDATE clients SET name='Acme2' "
                                                    L"WHERE name='Acme'"},
                                                   error);
    finisher.join();
    EXPECT_TRUE(saved) << toUtf8(error);
    EXPECT_EQ(rows(L"SELECT name FROM clients ORDER BY id"),
              (RowSet{{L"Acme2"}, {L"Other"}, {L"Mine"}}));
}

// Permissions do not stop root, so these cases run as an ordinary user (RUN_AS_ORDINARY_USER).
TEST_F(UnusableDatabaseTest, AReadOnlyFileOrFolderLetsTheOwnerSignInAndSaysNothingWillBeSaved) {
    RUN_AS_ORDINARY_USER();
    struct Case {
        const char* name;
        bool readOnlyFile;
        const wchar_t* detail;
        bool earlierFormat;
    };
    // A file of the earlier format cannot be converted there: the owner signs in to look at the
    // records, and the vault stays shut.
    for (const Case& c :
         {Case{"read-only file", true, L"the file is read-only", false},
          Case{"read-only folder", false, L"its folder is read-only", false},
          Case{"read-only file of the earlier format", true, L"the file is read-only", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        storeRecords(c.earlierFormat);
        const std::string before = readBytes(file());
        if (c.readOnlyFile)
            fs::permissions(file(), fs::perms::owner_read);
        else
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

        boxesBefore = driver.messageBoxes().size();
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, Database::Problem::ReadOnly);
        const std::wstring message = startupMessage();
        EXPECT_NE(message.find(c.detail), std::wstring::npos) << toUtf8(message);
        EXPECT_NE(message.find(L"nothing you change will be saved"), std::wstring::npos);
        EXPECT_EQ(lastBox().icon, platform::MessageBoxIcon::Warning);
        EXPECT_EQ(f.loginPanel.title.text(), L"Enter your credentials");
        EXPECT_EQ(signIn(L"alice", L"Secret1!"), L"");
        EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
        EXPECT_EQ(vaultUnlocked(), !c.earlierFormat);
        if (c.earlierFormat) {
            // The right current password is recognised; the change itself cannot be stored.
            driver.queue([&] {
                auto* dialog = findOpenDialog<ChangePasswordDialog>();
                ASSERT_NE(dialog, nullptr);
                replaceText(dialog->currentField, L"Secret1!");
                replaceText(dialog->newField, L"Secret2@x");
                replaceText(dialog->confirmField, L"Secret2@x");
                driver.click(dialog->okButton.getHandle());
                driver.click(dialog->cancelButton.getHandle());
            });
            clickToolbarButton(L"Change Password");
            EXPECT_NE(lastBox().text.find(L"the password cannot be changed"), std::wstring::npos)
                << toUtf8(lastBox().text);
        }
        std::wstring error;
        EXPECT_FALSE(Database::execute(L"UPDATE clients SET name='x'", error));
        frame.reset();
        Database::close();
        fs::permissions(dir, fs::perms::owner_all);
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(file()), before);
    }
}

TEST_F(UnusableDatabaseTest, AnEmptyReadOnlyFileOffersNoAccountItCouldNotStore) {
    RUN_AS_ORDINARY_USER();
    writeBytes(file(), "");
    fs::permissions(file(), fs::perms::owner_read);
    MainFrame& f = start();
    EXPECT_EQ(f.databaseProblem, Database::Problem::ReadOnly);
    expectNothingOffered(f.loginPanel,
                         L"Tallyvane.db is read-only, so no account can be created in it.");
    frame.reset();
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(file()), 0u);
}

TEST_F(UnusableDatabaseTest, AnUnreadableFileOrAFolderThatTakesNoNewFileIsSaidSo) {
    RUN_AS_ORDINARY_USER();
    struct Case {
        const char* name;
        bool withFile;
        Database::Problem problem;
        const wchar_t* line;
    };
    for (const Case& c : {Case{"unreadable file", true, Database::Problem::CannotOpen,
                               L"Tallyvane.db is there but cannot be opened."},
                          Case{"read-only folder, no file", false, Database::Problem::CannotCreate,
                               L"Tallyvane.db cannot be created in this folder."}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        if (c.withFile) {
            storeRecords();
            fs::permissions(file(), fs::perms::none);
        } else {
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        }
        boxesBefore = driver.messageBoxes().size();
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, c.problem);
        startupMessage();
        expectNothingOffered(f.loginPanel, c.line);
        frame.reset();
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(fs::exists(file()), c.withFile);
        if (c.withFile)
            fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(UnusableDatabaseTest, AnEmptyFileOrNoFileIsANewDatabase) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty file" : "no file");
        fs::remove_all(file());
        if (empty)
            writeBytes(file(), "");
        MainFrame& f = start();
        EXPECT_EQ(f.databaseProblem, Database::Problem::None);
        EXPECT_TRUE(driver.messageBoxes().empty());
        EXPECT_TRUE(f.loginPanel.firstAccountMode);
        EXPECT_FALSE(f.loginPanel.unusableMode);
        EXPECT_EQ(f.loginPanel.title.text(), L"Create a new user account");
        frame.reset();
    }
}

TEST_F(UnusableDatabaseTest, WhatAFailedReadOfTheAccountShowsIsNotTheFirstAccountForm) {
    // A file that opens but whose users table cannot be read (another program's database that
    // happens to carry the name, with a view of another shape where the table should be).
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE VIEW users AS SELECT 1 AS x", error)) << toUtf8(error);
    Database::close();
    MainFrame& f = start();
    EXPECT_TRUE(f.loginPanel.unusableMode);
    EXPECT_FALSE(f.loginPanel.firstAccountMode);
    EXPECT_NE(f.loginPanel.messageLine1.text().find(L"Tallyvane.db could not be read"),
              std::wstring::npos);
}

} // namespace
} // namespace tv::test
