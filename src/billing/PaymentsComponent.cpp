/*
 * Lists payments in a paged grid ordered by payment date and lets the user edit or delete the
 * selected one. Edits go through PaymentDialog. Every write runs together with the statement that
 * recomputes the invoice's paid mark in one atomic batch, so a payment and its invoice's paid
 * status are committed together or not at all. The grid calls fetchPage for its pages, and the
 * component listens for the buttons and for double clicks.
 */
#include "billing/PaymentsComponent.h"

#include "billing/ClientsComponent.h"
#include "billing/PageQuery.h"
#include "billing/PaymentDialog.h"
#include "billing/PaymentEntry.h"
#include "billing/RecordFields.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/ListScreen.h"

namespace tv {

namespace {

// `statements` followed by the one that brings the payment's invoice's paid mark in line. A
// stored invoice number that is not a number names no invoice: the payment's own row still
// changes, and no statement is made up for an invoice that cannot exist.
std::vector<SqlStatement> withPaidStatus(std::vector<SqlStatement> statements,
                                         const std::wstring& invoiceno) {
    if (const std::optional<std::int64_t> invoiceid = readId(invoiceno))
        statements.push_back(invoicePaidStatusStatement(*invoiceid));
    return statements;
}

} // namespace

// The clock is kept for the payment dialog, whose date picker takes "today" from it.
PaymentsComponent::PaymentsComponent(const Clock& clock) : clock_(clock) {
    typeName = L"PaymentsComponent";
    title.setFont(18, L"Arial");
    editButton.setColorStyle(ButtonStyle::Green);
    deleteButton.setColorStyle(ButtonStyle::Red);
    editButton.setActionListener(this);
    deleteButton.setActionListener(this);
    grid.setPager(this);
    grid.setRowDoubleClickListener(this);
}

void PaymentsComponent::buildContent() {
    layOutListScreen(*this, title, grid, {{&editButton, 0}, {&deleteButton, 1}},
                     {100, 100, 100, -1});

    // Columns are added only once, so building the screen again does not duplicate them. The
    // hidden id column is read back to find the row to change.
    if (grid.columns().empty()) {
        grid.addColumn(L"invoiceno", L"Invoice#", true, 1, Alignment::Centre);
        grid.addColumn(L"clientid", L"Client ID", true, 2, Alignment::Left);
        grid.addColumn(L"paymentdate", L"Payment Date", true, 1, Alignment::Centre);
        grid.addColumn(L"amount", L"Payment Amount", true, 1, Alignment::Right);
        grid.addColumn(L"id", L"ID", false, 0, Alignment::Left);
    }
    onSize();
    grid.refresh();
}

bool PaymentsComponent::fetchPage(const PageRequest& request,
                                  const std::vector<std::wstring>& columnNames,
                                  std::vector<std::vector<std::wstring>>& rowsOut,
                                  std::int64_t& totalOut) {
    // Fetches the whole payments table with no condition, ordered by paymentdate; the grid's
    // column names are checked by selectFrom inside fetchTablePage.
    return fetchTablePage({L"payments", {}, L"", {}, L"paymentdate", true}, request, columnNames,
                          rowsOut, totalOut);
}

void PaymentsComponent::onAction(ActionEvent& event) {
    if (event.sourceId == editButton.id) {
        if (const std::int64_t row = selectedRowOrWarn(*this, grid); row >= 0)
            editPayment(row);
    } else if (event.sourceId == deleteButton.id) {
        deleteSelectedPayment();
    }
}

void PaymentsComponent::onRowDoubleClick(RowEvent& event) {
    // Double clicks from another source, or on a row outside the grid's rows, are ignored.
    if (event.sourceId != grid.id || event.row < 0 || event.row >= grid.rowCount())
        return;
    editPayment(event.row);
}

void PaymentsComponent::warn(const std::wstring& text, const std::wstring& caption) {
    showMessageBox(*this, text, MessageKind::Warning, caption);
}

void PaymentsComponent::editPayment(std::int64_t row) {
    // The row is brought into view before its cells are read; if that fails, nothing is edited.
    if (!grid.bringRowIntoView(row))
        return;
    const RecordTable<PaymentRecord>& fields = paymentFields();
    PaymentRecord payment;
    // Filling the record by column name from the grid cells keeps the grid's values for the fields
    // the dialog does not change.
    fields.readByName([&](const wchar_t* column) { return grid.getCellByName(row, column); },
                      payment);
    const std::optional<std::int64_t> id = readId(payment.id);
    // An id that is missing or not positive names no row to update, so the edit stops without a
    // message.
    if (!id || *id <= 0)
        return;

    PaymentDialog dialog(clock_);
    dialog.invoiceNumber = payment.invoiceno;
    ClientRecord client;
    // If the client cannot be loaded, the dialog shows an empty name instead of failing.
    if (loadClientRecord(payment.clientid, client))
        dialog.clientName = client.name;
    dialog.paymentDate = payment.paymentdate;
    dialog.amount = payment.amount;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    // Only the date and amount change; the invoice and client stay as read from the grid.
    payment.paymentdate = dialog.paymentDate;
    payment.amount = dialog.amount;
    std::wstring error;
    // On a database error nothing is reloaded and the grid keeps showing the old values.
    if (!Database::executeAtomically(withPaidStatus({fields.update(payment)}, payment.invoiceno),
                                     error)) {
        warn(error, databaseErrorTitle);
        return;
    }
    grid.reload();
}

void PaymentsComponent::deleteSelectedPayment() {
    const std::int64_t row = selectedRowOrWarn(*this, grid);
    if (row < 0)
        return;
    // Unlike editing, deletion warns when the row cannot be brought into view.
    if (!grid.bringRowIntoView(row)) {
        warn(noSelectionMessage);
        return;
    }
    const std::optional<std::int64_t> id = readId(grid.getCellByName(row, L"id"));
    if (!id || *id <= 0) {
        warn(L"Unable to retrieve the selected payment information");
        return;
    }
    // The invoice number is read before the row is deleted, because the paid-status update needs
    // it.
    const std::wstring invoiceno = grid.getCellByName(row, L"invoiceno");
    if (!askYesNo(*this, L"Are you sure you want to delete the selected payment?",
                  L"Confirm Deletion"))
        return;

    // The payment and its invoice's paid mark change together: the invoice stays paid (as of its
    // latest remaining payment) until its last payment goes.
    std::wstring error;
    if (!Database::executeAtomically(
            withPaidStatus({{L"DELETE FROM payments WHERE id=?", {*id}}}, invoiceno), error)) {
        warn(error, databaseErrorTitle);
        return;
    }
    // The selection is cleared because the deleted row's index could otherwise point at another
    // payment after the reload.
    grid.setSelectedRow(-1);
    grid.reload();
}

} // namespace tv
