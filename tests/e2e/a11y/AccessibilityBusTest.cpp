// The real program as a screen reader and an automation tool see it: a private X server, a
// private session bus (dbus-run-session) on which the accessibility bus starts, and scripts that
// reach the program only through that bus. Each script starts the program itself, so the
// program and the script share the session.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

class AccessibilityBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-e2e-a11y");
        ASSERT_FALSE(workDir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(workDir_, ec);
    }

    // Runs a script inside its own session bus; its output lines.
    std::vector<std::string> runScript(const std::string& script, int& exitCode) {
        const CommandResult r = runCommand({"dbus-run-session", "--", "/usr/bin/python3",
                                            (fs::path(TV_A11Y_SCRIPTS) / script).string(),
                                            TV_PROGRAM_TALLYVANE, workDir_},
                                           x_.display(), 120s);
        exitCode = r.exitCode;
        output_ = r.output;
        std::vector<std::string> lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    XServer x_;
    std::string workDir_;
    std::string output_;
};

TEST_F(AccessibilityBus, ASignInTheClientsListAndADialogAreWorkedThroughTheBusAlone) {
    int exitCode = -1;
    const std::vector<std::string> lines = runScript("sign_in_and_clients.py", exitCode);
    EXPECT_EQ(exitCode, 0) << output_;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "first row: Acme Tools | 555-0100 | Ann Acme | 555-0101"),
              lines.end())
        << output_;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OK") << output_;
    // What the script added through the dialog is stored.
    Db db(fs::path(workDir_) / "Tallyvane.db", true);
    EXPECT_EQ(db.rows("SELECT name, telephone FROM clients"),
              (Db::Rows{{"Acme Tools", "555-0100"}}));
}

TEST_F(AccessibilityBus, TabMovesTheFocusThroughTheSignInScreenAndEachFocusIsNamed) {
    int exitCode = -1;
    const std::vector<std::string> lines = runScript("follow_focus.py", exitCode);
    EXPECT_EQ(exitCode, 0) << output_;
    std::vector<std::string> focus;
    for (const std::string& line : lines)
        if (line.rfind("focus ", 0) == 0)
            focus.push_back(line.substr(6));
    EXPECT_EQ(focus, (std::vector<std::string>{"entry: User Name", "password text: Password",
                                               "push button: Login", "entry: User Name"}))
        << output_;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OK") << output_;
}

} // namespace
} // namespace tv::e2e
