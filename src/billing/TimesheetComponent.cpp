/*
 * Shows the days of one invoice's period as grid rows, one per calendar day, merged with the hours
 * stored in the timesheet table. It lets the user edit or clear a day's hours, create or pick an
 * invoice, and print. Its state is the current `invoice`, its `clientName` and `days`, whose
 * entries match the grid rows one for one. loadPeriod builds `days` through listPeriodDays, fills
 * in the stored entries by work date, and then fillGrid redraws. Before editing or printing,
 * followStoredInvoice reads the invoice again, since the invoices dialog may have changed or
 * deleted it. A stored edit is followed by reloadCurrentPeriod; clearing updates the grid and
 * `days` in place and reloads only when its update fails.
 */
#include "billing/TimesheetComponent.h"

#include "base/Dates.h"
#include "billing/ClientsComponent.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicesDialog.h"
#include "billing/IssuingOnScreen.h"
#include "billing/RecordFields.h"
#include "billing/TimesheetEntryDialog.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/ListScreen.h"

#include <chrono>

namespace tv {

namespace {

// A new invoice as it is first stored: not paid.
InvoiceRecord unpaid(InvoiceRecord invoice) {
    invoice.paid = L"N";
    return invoice;
}

// A date as the program stores it: exactly YYYY-MM-DD of a day that exists. parseDate alone
// would also take "2024-3-1" or "2024-03-01x", which can never match a stored work date.
bool readStoredDate(const std::wstring& text, int& year, int& month, int& day) {
    int y = 0;
    int m = 0;
    int d = 0;
    // Both the length and the round trip through formatDate must hold; on failure the outputs are
    // left as they were.
    if (text.size() != 10 || !parseDate(text, y, m, d) || formatDate(y, m, d) != text)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

// Reads the stored invoice `id`. False when the query fails; `found` says whether it exists.
bool readInvoice(std::int64_t id, InvoiceRecord& record, bool& found) {
    RowSet rows;
    std::wstring error;
    const RecordTable<InvoiceRecord>& fields = invoiceFields();
    if (!Database::query(fields.select() + L" WHERE id=?", {id}, error, rows))
        return false;
    // A row that the field table cannot read counts as not found, not as a failed query.
    found = !rows.empty() && fields.read(rows.front(), record);
    return true;
}

// The message for an id of the current period that is not a number: no statement may stand in
// a made-up id for it, so nothing of the period can be read or written.
std::wstring notAnIdMessage(const std::wstring& what, const std::wstring& text) {
    return what + L" \"" + text +
           L"\" is not a number; the hours of this period cannot be read "
           L"or changed.";
}

// Callers pass only dates that readStoredDate accepted, so the calendar date is valid.
std::chrono::sys_days dayNumber(int year, int month, int day) {
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                                 std::chrono::day{unsigned(day)}};
}

} // namespace

// Dates in one month allow that month's length, e.g. 2024-02-01 to 2024-02-29 gives 29; a period
// over two months, or a start that does not parse, allows 28.
int periodDayLimit(const std::wstring& startdate, const std::wstring& enddate) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (sameYearMonth(startdate, enddate) && parseDate(startdate, year, month, day))
        return daysInMonth(year, month);
    return 28;
}

bool listPeriodDays(const std::wstring& clientid, const std::wstring& invoiceid,
                    const std::wstring& startdate, const std::wstring& enddate, int dayLimit,
                    std::vector<TimesheetDay>& days, std::wstring& message) {
    auto notADate = [&message](const std::wstring& text) {
        message = L"The period's date \"" + text +
                  L"\" is not a valid date of the form YYYY-MM-DD; no days can be shown.";
        return false;
    };
    int sy = 0, sm = 0, sd = 0;
    int ey = 0, em = 0, ed = 0;
    if (!readStoredDate(startdate, sy, sm, sd))
        return notADate(startdate);
    if (!readStoredDate(enddate, ey, em, ed))
        return notADate(enddate);

    const std::chrono::sys_days first = dayNumber(sy, sm, sd);
    const std::chrono::sys_days last = dayNumber(ey, em, ed);
    // Inclusive count: 2024-01-30 to 2024-02-02 is 3 day steps plus 1, so 4; an end before the
    // start gives 0 and an empty list, which is not an error.
    const long long count = last < first ? 0 : (last - first).count() + 1;
    // E.g. that 4-day period across two months passes the limit of 28, while 2024-01-01 to
    // 2024-01-31 needs the 31 that periodDayLimit gives for one month.
    if (count > dayLimit) {
        message = L"Number of days between the start and the end dates cannot exceed " +
                  std::to_wstring(dayLimit) + L" days.";
        return false;
    }

    // Built in a local list and moved into `days` only on success, so on any failure the caller's
    // vector is untouched.
    std::vector<TimesheetDay> list;
    list.reserve(static_cast<std::size_t>(count));
    for (std::chrono::sys_days date = first; date <= last; date += std::chrono::days{1}) {
        const std::chrono::year_month_day ymd{date};
        TimesheetDay day;
        day.clientid = clientid;
        day.invoiceid = invoiceid;
        day.year = int(ymd.year());
        day.month = int(unsigned(ymd.month()));
        day.day = int(unsigned(ymd.day()));
        // Rebuilt with formatDate so it has the stored form that the query bounds and the merge by
        // work date compare against.
        day.workdate = formatDate(day.year, day.month, day.day);
        list.push_back(std::move(day));
    }
    days = std::move(list);
    return true;
}

TimesheetComponent::TimesheetComponent(const Clock& clock) : clock_(clock) {
    typeName = L"TimesheetComponent";
    title.setFont(18, L"Arial");
    editHoursButton.setColorStyle(ButtonStyle::Green);
    clearHoursButton.setColorStyle(ButtonStyle::Red);
    printButton.setColorStyle(ButtonStyle::SkyBlue);
    createInvoiceButton.setColorStyle(ButtonStyle::DarkBlue);
    editInvoiceButton.setColorStyle(ButtonStyle::Green);
    // All five buttons report to onAction; the grid's double-clicks go to onRowDoubleClick.
    for (Button* button : {&editHoursButton, &clearHoursButton, &printButton, &createInvoiceButton,
                           &editInvoiceButton})
        button->setActionListener(this);
    selectedClientCaption.setTextAlignment(0);
    clientNameLabel.setTextAlignment(0);
    clientNameLabel.setBackgroundColor(0xFFFFFF);
    clientNameLabel.setTextColor(0x000000);
    clientNameLabel.setBorder(true);
    grid.setRowDoubleClickListener(this);
}

void TimesheetComponent::buildContent() {
    // Everything is removed and added again, so the content can be built more than once; the
    // grid's columns are added only the first time.
    removeAll();
    add(&title, 0, 0, 4, 1);
    add(&grid, 0, 1, 4, 10);
    add(&editHoursButton, 0, 11);
    add(&clearHoursButton, 1, 11);
    add(&printButton, 3, 11);
    add(&createInvoiceButton, 5, 1, 2, 1);
    add(&editInvoiceButton, 5, 2, 2, 1);
    add(&selectedClientCaption, 5, 3, 2, 1);
    add(&clientNameLabel, 5, 4, 2, 1);
    // Columns 0 to 3 hold the grid and its buttons, the narrow column 4 separates them from the
    // invoice buttons and client name in 5 and 6.
    setColumns({110, 110, -1, 110, 10, 100, 100});
    // The grid fills the screen down to the buttons on the bottom row.
    setRows({35, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1, 30});

    if (grid.columns().empty()) {
        grid.addColumn(L"workdate", L"Work Date", true, 1, Alignment::Centre);
        grid.addColumn(L"dayofweek", L"Day", true, 1, Alignment::Centre);
        grid.addColumn(L"regularhours", L"Regular Hours", true, 1, Alignment::Centre);
        grid.addColumn(L"overtimehours", L"Overtime Hours", true, 1, Alignment::Centre);
        // The id, clientid and invoiceid cells carry each row's stored keys; editHours, clearHours
        // and readEntryId read the id back from the cell.
        grid.addColumn(L"id", L"ID", false, 1, Alignment::Left);
        grid.addColumn(L"clientid", L"Client ID", false, 0, Alignment::Left);
        grid.addColumn(L"invoiceid", L"Invoice ID", false, 0, Alignment::Left);
    }
    onSize();
    grid.refresh();
}

bool TimesheetComponent::buildPeriodDays(const std::wstring& clientid,
                                         const std::wstring& invoiceid,
                                         const std::wstring& startdate, const std::wstring& enddate,
                                         int dayLimit) {
    std::wstring message;
    // On failure `days` keeps its old rows and the message is shown here; loadPeriod then clears
    // them.
    if (listPeriodDays(clientid, invoiceid, startdate, enddate, dayLimit, days, message))
        return true;
    showMessageBox(*this, message, MessageKind::Error);
    return false;
}

void TimesheetComponent::loadPeriod(const std::wstring& clientid, const std::wstring& invoiceid,
                                    const std::wstring& startdate, const std::wstring& enddate) {
    // Loading the period shown again (after a save) keeps the rows the user was looking at.
    const bool samePeriod = !days.empty() && days.front().invoiceid == invoiceid &&
                            days.front().workdate == startdate && days.back().workdate == enddate;
    // Taken before fillGrid clears the rows; used only when the same period is loaded again.
    const std::int64_t firstShown = grid.pageStart();
    const std::optional<std::int64_t> client = readId(clientid);
    const std::optional<std::int64_t> invoiceNumber = readId(invoiceid);
    // Both ids are bound as numbers in the query below. The message names the first one that
    // fails: when the client id reads, it is the invoice number.
    if (!client || !invoiceNumber) {
        showMessageBox(*this,
                       client ? notAnIdMessage(L"The invoice number", invoiceid)
                              : notAnIdMessage(L"The invoice's client id", clientid),
                       MessageKind::Error);
        days.clear();
        fillGrid();
        return;
    }
    if (!buildPeriodDays(clientid, invoiceid, startdate, enddate,
                         periodDayLimit(startdate, enddate))) {
        // The rows shown belong to another period; keeping them would let hours be saved under
        // the current invoice for days outside its period.
        days.clear();
        fillGrid();
        return;
    }

    const RecordTable<TimesheetDay>& fields = timesheetFields();
    RowSet stored;
    std::wstring error;
    // Work dates compare as text; in the YYYY-MM-DD form that order is the calendar order, so both
    // end dates are included.
    if (Database::query(fields.select() +
                            L" WHERE clientid=? AND invoiceid=? AND workdate>=? AND workdate<=? "
                            L"ORDER BY workdate ASC",
                        {*client, *invoiceNumber, startdate, enddate}, error, stored)) {
        // Each stored row goes to its day by work date; rows the field table cannot read are
        // skipped, and when the query fails every day is shown without hours.
        for (const Row& row : stored) {
            TimesheetDay read;
            if (!fields.read(row, read))
                continue;
            for (TimesheetDay& day : days) {
                if (day.workdate == read.workdate) {
                    day.id = read.id;
                    day.regularhours = read.regularhours;
                    day.overtimehours = read.overtimehours;
                    break;
                }
            }
        }
    }
    fillGrid();
    // Only a start inside the new rows is restored.
    if (samePeriod && firstShown > 0 && firstShown < grid.rowCount())
        grid.onScroll(static_cast<int>(firstShown));
}

void TimesheetComponent::fillGrid() {
    // Rows follow `days` one for one, so a grid row index is also an index into `days`.
    grid.clearRows();
    for (const TimesheetDay& day : days) {
        const std::int64_t row = grid.addRow();
        grid.setCellByName(row, L"id", day.id);
        grid.setCellByName(row, L"dayofweek", dayOfWeekName(day.year, day.month, day.day));
        grid.setCellByName(row, L"workdate", day.workdate);
        grid.setCellByName(row, L"regularhours", day.regularhours);
        grid.setCellByName(row, L"overtimehours", day.overtimehours);
        grid.setCellByName(row, L"clientid", day.clientid);
        grid.setCellByName(row, L"invoiceid", day.invoiceid);
    }
    // A selection past the new last row is dropped.
    if (grid.selectedRow() >= grid.rowCount())
        grid.setSelectedRow(-1);
    grid.refresh();
}

void TimesheetComponent::reloadCurrentPeriod() {
    // Reads the fields of `invoice`, so callers change `invoice` first.
    loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
}

void TimesheetComponent::clearCurrentInvoice() {
    // Forgets the invoice, client name and days; the grid is emptied and its selection dropped.
    invoice = InvoiceRecord{};
    clientName.clear();
    clientNameLabel.setText(clientName);
    days.clear();
    grid.setSelectedRow(-1);
    fillGrid();
}

void TimesheetComponent::onAction(ActionEvent& event) {
    if (event.sourceId == editHoursButton.id) {
        // Only a row at 0 or above is edited.
        if (const std::int64_t row = selectedRowOrWarn(*this, grid); row >= 0)
            editHours(row);
    } else if (event.sourceId == clearHoursButton.id) {
        clearHours();
    } else if (event.sourceId == printButton.id) {
        printInvoice();
    } else if (event.sourceId == createInvoiceButton.id) {
        createInvoice();
    } else if (event.sourceId == editInvoiceButton.id) {
        editInvoice();
    }
}

void TimesheetComponent::onRowDoubleClick(RowEvent& event) {
    // Double-clicks from another source or outside the rows are ignored.
    if (event.sourceId != grid.id || event.row < 0 || event.row >= grid.rowCount())
        return;
    editHours(event.row);
}

bool TimesheetComponent::readEntryId(std::int64_t row, std::optional<std::int64_t>& id) {
    // An empty id cell, or an id not above 0, is a day without a stored entry; any other text
    // must be a number.
    const std::wstring idText = grid.getCellByName(row, L"id");
    // E.g. "" and "0" give no id (a new entry), "17" gives 17, and "x7" shows an error and returns
    // false.
    id = readId(idText);
    if (!idText.empty() && !id) {
        showMessageBox(*this, notAnIdMessage(L"The day's entry id", idText), MessageKind::Error);
        return false;
    }
    if (id && *id <= 0)
        id.reset();
    return true;
}

void TimesheetComponent::editHours(std::int64_t row) {
    // The invoices screen may have deleted the invoice or moved its period since it was loaded
    // here; hours typed now would be stored under no invoice or outside its period.
    switch (followStoredInvoice()) {
    case StoredInvoice::Gone:
        showMessageBox(*this,
                       L"The invoice of this timesheet has been deleted. Choose or create an "
                       L"invoice first.",
                       MessageKind::Warning);
        return;
    case StoredInvoice::Moved:
        showMessageBox(
            *this,
            L"The invoice of this timesheet has been changed; its period has been loaded "
            L"again. Choose the day once more.",
            MessageKind::Warning);
        return;
    case StoredInvoice::Same:
    // Unknown (no usable id, or the read failed) lets the edit go on with the invoice as held.
    case StoredInvoice::Unknown:
        break;
    }

    std::optional<std::int64_t> id;
    if (!readEntryId(row, id))
        return;
    const std::optional<std::int64_t> client = readId(invoice.clientid);
    const std::optional<std::int64_t> invoiceNumber = readId(invoice.id);
    if (!id && (!client || !invoiceNumber)) {
        showMessageBox(*this,
                       client ? notAnIdMessage(L"The invoice number", invoice.id)
                              : notAnIdMessage(L"The invoice's client id", invoice.clientid),
                       MessageKind::Error);
        return;
    }
    const std::wstring workdate = grid.getCellByName(row, L"workdate");
    // showRefusal answers true when a refusal applies to this work date; the edit then stops
    // before the dialog opens.
    if (showRefusal(*this, issuedHoursRefusalFor(invoice.clientid, invoice.id, workdate)))
        return;

    TimesheetEntryDialog dialog;
    dialog.clientName = clientName;
    dialog.workdate = workdate;
    // The dialog starts from the hours shown in the row.
    dialog.regularhours = grid.getCellByName(row, L"regularhours");
    dialog.overtimehours = grid.getCellByName(row, L"overtimehours");
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    TimesheetDay typed;
    typed.id = id ? std::to_wstring(*id) : L"";
    typed.clientid = std::to_wstring(*client);
    typed.invoiceid = std::to_wstring(*invoiceNumber);
    typed.workdate = workdate;
    typed.regularhours = dialog.regularhours;
    typed.overtimehours = dialog.overtimehours;
    const SqlStatement statement =
        id ? timesheetFields().update(typed) : timesheetFields().insert(typed);
    std::wstring error;
    if (Database::execute(statement.sql, statement.values, error))
        reloadCurrentPeriod();
    else
        showMessageBox(*this, error, MessageKind::Error);
}

void TimesheetComponent::clearHours() {
    // Clearing needs a selected row and, unlike editing, does not follow the stored invoice first.
    const std::int64_t row = grid.selectedListRow();
    if (row < 0) {
        showMessageBox(*this, L"Please select a row", MessageKind::Warning);
        return;
    }
    // Blanking the cells of an unreadable id would show hours cleared that are still stored; a
    // row with no stored entry is only blanked.
    std::optional<std::int64_t> id;
    if (!readEntryId(row, id))
        return;
    // A day without a stored row has nothing to clear, issued or not.
    if (id && showRefusal(*this, issuedHoursRefusalFor(invoice.clientid, invoice.id,
                                                       grid.getCellByName(row, L"workdate"))))
        return;
    if (!askYesNo(*this, L"Are you sure you want to clear the selected work date hours?",
                  L"Confirm Clearing Hours"))
        return;

    grid.setCellByName(row, L"regularhours", L"");
    grid.setCellByName(row, L"overtimehours", L"");
    // Only a stored entry is written; a day without one is just blanked in the grid.
    if (id) {
        std::wstring error;
        if (Database::execute(L"UPDATE timesheet SET regularhours='',overtimehours='' WHERE id=?",
                              {*id}, error)) {
            grid.setCellByName(row, L"regularhours", L"");
            grid.setCellByName(row, L"overtimehours", L"");
            // Mirrored into `days` so that redrawing from `days` keeps the day blank.
            if (row < static_cast<std::int64_t>(days.size())) {
                days[static_cast<std::size_t>(row)].regularhours.clear();
                days[static_cast<std::size_t>(row)].overtimehours.clear();
            }
        } else {
            showMessageBox(*this, error, MessageKind::Error);
            // The hours are still stored; show them again rather than blanks.
            reloadCurrentPeriod();
        }
    }
    grid.refresh();
}

void TimesheetComponent::createInvoice() {
    // Opened on an empty record: a new invoice, not a copy of the current one.
    InvoiceDetailsDialog dialog(clock_, L"Create Invoice");
    dialog.invoice = InvoiceRecord{};
    dialog.showModal(this);
    if (dialog.result != 1)
        return;

    InvoiceRecord created = dialog.invoice;
    created.id.clear(); // a new invoice is compared with every invoice of the client
    // The client is checked after the dialog, since it is the dialog's client id that must read as
    // a number.
    const std::optional<std::int64_t> clientid = readId(created.clientid);
    if (!clientid) {
        showMessageBox(*this, L"Please select a client", MessageKind::Warning);
        return;
    }
    std::wstring message;
    // Only Written goes on; Refused is shown under its own title, Failed with the message alone.
    switch (writeInvoiceUnlessOverlapping(created, {invoiceFields().insert(unpaid(created))},
                                          message)) {
    case InvoiceWrite::Refused:
        showMessageBox(*this, message, MessageKind::Error, L"Unable to create a new invoice");
        return;
    case InvoiceWrite::Failed:
        showMessageBox(*this, message, MessageKind::Error);
        return;
    case InvoiceWrite::Written:
        break;
    }
    invoice = created;
    // The new id is read from the last insert right after the write, before any other statement
    // runs.
    invoice.id = std::to_wstring(Database::lastInsertId());
    clientName = dialog.clientName;
    clientNameLabel.setText(clientName);
    // Loads the new period's days, which have no hours yet.
    reloadCurrentPeriod();
}

void TimesheetComponent::editInvoice() {
    InvoicesDialog dialog(clock_);
    dialog.showModal(this);
    // Result 1 makes the chosen invoice current; the client name changes only when the client
    // record loads.
    if (dialog.result == 1) {
        invoice = dialog.invoice;
        ClientRecord client;
        if (loadClientRecord(invoice.clientid, client)) {
            clientName = client.name;
            clientNameLabel.setText(clientName);
        }
        reloadCurrentPeriod();
        return;
    }

    // The dialog edits and deletes invoices in place, the current one included: follow what it
    // left in the database, so hours are never saved under a deleted invoice or outside its
    // period.
    if (followStoredInvoice() == StoredInvoice::Same)
        reloadCurrentPeriod();
}

// Compares the held invoice with its stored row. Unknown when there is no positive id or the read
// fails, and nothing changes. Gone clears the screen; otherwise `invoice` takes the stored values
// and only a changed client or period reloads the days.
TimesheetComponent::StoredInvoice TimesheetComponent::followStoredInvoice() {
    const std::optional<std::int64_t> id = readId(invoice.id);
    if (!id || *id <= 0)
        return StoredInvoice::Unknown;
    InvoiceRecord stored;
    bool found = false;
    if (!readInvoice(*id, stored, found))
        return StoredInvoice::Unknown;
    if (!found) {
        clearCurrentInvoice();
        return StoredInvoice::Gone;
    }
    const bool samePeriod = stored.clientid == invoice.clientid &&
                            stored.startdate == invoice.startdate &&
                            stored.enddate == invoice.enddate;
    // Taken even for the same period, so other stored changes such as paid are current for
    // printing.
    invoice = stored;
    if (samePeriod)
        return StoredInvoice::Same;
    ClientRecord client;
    if (loadClientRecord(invoice.clientid, client)) {
        clientName = client.name;
        clientNameLabel.setText(clientName);
    }
    reloadCurrentPeriod();
    return StoredInvoice::Moved;
}

void TimesheetComponent::printInvoice() {
    // An empty or unreadable id gives an empty optional, which compares below 0, so it is refused
    // like an id of 0 or less.
    if (readId(invoice.id) <= 0) {
        showMessageBox(*this, L"No invoice is selected", MessageKind::Warning);
        return;
    }
    // A page without the client's hours would look like a real invoice for nothing.
    if (!readId(invoice.clientid)) {
        showMessageBox(*this, notAnIdMessage(L"The invoice's client id", invoice.clientid),
                       MessageKind::Error);
        return;
    }
    // The page shows the invoice as it is stored now: the invoices screen may have changed or
    // deleted it since it was chosen here.
    switch (followStoredInvoice()) {
    case StoredInvoice::Gone:
        showMessageBox(*this, L"No invoice is selected", MessageKind::Warning);
        return;
    case StoredInvoice::Unknown:
        showMessageBox(*this,
                       L"The invoice could not be read from the database; nothing is printed.",
                       MessageKind::Error);
        return;
    case StoredInvoice::Same:
    case StoredInvoice::Moved:
        break;
    }
    // Checked again because followStoredInvoice may have replaced `invoice` with a stored row
    // whose client id differs.
    if (!readId(invoice.clientid)) {
        showMessageBox(*this, notAnIdMessage(L"The invoice's client id", invoice.clientid),
                       MessageKind::Error);
        return;
    }
    // The report gets the invoice as just read from the database.
    TimesheetReportDialog dialog(invoice, clock_);
    dialog.showModal(this);
}

} // namespace tv
