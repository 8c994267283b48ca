/*
 * Runs the invoices screen. The paged grid gets its rows from fetchTablePage with listQuery, and
 * buildListQuery turns the filter texts into a condition with bound values. Rows move between the
 * grid and InvoiceRecord through invoiceFields(), by column name. The selected-row actions edit,
 * delete, pay or save an e-invoice. After a write, the selected row is overwritten in place rather
 * than fetched again. Changes of several statements run in one transaction, and an issued invoice
 * is refused before the edit dialog or the deletion question appears.
 */
#include "billing/InvoicesComponent.h"

#include "base/Dates.h"
#include "base/Numbers.h"
#include "billing/ClientsComponent.h"
#include "billing/EInvoiceSaveDialog.h"
#include "billing/EInvoiceSaver.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/IssuingOnScreen.h"
#include "billing/PageQuery.h"
#include "billing/PaymentEntry.h"
#include "billing/RecordFields.h"
#include "billing/RecordSearchDialog.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

// The grid's columns in the order of the invoices table: (name, caption, weight, alignment).
struct InvoiceColumn {
    const wchar_t* name;
    const wchar_t* caption;
    int weight;
    Alignment alignment;
};
// These names must match the invoices table and the names invoiceFields() reads and writes by,
// because rows are read through grid.getCellByName.
constexpr InvoiceColumn invoiceColumns[] = {
    {L"id", L"Invoice No.", 1, Alignment::Centre},
    {L"clientid", L"Client ID", 3, Alignment::Centre},
    {L"startdate", L"Start Date", 2, Alignment::Centre},
    {L"enddate", L"End Date", 2, Alignment::Centre},
    {L"paytype", L"Pay Type", 1, Alignment::Centre},
    {L"hourlyrate", L"Hourly Rate", 1, Alignment::Right},
    {L"overtimerate", L"Overtime Rate", 1, Alignment::Right},
    {L"fixedrate", L"Fixed Rate", 1, Alignment::Right},
    {L"paid", L"Paid", 1, Alignment::Centre},
    {L"paiddate", L"Paid Date", 2, Alignment::Centre},
};

} // namespace

bool deleteInvoiceWithoutPayments(std::int64_t invoiceid, std::int64_t& payments,
                                  std::wstring& error) {
    // Counted inside the deleting transaction, so a payment recorded meanwhile (by another
    // running copy) still stops it.
    payments = 0;
    // Every early return comes before commit, so commit is reached only after the count is 0 and
    // both deletes succeed.
    Transaction transaction;
    RowSet count;
    if (!transaction.begin(error) ||
        !Database::query(L"SELECT COUNT(*) FROM payments WHERE invoiceno=?", {invoiceid}, error,
                         count))
        return false;
    // An empty result, or a count that does not read as a number, leaves payments at 0.
    if (!count.empty() && !count.front().empty())
        payments = readId(count.front()[0]).value_or(0);
    // Returning true with payments above 0 means nothing was deleted. This is distinct from false,
    // which means a database error.
    if (payments > 0)
        return true;
    // The && chain stops at the first failing step, leaving that step's message in error.
    return Database::execute(L"DELETE FROM invoices WHERE id=?", {invoiceid}, error) &&
           Database::execute(L"DELETE FROM timesheet WHERE invoiceid=?", {invoiceid}, error) &&
           transaction.commit(error);
}

InvoicesComponent::InvoicesComponent(const Clock& clock)
    : startFilter(clock), endFilter(clock), clock_(clock) {
    typeName = L"InvoicesComponent";
    setMargin(0);
    title.setFont(18, L"Arial");
    filtersCaption.setFont(18, L"Arial");
    for (Label* label : {&filtersCaption, &startCaption, &endCaption, &numberCaption,
                         &clientCaption, &clientLabel})
        label->setTextAlignment(0);
    clientLabel.setBackgroundColor(0xFFFFFF);
    clientLabel.setTextColor(0x000000);
    clientLabel.setBorder(true);
    for (Button* button :
         {&selectClientButton, &applyButton, &clearClientButton, &payButton, &eInvoiceButton})
        button->setActionListener(this);

    // The default range runs from 1 January of today's year through 31 December of the following
    // year.
    int year = 0, month = 0, day = 0;
    todayText(clock_, year, month, day);
    startFilter.setDate(formatDate(year, 1, 1));
    endFilter.setDate(formatDate(year + 1, 12, 31));
    // Built here so that the grid's first fetch already applies the default dates, with no number
    // or client condition.
    listQuery = buildListQuery(L"", clientId, startFilter.date(), endFilter.date());

    // This component answers the grid's page requests through fetchPage and its row double clicks.
    grid.setPager(this);
    grid.setRowDoubleClickListener(this);
}

void InvoicesComponent::buildContent() {
    // Clears earlier placements so that running buildContent again places each control only once.
    removeAll();
    add(&title, 0, 0);
    add(&grid, 0, 1, 1, 14);
    add(&filtersCaption, 2, 0, 2, 1);
    add(&startCaption, 2, 1, 2, 1);
    add(&startFilter, 2, 2, 2, 1);
    add(&endCaption, 2, 3, 2, 1);
    add(&endFilter, 2, 4, 2, 1);
    add(&numberCaption, 2, 5, 2, 1);
    add(&numberFilter, 2, 6, 2, 1);
    add(&clientCaption, 2, 7, 2, 1);
    add(&clientLabel, 2, 8, 2, 1);
    add(&selectClientButton, 2, 9, 2, 1);
    add(&applyButton, 2, 10, 2, 1);
    add(&clearClientButton, 2, 11, 2, 1);
    add(&payButton, 2, 12, 2, 1);
    // The row under "Pay Invoice" was empty.
    add(&eInvoiceButton, 2, 13, 2, 1);
    // Hidden when there is no e-invoice saver; saveSelectedEInvoice also returns early in that
    // case.
    eInvoiceButton.setVisible(eInvoiceSaver() != nullptr);
    setColumns({-1, 10, 100, 100});
    setRows({35, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1});

    // Columns are added only the first time, because the grid keeps them across rebuilds.
    if (grid.columns().empty()) {
        for (const InvoiceColumn& c : invoiceColumns)
            grid.addColumn(c.name, c.caption, true, c.weight, c.alignment);
    }
    onSize();
    grid.refresh();
}

PageQuery InvoicesComponent::buildListQuery(const std::wstring& number, const std::wstring& client,
                                            const std::wstring& start, const std::wstring& end) {
    PageQuery query{L"invoices", {}, L"", {}, L"startdate", false};
    std::vector<std::wstring> conditions;
    // Only the number read from the text reaches the statement: "12abc" filters on 12. A number
    // beyond any stored id names no invoice: it lists none rather than all.
    bool tooLarge = false;
    const std::optional<std::int64_t> id = readLeadingInteger(number, &tooLarge);
    // An empty optional never compares above 0, so text read as no number, or as 0 or less, adds
    // no number condition.
    if (id > 0 && tooLarge)
        conditions.push_back(L"0=1");
    else if (id > 0) {
        conditions.push_back(L"id=?");
        query.values.push_back(*id);
    }
    if (const std::optional<std::int64_t> clientid = readId(client); clientid > 0) {
        conditions.push_back(L"clientid=?");
        query.values.push_back(*clientid);
    }
    // Each date is bound only when it has exactly ten characters. Both bounds compare against
    // startdate, so an invoice is filtered by when its period begins.
    if (start.size() == 10) {
        conditions.push_back(L"startdate>=?");
        query.values.push_back(start);
    }
    if (end.size() == 10) {
        conditions.push_back(L"startdate<=?");
        query.values.push_back(end);
    }
    // For example, number "12", client "4" and both dates give "id=? AND clientid=? AND
    // startdate>=? AND startdate<=?", with the values bound in that same order.
    for (std::size_t i = 0; i < conditions.size(); ++i)
        query.condition += (i > 0 ? L" AND " : L"") + conditions[i];
    return query;
}

void InvoicesComponent::applyFilters() {
    listQuery =
        buildListQuery(numberFilter.getText(), clientId, startFilter.date(), endFilter.date());
    // Returns to the top so the newly filtered list is shown from its first page.
    grid.onScroll(0);
    grid.reload();
}

bool InvoicesComponent::fetchPage(const PageRequest& request,
                                  const std::vector<std::wstring>& columnNames,
                                  std::vector<std::vector<std::wstring>>& rowsOut,
                                  std::int64_t& totalOut) {
    // Refuses a negative page start and requests from any grid other than this one; otherwise it
    // pages listQuery.
    if (request.pageStart < 0)
        return false;
    if (request.sourceId != grid.id)
        return false;
    return fetchTablePage(listQuery, request, columnNames, rowsOut, totalOut);
}

void InvoicesComponent::onAction(ActionEvent& event) {
    if (event.sourceId == selectClientButton.id)
        selectClient();
    else if (event.sourceId == applyButton.id)
        applyFilters();
    else if (event.sourceId == clearClientButton.id)
        clearClient();
    else if (event.sourceId == payButton.id)
        paySelectedInvoice();
    else if (event.sourceId == eInvoiceButton.id)
        saveSelectedEInvoice();
}

void InvoicesComponent::onRowDoubleClick(RowEvent& event) {
    // Ignores events from other grids and rows outside 0 to rowCount()-1.
    if (event.sourceId != grid.id || event.row < 0 || event.row >= grid.rowCount())
        return;
    editInvoice(event.row);
}

void InvoicesComponent::selectClient() {
    // The label changes only when the picker reports a choice; the filter itself applies on the
    // next Apply.
    if (runClientPicker(this, clientId, clientName))
        clientLabel.setText(clientName);
}

void InvoicesComponent::clearClient() {
    clientId.clear();
    clientName.clear();
    // Only the filter's client is cleared here; the list keeps its rows until Apply is pressed
    // again.
    clientLabel.setText(L"");
}

void InvoicesComponent::showError(const std::wstring& text, const std::wstring& caption) {
    tv::showMessageBox(*this, text, MessageKind::Error, caption);
}

bool InvoicesComponent::readInvoice(std::int64_t row, InvoiceRecord& invoice) {
    // A row that cannot be brought into view is treated as unreadable, and nothing is read from
    // it.
    if (row < 0 || row >= grid.rowCount() || !grid.bringRowIntoView(row))
        return false;
    // invoiceFields() asks for each column by name and fills the matching record field from that
    // cell's text.
    invoiceFields().readByName(
        [&](const wchar_t* column) { return grid.getCellByName(row, column); }, invoice);
    return true;
}

bool InvoicesComponent::readSelectedInvoice(InvoiceRecord& invoice) {
    return readInvoice(grid.selectedListRow(), invoice);
}

void InvoicesComponent::writeSelectedInvoice(const InvoiceRecord& invoice) {
    const std::int64_t row = grid.selectedListRow();
    // With no selection nothing is written. Otherwise the row's cells are replaced by name and
    // repainted, without a reload.
    if (row < 0)
        return;
    invoiceFields().writeByName(invoice, [&](const wchar_t* column, const std::wstring& text) {
        grid.setCellByName(row, column, text);
    });
    grid.repaint();
}

void InvoicesComponent::editSelectedInvoice() {
    const std::int64_t row = grid.selectedListRow();
    if (row >= 0)
        editInvoice(row);
}

void InvoicesComponent::editInvoice(std::int64_t row) {
    InvoiceDetailsDialog dialog(clock_, L"Edit Invoice");
    // An id that does not read, or reads as 0 or less, stops the edit before anything is shown.
    if (!readInvoice(row, dialog.invoice) || readId(dialog.invoice.id) <= 0)
        return;
    // Selecting the row first matters because writeSelectedInvoice writes into the selected row
    // after saving.
    grid.setSelectedRow(row);
    // An issued invoice is refused here, before the details dialog opens.
    if (showRefusal(*this, issuedChangeRefusalFor(dialog.invoice.id)))
        return;
    // The old period is kept so the code can tell afterwards whether the new one narrows.
    const std::wstring oldStart = dialog.invoice.startdate;
    const std::wstring oldEnd = dialog.invoice.enddate;
    dialog.showModal(this);
    if (dialog.result != 1)
        return;
    const InvoiceRecord& invoice = dialog.invoice;

    // Narrowing means a later start or an earlier end, compared as date texts. Moving the start
    // forward asks for confirmation; widening either end does not.
    if (invoice.startdate > oldStart || invoice.enddate < oldEnd) {
        if (!askYesNo(*this,
                      L"WARNING: The change(s) of the invoice dates will result in all timesheet "
                      L"entries outside of the new dates to be deleted, continue?",
                      L"Confirm action"))
            return;
    }
    // The dialog accepts only a client id that reads as a number; the invoice's own id was read
    // before the dialog opened.
    const std::optional<std::int64_t> invoiceNumber = readId(invoice.id);
    const std::optional<std::int64_t> client = readId(invoice.clientid);
    // When either id fails to read, checkInvoiceOverlap is called only to produce the message that
    // is shown; nothing is written.
    if (!invoiceNumber || !client) {
        std::wstring message;
        checkInvoiceOverlap(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate,
                            message);
        showError(message, L"Unable to save the changes to this invoice");
        return;
    }
    const std::int64_t id = *invoiceNumber;
    // The invoice, the hours that fall outside its period and the client of the hours and
    // payments it keeps (both follow their invoice to a new client) change together or not at
    // all.
    const std::vector<SqlStatement> statements = {
        invoiceFields().update(invoice),
        {L"DELETE FROM timesheet WHERE (workdate<? OR workdate>?) AND invoiceid=?",
         {invoice.startdate, invoice.enddate, id}},
        {L"UPDATE timesheet SET clientid=? WHERE invoiceid=?", {*client, id}},
        {L"UPDATE payments SET clientid=? WHERE invoiceno=?", {*client, id}},
    };
    // The overlap check and the writes share one transaction that holds the write lock.
    std::wstring message;
    // Refused carries the overlap message and Failed carries the database error; in both cases the
    // grid row is left as it was.
    switch (writeInvoiceUnlessOverlapping(invoice, statements, message)) {
    case InvoiceWrite::Refused:
        showError(message, L"Unable to save the changes to this invoice");
        return;
    case InvoiceWrite::Failed:
        showError(message);
        return;
    case InvoiceWrite::Written:
        break;
    }
    // The grid row takes the dialog's values; nothing is fetched again.
    writeSelectedInvoice(invoice);
}

void InvoicesComponent::deleteSelectedInvoice() {
    const std::int64_t row = grid.selectedListRow();
    if (row < 0 || !grid.bringRowIntoView(row))
        return;
    // The id comes from the row's id cell and must read above 0.
    const std::optional<std::int64_t> id = readId(grid.getCellByName(row, L"id"));
    if (!id || *id <= 0)
        return;
    // An issued invoice is refused before any question is asked.
    if (showRefusal(*this, issuedChangeRefusalFor(std::to_wstring(*id))))
        return;
    // Its payments would point at nothing. Said before the question, and checked again inside
    // the deleting transaction in case one was recorded meanwhile.
    const auto refuse = [this](std::int64_t payments) {
        // With 1 the message reads "1 payment ... that payment"; with 3 it reads "3 payments ...
        // those payments".
        showMessageBox(*this,
                       L"The selected invoice has " + std::to_wstring(payments) +
                           (payments == 1 ? L" payment" : L" payments") +
                           L" recorded against it and cannot be deleted. Delete " +
                           (payments == 1 ? L"that payment" : L"those payments") +
                           L" on the Payments screen first, then delete the invoice.",
                       MessageKind::Warning, L"Unable to delete the invoice");
    };
    std::wstring error;
    RowSet count;
    // This first count tells the user about payments before asking for confirmation. A query error
    // stops the deletion.
    if (!Database::query(L"SELECT COUNT(*) FROM payments WHERE invoiceno=?", {*id}, error, count)) {
        showError(error);
        return;
    }
    // No result row, or an unreadable count, counts as 0.
    std::int64_t payments =
        count.empty() || count.front().empty() ? 0 : readId(count.front()[0]).value_or(0);
    if (payments > 0) {
        refuse(payments);
        return;
    }
    if (!askYesNo(*this,
                  L"WARNING: Deleting an invoice will also delete all the timesheet entries that "
                  L"have been entered for this invoice, continue?",
                  L"Are you sure you want to delete the selected invoice?"))
        return;
    // The count is taken again inside the deleting transaction. A true return with payments above
    // 0 means nothing was deleted.
    if (!deleteInvoiceWithoutPayments(*id, payments, error)) {
        showError(error);
        return;
    }
    if (payments > 0) {
        refuse(payments);
        return;
    }
    // The row number now belongs to the next invoice; nothing is selected until the user picks.
    grid.setSelectedRow(-1);
    // Shows the list again from its first page, fetched without the deleted invoice.
    grid.onScroll(0);
    grid.reload();
}

void InvoicesComponent::paySelectedInvoice() {
    InvoiceRecord invoice;
    if (!readSelectedInvoice(invoice))
        return;
    const std::optional<std::int64_t> id = readId(invoice.id);
    // A row without a positive id is ignored without a message.
    if (!id || *id <= 0)
        return;
    // A payment recorded under client 0 would belong to no client.
    const std::optional<std::int64_t> clientid = readId(invoice.clientid);
    if (!clientid) {
        showError(L"The invoice's client id \"" + invoice.clientid +
                      L"\" is not a number; no payment can be recorded for it.",
                  L"Unable to record the payment");
        return;
    }
    InvoicePaymentDialog dialog(clock_);
    // The proposed date is the day after the invoice's end. A Fixed invoice proposes its fixed
    // rate; any other invoice proposes an empty amount.
    dialog.paymentDate = nextDayText(invoice.enddate);
    dialog.amount = invoice.paytype == L"Fixed" ? invoice.fixedrate : L"";
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    // The payment and the invoice's paid mark (as of its latest payment, which may be an earlier
    // one entered with a later date) are written together or not at all.
    const PaymentRecord payment{.invoiceno = invoice.id,
                                .clientid = invoice.clientid,
                                .paymentdate = dialog.paymentDate,
                                .amount = dialog.amount};
    std::wstring error;
    if (!Database::executeAtomically(
            {paymentFields().insert(payment), invoicePaidStatusStatement(*id)}, error)) {
        showError(error);
        return;
    }
    // paid and paiddate are read back so the row shows what the statement stored. If that read
    // fails, the row keeps its old paid values but is still rewritten.
    if (InvoiceRecord stored; readInvoiceRecord(*id, stored, error)) {
        invoice.paid = stored.paid;
        invoice.paiddate = stored.paiddate;
    }
    writeSelectedInvoice(invoice);
}

void InvoicesComponent::saveSelectedEInvoice() {
    EInvoiceSaver* saver = eInvoiceSaver();
    // Without a saver the button is hidden, and this action also does nothing.
    if (!saver)
        return;
    InvoiceRecord invoice;
    // An empty optional compares below 0, so an id that does not read is also reported as no
    // selection.
    if (!readSelectedInvoice(invoice) || readId(invoice.id) <= 0) {
        showMessageBox(*this, noSelectionMessage, MessageKind::Warning);
        return;
    }
    // askToIssueFirst may issue the invoice first; only a Cancelled answer stops the save.
    if (askToIssueFirst(*this, invoice.id, clock_, false) == IssueAnswer::Cancelled)
        return;
    ClientRecord client;
    // A client that cannot be loaded puts an empty name into the proposed file name rather than
    // stopping the save.
    const bool clientFound = loadClientRecord(invoice.clientid, client);
    EInvoiceSaveDialog dialog(*saver, invoice.id,
                              invoiceFileName(invoice, clientFound ? client.name : L""));
    dialog.showModal(this);
}

} // namespace tv
