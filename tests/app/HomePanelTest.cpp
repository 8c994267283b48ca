// The home screen: its toolbar and menu, the empty card area after the first sign-in, switching
// between the work screens, "Change Password" with the vault key's new wrapping and a refused
// store,
// the Passwords card showing an entry before and after such a change, and "Profile".

#include "ShellTestSupport.h"

#include "app/ChangePasswordDialog.h"
#include "billing/ContractorProfile.h"
#include "platform/Paint.h"
#include "vault/PasswordDialog.h"

#include <sqlite3.h>

#include <functional>

namespace tv::test {
namespace {

class HomeTest : public ShellTest {
protected:
    void SetUp() override {
        storeAccount(L"Alice", L"Secret1!");
        start();
        ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    }
    HomePanel& home() { return frame->homePanel; }

    // Stores a vault entry sealed under the signed-in key, as the vault screen does; answers
    // its id.
    std::wstring addVaultEntry(const std::wstring& account, const std::wstring& password) {
        std::wstring error;
        EXPECT_TRUE(Database::execute(
            L"INSERT INTO passwords (accountname, username, email, password) VALUES(" +
                sqlText(account) + L",'me','','')",
            error));
        const std::int64_t id = Database::lastInsertId();
        EXPECT_TRUE(Database::execute(L"UPDATE passwords SET password=" +
                                          sqlText(sealForRow(vaultKey(), id, password)) +
                                          L" WHERE id=" + std::to_wstring(id),
                                      error));
        return std::to_wstring(id);
    }
    // The entry's password as the signed-in key opens it, or "(shut)".
    std::wstring openedEntry(const std::wstring& id) {
        return openForRow(vaultKey(), readId(id).value_or(0), vaultPassword(id))
            .value_or(L"(shut)");
    }
    std::wstring vaultPassword(const std::wstring& id) {
        const RowSet r = rows(L"SELECT password FROM passwords WHERE id=" + id);
        return r.empty() ? L"" : r[0][0];
    }
};

TEST_F(HomeTest, TheToolbarAndMenuOfferTheAccountActionsAndTheSixScreens) {
    ASSERT_EQ(home().toolbar.buttons().size(), 3u);
    EXPECT_EQ(home().toolbar.buttons()[0].id, 1002);
    EXPECT_EQ(home().toolbar.buttons()[0].text, L"Logout");
    EXPECT_EQ(home().toolbar.buttons()[0].icon.kind, IconSpec::Drawn);
    EXPECT_EQ(home().toolbar.buttons()[0].icon.iconNumber, 35);
    EXPECT_EQ(home().toolbar.buttons()[1].id, 1003);
    EXPECT_EQ(home().toolbar.buttons()[1].text, L"Change Password");
    EXPECT_EQ(home().toolbar.buttons()[1].icon.iconNumber, 63);
    EXPECT_EQ(home().toolbar.buttons()[2].id, 1004);
    EXPECT_EQ(home().toolbar.buttons()[2].text, L"Profile");
    EXPECT_EQ(home().toolbar.buttons()[2].icon.iconNumber, 72); // a person

    std::vector<std::wstring> entries;
    for (const ButtonMenuEntry& e : home().menu.entries())
        entries.push_back(e.text);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Clients", L"Timesheet", L"Invoices",
                                                  L"Payments", L"Passwords", L"Receivables"}));
    // "Receivables" comes below the others, which keep their places and sizes: one under the
    // other, all alike.
    platform::updateWindow(home().menu.getHandle());
    const auto& drawn = home().menu.entries();
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].rect.width(), drawn[0].rect.width()) << i;
        EXPECT_EQ(drawn[i].rect.height(), drawn[0].rect.height()) << i;
        EXPECT_EQ(drawn[i].rect.left, drawn[0].rect.left) << i;
        EXPECT_GE(drawn[i].rect.top, drawn[i - 1].rect.bottom) << i;
    }
    std::vector<std::wstring> cards;
    for (const Card& c : home().cards.cards())
        cards.push_back(c.name);
    EXPECT_EQ(cards, entries);

    // The toolbar runs across the top, 45 high; the menu is 300 wide.
    const platform::Rect toolbarRect = platform::getWindowRect(home().toolbar.getHandle());
    const platform::Rect menuRect = platform::getWindowRect(home().menu.getHandle());
    const platform::Rect homeRect = platform::getWindowRect(home().getHandle());
    EXPECT_EQ(toolbarRect.width(), homeRect.width());
    EXPECT_EQ(toolbarRect.height(), 45);
    EXPECT_EQ(menuRect.width(), 300);
}

TEST_F(HomeTest, TheCardAreaStaysEmptyUntilAScreenIsChosen) {
    EXPECT_EQ(home().cards.currentCard(), L"");
    EXPECT_EQ(home().menu.selected(), -1);
    for (const Card& c : home().cards.cards())
        EXPECT_FALSE(showing(*c.component)) << toUtf8(c.name);

    chooseMenuEntry(L"Clients");
    EXPECT_EQ(home().cards.currentCard(), L"Clients");
    EXPECT_TRUE(showing(home().clientsScreen));
    EXPECT_EQ(home().menu.selected(), 0);
    // The screen fills the card area.
    EXPECT_EQ(platform::getWindowRect(home().clientsScreen.getHandle()),
              platform::getWindowRect(home().cards.getHandle()));

    // Choosing the highlighted entry again changes nothing.
    const Hwnd clientsWindow = home().clientsScreen.getHandle();
    chooseMenuEntry(L"Clients");
    EXPECT_TRUE(showing(home().clientsScreen));
    EXPECT_EQ(home().clientsScreen.getHandle(), clientsWindow);

    // The screens still to come show an empty card area.
    chooseMenuEntry(L"Timesheet");
    EXPECT_EQ(home().cards.currentCard(), L"Timesheet");
    EXPECT_FALSE(showing(home().clientsScreen));
    EXPECT_EQ(home().menu.selected(), 1);
    chooseMenuEntry(L"Clients");
    EXPECT_TRUE(showing(home().clientsScreen));
}

TEST_F(HomeTest, PasswordChangeMessagesComeInTheirOrderAndLeaveTheDialogOpen) {
    const RowSet userBefore = rows(L"SELECT password, vaultkey FROM users");
    const std::wstring entry = addVaultEntry(L"Mail", L"mail-pw");
    const std::wstring sealedBefore = vaultPassword(entry);

    struct Case {
        const char* name;
        std::wstring current, fresh, confirm, message;
    };
    const Case cases[] = {
        {"no current password", L"", L"NewSecret2@", L"NewSecret2@",
         L"Please enter your current password"},
        {"wrong current password", L"Secret1?", L"NewSecret2@", L"NewSecret2@",
         L"Incorrect current password"},
        {"wrong current password and a new one too short", L"Secret1?", L"Sh0rt!", L"Sh0rt!",
         L"Incorrect current password"},
        {"no current password and a new one too short", L"", L"Sh0rt!", L"Sh0rt!",
         L"Please enter your current password"},
        {"seven characters, even with a different confirmation", L"Secret1!", L"Short1!", L"other",
         L"New password must be at least 8-characters long, must contain a minimum of 1 "
         L"uppercase character, 1 lowercase character, 1 digit, and 1 special character."},
        {"confirmation differs", L"Secret1!", L"NewSecret2@", L"NewSecret2#",
         L"New and Confirmed Password must match"},
        {"no digit: the first-account wording", L"Secret1!", L"NewSecret!!", L"NewSecret!!",
         L"Password must be at least 8-characters long, must contain a minimum of 1 uppercase "
         L"character, 1 lowercase character, 1 digit, and 1 special character."},
    };
    std::vector<std::wstring> seen;
    bool stillOpen = true;
    driver.queue([&] {
        auto* dialog = findOpenDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->userLine.text(), L"USERNAME: Alice");
        EXPECT_EQ(platform::getWindowText(dialog->getHandle()), L"Change Password");
        for (const Case& c : cases) {
            replaceText(dialog->currentField, c.current);
            replaceText(dialog->newField, c.fresh);
            replaceText(dialog->confirmField, c.confirm);
            hideBalloon();
            driver.click(dialog->okButton.getHandle());
            seen.push_back(balloon());
            stillOpen = stillOpen && platform::isWindow(dialog->getHandle());
            // Beside the main window's corner, clear of the dialog and its buttons.
            EXPECT_TRUE(platform::getWindowRect(messageToolTip().getHandle())
                            .intersect(platform::getWindowRect(dialog->getHandle()))
                            .isEmpty());
        }
        driver.click(dialog->cancelButton.getHandle());
    });
    clickToolbarButton(L"Change Password");
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].message) << cases[i].name;
    EXPECT_TRUE(stillOpen);

    // Cancelled: the stored sign-in, the wrapped key and the vault are as they were.
    EXPECT_EQ(rows(L"SELECT password, vaultkey FROM users"), userBefore);
    EXPECT_EQ(account().passwordHash, userBefore[0][0]);
    EXPECT_EQ(vaultPassword(entry), sealedBefore);
    EXPECT_EQ(openedEntry(entry), L"mail-pw");
}

// A current password that cannot be checked is not called incorrect: the message says why.
TEST_F(HomeTest, ACurrentPasswordThatCannotBeCheckedSaysWhy) {
    const std::wstring verifier = rows(L"SELECT password FROM users")[0][0];
    std::wstring endless = verifier;
    endless.replace(endless.find(L"t=1,"), 4, L"t=100,");
    struct Case {
        const char* name;
        std::function<void()> prepare, undo;
        const wchar_t* says;
    };
    const auto sql = [](const std::wstring& statement) {
        return [statement] {
            std::wstring error;
            EXPECT_TRUE(Database::execute(statement, error)) << toUtf8(error);
        };
    };
    const Case cases[] = {
        {"the file cannot be read", sql(L"ALTER TABLE users RENAME TO gone"),
         sql(L"ALTER TABLE gone RENAME TO users"), L"could not be read (no such table: users)"},
        {"a stored sign-in asking for endless work",
         sql(L"UPDATE users SET password=" + sqlText(endless)),
         sql(L"UPDATE users SET password=" + sqlText(verifier)), L"changed outside Tallyvane"},
        {"no cryptography library", [] { simulateSodiumFailure(true); },
         [] { simulateSodiumFailure(false); }, L"libsodium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxesBefore = driver.messageBoxes().size();
        std::wstring told = L"(not asked)";
        driver.queue([&] {
            auto* dialog = findOpenDialog<ChangePasswordDialog>();
            ASSERT_NE(dialog, nullptr);
            replaceText(dialog->currentField, L"Secret1!");
            replaceText(dialog->newField, L"NewSecret2@");
            replaceText(dialog->confirmField, L"NewSecret2@");
            hideBalloon();
            c.prepare();
            driver.click(dialog->okButton.getHandle());
            c.undo();
            told = balloon();
            driver.click(dialog->cancelButton.getHandle());
        });
        clickToolbarButton(L"Change Password");
        EXPECT_EQ(told, L"") << "a balloon instead of the reason";
        ASSERT_EQ(driver.messageBoxes().size(), boxesBefore + 1);
        const std::wstring& text = driver.messageBoxes().back().request.text;
        EXPECT_NE(text.find(c.says), std::wstring::npos) << toUtf8(text);
        EXPECT_EQ(text.find(L"Incorrect"), std::wstring::npos) << toUtf8(text);
    }
    EXPECT_EQ(rows(L"SELECT password FROM users")[0][0], verifier);
}

// The new verifier and the key's new wrapping are one statement: refused, neither changes.
TEST_F(HomeTest, AFailedStoreOfTheNewPasswordKeepsTheDialogOpenAndChangesNothing) {
    const std::wstring mail = addVaultEntry(L"Mail", L"mail-pw");
    const RowSet userBefore = rows(L"SELECT password, vaultkey FROM users");
    const RowSet vaultBefore = rows(L"SELECT id, password FROM passwords ORDER BY id");
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TRIGGER refuse BEFORE UPDATE ON users "
                                  L"BEGIN SELECT RAISE(ABORT, 'the disk refused'); END",
                                  error));

    const std::size_t boxesBefore = driver.messageBoxes().size();
    bool stillOpen = false;
    std::size_t boxesWhileOpen = 0;
    driver.queue([&] {
        auto* dialog = findOpenDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        replaceText(dialog->currentField, L"Secret1!");
        // Eight characters: the shortest new password the rules let through.
        replaceText(dialog->newField, L"New2!abc");
        replaceText(dialog->confirmField, L"New2!abc");
        hideBalloon();
        driver.click(dialog->okButton.getHandle());
        stillOpen = platform::isWindow(dialog->getHandle()) &&
                    platform::isWindowVisible(dialog->getHandle());
        boxesWhileOpen = driver.messageBoxes().size() - boxesBefore;
        EXPECT_EQ(balloon(), L"");
        EXPECT_EQ(dialog->newField.getText(), L"New2!abc");
        driver.click(dialog->cancelButton.getHandle());
    });
    clickToolbarButton(L"Change Password");

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxesWhileOpen, 1u);
    ASSERT_EQ(driver.messageBoxes().size(), boxesBefore + 1);
    const auto& box = driver.messageBoxes().back().request;
    EXPECT_EQ(box.text, L"the disk refused");
    EXPECT_EQ(box.title, L"");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);

    EXPECT_EQ(rows(L"SELECT password, vaultkey FROM users"), userBefore);
    EXPECT_EQ(account().passwordHash, userBefore[0][0]);
    EXPECT_EQ(rows(L"SELECT id, password FROM passwords ORDER BY id"), vaultBefore);
    EXPECT_EQ(openedEntry(mail), L"mail-pw");
    EXPECT_NE(sqlite3_get_autocommit(Database::nativeHandle()), 0);

    // The old password still opens the account and its vault; the refused one does not.
    clickToolbarButton(L"Logout");
    EXPECT_EQ(signIn(L"Alice", L"New2!abc"), L"Invalid credentials");
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    EXPECT_EQ(openedEntry(mail), L"mail-pw");
}

// The vault key is wrapped anew under the new password; the entries' stored bytes stay exactly
// as they were and open under the new password only.
// A password change brings a new random vault key and seals every entry anew under it, so an old
// copy of the file and the old password open nothing stored after the change.
TEST_F(HomeTest, AChangedPasswordBringsANewVaultKeyThatTheOldPasswordNeverOpens) {
    const std::wstring mail = addVaultEntry(L"Mail", L"mail-pw");
    const std::wstring bank = addVaultEntry(L"Bank", L"b\u00E4nk'pw");
    const RowSet userBefore = rows(L"SELECT password, vaultkey FROM users");
    const RowSet vaultBefore = rows(L"SELECT * FROM passwords ORDER BY id");
    // What an old backup holds: the old wrapped key, which the old password opens.
    SecretBytes oldKey;
    ASSERT_TRUE(unwrapVaultKey(userBefore[0][1], L"Secret1!", oldKey));

    driver.queue([&] {
        auto* dialog = findOpenDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        replaceText(dialog->currentField, L"Secret1!");
        replaceText(dialog->newField, L"Brand New 2");
        replaceText(dialog->confirmField, L"Brand New 2");
        driver.click(dialog->okButton.getHandle());
    });
    clickToolbarButton(L"Change Password");

    const RowSet user = rows(L"SELECT password, vaultkey FROM users");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_NE(user[0][0], userBefore[0][0]);
    EXPECT_NE(user[0][1], userBefore[0][1]);
    EXPECT_EQ(checkSignInVerifier(L"Brand New 2", user[0][0]), VerifierCheck::Match);
    EXPECT_EQ(account().passwordHash, user[0][0]);
    SecretBytes key;
    EXPECT_FALSE(unwrapVaultKey(user[0][1], L"Secret1!", key));
    ASSERT_TRUE(unwrapVaultKey(user[0][1], L"Brand New 2", key));
    EXPECT_NE(std::string(key.data(), key.data() + key.size()),
              std::string(oldKey.data(), oldKey.data() + oldKey.size()));
    EXPECT_EQ(std::string(key.data(), key.data() + key.size()),
              std::string(vaultKey().data(), vaultKey().data() + vaultKey().size()));

    // Every entry sealed anew, its labels untouched; the old key opens none of them, nor an
    // entry added after the change.
    const RowSet vaultAfter = rows(L"SELECT * FROM passwords ORDER BY id");
    ASSERT_EQ(vaultAfter.size(), vaultBefore.size());
    const std::wstring later = addVaultEntry(L"Later", L"later-pw");
    for (const std::wstring& id : {mail, bank, later}) {
        SCOPED_TRACE(toUtf8(id));
        EXPECT_FALSE(openForRow(oldKey, readId(id).value_or(0), vaultPassword(id)));
    }
    for (std::size_t i = 0; i < vaultBefore.size(); ++i) {
        EXPECT_NE(vaultAfter[i], vaultBefore[i]);
        Row withoutPassword = vaultAfter[i], before = vaultBefore[i];
        withoutPassword.pop_back();
        before.pop_back();
        EXPECT_EQ(withoutPassword, before);
    }

    clickToolbarButton(L"Logout");
    EXPECT_FALSE(vaultUnlocked());
    EXPECT_EQ(signIn(L"Alice", L"Secret1!"), L"Invalid credentials");
    EXPECT_FALSE(vaultUnlocked());
    EXPECT_EQ(signIn(L"Alice", L"Brand New 2"), L"");
    EXPECT_EQ(frame->cardPanel.currentCard(), L"Home");
    EXPECT_EQ(openedEntry(mail), L"mail-pw");
    EXPECT_EQ(openedEntry(bank), L"b\u00E4nk'pw");
    EXPECT_EQ(openedEntry(later), L"later-pw");
}

TEST_F(HomeTest, ProfileEditsTheVendorLinesOfTheInvoicePage) {
    driver.queue([&] {
        auto* dialog = findOpenDialog<ContractorProfileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::getWindowText(dialog->getHandle()), L"Vendor Profile");
        replaceText(dialog->vendorNameField, L"Vendor Co");
        replaceText(dialog->contractorNameField, L"Alice Smith");
        replaceText(dialog->address1Field, L"1 High St");
        replaceText(dialog->address2Field, L"Townsville");
        driver.click(dialog->okButton.getHandle());
    });
    clickToolbarButton(L"Profile");
    ContractorProfile stored;
    EXPECT_TRUE(loadContractorProfile(stored));
    EXPECT_EQ(stored,
              (ContractorProfile{L"Vendor Co", L"Alice Smith", L"1 High St", L"Townsville"}));
}

TEST_F(HomeTest, ThePasswordsCardShowsItsEntriesBeforeAndAfterAPasswordChange) {
    chooseMenuEntry(L"Passwords");
    PasswordsComponent& vault = home().passwordsScreen;
    ASSERT_TRUE(showing(vault));
    EXPECT_EQ(platform::getWindowRect(vault.getHandle()),
              platform::getWindowRect(home().cards.getHandle()));

    driver.queue([&] {
        auto* dialog = findOpenDialog<PasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        replaceText(dialog->accountField, L"Mail");
        replaceText(dialog->userField, L"alice");
        replaceText(dialog->passwordField, L"mail-pw");
        replaceText(dialog->confirmField, L"mail-pw");
        driver.click(dialog->okButton.getHandle());
    });
    driver.click(vault.addButton.getHandle());
    ASSERT_EQ(vault.grid.rowCount(), 1);

    // Show Password for the selected entry: the text of the message box, or "" for none.
    auto show = [&] {
        driver.pump();
        const platform::Rect r = vault.grid.rows().at(0).hitRect;
        driver.click(vault.grid.getHandle(), Point{r.left + 20, (r.top + r.bottom) / 2});
        const std::size_t before = driver.messageBoxes().size();
        driver.click(vault.showButton.getHandle());
        return driver.messageBoxes().size() == before ? std::wstring()
                                                      : driver.messageBoxes().back().request.text;
    };
    EXPECT_EQ(show(), L"Password  = mail-pw");

    // The page stays loaded while the sign-in password changes and the entry is re-sealed.
    driver.queue([&] {
        auto* dialog = findOpenDialog<ChangePasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        replaceText(dialog->currentField, L"Secret1!");
        replaceText(dialog->newField, L"Brand New 2");
        replaceText(dialog->confirmField, L"Brand New 2");
        driver.click(dialog->okButton.getHandle());
    });
    clickToolbarButton(L"Change Password");
    ASSERT_EQ(checkSignInVerifier(L"Brand New 2", account().passwordHash), VerifierCheck::Match);
    EXPECT_EQ(show(), L"Password  = mail-pw");

    clickToolbarButton(L"Logout");
    ASSERT_EQ(signIn(L"Alice", L"Brand New 2"), L"");
    EXPECT_TRUE(showing(vault));
    EXPECT_EQ(show(), L"Password  = mail-pw");
}

// Signing out leaves nothing of the vault behind: a copied password leaves the clipboard and the
// key is wiped, so the screen still showing behind the sign-in card opens nothing.
TEST_F(HomeTest, SigningOutTakesACopiedPasswordAndTheKeyAlong) {
    addVaultEntry(L"Mail", L"mail-pw");
    chooseMenuEntry(L"Passwords");
    PasswordsComponent& vault = home().passwordsScreen;
    vault.grid.reload();
    driver.pump();
    const platform::Rect r = vault.grid.rows().at(0).hitRect;
    driver.click(vault.grid.getHandle(), Point{r.left + 20, (r.top + r.bottom) / 2});
    driver.press('C', platform::kModControl);
    ASSERT_EQ(platform::getClipboardText(), L"mail-pw");
    ASSERT_TRUE(vaultUnlocked());

    clickToolbarButton(L"Logout");
    EXPECT_EQ(platform::getClipboardText(), L"");
    EXPECT_FALSE(vaultUnlocked());

    // Text the user copied after the password is theirs: signing out leaves it.
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    driver.click(vault.grid.getHandle(), Point{r.left + 20, (r.top + r.bottom) / 2});
    driver.press('C', platform::kModControl);
    ASSERT_TRUE(platform::setClipboardText(L"the user's own"));
    clickToolbarButton(L"Logout");
    EXPECT_EQ(platform::getClipboardText(), L"the user's own");

    // The Show Password box copies the password alone, as a secret, through its own button;
    // signing out takes that along too.
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    driver.click(vault.grid.getHandle(), Point{r.left + 20, (r.top + r.bottom) / 2});
    driver.backend().setWhileMessageBoxOpen([](const auto& box) {
        EXPECT_EQ(box.request.secret, L"mail-pw");
        EXPECT_EQ(box.request.secretLifetimeMs, PasswordsComponent::clipboardLifetimeMs);
        platform::setClipboardSecret(box.request.secret, box.request.secretLifetimeMs);
    });
    driver.click(vault.showButton.getHandle());
    driver.backend().setWhileMessageBoxOpen(nullptr);
    ASSERT_EQ(platform::getClipboardText(), L"mail-pw");
    clickToolbarButton(L"Logout");
    EXPECT_EQ(platform::getClipboardText(), L"");
}

} // namespace
} // namespace tv::test
