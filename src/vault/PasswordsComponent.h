#pragma once
// PasswordsComponent: the vault screen. A paged grid of the entries in account-name order showing
// account name, user name and e-mail address (the sealed password is fetched with the page but
// never shown), with Add, Edit, Delete and Show Password. Entries are sealed under the signed-in
// user's vault key, which the screen finds in the session it is handed (vault/Session.h); an
// entry that does not open under it is said to be so. Without a session the vault is shut.
//
// Ctrl+C on the grid copies the selected entry's plain password, and only that, to the
// clipboard; 30 seconds later the clipboard is emptied if it still holds that password, so it
// does not linger there, even while a message box is open. Signing out and the program's end
// empty it at once. Show Password's box lets its text be copied only in the same way.

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"
#include "vault/Session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class PasswordsComponent;

// The vault's grid: a Grid that hands Ctrl+C to its screen.
class PasswordGrid : public Grid {
public:
    PasswordsComponent* screen = nullptr;
    bool onKey(const KeyEvent& event) override;
};

class PasswordsComponent : public GridPanel,
                           public ActionListener,
                           public Pager,
                           public RowDoubleClickListener {
public:
    // How long a copied password may stay on the clipboard.
    static constexpr unsigned clipboardLifetimeMs = 30000;

    PasswordsComponent();
    // Empties the clipboard when it still holds a password copied here.
    ~PasswordsComponent() override;

    Label title{L"Password Entries"};
    PasswordGrid grid;
    Button addButton{L"Add"};
    Button editButton{L"Edit"};
    Button deleteButton{L"Delete"};
    Button showButton{L"Show Password"};
    // The signed-in user's session; null while nobody is signed in.
    Session* session = nullptr;

    void buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onRowDoubleClick(RowEvent& event) override;
    void onAction(ActionEvent& event) override;

    // Puts the selected entry's plain password on the clipboard and arms its clearing. False,
    // leaving the clipboard as it was, without a selected entry or when the entry does not open
    // under the vault key (the screen then says so).
    bool copySelectedPassword();
    // Empties the clipboard if it still holds the password copied here, and forgets it. Signing
    // out and the program's end call it too.
    void clearCopiedPassword();

private:
    // After an entry was written (or not): the list shows the outcome, or `error` is shown.
    void showStored(bool stored, const std::wstring& error);
    void addEntry();
    void editEntry(std::int64_t row);
    void deleteSelectedEntry();
    void showSelectedPassword();
    // The plain password of a list row when it opens under the vault key; empty otherwise, after
    // saying why when the entry holds a password that does not open.
    std::wstring plainPasswordOf(std::int64_t row);
    // The row's id after making sure the row is among the fetched ones; empty when its id cell
    // holds no record id (not a number, or not positive).
    std::optional<std::int64_t> idOf(std::int64_t row);
    // The session's vault key; empty without a session or while the vault is shut.
    const SecretBytes& vaultKey() const;

    std::wstring copiedPassword_; // on the clipboard since the last copy; empty when cleared
};

} // namespace tv
