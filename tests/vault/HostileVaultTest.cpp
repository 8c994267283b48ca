// Hostile text in every field of a vault entry, typed or pasted through the driver: the account
// name, user name and e-mail are stored exactly (read back with the sqlite3 program) and shown in
// the grid, the password is stored only sealed and Show Password gives it back unchanged, and no
// other row changes.

#include "HostileValues.h"
#include "VaultScreenSupport.h"

#include "vault/PasswordDialog.h"
#include "vault/PasswordsComponent.h"

namespace tv::test {
namespace {

class HostileVaultTest : public VaultScreenTest {
protected:
    HostileVaultTest() { screen.session = &*session; }

    std::string dbPath() const { return dir.file("Tallyvane.db"); }

    void enter(TextField& f, const std::wstring& text) {
        driver.click(f.getHandle());
        driver.press('A', platform::kModControl);
        if (needsPasting(text)) {
            platform::setClipboardText(text);
            driver.press('V', platform::kModControl);
        } else {
            driver.type(text);
        }
    }

    PasswordsComponent screen;
};

TEST_F(HostileVaultTest, EveryFieldOfAnEntryKeepsHostileTextExactly) {
    exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES ('Bank', "
         L"'me', '', '')");
    storeSealed(std::to_wstring(Database::lastInsertId()), L"bank-pw", vaultKey());
    open(screen);
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        // Each field's copy is marked, so values that swapped fields would show.
        const std::wstring account = L"0 " + value.text.substr(0, 9998);
        const std::wstring user = L"u " + value.text.substr(0, 9998);
        const std::wstring email = L"e " + value.text.substr(0, 9998);
        const std::wstring password = L"p " + value.text.substr(0, 9998);
        const auto before = cliSnapshot(dbPath());
        const size_t boxesBefore = boxes().size();
        driver.queue([&] {
            auto* d = findOpenDialog<PasswordDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->accountField, account);
            enter(d->userField, user);
            enter(d->emailField, email);
            enter(d->passwordField, password);
            enter(d->confirmField, password);
            driver.click(d->okButton.getHandle());
        });
        driver.click(screen.addButton.getHandle());
        ASSERT_EQ(boxes().size(), boxesBefore) << toUtf8(boxes().back().request.text);

        const std::wstring id = rows(L"SELECT MAX(id) FROM passwords").at(0).at(0);
        const std::vector<std::wstring> stored =
            cliRow(dbPath(), "passwords", {"accountname", "username", "email", "password"}, id);
        ASSERT_EQ(stored.size(), 4u);
        EXPECT_EQ(stored[0], asAFieldHoldsIt(account));
        EXPECT_EQ(stored[1], asAFieldHoldsIt(user));
        EXPECT_EQ(stored[2], asAFieldHoldsIt(email));
        EXPECT_EQ(stored[3].find(asAFieldHoldsIt(password)), std::wstring::npos)
            << "the password is stored in the clear";
        EXPECT_EQ(opened(id, stored[3]), asAFieldHoldsIt(password));
        EXPECT_TRUE(
            changedRows(before, cliSnapshot(dbPath()), {"passwords:" + toUtf8(id)}).empty());

        // Listed first (its account name sorts first) with its values, and Show Password gives
        // the password back as typed.
        driver.pump();
        std::int64_t row = -1;
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            if (screen.grid.getCellByName(r, L"id") == id)
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(screen.grid.getCellByName(row, L"accountname"), asAFieldHoldsIt(account));
        EXPECT_EQ(screen.grid.getCellByName(row, L"username"), asAFieldHoldsIt(user));
        EXPECT_EQ(screen.grid.getCellByName(row, L"email"), asAFieldHoldsIt(email));
        clickRow(screen.grid, row);
        const size_t shownBefore = boxes().size();
        driver.click(screen.showButton.getHandle());
        ASSERT_EQ(boxes().size(), shownBefore + 1);
        EXPECT_EQ(boxes().back().request.text, L"Password  = " + asAFieldHoldsIt(password));

        exec(L"DELETE FROM passwords WHERE id=" + id);
        screen.grid.reload();
    }
}

} // namespace
} // namespace tv::test
