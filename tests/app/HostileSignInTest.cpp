// Hostile text in the sign-in fields and the password change, through the driver: the first
// account's user name, e-mail and password, signing in again with them, and a new password.
// The user name and e-mail are stored exactly (read back with the sqlite3 program), the password
// only as its verifier, the same credentials sign in again and nothing else does, and no other
// row changes; after a changed password the vault's entry still opens.

#include "HostileValues.h"
#include "ShellTestSupport.h"

#include "app/ChangePasswordDialog.h"

namespace tv::test {
namespace {

class HostileSignInTest : public ShellTest {
protected:
    std::string dbPath() const { return (dir / "Tallyvane.db").string(); }

    void enter(TextField& f, const std::wstring& text) {
        driver.click(f.getHandle());
        driver.press('A', platform::kModControl);
        if (text.empty()) {
            driver.press(platform::VK_DELETE);
        } else if (needsPasting(text)) {
            platform::setClipboardText(text);
            driver.press('V', platform::kModControl);
        } else {
            driver.type(text);
        }
    }
    std::wstring signInWith(const std::wstring& user, const std::wstring& password) {
        enter(frame->loginPanel.userNameField, user);
        enter(frame->loginPanel.passwordField, password);
        return pressActionButton();
    }
};

TEST_F(HostileSignInTest, TheFirstAccountAndItsSignInTakeHostileTextExactly) {
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        frame.reset();
        Database::close();
        fs::remove(dir / "Tallyvane.db");
        MainFrame& f = start();
        LoginPanel& login = f.loginPanel;
        ASSERT_TRUE(login.firstAccountMode);

        // The rules want four characters of name and every character class in the password.
        // The 10^4-character text goes whole into the user name and as its first 200
        // characters into the others: a text field measures long text slowly (see the README).
        const std::wstring user = L"user" + value.text.substr(0, 9996);
        const std::wstring email = value.text.substr(0, 200);
        const std::wstring password = L"Aa1!" + value.text.substr(0, 200);
        enter(login.userNameField, user);
        enter(login.passwordField, password);
        enter(login.confirmField, password);
        enter(login.emailField, email);
        EXPECT_EQ(pressActionButton(), L"");
        ASSERT_EQ(f.cardPanel.currentCard(), L"Home");

        const std::wstring heldUser = normalizeUserName(asAFieldHoldsIt(user));
        const std::wstring heldPassword = asAFieldHoldsIt(password);
        const RowSet ids = rows(L"SELECT id FROM users");
        ASSERT_EQ(ids.size(), 1u);
        const std::vector<std::wstring> stored =
            cliRow(dbPath(), "users", {"username", "email", "password"}, ids[0][0]);
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[0], heldUser);
        EXPECT_EQ(stored[1], asAFieldHoldsIt(email));
        EXPECT_EQ(checkSignInVerifier(heldPassword, stored[2]), VerifierCheck::Match);

        // Out and in again with the same text; a near miss is refused.
        f.onLogout();
        if (value.text.size() < 1000) { // spares a slow second paste of the long name
            EXPECT_EQ(signInWith(heldUser, heldPassword + L"x"), L"Invalid credentials");
        }
        const auto before = cliSnapshot(dbPath());
        EXPECT_EQ(signInWith(heldUser, heldPassword), L"");
        EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
        EXPECT_EQ(cliSnapshot(dbPath()), before);
    }
}

TEST_F(HostileSignInTest, APasswordChangeTakesHostileTextAndKeepsTheVaultOpen) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"INSERT INTO passwords (accountname, username, email, password) VALUES ('Mail', 'me', "
        L"'', '')",
        error));
    ASSERT_EQ(Database::lastInsertId(), 1);
    ASSERT_TRUE(Database::execute(L"UPDATE passwords SET password=? WHERE id=1",
                                  {sealForRow(vaultKey(), 1, L"mail-pw")}, error));
    std::wstring current = L"Secret1!";
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::wstring fresh = L"Bb2@" + value.text.substr(0, 9996);
        const std::wstring held = asAFieldHoldsIt(fresh);
        const auto before = cliSnapshot(dbPath());
        driver.queue([&] {
            auto* d = findOpenDialog<ChangePasswordDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->currentField, current);
            enter(d->newField, fresh);
            enter(d->confirmField, fresh);
            driver.click(d->okButton.getHandle());
        });
        hideBalloon();
        clickToolbarButton(L"Change Password");
        EXPECT_EQ(balloon(), L"");
        EXPECT_EQ(findOpenDialog<ChangePasswordDialog>(), nullptr);
        const std::vector<std::wstring> verifier =
            cliRow(dbPath(), "users", {"password"}, std::to_wstring(account().id));
        ASSERT_EQ(verifier.size(), 1u);
        EXPECT_EQ(checkSignInVerifier(held, verifier[0]), VerifierCheck::Match);
        // Only the account's row and the entry sealed under the new key change.
        EXPECT_TRUE(changedRows(before, cliSnapshot(dbPath()), {"users:1", "passwords:1"}).empty());
        const RowSet sealed = rows(L"SELECT password FROM passwords");
        ASSERT_EQ(sealed.size(), 1u);
        EXPECT_EQ(openForRow(vaultKey(), 1, sealed[0][0]), std::optional<std::wstring>(L"mail-pw"));
        current = held;

        frame->onLogout();
        ASSERT_EQ(signInWith(L"Alice", held), L"");
    }
}

} // namespace
} // namespace tv::test
