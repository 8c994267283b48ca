// The vault screen through the driver against a real database file: the grid (never a
// password), adding and showing, the dialog's checks, editing and cancelling, entries of an
// another key, altered or moved values, deleting, and a copied password leaving the clipboard
// again.

#include "VaultScreenSupport.h"

#include "platform/Platform.h"
#include "vault/PasswordDialog.h"
#include "vault/PasswordsComponent.h"
#include "vault/VaultSeal.h"

#include <algorithm>

namespace tv::test {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// The values as typed into the dialog; the password is plain, and storeEntry seals it.
struct Entry {
    std::wstring accountname, username, email, password;
};

class PasswordsScreenTest : public VaultScreenTest {
protected:
    // The screen must have the session before it opens; the session is what gives it the vault
    // key.
    PasswordsScreenTest() { screen.session = &*session; }

    void openScreen() { open(screen); }

    // Stores an entry sealed under the signed-in key, as the screen does; answers its id.
    std::wstring storeEntry(const Entry& e) { return storeEntry(e, vaultKey()); }
    // The same under another key.
    std::wstring storeEntry(const Entry& e, const SecretBytes& key) {
        // The row is inserted with an empty password first, because storeSealed needs the new
        // row's id.
        exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES(" +
             sqlText(e.accountname) + L"," + sqlText(e.username) + L"," + sqlText(e.email) +
             L",'')");
        // The id is read right after the insert, before any other statement can change it.
        const std::wstring id = std::to_wstring(Database::lastInsertId());
        storeSealed(id, e.password, key);
        return id;
    }

    // Types the four values and the confirmation into the open dialog and presses OK.
    void typeEntry(PasswordDialog& d, const Entry& e, const std::wstring& confirmation) {
        replaceText(d.accountField, e.accountname);
        replaceText(d.userField, e.username);
        replaceText(d.emailField, e.email);
        replaceText(d.passwordField, e.password);
        // The confirmation is passed separately so the cases can type a mismatch.
        replaceText(d.confirmField, confirmation);
        driver.click(d.okButton.getHandle());
    }
    void addThroughDialog(const Entry& e) {
        // The action is queued before the click because Add opens the dialog modally and returns
        // only once it closes; the action runs while the dialog is open.
        driver.queue([&] {
            PasswordDialog* d = findOpenDialog<PasswordDialog>();
            ASSERT_NE(d, nullptr);
            typeEntry(*d, e, e.password);
        });
        driver.click(screen.addButton.getHandle());
        // The dialog is gone after OK only if the entry was accepted.
        EXPECT_EQ(findOpenDialog<PasswordDialog>(), nullptr);
    }

    // What Show Password tells about a row: the message text, or "" when nothing was shown.
    std::wstring showPassword(std::int64_t row) {
        clickRow(screen.grid, row);
        const std::size_t before = boxes().size();
        driver.click(screen.showButton.getHandle());
        // No new box means Show Password said nothing, for example for an empty entry.
        if (boxes().size() == before)
            return L"";
        const MessageBoxRecord& box = boxes().back();
        EXPECT_EQ(box.request.title, L"");
        // The password, or why it cannot be shown.
        EXPECT_EQ(box.request.icon, box.request.text.starts_with(L"Password  = ")
                                        ? MessageBoxIcon::Information
                                        : MessageBoxIcon::Warning);
        EXPECT_EQ(box.request.buttons, MessageBoxButtons::Ok);
        // The box belongs to the screen's host window.
        EXPECT_EQ(box.owner, platform::surfaceOf(host->getHandle()));
        return box.request.text;
    }

    // The values in display order, which is account-name order.
    std::vector<std::wstring> gridColumn(const std::wstring& column) {
        std::vector<std::wstring> values;
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            values.push_back(screen.grid.getCellByName(r, column));
        return values;
    }
    // The raw stored value, or "" when the row does not exist.
    std::wstring storedOf(const std::wstring& id) {
        const RowSet r = rows(L"SELECT password FROM passwords WHERE id=" + id);
        return r.empty() ? L"" : r[0][0];
    }
    void copyWithCtrlC(std::int64_t row) {
        clickRow(screen.grid, row);
        driver.press('C', platform::kModControl);
    }

    PasswordsComponent screen;
};

TEST_F(PasswordsScreenTest, TheGridListsEntriesByAccountNameAndNeverShowsAPassword) {
    storeEntry({L"Zulu Mail", L"zed", L"z@example.com", L"zz-pw"});
    storeEntry({L"Alpha Bank", L"al", L"a@example.com", L"aa-pw"});
    storeEntry({L"Mid Shop", L"mo", L"", L"mm-pw"});
    openScreen();

    struct Column {
        std::wstring name, caption;
        bool visible;
        int weight;
    };
    // ID and Password are hidden, with weight 0.
    const Column expected[] = {
        {L"accountname", L"Account Name", true, 3}, {L"username", L"User Name", true, 2},
        {L"email", L"Email Address", true, 3},      {L"id", L"ID", false, 0},
        {L"password", L"Password", false, 0},
    };
    ASSERT_EQ(screen.grid.columns().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const GridColumn& c = screen.grid.columns()[i];
        EXPECT_EQ(c.sqlName, expected[i].name);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.visible, expected[i].visible);
        EXPECT_EQ(c.weight, expected[i].weight);
        EXPECT_EQ(c.alignment, Alignment::Left);
    }
    EXPECT_EQ(screen.title.text(), L"Password Entries");
    EXPECT_EQ(screen.addButton.colorStyle(), ButtonStyle::DarkBlue);
    EXPECT_EQ(screen.editButton.colorStyle(), ButtonStyle::Green);
    EXPECT_EQ(screen.deleteButton.colorStyle(), ButtonStyle::Red);
    EXPECT_EQ(screen.showButton.colorStyle(), ButtonStyle::Blue);
    EXPECT_EQ(screen.showButton.text(), L"Show Password");
    // Show Password stands in the last column, apart from the three editing buttons.
    const platform::Rect show = platform::getWindowRect(screen.showButton.getHandle());
    // The Show button is 120 wide and ends at the grid's right edge.
    EXPECT_EQ(show.width(), 120);
    EXPECT_EQ(show.right, platform::getWindowRect(screen.grid.getHandle()).right);

    EXPECT_EQ(gridColumn(L"accountname"),
              (std::vector<std::wstring>{L"Alpha Bank", L"Mid Shop", L"Zulu Mail"}));
    EXPECT_EQ(gridColumn(L"username"), (std::vector<std::wstring>{L"al", L"mo", L"zed"}));
    // Insert order gave Zulu 1, Alpha 2 and Mid 3; sorted by name, that reads 2, 3, 1.
    EXPECT_EQ(gridColumn(L"id"), (std::vector<std::wstring>{L"2", L"3", L"1"}));
    // The hidden column holds the sealed text; no cell holds a plain password.
    EXPECT_EQ(screen.grid.getCellByName(0, L"password"), storedOf(L"2"));
    // Every test password ends in "-pw", so finding that anywhere would mean a plain password
    // reached the grid.
    for (const GridRow& row : screen.grid.rows())
        for (const std::wstring& cell : row.cells)
            EXPECT_EQ(cell.find(L"-pw"), std::wstring::npos) << toUtf8(cell);
}

TEST_F(PasswordsScreenTest, AnAddedEntryShowsTheTypedPasswordAndEqualPasswordsSealApart) {
    openScreen();
    std::wstring title;
    int width = 0, height = 0;
    // The first add is queued by hand so the dialog's title and size can be captured while it is
    // open.
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        title = platform::getWindowText(d->getHandle());
        width = d->width;
        height = d->height;
        typeEntry(*d, {L"Mail", L"me", L"me@example.com", L"Tr0ub4dor&3"}, L"Tr0ub4dor&3");
    });
    driver.click(screen.addButton.getHandle());
    EXPECT_EQ(title, L"Password Information");
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 300);
    // The second entry uses the same password.
    addThroughDialog({L"Bank", L"me too", L"", L"Tr0ub4dor&3"});
    EXPECT_TRUE(boxes().empty());

    const RowSet stored = rows(L"SELECT accountname, username, email, password, id FROM "
                               L"passwords ORDER BY id");
    // Ordered by id, stored[0] is Mail and stored[1] is Bank.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0][0], L"Mail");
    EXPECT_EQ(stored[0][1], L"me");
    EXPECT_EQ(stored[0][2], L"me@example.com");
    EXPECT_EQ(opened(stored[0][4], stored[0][3]), L"Tr0ub4dor&3");
    EXPECT_EQ(opened(stored[1][4], stored[1][3]), L"Tr0ub4dor&3");
    // A fresh nonce each time: nobody can tell from the file that two passwords are equal.
    EXPECT_NE(stored[1][3], stored[0][3]);
    EXPECT_EQ(stored[0][3].find(L"Tr0ub4dor"), std::wstring::npos);

    // Bank sorts first, so row 1 is Mail.
    EXPECT_EQ(gridColumn(L"accountname"), (std::vector<std::wstring>{L"Bank", L"Mail"}));
    EXPECT_EQ(showPassword(1), L"Password  = Tr0ub4dor&3");
    EXPECT_EQ(showPassword(0), L"Password  = Tr0ub4dor&3");
}

TEST_F(PasswordsScreenTest, AnEntryNeedsOnlyAUserNameAndAPassword) {
    openScreen();
    addThroughDialog({L"", L"solo", L"", L"just-this"});
    EXPECT_EQ(rows(L"SELECT accountname, username, email FROM passwords"),
              (RowSet{{L"", L"solo", L""}}));
    EXPECT_EQ(showPassword(0), L"Password  = just-this");
}

TEST_F(PasswordsScreenTest, QuotesAndNonLatinLettersRoundTrip) {
    // Quotes, a SQL fragment and non-Latin letters in every field. Afterwards the table must still
    // hold exactly this one row with these exact values.
    const Entry entry{L"O'Brien's \"Mail\" \u03A9\u03BC\u03AD\u03B3\u03B1 \u6771\u4EAC",
                      L"d'arcy'); DROP TABLE passwords; --", L"\u00E9l\u00E8ve@exemple.fr",
                      L"p\u00E4ss'\u043F\u0430\u0440\u043E\u043B\u044C\"\u5BC6"};
    openScreen();
    addThroughDialog(entry);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rows(L"SELECT accountname, username, email FROM passwords"),
              (RowSet{{entry.accountname, entry.username, entry.email}}));
    EXPECT_EQ(gridColumn(L"accountname"), (std::vector<std::wstring>{entry.accountname}));
    EXPECT_EQ(showPassword(0), L"Password  = " + entry.password);

    // The edit dialog gets the values back exactly.
    std::vector<std::wstring> shown;
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        for (TextField* f : {&d->accountField, &d->userField, &d->emailField})
            shown.push_back(f->getText());
        driver.click(d->cancelButton.getHandle());
    });
    // A double-click opens the edit dialog; the queued action reads the fields and cancels.
    doubleClickRow(screen.grid, 0);
    EXPECT_EQ(shown, (std::vector<std::wstring>{entry.accountname, entry.username, entry.email}));
}

TEST_F(PasswordsScreenTest, TheDialogAsksForAUserNameAndAPasswordAndIgnoresAMismatch) {
    openScreen();
    struct Case {
        const char* name;
        Entry typed;
        std::wstring confirmation;
        bool message; // the warning, else silence
    };
    // Missing a user name or a password gives the warning. A confirmation that differs, even by a
    // trailing blank, gives nothing, and the dialog stays open in every case.
    const Case cases[] = {
        {"no user name", {L"Mail", L"", L"m@x", L"pw"}, L"pw", true},
        {"no password", {L"Mail", L"me", L"m@x", L""}, L"", true},
        {"no password, a confirmation", {L"Mail", L"me", L"m@x", L""}, L"pw", true},
        {"neither", {L"", L"", L"", L""}, L"", true},
        {"confirmation differs", {L"Mail", L"me", L"m@x", L"pw"}, L"pW", false},
        {"confirmation empty", {L"Mail", L"me", L"m@x", L"pw"}, L"", false},
        {"confirmation has a trailing blank", {L"Mail", L"me", L"m@x", L"pw"}, L"pw ", false},
    };
    std::vector<std::size_t> boxCounts;
    std::vector<bool> open;
    // All cases run in one open dialog; boxCounts records the running total of boxes after each
    // attempt.
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        for (const Case& c : cases) {
            typeEntry(*d, c.typed, c.confirmation);
            boxCounts.push_back(boxes().size());
            open.push_back(platform::isWindow(d->getHandle()));
        }
        // Mended, it is accepted.
        typeEntry(*d, {L"Mail", L"me", L"m@x", L"pw"}, L"pw");
    });
    driver.click(screen.addButton.getHandle());

    // The running total rises 1 to 4 over the first four cases, then stays at 4.
    std::size_t expectedBoxes = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].message)
            ++expectedBoxes;
        EXPECT_EQ(boxCounts.at(i), expectedBoxes);
        EXPECT_TRUE(open.at(i));
    }
    ASSERT_EQ(boxes().size(), expectedBoxes);
    for (const MessageBoxRecord& box : boxes()) {
        EXPECT_EQ(box.request.text, L"You must enter at minimum a username and a password");
        EXPECT_EQ(box.request.title, L"");
        EXPECT_EQ(box.request.icon, MessageBoxIcon::Warning);
        EXPECT_NE(box.owner, platform::surfaceOf(host->getHandle())); // the dialog's own box
    }
    // Only the mended entry was stored.
    EXPECT_EQ(rows(L"SELECT accountname, username, email FROM passwords"),
              (RowSet{{L"Mail", L"me", L"m@x"}}));
}

TEST_F(PasswordsScreenTest, EditingReplacesAllFourValuesAndCancelWritesNothing) {
    const std::wstring other = storeEntry({L"Bank", L"bo", L"b@x", L"bank-pw"});
    const std::wstring mail = storeEntry({L"Mail", L"me", L"m@x", L"old-pw"});
    // Every column of both rows, to prove that cancelling writes nothing.
    const RowSet before = rows(L"SELECT * FROM passwords ORDER BY id");
    openScreen();

    // Cancel, Esc and closing write nothing, from Add, a double-click and the Edit button.
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->accountField, L"Never");
        replaceText(d->userField, L"never");
        replaceText(d->passwordField, L"x");
        replaceText(d->confirmField, L"x");
        driver.click(d->cancelButton.getHandle());
    });
    driver.click(screen.addButton.getHandle());
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->userField, L"changed");
        replaceText(d->passwordField, L"x");
        replaceText(d->confirmField, L"x");
        driver.press(platform::VK_ESCAPE);
    });
    // Sorted, the rows are Bank and Mail, so row 1 is Mail; Esc ends this dialog.
    doubleClickRow(screen.grid, 1);
    // Edit acts on the selected row, so row 1 is selected before the Edit click below.
    clickRow(screen.grid, 1);
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->passwordField, L"x");
        replaceText(d->confirmField, L"x");
        driver.closeWindow(d->getHandle());
    });
    driver.click(screen.editButton.getHandle());
    EXPECT_EQ(rows(L"SELECT * FROM passwords ORDER BY id"), before);
    EXPECT_TRUE(boxes().empty());

    // The dialog comes filled but for the two password fields.
    std::vector<std::wstring> shown;
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        for (TextField* f :
             {&d->accountField, &d->userField, &d->emailField, &d->passwordField, &d->confirmField})
            shown.push_back(f->getText());
        typeEntry(*d, {L"Airmail", L"you", L"y@x", L"new-pw"}, L"new-pw");
    });
    doubleClickRow(screen.grid, 1);
    // The stored password is never put back into the dialog; both password fields come empty.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Mail", L"me", L"m@x", L"", L""}));
    EXPECT_EQ(rows(L"SELECT accountname, username, email FROM passwords WHERE id=" + mail),
              (RowSet{{L"Airmail", L"you", L"y@x"}}));
    EXPECT_EQ(opened(mail, storedOf(mail)), L"new-pw");
    // The other entry is untouched.
    EXPECT_EQ(rows(L"SELECT * FROM passwords WHERE id=" + other), (RowSet{before[0]}));
    // Reloaded in account-name order: the edited entry moved to the top.
    EXPECT_EQ(gridColumn(L"accountname"), (std::vector<std::wstring>{L"Airmail", L"Bank"}));
    // Airmail now sorts first, so it is row 0.
    EXPECT_EQ(showPassword(0), L"Password  = new-pw");

    // The Edit button works on the selected row.
    clickRow(screen.grid, 1);
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->accountField.getText(), L"Bank");
        typeEntry(*d, {L"Bank", L"bo", L"b@x", L"bank-pw-2"}, L"bank-pw-2");
    });
    driver.click(screen.editButton.getHandle());
    // Bank is row 1, below Airmail.
    EXPECT_EQ(showPassword(1), L"Password  = bank-pw-2");
}

TEST_F(PasswordsScreenTest, EditOrDeleteWithoutASelectedRowWarnsAndShowDoesNothing) {
    storeEntry({L"Mail", L"me", L"", L"pw"});
    openScreen();
    // Edit and Delete both warn the same way when no row is selected.
    for (Button* button : {&screen.editButton, &screen.deleteButton}) {
        driver.click(button->getHandle());
        ASSERT_FALSE(boxes().empty());
        const MessageBoxRecord& box = boxes().back();
        EXPECT_EQ(box.request.text, L"No record is currently selected");
        EXPECT_EQ(box.request.title, L"");
        EXPECT_EQ(box.request.icon, MessageBoxIcon::Warning);
        EXPECT_EQ(box.request.buttons, MessageBoxButtons::Ok);
    }
    driver.click(screen.showButton.getHandle());
    // Show adds no box, so the count stays at 2.
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM passwords"), (RowSet{{L"1"}}));
}

TEST_F(PasswordsScreenTest, ShowPasswordOpensOnlyIntactEntriesOfTheVaultKey) {
    const std::wstring cannotOpen =
        L"This password entry cannot be opened: it was changed outside Tallyvane, moved from "
        L"another entry or given another entry's names, or is damaged. Enter its password again "
        L"with Edit.";
    const std::wstring a = storeEntry({L"A current", L"me", L"", L"current-pw"});
    // An entry sealed under another key must not open.
    storeEntry({L"B another key", L"me", L"", L"foreign-pw"}, anotherVaultKey());
    // A value in an earlier build's form that nothing converted.
    exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES("
         L"'C earlier form','me',''," +
         sqlText(sealVaultPassword(L"old-pw", deriveVaultKeyText(L"alice", L"h"))) +
         L"),('D not sealed','me','','plain text'),('E empty','me','','')");
    const std::wstring f = storeEntry({L"F current too", L"me", L"", L"second-pw"});
    const std::wstring g = storeEntry({L"G moved here", L"me", L"", L"g-pw"});
    const std::wstring h = storeEntry({L"H one bit off", L"me", L"", L"h-pw"});
    // A's value copied into G's row; one bit of H's flipped.
    exec(L"UPDATE passwords SET password=(SELECT password FROM passwords WHERE id=" + a +
         L") WHERE id=" + g);
    std::wstring flipped = storedOf(h);
    // The character at index 10 becomes 'A' or 'B', whichever it was not, so the value always
    // differs at that one position.
    flipped[10] = flipped[10] == L'A' ? L'B' : L'A';
    exec(L"UPDATE passwords SET password=" + sqlText(flipped) + L" WHERE id=" + h);
    // The form bound to the row alone, which a file of the format before holds.
    const std::wstring i = storeEntry({L"I row-bound", L"me", L"", L"i-pw"});
    // I's value is replaced by the row-bound form sealed under the same key.
    exec(L"UPDATE passwords SET password=" +
         sqlText(sealRowBoundVaultEntry(vaultKey(), readId(i).value_or(0), L"password", L"i-pw")) +
         L" WHERE id=" + i);
    // Someone who can write the file swaps the names of two entries (the bank's password would
    // show under the forum's name), or changes one user name.
    const std::wstring j = storeEntry({L"J bank.example", L"jo", L"", L"bank-pw"});
    const std::wstring k = storeEntry({L"K forum.example", L"jo", L"", L"forum-pw"});
    // The CASE swaps the account names of J and K in one statement.
    exec(L"UPDATE passwords SET accountname=CASE id WHEN " + j +
         L" THEN 'K forum.example' ELSE "
         L"'J bank.example' END WHERE id IN (" +
         j + L"," + k + L")");
    storeEntry({L"L user renamed", L"lu", L"", L"l-pw"});
    // Only the user name changes; the sealed value stays as it was.
    exec(L"UPDATE passwords SET username='lu2' WHERE accountname='L user renamed'");
    openScreen();

    struct Case {
        std::int64_t row;
        std::wstring shown;
    };
    // The account names sort A to L, so each row index follows its letter. E (row 4) is empty and
    // shows nothing; only A and F open. Rows 9 and 10 hold the swapped names, and row 11 the
    // renamed user.
    const Case cases[] = {{0, L"Password  = current-pw"},
                          {1, cannotOpen},
                          {2, cannotOpen},
                          {3, cannotOpen},
                          {4, L""},
                          {5, L"Password  = second-pw"},
                          {6, cannotOpen},
                          {7, cannotOpen},
                          {8, cannotOpen},
                          {9, cannotOpen},
                          {10, cannotOpen},
                          {11, cannotOpen}};
    for (const Case& c : cases)
        EXPECT_EQ(showPassword(c.row), c.shown) << c.row;
    // Row 10 shows the forum's name over the bank's password, which stays shut.
    EXPECT_EQ(gridColumn(L"accountname")[10], L"K forum.example");
    EXPECT_EQ(gridColumn(L"id")[10], j);

    // Signed out: the session and its key are gone, and the screen says why nothing opens.
    screen.session = nullptr;
    session.reset();
    EXPECT_NE(showPassword(0).find(L"The password vault is shut"), std::wstring::npos);
}

TEST_F(PasswordsScreenTest, DeleteAsksFirstAndRemovesExactlyTheSelectedRow) {
    storeEntry({L"Alpha", L"a", L"", L"a-pw"});
    const std::wstring beta = storeEntry({L"Beta", L"b", L"", L"b-pw"});
    storeEntry({L"Gamma", L"c", L"", L"c-pw"});
    const RowSet before = rows(L"SELECT * FROM passwords ORDER BY id");
    openScreen();
    // Row 1 is Beta.
    clickRow(screen.grid, 1);

    // The queued answer is given to the next box, the delete confirmation.
    driver.answerMessageBox(platform::IDNO);
    driver.click(screen.deleteButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              L"Are you sure you want to delete the selected password entry?");
    EXPECT_EQ(boxes()[0].request.title, L"Confirm Deletion");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
    // No leaves every row as it was.
    EXPECT_EQ(rows(L"SELECT * FROM passwords ORDER BY id"), before);

    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(boxes().size(), 2u);
    // Only Beta's row is gone; Alpha and Gamma are byte for byte as before.
    EXPECT_EQ(rows(L"SELECT * FROM passwords ORDER BY id"), (RowSet{before[0], before[2]}));
    EXPECT_TRUE(rows(L"SELECT id FROM passwords WHERE id=" + beta).empty());
    EXPECT_EQ(gridColumn(L"accountname"), (std::vector<std::wstring>{L"Alpha", L"Gamma"}));
    // The delete also clears the selection.
    EXPECT_EQ(screen.grid.selectedRow(), -1);

    // Nothing is selected now: a second press deletes nothing.
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(boxes().back().request.text, L"No record is currently selected");
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM passwords"), (RowSet{{L"2"}}));
}

TEST_F(PasswordsScreenTest, ASelectedRowScrolledOutOfViewIsStillTheOneActedOn) {
    for (int i = 0; i < 80; ++i) {
        // The zero padding makes name order match number order: i = 2 gives "Account 02". The 80
        // rows are enough for the grid to scroll.
        const std::wstring n = (i < 10 ? L"0" : L"") + std::to_wstring(i);
        storeEntry({L"Account " + n, L"user" + n, L"", L"pw-" + n});
    }
    openScreen();
    clickRow(screen.grid, 2);
    screen.grid.onScroll(60);
    driver.pump();
    // The assert proves the scroll took row 2 out of what storedIndex finds, so the Show below
    // cannot rely on the row being in view.
    ASSERT_LT(screen.grid.storedIndex(2), 0);
    driver.click(screen.showButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"Password  = pw-02");

    // A second scroll before deleting; the selection must still be row 2, so Account 02 goes and
    // 79 rows remain.
    screen.grid.onScroll(60);
    driver.pump();
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.deleteButton.getHandle());
    EXPECT_TRUE(rows(L"SELECT id FROM passwords WHERE accountname='Account 02'").empty());
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM passwords"), (RowSet{{L"79"}}));
}

TEST_F(PasswordsScreenTest, FailedStatementsShowSqlitesMessage) {
    const std::wstring id = storeEntry({L"Mail", L"me", L"", L"pw"});
    openScreen();
    // The triggers make every insert, update and delete fail with SQLite's RAISE message.
    exec(L"CREATE TRIGGER refuse_insert BEFORE INSERT ON passwords BEGIN "
         L"SELECT RAISE(ABORT, 'vault is read-only'); END");
    exec(L"CREATE TRIGGER refuse_update BEFORE UPDATE ON passwords BEGIN "
         L"SELECT RAISE(ABORT, 'vault is read-only'); END");
    exec(L"CREATE TRIGGER refuse_delete BEFORE DELETE ON passwords BEGIN "
         L"SELECT RAISE(ABORT, 'vault is read-only'); END");
    const RowSet before = rows(L"SELECT * FROM passwords");

    addThroughDialog({L"New", L"n", L"", L"n-pw"});
    driver.queue([&] {
        PasswordDialog* d = findOpenDialog<PasswordDialog>();
        ASSERT_NE(d, nullptr);
        typeEntry(*d, {L"Mail", L"me", L"", L"pw2"}, L"pw2");
    });
    // Row 0 is Mail, edited here.
    doubleClickRow(screen.grid, 0);
    // Yes confirms the delete, which the trigger then refuses.
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.deleteButton.getHandle());

    std::vector<std::wstring> errors;
    for (const MessageBoxRecord& box : boxes()) {
        if (box.request.icon != MessageBoxIcon::Error)
            continue;
        errors.push_back(box.request.text);
        EXPECT_EQ(box.request.title, L"");
    }
    // Add, edit and delete each give one Error box with SQLite's text, and no row changes.
    EXPECT_EQ(errors, std::vector<std::wstring>(3, L"vault is read-only"));
    EXPECT_EQ(rows(L"SELECT * FROM passwords"), before);
}

TEST_F(PasswordsScreenTest, CtrlCCopiesThePasswordForThirtySeconds) {
    storeEntry({L"Mail", L"me", L"m@x", L"mail-pw"});
    // Other sorts after Mail, so it is row 1 and does not open.
    storeEntry({L"Other", L"me", L"o@x", L"other-pw"}, anotherVaultKey());
    openScreen();

    // Nothing selected, or an entry that does not open: the clipboard is left as it was.
    ASSERT_TRUE(platform::setClipboardText(L"before"));
    // A click at 5,5 in the grid leaves no row selected, as the check below requires.
    driver.click(screen.grid.getHandle(), Point{5, 5});
    driver.press('C', platform::kModControl);
    EXPECT_EQ(platform::getClipboardText(), L"before");
    copyWithCtrlC(1);
    EXPECT_EQ(platform::getClipboardText(), L"before");
    ASSERT_EQ(boxes().size(), 1u); // why that entry gave nothing
    EXPECT_NE(boxes()[0].request.text.find(L"cannot be opened"), std::wstring::npos);

    // The password alone, marked as a secret, until 30 seconds have passed.
    copyWithCtrlC(0);
    EXPECT_EQ(platform::getClipboardText(), L"mail-pw");
    EXPECT_TRUE(driver.backend().clipboardIsSecret());
    // At 100 ms before the lifetime the password is still there; 100 ms later it is gone.
    driver.advanceClock(PasswordsComponent::clipboardLifetimeMs - 100);
    EXPECT_EQ(platform::getClipboardText(), L"mail-pw");
    driver.advanceClock(100);
    EXPECT_EQ(platform::getClipboardText(), L"");

    // Copying again starts the wait again.
    copyWithCtrlC(0);
    // Each copy restarts the wait. The password is still there 40 s after the first copy (20 s
    // after the second) and is gone 10 s later, 30 s after the second copy.
    driver.advanceClock(20000);
    copyWithCtrlC(0);
    driver.advanceClock(20000);
    EXPECT_EQ(platform::getClipboardText(), L"mail-pw");
    driver.advanceClock(10000);
    EXPECT_EQ(platform::getClipboardText(), L"");
    // Successful copies add no box.
    EXPECT_EQ(boxes().size(), 1u);
}

// A message box runs a loop of its own (the desktop's) while the program's stands still: the
// copied password still leaves the clipboard on time, and the password shown in a box can be
// copied out of it only as a secret that clears itself.
TEST_F(PasswordsScreenTest, ACopiedPasswordLeavesOnTimeWhileAMessageBoxIsOpen) {
    storeEntry({L"Mail", L"me", L"m@x", L"mail-pw"});
    openScreen();
    copyWithCtrlC(0);
    ASSERT_EQ(platform::getClipboardText(), L"mail-pw");

    std::vector<std::wstring> seenWhileOpen;
    // The hook runs while the delete question is open and moves the test clock past the lifetime.
    // The clipboard must already be empty inside the hook, with the program's own loop standing
    // still.
    driver.backend().setWhileMessageBoxOpen([&](const MessageBoxRecord&) {
        platform::advanceTestClock(PasswordsComponent::clipboardLifetimeMs + 1000);
        seenWhileOpen.push_back(platform::getClipboardText());
    });
    driver.click(screen.deleteButton.getHandle()); // "Are you sure...?", answered No
    driver.backend().setWhileMessageBoxOpen(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    // One box, seen once, with the clipboard already empty.
    EXPECT_EQ(seenWhileOpen, (std::vector<std::wstring>{L""}));
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM passwords"), (RowSet{{L"1"}}));

    EXPECT_EQ(showPassword(0), L"Password  = mail-pw");
    // A box showing the password carries the same lifetime for its secret as a Ctrl+C copy.
    EXPECT_EQ(boxes().back().request.secretLifetimeMs, PasswordsComponent::clipboardLifetimeMs);
    // What the box's Copy button copies: the password alone.
    EXPECT_EQ(boxes().back().request.secret, L"mail-pw");
    // The first box, the delete question, carries no secret lifetime.
    EXPECT_EQ(boxes().front().request.secretLifetimeMs, 0u); // an ordinary question
}

TEST_F(PasswordsScreenTest, TextCopiedMeanwhileStaysOnTheClipboard) {
    storeEntry({L"Mail", L"me", L"m@x", L"mail-pw"});
    openScreen();
    copyWithCtrlC(0);
    ASSERT_EQ(platform::getClipboardText(), L"mail-pw");
    ASSERT_TRUE(platform::setClipboardText(L"the user's own text"));
    // Text the user copied over the password is left alone when the wait runs out.
    driver.advanceClock(PasswordsComponent::clipboardLifetimeMs + 1000);
    EXPECT_EQ(platform::getClipboardText(), L"the user's own text");
}

TEST_F(PasswordsScreenTest, ClosingTheScreenTakesACopiedPasswordWithIt) {
    storeEntry({L"Mail", L"me", L"m@x", L"mail-pw"});
    {
        PasswordsComponent transient;
        transient.session = &*session;
        open(transient);
        clickRow(transient.grid, 0);
        driver.press('C', platform::kModControl);
        ASSERT_EQ(platform::getClipboardText(), L"mail-pw");
        // Destroying the host closes the screen; the screen itself goes out of scope at the
        // closing brace.
        host.reset();
    }
    // The password is gone at once, without waiting for the lifetime.
    EXPECT_EQ(platform::getClipboardText(), L"");
}

} // namespace
} // namespace tv::test
