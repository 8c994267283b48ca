// The real program's vault on a private X server, driven with xdotool in a fresh directory:
// sign in, open Passwords, add an entry through the dialog, Show Password in the GTK message
// box, Ctrl+C and the clipboard emptied again, change the sign-in password, sign in again and
// Show Password still shows it. Screenshots of the screen, the dialog and the message box go to
// shotsDir().

#include "E2eSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The home panel: the 45-pixel toolbar ("Logout", then "Change Password"), the menu on the left
// (48-pixel entries from 10 pixels down; Passwords is the fifth), the card area beside it.
constexpr int kToolbarY = kContentY + 22;
constexpr int kLogoutX = kContentX + 30, kChangePasswordX = kContentX + 200;
constexpr int kPasswordsEntryY = kContentY + 50 + 10 + 48 * 4 + 21;
// The vault screen inside the card area.
const std::vector<Span> vaultColumns = tracks({100, 100, 100, -1, 120}, kCardsW, 10, false);
const std::vector<Span> vaultRows = tracks({35, -1, 30}, kCardsH, 10, true);

// Dialogs are centred above a 50-pixel band at the bottom of the screen.
constexpr int dialogX(int width) {
    return (1920 - width) / 2;
}
constexpr int dialogY(int height) {
    return (1080 - 50 - height) / 2;
}
// The password dialog, 700 x 300.
const std::vector<Span> entryColumns = tracks({160, 150, -1, 100, 100}, 700, 20, false);
const std::vector<Span> entryRows = tracks({25, 25, 25, 25, 25, 5, 35}, 300, 20, true);
// The password change, 400 x 380: captions above fields, OK and Cancel in the last row.
const std::vector<Span> changeColumns = tracks({-1, 80, 80}, 400, 20, false);
const std::vector<Span> changeRows = tracks({25, 25, 25, 25, 25, 25, 25, 5, 35}, 380, 20, true);

// The message box that shows a password has no title of its own.
constexpr const char* kBoxTitle = "";

class Vault : public ProgramTest {
protected:
    Vault() : ProgramTest("vault") {}
    void start() { ProgramTest::start(TV_PROGRAM_TALLYVANE); }
    // Keys with a person's pace between them; the caller waits for what they change.
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args{"key", "--delay", "60"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_TRUE(xdotool(x_.display(), args));
    }
    std::string clipboard(bool targets = false) {
        std::vector<std::string> argv{TV_PROGRAM_TV_CLIPBOARD_READER};
        if (targets)
            argv.push_back("--targets");
        return runCommand(argv, x_.display()).output;
    }
    int gridX() const { return kCardsX + vaultColumns[0].start; }
    int gridY() const { return kCardsY + vaultRows[1].start; }
    Region gridRow(int row) const {
        return {gridX() + 4, gridY() + kGridHeader + kRowPitch * row + 3, 300, 18};
    }
    void clickButton(int column) {
        click(kCardsX + vaultColumns[static_cast<std::size_t>(column)].middle(),
              kCardsY + vaultRows[2].middle());
    }

    // Show Password for the selected row: what the GTK message box says. Its text is
    // selectable: Shift+Tab gives it the focus with all of it selected and Ctrl+C copies it
    // (without a box, Ctrl+C would reach the grid and copy the bare password instead). Closes
    // the box. The clipboard is empty before. What was copied clears itself after a while,
    // so the forms it is offered in are read at once too, into `targets`.
    std::string showPassword(const std::string& shotName, std::string* targets = nullptr) {
        clickButton(4);
        waitForDialog(kBoxTitle);
        shot(shotName);
        // The text cannot be selected; its Copy button copies the password alone.
        keys({"alt+c"});
        std::string text;
        waitUntil("the message box's password on the clipboard",
                  [&] { return !(text = clipboard()).empty(); });
        if (targets)
            *targets = clipboard(true);
        keys({"Escape"});
        waitForDialogGone(kBoxTitle);
        return text;
    }
};

TEST_F(Vault, AnEntryAddedThroughTheDialogSurvivesAPasswordChange) {
    const std::string plain = "Tr0ub4dor&3 O'Hara";
    start();
    createAccount("Casey Jones", "Sunny Day 42");
    openScreen(4);
    shot("vault-screen-empty.png");

    // Add: the dialog, filled and sent.
    clickButton(0);
    waitForDialog("Password Information");
    const auto dialog = waitForWindow(x_.display(), "^Password Information$", 0ms);
    ASSERT_TRUE(dialog.has_value()) << app_->output();
    const auto g = windowGeometry(x_.display(), *dialog);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->width, 700);
    EXPECT_EQ(g->height, 300);
    const int dx = dialogX(700), dy = dialogY(300);
    auto field = [&](int row) {
        return std::pair{dx + entryColumns[1].start + 40, dy + entryRows[row].middle()};
    };
    const std::vector<std::pair<std::pair<int, int>, std::string>> values = {
        {field(0), "O'Brien Mail"}, {field(1), "casey"}, {field(2), "casey@example.com"},
        {field(3), plain},          {field(4), plain},
    };
    for (const auto& [at, text] : values)
        fill(at.first, at.second, text);
    shot("vault-password-dialog.png");
    click(dx + entryColumns[3].middle(), dy + entryRows[6].middle());

    waitForDb("the entry stored",
              [](Db& db) { return !db.rows("SELECT id FROM passwords").empty(); });
    ASSERT_FALSE(HasFatalFailure());
    auto entries = Db(dbPath_).rows("SELECT accountname, username, email, password FROM passwords");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0][0], "O'Brien Mail");
    EXPECT_EQ(entries[0][1], "casey");
    EXPECT_EQ(entries[0][2], "casey@example.com");
    EXPECT_EQ(entries[0][3].find("Tr0ub4dor"), std::string::npos);
    const std::string sealedBefore = entries[0][3];

    // The grid shows the entry in its first row, and nothing in the second.
    waitForDialogGone("Password Information");
    waitForInk(gridRow(0), "the entry in the grid");
    auto picture = loadPng(shot("vault-screen-one-entry.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(inkIn(*picture, gridX() + 4, gridY() + kGridHeader + 3, 300, 18), 20);
    EXPECT_EQ(inkIn(*picture, gridX() + 4, gridY() + kGridHeader + kRowPitch + 3, 300, 18), 0);

    // Show Password: the message box says it.
    selectRow(gridX(), gridY(), 0);
    std::string boxTargets;
    const std::string fromBox = showPassword("vault-show-password.png", &boxTargets);
    EXPECT_EQ(fromBox, plain) << app_->output();
    // Copied out of the box it is a secret too, kept out of clipboard histories.
    EXPECT_NE(boxTargets.find("x-kde-passwordManagerHint"), std::string::npos) << boxTargets;

    // Ctrl+C: the password alone, marked for clipboard histories to leave out; gone again
    // after 30 seconds.
    selectRow(gridX(), gridY(), 0);
    keys({"ctrl+c"});
    std::string copied;
    waitUntil("the grid's copy on the clipboard", [&] { return !(copied = clipboard()).empty(); });
    EXPECT_NE(clipboard(true).find("x-kde-passwordManagerHint"), std::string::npos);
    EXPECT_EQ(copied, plain);
    EXPECT_TRUE(eventually([&] { return clipboard().empty(); }, 45s));

    // Change the sign-in password: a new vault key, wrapped under it, and the entry sealed anew.
    const std::string hashBefore = Db(dbPath_).rows("SELECT password FROM users")[0][0];
    click(kChangePasswordX, kToolbarY);
    waitForDialog("Change Password");
    const int cx = dialogX(400) + changeColumns[0].start + 40, cy = dialogY(380);
    fill(cx, cy + changeRows[2].middle(), "Sunny Day 42");
    fill(cx, cy + changeRows[4].middle(), "Moonlit Night 7");
    fill(cx, cy + changeRows[6].middle(), "Moonlit Night 7");
    click(dialogX(400) + changeColumns[1].middle(), cy + changeRows[8].middle());
    // The old password is checked and the new one hashed: two slow key derivations.
    waitForDb(
        "the new password stored",
        [&](Db& db) { return db.rows("SELECT password FROM users")[0][0] != hashBefore; }, 60s);
    ASSERT_FALSE(HasFatalFailure());
    // The entry is sealed anew under the new key, in the same transaction.
    EXPECT_NE(Db(dbPath_).rows("SELECT password FROM passwords")[0][0], sealedBefore);

    // Sign in again with the new password: the vault still shows the entry's password.
    waitForDialogGone("Change Password");
    clickAndWaitForChange(kLogoutX, kToolbarY, {kContentX, kContentY, kContentW, kContentH},
                          "the sign-in card after Logout");
    waitForSignIn();
    signIn("Casey Jones", "Moonlit Night 7");
    waitForInk(gridRow(0), "the entry in the grid after signing in again");
    selectRow(gridX(), gridY(), 0);
    EXPECT_EQ(showPassword("vault-show-password-after-change.png"), plain)
        << app_->output();
    stop();
}

} // namespace
} // namespace tv::e2e
