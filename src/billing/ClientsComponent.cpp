/*
 * The clients screen: a paged grid over the clients table with Add, Edit and Delete buttons, where
 * the component is the grid's pager and its listener. Add and Edit run a ClientDialog and write
 * its values through the client field set. When the tax details changed, they are written in the
 * same transaction as the client row; otherwise only the row is written. Each successful write
 * reloads the grid, and Delete refuses a client that still has invoices.
 */
#include "billing/ClientsComponent.h"

#include "billing/ClientDialog.h"
#include "billing/PageQuery.h"
#include "billing/RecordFields.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/ListScreen.h"

namespace tv {

ClientsComponent::ClientsComponent() {
    typeName = L"ClientsComponent";
    title.setFont(18, L"Arial");
    addButton.setColorStyle(ButtonStyle::DarkBlue);
    editButton.setColorStyle(ButtonStyle::Green);
    deleteButton.setColorStyle(ButtonStyle::Red);
    for (Button* button : {&addButton, &editButton, &deleteButton})
        button->setActionListener(this);
    grid.setPager(this);
    grid.setRowDoubleClickListener(this);
}

void ClientsComponent::buildContent() {
    layOutListScreen(*this, title, grid, {{&addButton, 0}, {&editButton, 1}, {&deleteButton, 2}},
                     {100, 100, 100, -1});

    // Columns are added only on the first build, so rebuilding the content does not duplicate
    // them. The last four, added with false and width 0, are there because editClient reads id,
    // the address lines and realclientname from the row's cells.
    if (grid.columns().empty()) {
        grid.addColumn(L"name", L"Client Name", true, 4, Alignment::Left);
        grid.addColumn(L"telephone", L"Telephone", true, 2, Alignment::Left);
        grid.addColumn(L"contactname", L"Contact Name", true, 4, Alignment::Left);
        grid.addColumn(L"contacttelephone", L"Contact Telephone", true, 2, Alignment::Left);
        grid.addColumn(L"id", L"ID", false, 0, Alignment::Left);
        grid.addColumn(L"addressline1", L"Address Line 1", false, 0, Alignment::Left);
        grid.addColumn(L"addressline2", L"Address Line 2", false, 0, Alignment::Left);
        grid.addColumn(L"realclientname", L"Client Name", false, 0, Alignment::Left);
    }
    onSize();
    grid.refresh();
}

bool ClientsComponent::fetchPage(const PageRequest& request,
                                 const std::vector<std::wstring>& columnNames,
                                 std::vector<std::vector<std::wstring>>& rowsOut,
                                 std::int64_t& totalOut) {
    // Pages come from the clients table ordered by name, through the same fetchTablePage the
    // client picker uses.
    return fetchTablePage({L"clients", {}, L"", {}, L"name", false}, request, columnNames, rowsOut,
                          totalOut);
}

void ClientsComponent::onAction(ActionEvent& event) {
    if (event.sourceId == addButton.id) {
        addClient();
    } else if (event.sourceId == editButton.id) {
        // Editing needs a selected row; a negative answer ends the action.
        if (const std::int64_t row = selectedRowOrWarn(*this, grid); row >= 0)
            editClient(row);
    } else if (event.sourceId == deleteButton.id) {
        deleteSelectedClient();
    }
}

void ClientsComponent::onRowDoubleClick(RowEvent& event) {
    // Events from other grids, and double clicks outside any row (a negative row), are ignored.
    if (event.sourceId != grid.id || event.row < 0)
        return;
    editClient(event.row);
}

void ClientsComponent::warn(const std::wstring& text, const std::wstring& caption) {
    showMessageBox(*this, text, MessageKind::Warning, caption);
}

namespace {

// The client as the dialog holds it, stored as row `id` (empty for a new one).
ClientRecord typedClient(const ClientDialog& dialog, std::wstring id) {
    // Designated initializers must follow ClientRecord's member order, which differs from the
    // dialog's: realclientname comes right after name.
    return ClientRecord{.id = std::move(id),
                        .name = dialog.name,
                        .realclientname = dialog.realclientname,
                        .addressline1 = dialog.addressline1,
                        .addressline2 = dialog.addressline2,
                        .telephone = dialog.telephone,
                        .contactname = dialog.contactname,
                        .contacttelephone = dialog.contacttelephone};
}

} // namespace

void ClientsComponent::store(const SqlStatement& statement) {
    std::wstring error;
    if (Database::execute(statement.sql, statement.values, error))
        grid.reload();
    else
        showMessageBox(*this, error, MessageKind::Error);
}

void ClientsComponent::store(const SqlStatement& statement, const std::wstring& id,
                             const ClientTaxDetails& details, const ClientTaxDetails& before) {
    // When the tax details did not change, only the client row is written, with no transaction.
    if (details == before) {
        store(statement);
        return;
    }
    std::wstring error;
    Transaction transaction;
    // The && chain stops at the first failing step, with `error` set by that step. For a new
    // client `id` is empty, so the tax details are keyed by lastInsertId. That id is read right
    // after the INSERT in the same transaction, so the order of the chain matters.
    const bool stored =
        transaction.begin(error) && Database::execute(statement.sql, statement.values, error) &&
        saveClientTaxDetails(id.empty() ? std::to_wstring(Database::lastInsertId()) : id, details,
                             error) &&
        transaction.commit(error);
    if (stored)
        grid.reload();
    else
        showMessageBox(*this, error, MessageKind::Error);
}

void ClientsComponent::addClient() {
    ClientDialog dialog;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;
    // A new client's details are compared with default-constructed ones, so a transaction is used
    // only when the dialog changed them.
    store(clientFields().insert(typedClient(dialog, L"")), L"", dialog.taxDetails, {});
}

void ClientsComponent::editClient(std::int64_t row) {
    grid.bringRowIntoView(row);
    const std::optional<std::int64_t> id = readId(grid.getCellByName(row, L"id"));
    // A row without a positive numeric id cannot be updated, so the edit does nothing.
    if (!id || *id <= 0)
        return;

    ClientDialog dialog;
    dialog.name = grid.getCellByName(row, L"name");
    dialog.addressline1 = grid.getCellByName(row, L"addressline1");
    dialog.addressline2 = grid.getCellByName(row, L"addressline2");
    dialog.telephone = grid.getCellByName(row, L"telephone");
    dialog.contactname = grid.getCellByName(row, L"contactname");
    dialog.contacttelephone = grid.getCellByName(row, L"contacttelephone");
    dialog.realclientname = grid.getCellByName(row, L"realclientname");
    const std::wstring clientid = std::to_wstring(*id);
    ClientTaxDetails before;
    // The loaded details are kept as `before`, so store can tell whether the dialog changed them.
    loadClientTaxDetails(clientid, before);
    dialog.taxDetails = before;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    store(clientFields().update(typedClient(dialog, clientid)), clientid, dialog.taxDetails,
          before);
}

void ClientsComponent::deleteSelectedClient() {
    const std::int64_t row = selectedRowOrWarn(*this, grid);
    if (row < 0)
        return;
    grid.bringRowIntoView(row);
    const std::optional<std::int64_t> id = readId(grid.getCellByName(row, L"id"));
    if (!id || *id <= 0) {
        warn(L"Unable to retrieve the selected client information");
        return;
    }
    if (!askYesNo(*this, L"Are you sure you want to delete the selected client record?",
                  L"Confirm Deletion"))
        return;

    RowSet invoices;
    std::wstring error;
    // The invoice check runs before the DELETE, and only an empty result lets the client be
    // removed; a failed check also stops the deletion.
    if (!Database::query(L"SELECT id FROM invoices WHERE clientid=?", {*id}, error, invoices)) {
        warn(error, databaseErrorTitle);
        return;
    }
    if (!invoices.empty()) {
        warn(L"There are invoices associated with the selected client, you must delete all those "
             L"invoices first before you can delete this client. You can delete the invoices "
             L"from the Invoices screen.",
             databaseErrorTitle);
        return;
    }
    // The id is passed as a bound value, never spliced into the SQL text.
    if (Database::execute(L"DELETE FROM clients WHERE id=?", {*id}, error)) {
        // The row number now belongs to the next client; nothing is selected until the user
        // picks again.
        grid.setSelectedRow(-1);
        grid.reload();
    } else
        warn(error, databaseErrorTitle);
}

} // namespace tv
