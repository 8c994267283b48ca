// The real program started the way a new user would meet a Tallyvane.db it cannot simply use:
// a text file, a database cut short, one locked by another program, one that is read-only.
// Each start shows the main window and a message box that says what is wrong and what to do;
// the file is left byte for byte as it was. Screenshots of the message box and of the sign-in
// card behind it go to shotsDir() as robust-*.png.

#include "E2eSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMessageTitle = "^Tallyvane$";
constexpr int kNobody = 65534;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// A database with an account and a few clients, written by SQLite itself.
void writeDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    exec(db, "CREATE TABLE users(id INTEGER PRIMARY KEY AUTOINCREMENT, createddate TEXT, "
             "updateddate TEXT, username TEXT, email TEXT, password TEXT);"
             "INSERT INTO users (username, email, password) VALUES ('alice', 'a@b.c', '00');"
             "CREATE TABLE clients(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500) "
             "INSERT INTO clients (name) SELECT 'client ' || i || ' ' || hex(randomblob(40)) "
             "FROM n");
    sqlite3_close(db);
}

class UnusableDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        root_ = makeTempDir("tv-e2e-robust");
        workDir_ = fs::path(root_) / "work";
        fs::create_directories(workDir_);
        file_ = workDir_ / "Tallyvane.db";
    }
    void TearDown() override {
        if (app_ && app_->running())
            app_->kill();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Starts the program; as an ordinary user (nobody) when `asOrdinaryUser` and the test runs
    // as root, since permissions do not stop root.
    void start(bool asOrdinaryUser = false) {
        std::vector<std::string> argv{TV_PROGRAM_TALLYVANE};
        if (asOrdinaryUser && ::geteuid() == 0) {
            fs::permissions(root_,
                            fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
            ASSERT_EQ(::chown(workDir_.c_str(), kNobody, kNobody), 0);
            if (fs::exists(file_)) {
                ASSERT_EQ(::chown(file_.c_str(), kNobody, kNobody), 0);
            }
            argv.insert(argv.begin(),
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        app_ = std::make_unique<Process>(argv, workDir_.string(), x_.display(),
                                         std::vector<std::string>{"HOME=" + root_});
        ASSERT_TRUE(app_->started());
        ASSERT_TRUE(waitForWindow(x_.display(), kTitle).has_value()) << app_->output();
    }

    // Waits for the start-up message box (painted, holding the keyboard), photographs it,
    // answers it with Enter and photographs the sign-in card once it has painted where the box
    // was: by then the program's loop runs on past the box.
    void expectMessageBox(const std::string& shotName) {
        std::string box;
        ASSERT_TRUE(waitForDialog(x_.display(), kMessageTitle, &box)) << app_->output();
        const auto g = windowGeometry(x_.display(), box);
        ASSERT_TRUE(g.has_value());
        const Region area{g->x, g->y, g->width, g->height};
        const Pixels look = grab(x_.display(), area);
        EXPECT_TRUE(screenshot(x_.display(), shotsDir() + "/robust-" + shotName + "-message.png"));
        ASSERT_TRUE(xdotool(x_.display(), {"key", "--window", box, "Return"}));
        ASSERT_TRUE(waitForNoWindow(x_.display(), kMessageTitle)) << "the message box stayed";
        ASSERT_TRUE(waitForChange(x_.display(), area, look, "the sign-in card behind the box"))
            << app_->output();
        EXPECT_TRUE(screenshot(x_.display(), shotsDir() + "/robust-" + shotName + "-panel.png"));
        EXPECT_TRUE(app_->running()) << app_->output();
    }

    void stop() {
        app_->kill();
        app_->wait(10s);
    }

    XServer x_;
    std::string root_;
    fs::path workDir_, file_;
    std::unique_ptr<Process> app_;
};

TEST_F(UnusableDatabase, ATextFileIsNamedAndLeftAlone) {
    std::ofstream(file_) << "shopping: bread, milk\n";
    const std::string before = readBytes(file_);
    start();
    expectMessageBox("not-a-database");
    // No second box (the daily backup's) tells the user all is well after all. Its notice is
    // due 10 ms after the start and runs before a repaint: had it opened a box, that box would
    // be up by the time the card had painted over the first one.
    auto r =
        runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Backup$"}, x_.display(), 5s);
    EXPECT_TRUE(r.exitCode != 0 || r.output.empty()) << "a backup notice was shown";
    stop();
    EXPECT_EQ(readBytes(file_), before);
}

TEST_F(UnusableDatabase, ADatabaseCutShortIsCalledDamagedAndLeftAlone) {
    writeDatabase(file_);
    fs::resize_file(file_, fs::file_size(file_) / 2);
    const std::string before = readBytes(file_);
    start();
    expectMessageBox("damaged");
    stop();
    EXPECT_EQ(readBytes(file_), before);
}

TEST_F(UnusableDatabase, ALockThatStaysIsWaitedForThenExplained) {
    writeDatabase(file_);
    const std::string before = readBytes(file_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    exec(other, "BEGIN EXCLUSIVE; DELETE FROM clients");
    start();
    expectMessageBox("locked");
    stop();
    exec(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_EQ(readBytes(file_), before);
}

TEST_F(UnusableDatabase, AReadOnlyFileOpensForReadingWithAWarning) {
    writeDatabase(file_);
    fs::permissions(file_, fs::perms::owner_read);
    const std::string before = readBytes(file_);
    start(true);
    expectMessageBox("read-only");
    stop();
    EXPECT_EQ(readBytes(file_), before);
}

} // namespace
} // namespace tv::e2e
