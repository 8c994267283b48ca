// The sign-in card in both modes: what a first start shows, the rules of the first account in
// their order, signing in (letter case, empty fields), the fields afterwards, logging out and in
// again, accounts whose hash an earlier build wrote, and writes the database refuses.

#include "ShellTestSupport.h"

#include "TestDatabase.h"
#include "app/ChangePasswordDialog.h"
#include "data/DatabaseFile.h"
#include "platform/Platform.h"
#include "vault/PasswordDialog.h"
#include "vault/VaultSeal.h"

#include <fstream>

namespace tv::test {
namespace {

const std::wstring passwordRule =
    L"Password must be at least 8-characters long, must contain a minimum of 1 uppercase "
    L"character, 1 lowercase character, 1 digit, and 1 special character.";

bool isHashText(const std::wstring& text) {
    return text.size() == 64 && text.find_first_not_of(L"0123456789abcdef") == std::wstring::npos;
}

// The bytes of the database file, its journal and every backup beside it.
std::string bytesOfFiles(const fs::path& dir) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

// Whether `text` stands in `bytes` in any encoding SQLite may store it in.
bool holds(const std::string& bytes, const std::wstring& text) {
    std::u16string units;
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    std::string le, be;
    for (char16_t c : units) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    return bytes.find(toUtf8(text)) != std::string::npos || bytes.find(le) != std::string::npos ||
           bytes.find(be) != std::string::npos;
}

TEST_F(ShellTest, AFreshDatabaseAsksForTheFirstAccount) {
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
    EXPECT_TRUE(login.firstAccountMode);
    EXPECT_EQ(login.title.text(), L"Create a new user account");
    EXPECT_EQ(login.actionButton.text(), L"Create User");
    EXPECT_EQ(login.userNameField.getText(), L"qenvo");
    EXPECT_EQ(login.passwordField.getText(), L"qenvo");
    EXPECT_EQ(login.confirmField.getText(), L"");
    EXPECT_EQ(login.emailField.getText(), L"");
    EXPECT_TRUE(showing(login.confirmField));
    EXPECT_TRUE(showing(login.emailField));
    EXPECT_EQ(login.messageLine1.text(),
              L"It appears that you have not created an account yet, please enter a");
    EXPECT_EQ(login.messageLine2.text(), L"username and a password to create a new account.");
    EXPECT_EQ(login.rows().size(), 16u);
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
        EXPECT_EQ(messageToolTip().colorStyle(), ButtonStyle::Red);
        // Nothing stored, the card and the typed texts stay.
        EXPECT_TRUE(rows(L"SELECT id FROM users").empty());
        EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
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
    const RowSet users = rows(L"SELECT username, password FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][0], L"Dave");
    EXPECT_EQ(checkSignInVerifier(L"Pass1!ab", users[0][1]), VerifierCheck::Match);
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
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
    EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
    EXPECT_FALSE(showing(f.homePanel));
    EXPECT_TRUE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text(), L"Create User");
    EXPECT_EQ(session(), nullptr);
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

    const RowSet users = rows(L"SELECT id, username, email, password, vaultkey FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][1], L"D'Arcy Smith"); // trimmed, stored exactly as typed otherwise
    EXPECT_EQ(users[0][2], L"d'arcy@example.com");
    // A verifier with its salt and limits, and the vault key wrapped under the password.
    EXPECT_FALSE(isHashText(users[0][3]));
    EXPECT_EQ(checkSignInVerifier(L"Sunny Day 42", users[0][3]), VerifierCheck::Match);
    EXPECT_EQ(checkSignInVerifier(L"Sunny Day 43", users[0][3]), VerifierCheck::NoMatch);
    SecretBytes key;
    ASSERT_TRUE(unwrapVaultKey(users[0][4], L"Sunny Day 42", key));
    EXPECT_EQ(std::string(key.data(), key.data() + key.size()),
              std::string(vaultKey().data(), vaultKey().data() + vaultKey().size()));
    EXPECT_EQ(rows(L"PRAGMA user_version"), (RowSet{{L"2"}}));

    EXPECT_EQ(std::to_wstring(account().id), users[0][0]);
    EXPECT_EQ(account().userName, L"D'Arcy Smith");
    EXPECT_EQ(account().passwordHash, users[0][3]);
    EXPECT_TRUE(vaultUnlocked());
    EXPECT_FALSE(holds(bytesOfFiles(dir), L"Sunny Day 42"));

    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    EXPECT_TRUE(showing(f.homePanel));
    // The sign-in card was rebuilt in sign-in mode behind the home screen.
    EXPECT_FALSE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text(), L"Login");
    EXPECT_EQ(login.title.text(), L"Enter your credentials");
    EXPECT_EQ(login.rows().size(), 12u);
    EXPECT_FALSE(platform::isWindow(login.confirmField.getHandle()));
    EXPECT_EQ(login.passwordField.getText(), L"");
    EXPECT_EQ(login.userNameField.getText(), L"  D'Arcy Smith  ");
}

TEST_F(ShellTest, SignInNeedsTheExactUserNameAndPassword) {
    storeAccount(L"Alice", L"Secret1!");
    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    EXPECT_FALSE(login.firstAccountMode);
    EXPECT_EQ(login.actionButton.text(), L"Login");
    EXPECT_EQ(login.messageLine1.text(), L"");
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
        EXPECT_EQ(messageToolTip().colorStyle(), ButtonStyle::Red);
        EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
        EXPECT_FALSE(vaultUnlocked());
    }

    EXPECT_EQ(signIn(L" Alice ", L"Secret1!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    EXPECT_EQ(login.passwordField.getText(), L"");
    EXPECT_EQ(login.userNameField.getText(), L" Alice ");
    EXPECT_EQ(account().id, 1);
    EXPECT_EQ(account().userName, L"Alice");
    EXPECT_EQ(account().passwordHash, rows(L"SELECT password FROM users")[0][0]);
    EXPECT_TRUE(vaultUnlocked());
    // A sign-in of the current format shows no notice.
    EXPECT_TRUE(driver.messageBoxes().empty());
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
    EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
    EXPECT_TRUE(showing(f.loginPanel));
    EXPECT_EQ(f.loginPanel.getHandle(), loginWindow); // not rebuilt
    EXPECT_EQ(f.loginPanel.userNameField.getText(), L"Alice");
    EXPECT_EQ(f.loginPanel.passwordField.getText(), L"");
    // The session ended with its vault key; the stored account stays for the next sign-in.
    EXPECT_EQ(session(), nullptr);
    EXPECT_EQ(f.loginPanel.storedUserName, L"Alice");

    replaceText(f.loginPanel.passwordField, L"Secret1!");
    EXPECT_EQ(pressActionButton(), L"");
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    EXPECT_EQ(f.homePanel.getHandle(), homeWindow);
    EXPECT_EQ(f.homePanel.cards.currentCard(), L"Clients");
    EXPECT_TRUE(showing(f.homePanel.clientsScreen));
    EXPECT_EQ(f.homePanel.menu.selected(), 0);
}

// A first row without a user name or hash asks for a new account, and the new account takes that
// row: sign-in reads the first row, so an account stored behind it could never be reached.
TEST_F(ShellTest, AnAccountWithoutAUserNameOrHashIsReplacedInItsOwnRow) {
    struct Case {
        const char* name;
        std::wstring user, hash;
    };
    const Case cases[] = {{"no hash", L"alice", L""}, {"no user name", L"", L"0123abcd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.reset();
        Database::close();
        fs::remove(dir / "Tallyvane.db");
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        createSchema();
        storeRow(c.user, c.hash, L"a@b.c");
        Database::close();

        MainFrame& f = start();
        EXPECT_TRUE(f.loginPanel.firstAccountMode);
        EXPECT_EQ(f.loginPanel.actionButton.text(), L"Create User");
        replaceText(f.loginPanel.userNameField, L"Bobby");
        replaceText(f.loginPanel.passwordField, L"Secret1!");
        replaceText(f.loginPanel.confirmField, L"Secret1!");
        replaceText(f.loginPanel.emailField, L"b@example.com");
        EXPECT_EQ(pressActionButton(), L"");
        EXPECT_EQ(f.cardPanel.currentCard(), L"Home");

        const RowSet users = rows(L"SELECT id, username, email FROM users");
        EXPECT_EQ(users, (RowSet{{L"1", L"Bobby", L"b@example.com"}}));
        EXPECT_EQ(account().id, 1);

        // The password change works on that row, and the next start signs in to it.
        driver.queue([&] {
            auto* dialog = findOpenDialog<ChangePasswordDialog>();
            ASSERT_NE(dialog, nullptr);
            replaceText(dialog->currentField, L"Secret1!");
            replaceText(dialog->newField, L"Secret2@");
            replaceText(dialog->confirmField, L"Secret2@");
            driver.click(dialog->okButton.getHandle());
        });
        clickToolbarButton(L"Change Password");
        frame.reset();
        Database::close();
        MainFrame& again = start();
        EXPECT_FALSE(again.loginPanel.firstAccountMode);
        EXPECT_EQ(signIn(L"Bobby", L"Secret2@"), L"");
        EXPECT_EQ(again.cardPanel.currentCard(), L"Home");
    }
}

class EarlierFileTest : public ShellTest {
protected:
    struct Entry {
        std::wstring account, user, email, password;
    };
    // Entries as an earlier build sealed them: quotes, non-Latin scripts, empty fields, two
    // equal passwords, one sealed under the key text of an earlier sign-in password.
    const std::vector<Entry> entries = {
        {L"Mail", L"me", L"me@example.com", L"O'Hara \"quoted\" pw"},
        {L"\u0411\u0430\u043D\u043A", L"\u0438\u0432\u0430\u043D", L"",
         L"\u043F\u0430\u0440\u043E\u043B\u044C-42"},
        {L"", L"\u5F20\u4F1F", L"", L"\u5BC6\u7801\u5BC6\u7801 99"},
        {L"Shop", L"me", L"", L"same-pw-twice"},
        {L"Forum", L"me", L"", L"same-pw-twice"},
        {L"Old", L"me", L"", L"sealed-under-an-earlier-key"},
    };

    void storeEarlierFile() {
        storeEarlierAccount(L"Alice", L"Secret1!");
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        const std::wstring keyText = deriveVaultKeyText(L"Alice", hashSignInPassword(L"Secret1!"));
        const std::wstring earlierKeyText =
            deriveVaultKeyText(L"Alice", hashSignInPassword(L"Earlier0!"));
        std::wstring error;
        for (const Entry& e : entries)
            ASSERT_TRUE(Database::execute(
                L"INSERT INTO passwords (accountname, username, email, password) VALUES(" +
                    sqlText(e.account) + L"," + sqlText(e.user) + L"," + sqlText(e.email) + L"," +
                    sqlText(sealVaultPassword(e.password,
                                              e.account == L"Old" ? earlierKeyText : keyText)) +
                    L")",
                error));
        Database::close();
    }
};

TEST_F(EarlierFileTest, TheFirstSignInConvertsTheFileAndSaysOnceWhereOldCopiesAre) {
    storeEarlierFile();
    MainFrame& f = start();
    EXPECT_EQ(rows(L"PRAGMA user_version"), (RowSet{{L"0"}}));
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    EXPECT_TRUE(vaultUnlocked());

    // The notice, once, naming the backup folder.
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_NE(driver.messageBoxes()[0].request.text.find(L"Tallyvane-backups"), std::wstring::npos);
    EXPECT_EQ(driver.messageBoxes()[0].request.icon, platform::MessageBoxIcon::Information);

    EXPECT_EQ(rows(L"PRAGMA user_version"), (RowSet{{L"2"}}));
    const RowSet user = rows(L"SELECT password, vaultkey FROM users");
    EXPECT_EQ(checkSignInVerifier(L"Secret1!", user[0][0]), VerifierCheck::Match);
    SecretBytes key;
    EXPECT_TRUE(unwrapVaultKey(user[0][1], L"Secret1!", key));

    const RowSet stored = rows(L"SELECT id, password FROM passwords ORDER BY id");
    ASSERT_EQ(stored.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // Nothing opens with the earlier build's constants; everything with the vault key.
        std::wstring keyPart, inner;
        EXPECT_FALSE(openVaultPassword(stored[i][1], keyPart, inner));
        EXPECT_EQ(openForRow(vaultKey(), readId(stored[i][0]).value_or(0), stored[i][1]),
                  std::optional<std::wstring>(entries[i].password));
    }
    EXPECT_NE(stored[3][1], stored[4][1]); // equal passwords, unequal texts

    // No typed password in the file, its journal or a backup made from now on.
    Database::close();
    std::wstring error;
    ASSERT_TRUE(
        backupDatabaseFile((dir / "Tallyvane.db").string(), (dir / "copy.db").string(), error));
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    const std::string bytes = bytesOfFiles(dir);
    EXPECT_TRUE(holds(bytes, L"me@example.com")); // the search finds what is stored
    EXPECT_FALSE(holds(bytes, L"Secret1!"));
    for (const Entry& e : entries)
        EXPECT_FALSE(holds(bytes, e.password)) << toUtf8(e.password);

    // Out and in again: the converted file signs in without another notice.
    clickToolbarButton(L"Logout");
    EXPECT_EQ(signIn(L"Alice", L"Secret1?"), L"Invalid credentials");
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_EQ(driver.messageBoxes().size(), 1u);
}

// All or nothing: a refusal of the last entry's update leaves the file byte for byte as it was,
// and the user signed out with SQLite's message.
TEST_F(EarlierFileTest, AFailedConversionLeavesTheFileAsItWas) {
    storeEarlierFile();
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"CREATE TRIGGER refuse BEFORE UPDATE ON passwords WHEN OLD.id=(SELECT MAX(id) FROM "
        L"passwords) BEGIN SELECT RAISE(ABORT, 'the disk refused'); END",
        error));
    Database::close();
    MainFrame& f = start();
    const auto fileBytes = [&] {
        std::ifstream in(dir / "Tallyvane.db", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = fileBytes();

    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].request.text, L"the disk refused");
    EXPECT_EQ(driver.messageBoxes()[0].request.icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
    EXPECT_FALSE(vaultUnlocked());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(fs::exists(dir / "Tallyvane.db-journal"));
}

// A file of the format before this one: a verifier and a wrapped key, and entries bound to their
// row alone, so their labels could be swapped unnoticed.
class RowBoundFileTest : public ShellTest {
protected:
    struct Entry {
        std::wstring account, user, email, password;
    };
    const std::vector<Entry> entries = {
        {L"bank.example", L"alice", L"a@example.com", L"bank-pw"},
        {L"forum.example", L"alice", L"", L"forum-pw"},
        {L"\u0411\u0430\u043D\u043A", L"\u0438\u0432\u0430\u043D", L"", L"O'Hara \"pw\""},
    };

    // The account, the entries sealed under its key bound to their rows, one entry under
    // another key, and format 1 recorded. Answers the key.
    void storeRowBoundFile(SecretBytes& key) {
        storeAccount(L"Alice", L"Secret1!");
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        ASSERT_TRUE(unwrapVaultKey(rows(L"SELECT vaultkey FROM users")[0][0], L"Secret1!", key));
        SecretBytes other;
        ASSERT_TRUE(makeVaultKey(other));
        std::wstring error;
        for (std::size_t i = 0; i <= entries.size(); ++i) {
            const Entry e =
                i < entries.size() ? entries[i] : Entry{L"other key", L"x", L"", L"lost-pw"};
            ASSERT_TRUE(
                Database::execute(L"INSERT INTO passwords (accountname, username, email, password) "
                                  L"VALUES(?,?,?,'')",
                                  {e.account, e.user, e.email}, error));
            const std::int64_t id = Database::lastInsertId();
            ASSERT_TRUE(Database::execute(L"UPDATE passwords SET password=? WHERE id=?",
                                          {sealRowBoundVaultEntry(i < entries.size() ? key : other,
                                                                  id, L"password", e.password),
                                           id},
                                          error));
        }
        ASSERT_TRUE(Database::execute(L"PRAGMA user_version=1", error));
        Database::close();
    }
};

// The next sign-in seals every entry anew, bound to its row and labels, under a new vault key,
// in one transaction: afterwards no label can be swapped unnoticed.
TEST_F(RowBoundFileTest, TheNextSignInBindsEveryEntryToItsLabelsUnderANewKey) {
    SecretBytes oldKey;
    storeRowBoundFile(oldKey);
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    const RowSet before = rows(L"SELECT id, password FROM passwords ORDER BY id");
    Database::close();
    start();
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_TRUE(vaultUnlocked());
    EXPECT_TRUE(driver.messageBoxes().empty());
    EXPECT_EQ(rows(L"PRAGMA user_version"), (RowSet{{L"2"}}));

    const RowSet after = rows(L"SELECT id, password FROM passwords ORDER BY id");
    ASSERT_EQ(after.size(), entries.size() + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int64_t id = readId(after[i][0]).value_or(0);
        EXPECT_TRUE(isLabelBoundVaultEntry(after[i][1]));
        EXPECT_EQ(openForRow(vaultKey(), id, after[i][1]),
                  std::optional<std::wstring>(entries[i].password));
        EXPECT_FALSE(openForRow(oldKey, id, after[i][1])) << "still under the old key";
    }
    // The entry that did not open under the key is left as it was.
    EXPECT_EQ(after.back(), before.back());
    // The new key is the one stored, wrapped under the password.
    SecretBytes stored;
    ASSERT_TRUE(unwrapVaultKey(rows(L"SELECT vaultkey FROM users")[0][0], L"Secret1!", stored));
    EXPECT_EQ(std::string(stored.data(), stored.data() + stored.size()),
              std::string(vaultKey().data(), vaultKey().data() + vaultKey().size()));

    // Swapping the names of the bank's and the forum's entries now shuts both.
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"UPDATE passwords SET accountname=CASE id WHEN 1 THEN "
                                  L"'forum.example' ELSE 'bank.example' END WHERE id IN (1,2)",
                                  error));
    EXPECT_FALSE(openForRow(vaultKey(), 1, after[0][1]));
    EXPECT_FALSE(openForRow(vaultKey(), 2, after[1][1]));

    // The second sign-in finds nothing left to convert.
    clickToolbarButton(L"Logout");
    const RowSet converted = rows(L"SELECT * FROM passwords ORDER BY id");
    const RowSet wrapped = rows(L"SELECT vaultkey FROM users");
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_EQ(rows(L"SELECT * FROM passwords ORDER BY id"), converted);
    EXPECT_EQ(rows(L"SELECT vaultkey FROM users"), wrapped);
}

// All or nothing: a refused update leaves the file as it was and nobody signed in; a file that
// cannot be written keeps its vault shut rather than opening entries whose labels are unbound.
TEST_F(RowBoundFileTest, AConversionThatCannotBeStoredChangesNothingAndOpensNothing) {
    SecretBytes oldKey;
    storeRowBoundFile(oldKey);
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    std::wstring error;
    ASSERT_TRUE(Database::execute(
        L"CREATE TRIGGER refuse BEFORE UPDATE ON passwords WHEN OLD.id=(SELECT MAX(id) - 1 FROM "
        L"passwords) BEGIN SELECT RAISE(ABORT, 'the disk refused'); END",
        error));
    const RowSet before = rows(L"SELECT * FROM passwords ORDER BY id");
    const RowSet userBefore = rows(L"SELECT * FROM users");

    AccountRecord account;
    ASSERT_TRUE(loadAccount(account));
    SignedIn signedIn;
    EXPECT_EQ(signInAccount(account, L"Secret1!", false, signedIn, error), SignInResult::ReadOnly);
    EXPECT_TRUE(signedIn.vaultKey.empty());
    EXPECT_EQ(signInAccount(account, L"Secret1!", true, signedIn, error), SignInResult::Failed);
    EXPECT_EQ(error, L"the disk refused");
    EXPECT_TRUE(signedIn.vaultKey.empty());
    EXPECT_EQ(rows(L"SELECT * FROM passwords ORDER BY id"), before);
    EXPECT_EQ(rows(L"SELECT * FROM users"), userBefore);
    EXPECT_EQ(rows(L"PRAGMA user_version"), (RowSet{{L"1"}}));
    Database::close();
}

// An earlier build stored one and the same hash for every password holding a character above
// 0xFF: such an account cannot be verified, and no password may take it over.
TEST_F(ShellTest, AnAccountWithTheEarlierBuildsSharedHashIsRefusedWithAWayBack) {
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    createSchema();
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    storeRow(L"Alice", legacyUnreadablePasswordHash(), L"a@b.c");
    Database::close();

    MainFrame& f = start();
    const RowSet before = rows(L"SELECT * FROM users");
    for (const wchar_t* password : {L"P\u20AC55word!", L"Other\u4E2D1!", L"Secret1!"}) {
        SCOPED_TRACE(toUtf8(password));
        const std::size_t boxes = driver.messageBoxes().size();
        EXPECT_EQ(signIn(L"Alice", password), L"");
        ASSERT_EQ(driver.messageBoxes().size(), boxes + 1);
        const auto& box = driver.messageBoxes().back().request;
        EXPECT_NE(box.text.find(L"cannot be checked"), std::wstring::npos);
        EXPECT_NE(box.text.find(L"Tallyvane-backups"), std::wstring::npos);
        EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
        EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
        EXPECT_FALSE(vaultUnlocked());
        EXPECT_EQ(rows(L"SELECT * FROM users"), before);
    }
}

// Someone with the file writes a hash of their own choosing, or tampers with the stored texts:
// nothing lets them in.
TEST_F(ShellTest, StoredSignInsWrittenOutsideTheProgramAreRefused) {
    storeAccount(L"Alice", L"Secret1!");
    ASSERT_TRUE(Database::open(L"Tallyvane.db"));
    const RowSet stored = rows(L"SELECT password, vaultkey FROM users");
    std::wstring wrappedOfOther, error;
    SecretBytes otherKey;
    ASSERT_TRUE(makeVaultKey(otherKey));
    ASSERT_TRUE(wrapVaultKey(otherKey, L"Intruder1!", wrappedOfOther, error));
    Database::close();

    struct Case {
        const char* name;
        std::wstring password, vaultkey, typed, expected;
    };
    const Case cases[] = {
        {"an earlier build's hash in a converted file", hashSignInPassword(L"Intruder1!"),
         stored[0][1], L"Intruder1!", L"changed outside Tallyvane"},
        {"the vault key of another password", stored[0][0], wrappedOfOther, L"Secret1!",
         L"does not open"},
        {"a verifier asking for endless work",
         std::wstring(stored[0][0]).replace(stored[0][0].find(L"t=1,"), 4, L"t=4000000,"),
         stored[0][1], L"Secret1!", L"more work or memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.reset();
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        ASSERT_TRUE(Database::execute(L"UPDATE users SET password=" + sqlText(c.password) +
                                          L", vaultkey=" + sqlText(c.vaultkey),
                                      error));
        Database::close();
        MainFrame& f = start();
        const std::size_t boxes = driver.messageBoxes().size();
        EXPECT_EQ(signIn(L"Alice", c.typed), L"");
        ASSERT_EQ(driver.messageBoxes().size(), boxes + 1);
        EXPECT_NE(driver.messageBoxes().back().request.text.find(c.expected), std::wstring::npos)
            << toUtf8(driver.messageBoxes().back().request.text);
        EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
        EXPECT_FALSE(vaultUnlocked());
    }
}

// Without its cryptography library the program can neither check nor store a password, and
// says so: the file is not called changed or damaged, and nothing is written.
TEST_F(ShellTest, ACryptographyLibraryThatCannotStartIsSaidToBeThat) {
    struct Case {
        const char* name;
        bool account;
    };
    for (const Case c : {Case{"signing in", true}, Case{"creating the first account", false}}) {
        SCOPED_TRACE(c.name);
        frame.reset();
        Database::close();
        fs::remove(dir / "Tallyvane.db");
        if (c.account)
            storeAccount(L"Alice", L"Secret1!");
        MainFrame& f = start();
        const std::size_t boxes = driver.messageBoxes().size();
        simulateSodiumFailure(true);
        if (c.account) {
            EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
        } else {
            replaceText(f.loginPanel.userNameField, L"Alice");
            replaceText(f.loginPanel.passwordField, L"Secret1!");
            replaceText(f.loginPanel.confirmField, L"Secret1!");
            replaceText(f.loginPanel.emailField, L"a@example.com");
            EXPECT_EQ(pressActionButton(), L"");
        }
        simulateSodiumFailure(false);
        ASSERT_EQ(driver.messageBoxes().size(), boxes + 1);
        const std::wstring& text = driver.messageBoxes().back().request.text;
        EXPECT_NE(text.find(L"libsodium"), std::wstring::npos) << toUtf8(text);
        EXPECT_EQ(text.find(L"changed outside"), std::wstring::npos) << toUtf8(text);
        EXPECT_EQ(text.find(L"memory"), std::wstring::npos) << toUtf8(text);
        EXPECT_EQ(f.cardPanel.currentCard(), L"Login");
        EXPECT_EQ(rows(L"SELECT count(*) FROM users WHERE vaultkey <> ''"),
                  (RowSet{{c.account ? L"1" : L"0"}}));
    }
}

// The input method is told when a password field has the focus, so that one which learns,
// predicts or looks words up leaves the password alone; any other field is ordinary text again.
// The sign-in form, the password change and the vault's entry dialog alike.
TEST_F(ShellTest, TheInputMethodIsToldWhileAPasswordFieldHasTheFocus) {
    using platform::TextInputPurpose;
    // The purpose the window of `field` was told last.
    const auto told = [&](const Component& field) {
        const Hwnd top = platform::getTopLevel(field.getHandle());
        const auto* surface = driver.backend().surface(platform::surfaceOf(top));
        EXPECT_NE(surface, nullptr);
        return surface && !surface->textInputPurposes.empty() ? surface->textInputPurposes.back()
                                                              : TextInputPurpose::Text;
    };
    struct Step {
        const TextField* field;
        TextInputPurpose purpose;
    };
    const auto walk = [&](const char* form, std::initializer_list<Step> steps) {
        SCOPED_TRACE(form);
        for (const Step& step : steps) {
            driver.click(step.field->getHandle());
            EXPECT_EQ(told(*step.field), step.purpose) << &step - steps.begin();
        }
    };

    MainFrame& f = start();
    LoginPanel& login = f.loginPanel;
    ASSERT_TRUE(login.firstAccountMode);
    walk("first account", {{&login.userNameField, TextInputPurpose::Text},
                           {&login.passwordField, TextInputPurpose::Password},
                           {&login.confirmField, TextInputPurpose::Password},
                           {&login.emailField, TextInputPurpose::Text},
                           {&login.confirmField, TextInputPurpose::Password},
                           {&login.userNameField, TextInputPurpose::Text}});
    replaceText(login.userNameField, L"Alice");
    replaceText(login.passwordField, L"Secret1!");
    replaceText(login.confirmField, L"Secret1!");
    replaceText(login.emailField, L"a@example.com");
    ASSERT_EQ(pressActionButton(), L"");

    driver.queue([&] {
        auto* dialog = findOpenDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        walk("password change", {{&dialog->currentField, TextInputPurpose::Password},
                                 {&dialog->newField, TextInputPurpose::Password},
                                 {&dialog->confirmField, TextInputPurpose::Password}});
        driver.click(dialog->cancelButton.getHandle());
    });
    clickToolbarButton(L"Change Password");

    chooseMenuEntry(L"Passwords");
    driver.queue([&] {
        auto* dialog = findOpenDialog<PasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        walk("vault entry", {{&dialog->accountField, TextInputPurpose::Text},
                             {&dialog->passwordField, TextInputPurpose::Password},
                             {&dialog->emailField, TextInputPurpose::Text},
                             {&dialog->confirmField, TextInputPurpose::Password},
                             {&dialog->userField, TextInputPurpose::Text}});
        driver.click(dialog->cancelButton.getHandle());
    });
    driver.click(f.homePanel.passwordsScreen.addButton.getHandle());

    clickToolbarButton(L"Logout");
    walk("sign-in", {{&login.userNameField, TextInputPurpose::Text},
                     {&login.passwordField, TextInputPurpose::Password},
                     {&login.userNameField, TextInputPurpose::Text}});
}

// Stored limits below the ones in effect are raised at the next sign-in, and the vault still
// opens under the raised ones.
TEST_F(ShellTest, ASignInUnderWeakerLimitsRaisesThem) {
    storeAccount(L"Alice", L"Secret1!");
    setPasswordKdfLimits({2, std::size_t{16} << 10});
    MainFrame& f = start();
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_EQ(f.cardPanel.currentCard(), L"Home");
    const RowSet user = rows(L"SELECT password, vaultkey FROM users");
    const std::optional<KdfLimits> v = verifierLimits(user[0][0]);
    const std::optional<KdfLimits> w = wrappedKeyLimits(user[0][1]);
    ASSERT_TRUE(v && w);
    EXPECT_EQ(v->opsLimit, 2u);
    EXPECT_EQ(v->memLimit, std::size_t{16} << 10);
    EXPECT_EQ(w->opsLimit, 2u);
    EXPECT_EQ(w->memLimit, std::size_t{16} << 10);
    EXPECT_EQ(checkSignInVerifier(L"Secret1!", user[0][0]), VerifierCheck::Match);

    clickToolbarButton(L"Logout");
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_TRUE(vaultUnlocked());
}

} // namespace
} // namespace tv::test
