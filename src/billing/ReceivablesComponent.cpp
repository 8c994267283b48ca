/*
 * Drives the receivables screen and the dialog that lists one client's invoices. reload reads the
 * book from the database only when the change stamp has moved, and recompute turns the book into
 * summary_ for the chosen as-of day, then refreshes the status text, the grid and the twelve-month
 * chart. Both grids pull their rows through fetchPage, which takes a cached index order from
 * sortedClients or sortedInvoices and maps each column name to a cell with startPage and pageRows.
 * A hidden "row" cell holds each client's index in summary_.clients, which is how a double-click
 * finds the client whose invoices the modal dialog shows. The dialog keeps pointers into that
 * summary and opens a stored invoice's page on its own double-click.
 */
#include "billing/ReceivablesComponent.h"

#include "base/Dates.h"
#include "billing/ReceivablesLoad.h"
#include "billing/RecordFields.h"
#include "billing/TimesheetReportDialog.h"
#include "data/RowStream.h"
#include "toolkit/dialogs/MessageBox.h"

#include <algorithm>
#include <functional>

namespace tv {

namespace {

// Grid column keys of the client table; "row" (hidden) is the client's place in the summary.
constexpr const wchar_t* kRowKey = L"row";
// Written into the hidden cell of the total row, so clientOfRow can tell it apart from a client's
// index.
constexpr const wchar_t* kTotalRow = L"total";
// In AgeBucket order, matching ageBucketCaptions and ClientBalance::buckets.
const wchar_t* const bucketKeys[ageBucketCount] = {L"notdue", L"days30", L"days60", L"days90",
                                                   L"over90"};

// Empty for any month outside 1..12.
std::wstring monthName(int month) {
    static const wchar_t* const names[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                           L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    return month >= 1 && month <= 12 ? names[month - 1] : L"";
}

// Cells in the order of the keys built in fetchPage, with `row` last for the hidden column. These
// use the doubles through moneyText, where receivablesTableRows uses the exact cents.
std::vector<std::wstring> clientCells(const ClientBalance& client, const std::wstring& row) {
    std::vector<std::wstring> cells{clientKeyText(client.clientKey), client.name,
                                    moneyText(client.invoiced),      moneyText(client.received),
                                    moneyText(client.outstanding),   client.oldestUnpaid};
    for (double figure : client.buckets)
        cells.push_back(moneyText(figure));
    cells.push_back(row);
    return cells;
}

// Grid column keys of a client's invoices, in the order of invoiceCells.
const wchar_t* const invoiceKeys[] = {L"id",       L"startdate", L"enddate", L"amount",
                                      L"received", L"balance",   L"duedate", L"overdue"};

// An invoice not billed yet shows no amount and an empty overdue cell, but its due date is still
// shown.
std::vector<std::wstring> invoiceCells(const InvoiceBalance& invoice, int termsDays) {
    return {std::to_wstring(invoice.id),
            invoice.startdate(),
            invoice.enddate(),
            invoice.billed ? invoice.amountDueText() : L"not billed yet",
            moneyText(invoice.received),
            moneyText(invoice.balance),
            dueDateOf(invoice, termsDays),
            invoice.billed ? std::to_wstring(invoice.daysOverdue) : L""};
}

// Starts answering `request` for `grid`'s list with no rows: the order of its rows, as `owner`'s
// `sorted` gives it for the request's sort; null for another grid's request or a page before the
// first, which get none.
template <class Owner>
const std::vector<std::size_t>*
startPage(const PageRequest& request, const Grid& grid,
          std::vector<std::vector<std::wstring>>& rowsOut, Owner& owner,
          const std::vector<std::size_t>& (Owner::*sorted)(const std::wstring&, SortDirection)) {
    // Cleared before the checks, so a rejected request leaves no stale rows behind.
    rowsOut.clear();
    if (request.sourceId != grid.id || request.pageStart < 0)
        return nullptr;
    // Points at the owner's cached order, which holds until the next call to `sorted`.
    return &(owner.*sorted)(request.sortColumn, request.sortDirection);
}

// The rows of the page `request` asks for out of `total`, each in the order of `columnNames`:
// `cellsOf(r)` gives row r's cells, cell i being the column keyed `keys[i]`; a column with no
// such key stays empty.
template <class Keys, class CellsOf>
std::vector<std::vector<std::wstring>> pageRows(const PageRequest& request, std::int64_t total,
                                                const Keys& keys,
                                                const std::vector<std::wstring>& columnNames,
                                                CellsOf&& cellsOf) {
    std::vector<std::vector<std::wstring>> rows;
    // Runs from pageStart up to whichever comes first, the total or pageStart plus pageSize:
    // pageStart 40, pageSize 20 and total 45 give rows 40 to 44. A negative size gives no rows.
    for (std::int64_t r = request.pageStart;
         r < total && r < request.pageStart + std::max(request.pageSize, 0); ++r) {
        const std::vector<std::wstring> cells = cellsOf(r);
        std::vector<std::wstring> row;
        row.reserve(columnNames.size());
        for (const std::wstring& name : columnNames) {
            // Each column name is looked up in `keys`; its position there is the cell's index in
            // what cellsOf returns.
            const auto at = std::find(std::begin(keys), std::end(keys), name);
            row.push_back(at == std::end(keys) ? std::wstring()
                                               : cells[std::size_t(at - std::begin(keys))]);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Texts that are empty (nothing to show) sort after every other, whichever the direction.
bool emptyLast(const std::wstring& a, const std::wstring& b, bool& decided) {
    // Decided only when exactly one text is empty; the result is then true when `b` is the empty
    // one, so ("x", "") gives true and ("", "x") gives false.
    decided = a.empty() != b.empty();
    return decided && b.empty();
}

bool readInvoice(std::int64_t id, InvoiceRecord& record, std::wstring& error) {
    return readInvoiceRecord(id, record, error);
}

} // namespace

ReceivablesComponent::ReceivablesComponent(const Clock& clock) : asOfPicker(clock) {
    typeName = L"ReceivablesComponent";
    setMargin(20);
    title.setFont(18, L"Arial");
    asOfCaption.setTextAlignment(1);
    asOfPicker.setSelectionChangeListener(this);
    printChartButton.setActionListener(this);
    grid.setPager(this);
    grid.setRowDoubleClickListener(this);
    chart.setTitle(L"Invoiced and received, last twelve months");
    int year = 0;
    int month = 0;
    int day = 0;
    // Starts on the clock's today; the year, month and day outputs are not used here.
    asOf_ = todayText(clock, year, month, day);
}

void ReceivablesComponent::buildContent() {
    removeAll();
    add(&title, 0, 0);
    add(&asOfCaption, 1, 0);
    add(&asOfPicker, 2, 0);
    add(&printChartButton, 3, 0);
    add(&grid, 0, 1, 4, 1);
    add(&status, 0, 2, 4, 1);
    add(&chart, 0, 3, 4, 1);
    setColumns({-1, 60, 160, 120});
    setRows({35, -1, 20, -1});

    // Columns are added only on the first build, so building again does not add them twice.
    if (grid.columns().empty()) {
        grid.addColumn(L"clientid", L"Client ID", true, 2, Alignment::Centre);
        grid.addColumn(L"name", L"Client", true, 3, Alignment::Left);
        grid.addColumn(L"invoiced", L"Invoiced", true, 2, Alignment::Right);
        grid.addColumn(L"received", L"Received", true, 2, Alignment::Right);
        grid.addColumn(L"outstanding", L"Outstanding", true, 2, Alignment::Right);
        grid.addColumn(L"oldest", L"Oldest Unpaid", true, 2, Alignment::Centre);
        for (int b = 0; b < ageBucketCount; ++b)
            grid.addColumn(bucketKeys[b], ageBucketCaptions()[std::size_t(b)], true, 2,
                           Alignment::Right);
        grid.addColumn(kRowKey, L"", false, 0);
        // Every column but the last one, the hidden row key, can be sorted.
        for (std::size_t c = 0; c + 1 < grid.columns().size(); ++c)
            grid.setColumnSortable(c, true);
    }
    asOfPicker.setDate(asOf_);
    onSize();
    grid.refresh();
}

void ReceivablesComponent::reload() {
    const ChangeStamp stamp = changeStamp();
    // The book is read again only when there is no good read yet, the change stamp has moved, or
    // there is no connection; otherwise the book already in memory is summarized again. The
    // payment terms are read along with the book.
    if (!read_ || !(stamp == readAt_) || !stamp.connection) {
        std::wstring error;
        read_ = loadReceivablesBook(book_, error);
        loadError_ = read_ ? std::wstring() : L"The invoices could not be read: " + error;
        termsDays_ = loadPaymentTermsDays(sharedConnectionRows);
        readAt_ = stamp;
    }
    recompute();
}

bool ReceivablesComponent::setAsOf(const std::wstring& date) {
    int y = 0;
    int m = 0;
    int d = 0;
    // The formatDate round trip accepts only a text written exactly as formatDate would write that
    // date.
    if (date.size() != 10 || !parseDate(date, y, m, d) || formatDate(y, m, d) != date)
        return false;
    asOf_ = date;
    // Set only when it differs, so a date that came from the picker is not set back on it.
    if (asOfPicker.date() != date)
        asOfPicker.setDate(date);
    recompute();
    return true;
}

void ReceivablesComponent::recompute() {
    // A false result leaves summary_ empty, and the grid then shows only the total row.
    summarizeReceivables(book_, asOf_, termsDays_, summary_);
    // Clearing orderDirection_ makes the cache check in sortedClients fail, even when the column,
    // direction and client count are all unchanged.
    orderDirection_.reset(); // the rows changed: sort again
    if (!loadError_.empty()) {
        status.setText(loadError_);
    } else {
        const std::size_t n = summary_.clients.size();
        status.setText(std::to_wstring(n) + (n == 1 ? L" client" : L" clients") + L", " +
                       std::to_wstring(summary_.total.invoiceCount) +
                       (summary_.total.invoiceCount == 1 ? L" invoice" : L" invoices") +
                       L" billed as of " + asOf_ + L"; payment terms " +
                       std::to_wstring(termsDays_) + L" days");
    }
    // Selection and scroll are reset because row numbers may now point at other clients; the grid
    // is reloaded only once it has a window.
    grid.setSelectedRow(-1);
    if (grid.hasWindow()) {
        grid.onScroll(0);
        grid.reload();
    }

    std::vector<BarGroup> groups;
    for (const MonthFigures& month : summary_.months) {
        BarGroup group;
        group.label = monthName(month.month);
        // The year goes under January and under the first bar group, so every group's year can be
        // read off the chart.
        if (month.month == 1 || groups.empty())
            group.secondLabel = std::to_wstring(month.year);
        group.values = {month.invoiced, month.received};
        groups.push_back(std::move(group));
    }
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}}, std::move(groups));
}

const std::vector<std::size_t>& ReceivablesComponent::sortedClients(const std::wstring& column,
                                                                    SortDirection direction) {
    // The cached order is reused while the column, direction and client count stay the same.
    if (direction == orderDirection_ && column == orderColumn_ &&
        order_.size() == summary_.clients.size())
        return order_;
    order_.resize(summary_.clients.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    orderColumn_ = column;
    orderDirection_ = direction;
    // With no sort direction, the rows keep the summary's order by name.
    if (direction != SortDirection::Ascending && direction != SortDirection::Descending)
        return order_; // the summary's order: by name

    const auto& clients = summary_.clients;
    std::function<bool(const ClientBalance&, const ClientBalance&)> less;
    // Sets `less` to compare one double member of ClientBalance, chosen by member pointer.
    auto byFigure = [&](double ClientBalance::*figure) {
        less = [figure](const ClientBalance& a, const ClientBalance& b) {
            return a.*figure < b.*figure;
        };
    };
    if (column == L"clientid")
        less = [](const ClientBalance& a, const ClientBalance& b) {
            return a.clientKey < b.clientKey;
        };
    else if (column == L"name")
        less = [](const ClientBalance& a, const ClientBalance& b) { return a.name < b.name; };
    else if (column == L"invoiced")
        byFigure(&ClientBalance::invoiced);
    else if (column == L"received")
        byFigure(&ClientBalance::received);
    else if (column == L"outstanding")
        byFigure(&ClientBalance::outstanding);
    else if (column == L"oldest")
        // Nothing unpaid sorts after every date.
        less = [](const ClientBalance& a, const ClientBalance& b) {
            if (a.oldestUnpaid.empty() != b.oldestUnpaid.empty())
                return b.oldestUnpaid.empty();
            return a.oldestUnpaid < b.oldestUnpaid;
        };
    // The bucket columns are checked after the chain. A key that matches nothing leaves `less`
    // empty, and the name order stands.
    for (int b = 0; b < ageBucketCount; ++b)
        if (column == bucketKeys[b])
            less = [b](const ClientBalance& x, const ClientBalance& y) {
                return x.buckets[std::size_t(b)] < y.buckets[std::size_t(b)];
            };
    if (!less)
        return order_;
    // Descending swaps the arguments; because the sort is stable, equal figures keep the summary's
    // name order.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return direction == SortDirection::Ascending ? less(clients[a], clients[b])
                                                     : less(clients[b], clients[a]);
    });
    return order_;
}

bool ReceivablesComponent::fetchPage(const PageRequest& request,
                                     const std::vector<std::wstring>& columnNames,
                                     std::vector<std::vector<std::wstring>>& rowsOut,
                                     std::int64_t& totalOut) {
    const auto* sorted =
        startPage(request, grid, rowsOut, *this, &ReceivablesComponent::sortedClients);
    if (!sorted)
        return false;
    const std::vector<std::size_t>& order = *sorted;
    // The total row stays last whatever the order.
    const std::int64_t total = std::int64_t(order.size()) + 1;
    totalOut = total;
    // In the order in which clientCells writes its cells.
    const std::vector<std::wstring> keys = [] {
        std::vector<std::wstring> k{L"clientid", L"name",        L"invoiced",
                                    L"received", L"outstanding", L"oldest"};
        for (const wchar_t* key : bucketKeys)
            k.push_back(key);
        k.push_back(kRowKey);
        return k;
    }();
    rowsOut = pageRows(request, total, keys, columnNames, [&](std::int64_t r) {
        // The last row is always the total. Every other row goes through order to its summary
        // index, and that index also becomes the hidden row cell.
        if (r == total - 1)
            return clientCells(summary_.total, kTotalRow);
        return clientCells(summary_.clients[order[std::size_t(r)]],
                           std::to_wstring(order[std::size_t(r)]));
    });
    return true;
}

// Reads a row's hidden cell back into a summary index. Returns false for rows outside the grid,
// for the total row, and for an index past the current clients.
bool ReceivablesComponent::clientOfRow(std::int64_t row, std::int64_t& clientKey) const {
    if (row < 0 || row >= grid.rowCount())
        return false;
    const std::wstring place = grid.getCellByName(row, kRowKey);
    if (place.empty() || place == kTotalRow)
        return false;
    const std::size_t index = std::stoul(place);
    if (index >= summary_.clients.size())
        return false;
    clientKey = summary_.clients[index].clientKey;
    return true;
}

// Looks up the name in summary_ for the dialog's title; for an unknown key it stays empty, and the
// dialog then names the client by key.
void ReceivablesComponent::showClientInvoices(std::int64_t clientKey) {
    std::wstring name;
    for (const ClientBalance& client : summary_.clients)
        if (client.clientKey == clientKey)
            name = client.name;
    // The dialog keeps pointers into summary_.invoices, and it is shown and destroyed within this
    // call.
    ReceivableInvoicesDialog dialog(summary_, clientKey, name);
    dialog.showModal(this);
}

void ReceivablesComponent::onRowDoubleClick(RowEvent& event) {
    // Events from other grids are ignored, as are rows the grid cannot bring into view.
    if (event.sourceId != grid.id || !grid.bringRowIntoView(event.row))
        return;
    std::int64_t clientKey = 0;
    if (clientOfRow(event.row, clientKey))
        showClientInvoices(clientKey);
}

void ReceivablesComponent::onAction(ActionEvent& event) {
    if (event.sourceId == printChartButton.id) {
        std::wstring error;
        // A failed print shows its error in a message box.
        if (!chart.print(error))
            showMessageBox(*this, error, MessageKind::Error, L"Print");
    }
}

void ReceivablesComponent::onSelectionChange(SelectionEvent& event) {
    // A text that setAsOf does not accept leaves the day unchanged.
    if (event.sourceId == asOfPicker.id)
        setAsOf(event.text);
}

// ---- ReceivableInvoicesDialog ----

ReceivableInvoicesDialog::ReceivableInvoicesDialog(const ReceivablesSummary& summary,
                                                   std::int64_t clientKey,
                                                   const std::wstring& clientName)
    : invoices_(invoicesOfClient(summary, clientKey)), termsDays_(summary.termsDays) {
    typeName = L"ReceivableInvoicesDialog";
    // Without a name, the client is named by its key text, which is empty for noClientKey.
    const std::wstring who =
        clientName.empty() ? L"client " + clientKeyText(clientKey) : clientName;
    setTitle(L"Invoices of " + who);
    width = 1100;
    height = 600;
    heading.setText(L"Invoices of " + who + L" as of " + summary.asOf + L" (payment terms " +
                    std::to_wstring(summary.termsDays) + L" days)");
    closeButton.setActionListener(this);
    grid.setRowDoubleClickListener(this);
    grid.setPager(this);
}

bool ReceivableInvoicesDialog::buildContent() {
    contentPanel.setMargin(20);
    contentPanel.add(&heading, 0, 0, 2, 1);
    contentPanel.add(&grid, 0, 1, 2, 1);
    contentPanel.add(&closeButton, 1, 3);
    contentPanel.setColumns({-1, 100});
    contentPanel.setRows({25, -1, 5, 30});
    if (grid.columns().empty()) {
        grid.addColumn(L"id", L"Invoice No.", true, 1, Alignment::Centre);
        grid.addColumn(L"startdate", L"Start Date", true, 2, Alignment::Centre);
        grid.addColumn(L"enddate", L"End Date", true, 2, Alignment::Centre);
        grid.addColumn(L"amount", L"Amount Due", true, 2, Alignment::Right);
        grid.addColumn(L"received", L"Received", true, 2, Alignment::Right);
        grid.addColumn(L"balance", L"Balance", true, 2, Alignment::Right);
        grid.addColumn(L"duedate", L"Due Date", true, 2, Alignment::Centre);
        grid.addColumn(L"overdue", L"Days Overdue", true, 2, Alignment::Right);
        // Every column is sortable here, since this grid has no hidden column.
        for (std::size_t c = 0; c < grid.columns().size(); ++c)
            grid.setColumnSortable(c, true);
    }
    contentPanel.onSize();
    grid.refresh();
    return true;
}

const std::vector<std::size_t>& ReceivableInvoicesDialog::sortedInvoices(const std::wstring& column,
                                                                         SortDirection direction) {
    // The same cache rule as sortedClients: the column, direction and invoice count must all
    // match.
    if (direction == orderDirection_ && column == orderColumn_ && order_.size() == invoices_.size())
        return order_;
    order_.resize(invoices_.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    orderColumn_ = column;
    orderDirection_ = direction;
    if (direction != SortDirection::Ascending && direction != SortDirection::Descending)
        return order_;

    // Figures compare as numbers, dates as their texts; what is not billed yet (no amount, no
    // days overdue) and what has no due date come last either way.
    using Less = std::function<bool(const InvoiceBalance&, const InvoiceBalance&, bool&)>;
    Less less;
    // With billedOnly, billed invoices come before unbilled ones in both directions, because
    // `decided` is set. Only the amount column uses it, since every unbilled amount is 0.
    auto byFigure = [](double InvoiceBalance::*figure, bool billedOnly) -> Less {
        return
            [figure, billedOnly](const InvoiceBalance& a, const InvoiceBalance& b, bool& decided) {
                if (billedOnly && a.billed != b.billed) {
                    decided = true;
                    return a.billed;
                }
                decided = false;
                return a.*figure < b.*figure;
            };
    };
    // Copied so the date comparator can capture it by value.
    const int terms = termsDays_;
    if (column == L"id")
        less = [](const InvoiceBalance& a, const InvoiceBalance& b, bool& decided) {
            decided = false;
            return a.id < b.id;
        };
    else if (column == L"startdate" || column == L"enddate" || column == L"duedate")
        less = [column, terms](const InvoiceBalance& a, const InvoiceBalance& b, bool& decided) {
            // The texts are picked on every comparison, and the due date is worked out by
            // dueDateOf each time.
            const std::wstring x = column == L"startdate" ? a.startdate()
                                   : column == L"enddate" ? a.enddate()
                                                          : dueDateOf(a, terms);
            const std::wstring y = column == L"startdate" ? b.startdate()
                                   : column == L"enddate" ? b.enddate()
                                                          : dueDateOf(b, terms);
            // An empty date goes last in either direction; when both or neither are empty, the
            // texts are compared.
            if (emptyLast(x, y, decided))
                return true;
            return !decided && x < y;
        };
    else if (column == L"amount")
        less = byFigure(&InvoiceBalance::amountDue, true);
    else if (column == L"received")
        less = byFigure(&InvoiceBalance::received, false);
    else if (column == L"balance")
        less = byFigure(&InvoiceBalance::balance, false);
    else if (column == L"overdue")
        less = [](const InvoiceBalance& a, const InvoiceBalance& b, bool& decided) {
            // Unbilled invoices have no days overdue and go after the billed ones in both
            // directions.
            if (a.billed != b.billed) {
                decided = true;
                return a.billed;
            }
            decided = false;
            return a.daysOverdue < b.daysOverdue;
        };
    if (!less)
        return order_;
    const bool ascending = direction == SortDirection::Ascending;
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t i, std::size_t j) {
        const InvoiceBalance& a = *invoices_[i];
        const InvoiceBalance& b = *invoices_[j];
        bool decided = false;
        // A decided result is used as it is. Otherwise descending asks again with the arguments
        // swapped, so on the amount column unbilled invoices stay last both ways.
        const bool before = less(a, b, decided);
        if (decided) // placed whatever the direction
            return before;
        if (ascending)
            return before;
        bool ignored = false;
        return less(b, a, ignored);
    });
    return order_;
}

bool ReceivableInvoicesDialog::fetchPage(const PageRequest& request,
                                         const std::vector<std::wstring>& columnNames,
                                         std::vector<std::vector<std::wstring>>& rowsOut,
                                         std::int64_t& totalOut) {
    const auto* sorted =
        startPage(request, grid, rowsOut, *this, &ReceivableInvoicesDialog::sortedInvoices);
    if (!sorted)
        return false;
    const std::vector<std::size_t>& order = *sorted;
    // There is no total row here: the count is just the number of invoices.
    totalOut = std::int64_t(order.size());
    rowsOut = pageRows(request, totalOut, invoiceKeys, columnNames, [&](std::int64_t r) {
        return invoiceCells(*invoices_[order[std::size_t(r)]], termsDays_);
    });
    return true;
}

const InvoiceBalance* ReceivableInvoicesDialog::invoiceOfRow(std::int64_t row) {
    // Uses the grid's current sort, so the row number maps to the invoice shown at that row; the
    // cached order is reused when nothing has changed.
    const std::vector<std::size_t>& order = sortedInvoices(grid.sortColumn(), grid.sortDirection());
    if (row < 0 || row >= std::int64_t(order.size()))
        return nullptr;
    return invoices_[order[std::size_t(row)]];
}

bool ReceivableInvoicesDialog::openInvoicePage(std::int64_t row) {
    const InvoiceBalance* invoice = invoiceOfRow(row);
    if (!invoice)
        return false;
    InvoiceRecord record;
    std::wstring error;
    // The page is built from the stored invoice record, read again by id; a read error is shown as
    // a warning.
    if (!readInvoice(invoice->id, record, error)) {
        showMessageBox(*this, error, MessageKind::Warning);
        return false;
    }
    TimesheetReportDialog page(record);
    page.showModal(this);
    return true;
}

void ReceivableInvoicesDialog::onRowDoubleClick(RowEvent& event) {
    if (event.sourceId == grid.id)
        openInvoicePage(event.row);
}

void ReceivableInvoicesDialog::onAction(ActionEvent& event) {
    if (event.sourceId == closeButton.id)
        endModal(0);
}

} // namespace tv
