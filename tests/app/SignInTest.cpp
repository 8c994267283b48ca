// The sign-in card in both modes: what a first start shows, the rules of the first account in
// their order, signing in (letter case, empty fields), the fields afterwards, logging out and in
// again, accounts whose hash an earlier build wrote, and writes the database refuses.

#include "ShellTestSupport.h"

#include "vault/VaultSeal.h"

namespace tv::test {
namespace {

const std::wstring passwordRule =
    L"Password must be at least 8-characters long, must contain a minimum of 1 uppercase "
    L"character, 1 lowercase character, 1 digit, and 1 special character.";

bool isHashText(const std::wstring& text) {
    return text.size() == 64 && text.find_first_not_of(L"0123456789abcdef") == std::wstring::npos;
}

TEST_F(ShellTest, AFreshDatabaseAsksForTheFirstAccount) {
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    EXPECT_EQ(f.cardPanel.currentCard, L"Login");
    EXPECT_TRUE(login.firstAccountMode);
    EXPECT_EQ(login.title.text, L"Create a new user account");
    EXPECT_EQ(login.actionButton.text, L"Create User");
    EXPECT_EQ(login.userNameField.getText(), L"qenvo");
    EXPECT_EQ(login.passwordField.getText(), L"qenvo");
    EXPECT_EQ(login.confirmField.getText(), L"");
    EXPECT_EQ(login.emailField.getText(), L"");
    EXPECT_TRUE(showing(login.confirmField));
    EXPECT_TRUE(showing(login.emailField));
    EXPECT_EQ(login.messageLine1.text,
              L"It appears that you have not created an account yet, please enter a");
    EXPECT_EQ(login.messageLine2.text, L"username and a password to create a new account.");
    EXPECT_EQ(login.rows.size(), 16u);
    // The password is masked on screen.
    EXPECT_TRUE(platform::getStyle(login.passwordField.getHandle()) & platform::ES_PASSWORD);
    EXPECT_TRUE(platform::getStyle(login.confirmField.getHandle()) & platform::ES_PASSWORD);
}

TEST_F(ShellTest, FirstAccountRulesAreCheckedInTheirOrder) {
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    struct Case {
        const char* name;
        std::wstring user, password, confirm, email, message;
    };
    const Case cases[] = {
        {"nothing typed", L"", L"", L"", L"",
         L"Your must enter a username, an email address, a password, and a confirm password"},
        {"user name of blanks", L"   ", L"Secret1!", L"Secret1!", L"a@b.c",
         L"Your must enter a username, an email address, a password, and a confirm password"},
        {"no e-mail", L"alice", L"Secret1!", L"Secret1!", L"",
         L"Your must enter a username, an email address, a password, and a confirm password"},
        {"only the password empty", L"alice", L"", L"Secret1!", L"a@b.c",
         L"Your must enter a username, an email address, a password, and a confirm password"},
        {"a short name comes before a short password", L"bob", L"Sh0rt!", L"Sh0rt!", L"a@b.c",
         L"User name must be at least 4-characters long"},
        {"the confirmation is not asked for first", L"alice", L"Secret1!", L"", L"a@b.c",
         L"Password and Confirmed Password must match"},
        {"three letters inside blanks", L"  bob  ", L"Secret1!", L"Secret1!", L"a@b.c",
         L"User name must be at least 4-characters long"},
        {"seven characters fail before the confirmation", L"alice", L"Secr1t!", L"other", L"a@b.c",
         passwordRule},
        {"mismatch comes before the class test", L"alice", L"secretpassword", L"secretpassworD",
         L"a@b.c", L"Password and Confirmed Password must match"},
        {"classes missing", L"alice", L"secretpassword", L"secretpassword", L"a@b.c", passwordRule},
        {"no upper case", L"alice", L"secret1!", L"secret1!", L"a@b.c", passwordRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaceText(login.userNameField, c.user);
        replaceText(login.passwordField, c.password);
        replaceText(login.confirmField, c.confirm);
        replaceText(login.emailField, c.email);
        EXPECT_EQ(pressActionButton(), c.message);
        EXPECT_EQ(messageToolTip().colorStyle, 4);
        // Nothing stored, the card and the typed texts stay.
        EXPECT_TRUE(rows(L"SELECT id FROM users").empty());
        EXPECT_EQ(f.cardPanel.currentCard, L"Login");
        EXPECT_EQ(login.emailField.getText(), c.email);
        EXPECT_EQ(login.confirmField.getText(), c.confirm);
    }
}

// The shortest name and password the rules let through: four and eight characters.
TEST_F(ShellTest, AFourCharacterNameAndAnEightCharacterPasswordAreAccepted) {
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    replaceText(login.userNameField, L" Dave ");
    replaceText(login.passwordField, L"Pass1!ab");
    replaceText(login.confirmField, L"Pass1!ab");
    replaceText(login.emailField, L"d@example.com");
    EXPECT_EQ(pressActionButton(), L"");
    EXPECT_EQ(rows(L"SELECT username, password FROM users"),
              (RowSet{{L"Dave", hashSignInPassword(L"Pass1!ab")}}));
    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
}

TEST_F(ShellTest, AFailedFirstAccountInsertShowsSqlitesMessageAndSignsNobodyIn) {
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    createSchema();
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TRIGGER refuse_account BEFORE INSERT ON users "
                                  L"BEGIN SELECT RAISE(ABORT, 'the disk refused'); END",
                                  error));
    Database::close();

    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    replaceText(login.userNameField, L"alice");
    replaceText(login.passwordField, L"Secret1!");
    replaceText(login.confirmField, L"Secret1!");
    replaceText(login.emailField, L"a@b.c");
    EXPECT_EQ(pressActionButton(), L"");

    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    const auto& box = driver.messageBoxes()[0].request;
    EXPECT_EQ(box.text, L"the disk refused");
    EXPECT_EQ(box.title, L"");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);

    EXPECT_TRUE(rows(L"SELECT id FROM users").empty());
    EXPECT_EQ(f.cardPanel.currentCard, L"Login");
    EXPECT_FALSE(showing(f.homePanel));
    EXPECT_TRUE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text, L"Create User");
    EXPECT_EQ(currentAccountId, L"");
    EXPECT_EQ(currentUserName, L"");
    EXPECT_EQ(currentPasswordHash, L"");
    EXPECT_EQ(vaultKeyText, L"");
    // The typed texts stay for another try.
    EXPECT_EQ(login.userNameField.getText(), L"alice");
    EXPECT_EQ(login.passwordField.getText(), L"Secret1!");
    EXPECT_EQ(login.confirmField.getText(), L"Secret1!");
    EXPECT_EQ(login.emailField.getText(), L"a@b.c");
}

TEST_F(ShellTest, CreatingTheFirstAccountSignsInAtOnce) {
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    replaceText(login.userNameField, L"  D'Arcy Smith  ");
    // A blank counts as the special character.
    replaceText(login.passwordField, L"Sunny Day 42");
    replaceText(login.confirmField, L"Sunny Day 42");
    replaceText(login.emailField, L"d'arcy@example.com");
    EXPECT_EQ(pressActionButton(), L"");

    const RowSet users = rows(L"SELECT id, username, email, password FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][1], L"D'Arcy Smith"); // trimmed, stored exactly as typed otherwise
    EXPECT_EQ(users[0][2], L"d'arcy@example.com");
    EXPECT_TRUE(isHashText(users[0][3])) << toUtf8(users[0][3]);
    EXPECT_EQ(users[0][3], hashSignInPassword(L"Sunny Day 42"));

    EXPECT_EQ(currentAccountId, users[0][0]);
    EXPECT_EQ(currentUserName, L"D'Arcy Smith");
    EXPECT_EQ(currentPasswordHash, users[0][3]);
    EXPECT_EQ(vaultKeyText, L"d'ar" + users[0][3]);

    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
    EXPECT_TRUE(showing(f.homePanel));
    // The sign-in card was rebuilt in sign-in mode behind the home screen.
    EXPECT_FALSE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text, L"Login");
    EXPECT_EQ(login.title.text, L"Enter your credentials");
    EXPECT_EQ(login.rows.size(), 12u);
    EXPECT_FALSE(platform::isWindow(login.confirmField.getHandle()));
    EXPECT_EQ(login.passwordField.getText(), L"");
    EXPECT_EQ(login.userNameField.getText(), L"  D'Arcy Smith  ");
}

TEST_F(ShellTest, SignInNeedsTheExactUserNameAndPassword) {
    storeAccount(L"Alice", L"Secret1!");
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    EXPECT_FALSE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text, L"Login");
    EXPECT_EQ(login.messageLine1.text, L"");
    EXPECT_FALSE(platform::isWindow(login.emailField.getHandle()));
    EXPECT_EQ(login.userNameField.getText(), L"qenvo");

    struct Case {
        const char* name;
        std::wstring user, password;
    };
    const Case refused[] = {
        {"the starting texts", L"qenvo", L"qenvo"},
        {"user name in another letter case", L"alice", L"Secret1!"},
        {"wrong password", L"Alice", L"Secret1?"},
        {"password in another letter case", L"Alice", L"sECRET1!"},
        {"empty user name", L"", L"Secret1!"},
        {"empty password", L"Alice", L""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signIn(c.user, c.password), L"Invalid credentials");
        EXPECT_EQ(messageToolTip().colorStyle, 4);
        EXPECT_EQ(f.cardPanel.currentCard, L"Login");
        EXPECT_EQ(vaultKeyText, L"");
    }

    EXPECT_EQ(signIn(L" Alice ", L"Secret1!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
    EXPECT_EQ(login.passwordField.getText(), L"");
    EXPECT_EQ(login.userNameField.getText(), L" Alice ");
    EXPECT_EQ(currentAccountId, L"1");
    EXPECT_EQ(currentUserName, L"Alice");
    EXPECT_EQ(currentPasswordHash, hashSignInPassword(L"Secret1!"));
    EXPECT_EQ(vaultKeyText, L"alic" + hashSignInPassword(L"Secret1!"));
}

TEST_F(ShellTest, LoggingOutAndInAgainShowsTheSameScreen) {
    storeAccount(L"Alice", L"Secret1!");
    MainFrame& f = start();
    const Hwnd loginWindow = f.loginPanel.getHandle();
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    const Hwnd homeWindow = f.homePanel.getHandle(); // made at the first sign-in
    chooseMenuEntry(L"Clients");
    ASSERT_TRUE(showing(f.homePanel.clientsScreen));

    clickToolbarButton(L"Logout");
    EXPECT_EQ(f.cardPanel.currentCard, L"Login");
    EXPECT_TRUE(showing(f.loginPanel));
    EXPECT_EQ(f.loginPanel.getHandle(), loginWindow); // not rebuilt
    EXPECT_EQ(f.loginPanel.userNameField.getText(), L"Alice");
    EXPECT_EQ(f.loginPanel.passwordField.getText(), L"");
    // The account values stay for the next sign-in.
    EXPECT_EQ(currentUserName, L"Alice");
    EXPECT_FALSE(vaultKeyText.empty());

    replaceText(f.loginPanel.passwordField, L"Secret1!");
    EXPECT_EQ(pressActionButton(), L"");
    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
    EXPECT_EQ(f.homePanel.getHandle(), homeWindow);
    EXPECT_EQ(f.homePanel.cards.currentCard, L"Clients");
    EXPECT_TRUE(showing(f.homePanel.clientsScreen));
    EXPECT_EQ(f.homePanel.menu.selected, 0);
}

TEST_F(ShellTest, AnAccountWithoutAUserNameOrHashAsksForANewOne) {
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    createSchema();
    storeRow(L"alice", L"", L"a@b.c");
    Database::close();
    MainFrame& f = start();
    EXPECT_TRUE(f.loginPanel.firstAccountMode);
    EXPECT_EQ(f.loginPanel.actionButton.text, L"Create User");
}

// An earlier build dropped text holding a character above 0xFF before hashing it, so it stored
// one and the same hash for every such password.
TEST_F(ShellTest, AnAccountFromTheEarlierBuildsSharedHashGetsItsOwnHashAtSignIn) {
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    createSchema();
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    const std::wstring legacy = legacyUnreadablePasswordHash();
    storeRow(L"Alice", legacy, L"a@b.c");
    const std::wstring oldKey = deriveVaultKeyText(L"Alice", legacy);
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"INSERT INTO passwords (accountname, username, email, password) VALUES('Mail','me',''," +
            sqlText(sealVaultPassword(L"mail-pw", oldKey)) + L")",
        error));
    Database::close();

    MainFrame& f = start();
    EXPECT_EQ(signIn(L"Alice", L"P\u20AC55word!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
    const std::wstring ownHash = hashSignInPassword(L"P\u20AC55word!");
    EXPECT_EQ(rows(L"SELECT password FROM users"), (RowSet{{ownHash}}));
    EXPECT_EQ(currentPasswordHash, ownHash);
    EXPECT_EQ(vaultKeyText, deriveVaultKeyText(L"Alice", ownHash));
    const RowSet vault = rows(L"SELECT password FROM passwords");
    ASSERT_EQ(vault.size(), 1u);
    EXPECT_EQ(revealVaultPassword(vault[0][0], vaultKeyText), L"mail-pw");

    // From now on only that password opens the account.
    clickToolbarButton(L"Logout");
    EXPECT_EQ(signIn(L"Alice", L"Other\u4E2D1!"), L"Invalid credentials");
    EXPECT_EQ(signIn(L"Alice", L"P\u20AC55word!"), L"");
}

// When the account's own hash cannot be stored, signing in with the shared one would leave the
// account open to every such password without the user knowing: the sign-in is refused with
// SQLite's message and nothing changes.
TEST_F(ShellTest, AFailedUpgradeOfTheEarlierBuildsHashShowsSqlitesMessageAndChangesNothing) {
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    createSchema();
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    const std::wstring legacy = legacyUnreadablePasswordHash();
    storeRow(L"Alice", legacy, L"a@b.c");
    const std::wstring oldKey = deriveVaultKeyText(L"Alice", legacy);
    std::wstring error;
    for (const wchar_t* password : {L"mail-pw", L"bank-pw"})
        ASSERT_TRUE(Database::execute(
            L"INSERT INTO passwords (accountname, username, email, password) VALUES('Site','me',"
            L"''," +
                sqlText(sealVaultPassword(password, oldKey)) + L")",
            error));
    ASSERT_TRUE(Database::execute(L"CREATE TRIGGER refuse_hash BEFORE UPDATE ON users "
                                  L"BEGIN SELECT RAISE(ABORT, 'the disk refused'); END",
                                  error));
    Database::close();

    MainFrame& f = start();
    const RowSet vaultBefore = rows(L"SELECT id, password FROM passwords ORDER BY id");
    EXPECT_EQ(signIn(L"Alice", L"P\u20AC55word!"), L"");
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    const auto& box = driver.messageBoxes()[0].request;
    EXPECT_EQ(box.text, L"the disk refused");
    EXPECT_EQ(box.title, L"");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);

    EXPECT_EQ(f.cardPanel.currentCard, L"Login");
    EXPECT_FALSE(showing(f.homePanel));
    EXPECT_EQ(rows(L"SELECT password FROM users"), (RowSet{{legacy}}));
    EXPECT_EQ(currentPasswordHash, legacy);
    EXPECT_EQ(vaultKeyText, L"");
    EXPECT_EQ(rows(L"SELECT id, password FROM passwords ORDER BY id"), vaultBefore);
    for (const Row& row : vaultBefore)
        EXPECT_NE(revealVaultPassword(row[1], oldKey), L"");

    // Once the row can be written the same sign-in upgrades the account.
    ASSERT_TRUE(Database::execute(L"DROP TRIGGER refuse_hash", error));
    EXPECT_EQ(signIn(L"Alice", L"P\u20AC55word!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard, L"Home");
    EXPECT_EQ(rows(L"SELECT password FROM users"),
              (RowSet{{hashSignInPassword(L"P\u20AC55word!")}}));
    const RowSet vault = rows(L"SELECT password FROM passwords ORDER BY id");
    ASSERT_EQ(vault.size(), 2u);
    EXPECT_EQ(revealVaultPassword(vault[0][0], vaultKeyText), L"mail-pw");
    EXPECT_EQ(revealVaultPassword(vault[1][0], vaultKeyText), L"bank-pw");
}

} // namespace
} // namespace tv::test
