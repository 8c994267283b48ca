/*
 * Shows the vault entries of the passwords table in a paged grid, and adds, edits, deletes, shows
 * and copies them. The grid asks fetchPage for its rows and reports double clicks and Ctrl+C back
 * to this screen; the buttons arrive through onAction. Each stored password is sealed with the
 * session's vault key and the entry's labels. It is opened only on demand by plainPasswordOf,
 * which rereads the row from the database. The last copied password is kept in copiedPassword_, so
 * that clearCopiedPassword (also run by the destructor) can remove it from the clipboard while it
 * is still there.
 */
#include "vault/PasswordsComponent.h"

#include "data/Database.h"
#include "platform/System.h"
#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/ListScreen.h"
#include "vault/PasswordDialog.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultEntry.h"

#include <algorithm>

namespace tv {

namespace {

constexpr const wchar_t* cannotOpenMessage =
    L"This password entry cannot be opened: it was changed outside Tallyvane, moved from another "
    L"entry or given another entry's names, or is damaged. Enter its password again with Edit.";
constexpr const wchar_t* changedSinceShownMessage =
    L"This password entry was changed since the list showed it. The list now shows it as it is "
    L"stored: check it and choose it again.";
constexpr const wchar_t* vaultShutMessage =
    L"The password vault is shut: Tallyvane.db could not be converted to the current form when "
    L"you signed in (it is read-only). Make it writable and sign in again.";
constexpr wchar_t ctrlC = 3; // the character Ctrl+C types

// The entry's own column names are the only ones that may stand in the statement.
bool isVaultColumn(const std::wstring& name) {
    const auto& fields = vaultEntryFields().fields;
    return std::any_of(fields.begin(), fields.end(),
                       [&](const RecordField<VaultEntry>& field) { return name == field.column; });
}

} // namespace

bool PasswordGrid::onKey(const KeyEvent& event) {
    // Without a screen, Ctrl+C falls through to the grid's own handling.
    if (event.isCharacter(ctrlC) && screen) {
        screen->copySelectedPassword();
        return true;
    }
    return Grid::onKey(event);
}

PasswordsComponent::PasswordsComponent() {
    typeName = L"PasswordsComponent";
    title.setFont(18, L"Arial");
    addButton.setColorStyle(ButtonStyle::DarkBlue);
    editButton.setColorStyle(ButtonStyle::Green);
    deleteButton.setColorStyle(ButtonStyle::Red);
    showButton.setColorStyle(ButtonStyle::Blue);
    for (Button* button : {&addButton, &editButton, &deleteButton, &showButton})
        button->setActionListener(this);
    grid.setPager(this);
    grid.setRowDoubleClickListener(this);
    // Lets PasswordGrid send Ctrl+C to copySelectedPassword.
    grid.screen = this;
}

PasswordsComponent::~PasswordsComponent() {
    clearCopiedPassword();
}

void PasswordsComponent::buildContent() {
    layOutListScreen(*this, title, grid,
                     {{&addButton, 0}, {&editButton, 1}, {&deleteButton, 2}, {&showButton, 4}},
                     {100, 100, 100, -1, 120});

    // Columns are added on the first build only, so a rebuilt screen keeps a single set. The id
    // column is fetched because idOf reads each row's id from it.
    if (grid.columns().empty()) {
        grid.addColumn(L"accountname", L"Account Name", true, 3, Alignment::Left);
        grid.addColumn(L"username", L"User Name", true, 2, Alignment::Left);
        grid.addColumn(L"email", L"Email Address", true, 3, Alignment::Left);
        grid.addColumn(L"id", L"ID", false, 0, Alignment::Left);
        grid.addColumn(L"password", L"Password", false, 0, Alignment::Left);
    }
    onSize();
    grid.refresh();
}

bool PasswordsComponent::fetchPage(const PageRequest& request,
                                   const std::vector<std::wstring>& columnNames,
                                   std::vector<std::vector<std::wstring>>& rowsOut,
                                   std::int64_t& totalOut) {
    // Refuses a negative start, and any column list that is empty or names something outside the
    // entry, so only the entry's own column names reach the statement.
    if (request.pageStart < 0 || columnNames.empty() ||
        !std::all_of(columnNames.begin(), columnNames.end(), isVaultColumn))
        return false;
    std::wstring error;
    Database::queryPage({L"passwords", columnNames, L"", {}, L"accountname", false},
                        request.pageSize, request.pageStart, error, rowsOut, totalOut);
    return true;
}

void PasswordsComponent::onAction(ActionEvent& event) {
    if (event.sourceId == addButton.id) {
        addEntry();
    } else if (event.sourceId == editButton.id) {
        // Editing needs a selected row; selectedRowOrWarn answers a negative row when there is
        // none.
        if (const std::int64_t row = selectedRowOrWarn(*this, grid); row >= 0)
            editEntry(row);
    } else if (event.sourceId == deleteButton.id) {
        deleteSelectedEntry();
    } else if (event.sourceId == showButton.id) {
        showSelectedPassword();
    }
}

void PasswordsComponent::onRowDoubleClick(RowEvent& event) {
    if (event.sourceId != grid.id || event.row < 0)
        return;
    editEntry(event.row);
}

std::optional<std::int64_t> PasswordsComponent::idOf(std::int64_t row) {
    // Brings the row into view before reading its id cell. An id that is missing, unreadable or
    // not positive gives nothing, and every caller then stops.
    grid.bringRowIntoView(row);
    const std::optional<std::int64_t> id = readId(grid.getCellByName(row, L"id"));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

void PasswordsComponent::showStored(bool stored, const std::wstring& error) {
    // On success the grid reloads so the list shows the stored row; on failure the database's
    // error is shown.
    if (stored)
        grid.reload();
    else
        showMessageBox(*this, error, MessageKind::Error);
}

void PasswordsComponent::addEntry() {
    PasswordDialog dialog;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;
    // The sealed password is bound to its row id, which the insert makes: both in one go.
    const RecordTable<VaultEntry>& fields = vaultEntryFields();
    VaultEntry entry{.accountname = dialog.accountname,
                     .username = dialog.username,
                     .email = dialog.email,
                     .password = L""};
    std::wstring error;
    Transaction transaction;
    const SqlStatement insert = fields.insert(entry);
    // The insert runs only once the transaction has begun.
    bool stored = transaction.begin(error) && Database::execute(insert.sql, insert.values, error);
    if (stored) {
        const std::int64_t id = Database::lastInsertId();
        entry.id = std::to_wstring(id);
        // entry.id is set first because the labels used by the seal are taken from the entry.
        entry.password = sealVaultEntry(vaultKey(), *labelsOf(entry), dialog.password);
        // An empty seal means no vault key is open; the commit is then never reached.
        if (entry.password.empty()) {
            error = vaultShutMessage;
            stored = false;
        } else {
            const SqlStatement seal = fields.update(entry, {&VaultEntry::password});
            // The commit is reached only when the password update succeeds.
            stored = Database::execute(seal.sql, seal.values, error) && transaction.commit(error);
        }
    }
    showStored(stored, error);
}

void PasswordsComponent::editEntry(std::int64_t row) {
    const std::optional<std::int64_t> id = idOf(row);
    if (!id)
        return;

    const RecordTable<VaultEntry>& fields = vaultEntryFields();
    VaultEntry entry;
    // Starts from the row as the grid shows it. The dialog presets only the three names, so the
    // password is always typed again.
    fields.readByName([&](const wchar_t* column) { return grid.getCellByName(row, column); },
                      entry);
    PasswordDialog dialog;
    dialog.accountname = entry.accountname;
    dialog.username = entry.username;
    dialog.email = entry.email;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    // The id comes from idOf, not from the cell read above.
    entry.id = std::to_wstring(*id);
    entry.accountname = dialog.accountname;
    entry.username = dialog.username;
    entry.email = dialog.email;
    // Sealed with the labels it is stored under, so the password opens only beside them.
    entry.password = sealVaultEntry(vaultKey(), *labelsOf(entry), dialog.password);
    if (entry.password.empty()) {
        showMessageBox(*this, vaultShutMessage, MessageKind::Error);
        return;
    }
    const SqlStatement update = fields.update(entry);
    std::wstring error;
    showStored(Database::execute(update.sql, update.values, error), error);
}

void PasswordsComponent::deleteSelectedEntry() {
    // Deleting needs a selection, a valid id and the user's yes, in that order.
    const std::int64_t row = selectedRowOrWarn(*this, grid);
    if (row < 0)
        return;
    const std::optional<std::int64_t> id = idOf(row);
    if (!id)
        return;
    if (!askYesNo(*this, L"Are you sure you want to delete the selected password entry?",
                  L"Confirm Deletion"))
        return;
    std::wstring error;
    if (Database::execute(L"DELETE FROM passwords WHERE id=?", {*id}, error)) {
        // The row number now belongs to the next entry; nothing is selected until the user
        // picks again.
        grid.setSelectedRow(-1);
        grid.reload();
    } else {
        showMessageBox(*this, error, MessageKind::Error);
    }
}

// Answers the opened password, or the empty text on any failure, which callers take as nothing to
// show. The row is reread by id, the labels on screen must match the stored ones, and only then is
// the seal opened. A failed query or an empty stored password ends silently; the other failures
// explain themselves in a message box.
std::wstring PasswordsComponent::plainPasswordOf(std::int64_t row) {
    const std::optional<std::int64_t> id = idOf(row);
    if (!id)
        return {};
    // The stored text as it is now, not as the page was fetched.
    const RecordTable<VaultEntry>& fields = vaultEntryFields();
    RowSet stored;
    VaultEntry entry;
    std::wstring error;
    if (!Database::query(fields.select() + L" WHERE id=?", {*id}, error, stored) ||
        stored.empty() || !fields.read(stored.front(), entry) || entry.password.empty())
        return {};
    // An empty key is the shut vault described by vaultShutMessage.
    if (vaultKey().empty()) {
        showMessageBox(*this, vaultShutMessage, MessageKind::Warning);
        return {};
    }
    // It opens only with the labels it was sealed with, which must also be the ones the list
    // shows: a password never appears beside names it was not stored under.
    const std::optional<VaultEntryLabels> labels = labelsOf(entry);
    // If the stored account name changed after the page was fetched, its cell no longer equals the
    // stored value. The grid then reloads and nothing is shown.
    const bool shownAsStored = grid.getCellByName(row, L"accountname") == entry.accountname &&
                               grid.getCellByName(row, L"username") == entry.username &&
                               grid.getCellByName(row, L"email") == entry.email;
    if (!shownAsStored) {
        grid.reload();
        showMessageBox(*this, changedSinceShownMessage, MessageKind::Information);
        return {};
    }
    std::optional<std::wstring> plain;
    if (labels)
        plain = openVaultEntry(vaultKey(), *labels, entry.password);
    // A password that opens but is empty counts as one that cannot be opened.
    if (!plain || plain->empty()) {
        showMessageBox(*this, cannotOpenMessage, MessageKind::Warning);
        return {};
    }
    return *plain;
}

void PasswordsComponent::showSelectedPassword() {
    const std::int64_t row = grid.selectedListRow();
    // Unlike Edit, no selection returns quietly.
    if (row < 0)
        return;
    const std::wstring plain = plainPasswordOf(row);
    if (plain.empty())
        return;
    showSecretMessage(*this, L"Password  = " + plain, plain, MessageKind::Information,
                      clipboardLifetimeMs);
}

bool PasswordsComponent::copySelectedPassword() {
    const std::int64_t row = grid.selectedListRow();
    // False when nothing is selected, the entry does not open, or the platform refuses the copy;
    // copiedPassword_ changes only on success.
    if (row < 0)
        return false;
    const std::wstring plain = plainPasswordOf(row);
    // The platform clears it after its lifetime by the clock, also while a message box holds
    // up this program's own loop; a second copy gets its own 30 seconds.
    if (plain.empty() || !platform::setClipboardSecret(plain, clipboardLifetimeMs))
        return false;
    copiedPassword_ = plain;
    return true;
}

void PasswordsComponent::clearCopiedPassword() {
    if (copiedPassword_.empty())
        return;
    // Something copied since then is the user's, not ours to remove.
    if (platform::getClipboardText() == copiedPassword_)
        platform::setClipboardText(L"");
    // Wipes the remembered copy whether or not the clipboard still held it.
    wipeText(copiedPassword_);
}

const SecretBytes& PasswordsComponent::vaultKey() const {
    // Without a session the key is this empty value, which the callers read as a shut vault; being
    // static, it keeps the returned reference valid.
    static const SecretBytes shut;
    return session ? session->vaultKey() : shut;
}

} // namespace tv
