/*
 * Runs the invoice details dialog and provides the overlap check and the guarded write used when
 * an invoice is stored. buildContent loads the client's name and fills the pickers and the pay
 * type from `invoice`. applyPayType changes which stored rate the rate field shows. accept
 * validates in order and writes the accepted values into `invoice` before ending with 1.
 * checkInvoiceOverlap queries the client's other invoices for a shared day, and
 * writeInvoiceUnlessOverlapping runs that check and the caller's statements in one transaction.
 */
#include "billing/InvoiceDetailsDialog.h"

#include "toolkit/dialogs/FormLayout.h"

#include "billing/Amounts.h"
#include "billing/IssuingOnScreen.h"
#include "billing/RecordSearchDialog.h"
#include "data/Database.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

namespace {

// These texts are both the combo's items and the values stored in `paytype`, and accept compares
// against them.
constexpr const wchar_t* fixedPayType = L"Fixed";
constexpr const wchar_t* hourlyPayType = L"Hourly";

} // namespace

InvoiceDetailsDialog::InvoiceDetailsDialog(const Clock& clock, const std::wstring& dialogTitle)
    : startPicker(clock), endPicker(clock) {
    typeName = L"InvoiceDetailsDialog";
    setTitle(dialogTitle);
    width = 350;
    height = 525;
    clientLabel.setTextAlignment(0);
    clientLabel.setBorder(true);
    okButton.setColorStyle(ButtonStyle::DarkBlue);
    cancelButton.setColorStyle(ButtonStyle::Red);
    for (Button* button : {&selectClientButton, &okButton, &cancelButton})
        button->setActionListener(this);
    payTypeCombo.setSelectionChangeListener(this);
}

bool InvoiceDetailsDialog::buildContent() {
    // The id is read as an optional, and an empty optional compares below 0. Only a positive id is
    // looked up, and a failed load leaves `clientName` as the caller set it.
    if (readId(invoice.clientid) > 0) {
        ClientRecord client;
        if (loadClientRecord(invoice.clientid, client))
            clientName = client.name;
    }
    clientLabel.setText(clientName);
    startPicker.setDate(invoice.startdate);
    endPicker.setDate(invoice.enddate);
    // Items are added only on the first build, so the combo never lists a pay type twice.
    if (payTypeCombo.items().empty()) {
        payTypeCombo.addItem(hourlyPayType);
        payTypeCombo.addItem(fixedPayType);
    }
    payTypeCombo.setSelectedText(invoice.paytype);
    applyPayType(invoice.paytype);

    contentPanel.setMargin(20);
    addStacked(contentPanel,
               {&clientCaption, &clientLabel, &selectClientButton, &startCaption, &startPicker,
                &endCaption, &endPicker, &payTypeCaption, &payTypeCombo, &rateCaption, &rateField,
                &overtimeCaption, &overtimeField},
               0, 3);
    addOkCancel(contentPanel, okButton, cancelButton, 1, 14);
    contentPanel.setColumns({-1, 80, 80});
    contentPanel.setRows({25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 5, 35});
    contentPanel.onSize();
    return true;
}

void InvoiceDetailsDialog::applyPayType(const std::wstring& payType) {
    const bool fixed = payType == fixedPayType;
    rateCaption.setText(fixed ? L"Pay Amount:" : L"Hourly Rate:");
    overtimeCaption.setVisible(!fixed);
    overtimeField.setVisible(!fixed);
    rateField.setText(fixed ? invoice.fixedrate : invoice.hourlyrate);
    // The overtime field is refilled even while it is hidden, so switching back to Hourly shows
    // the stored overtime rate.
    overtimeField.setText(invoice.overtimerate);
}

void InvoiceDetailsDialog::onSelectionChange(SelectionEvent& event) {
    if (event.sourceId == payTypeCombo.id)
        applyPayType(event.text);
}

void InvoiceDetailsDialog::onAction(ActionEvent& event) {
    if (event.sourceId == selectClientButton.id)
        selectClient();
    else if (event.sourceId == okButton.id)
        accept();
    else if (event.sourceId == cancelButton.id)
        endModal(0);
}

void InvoiceDetailsDialog::selectClient() {
    // The picker gets copies, so cancelling it leaves both `invoice` and the label unchanged.
    std::wstring id = invoice.clientid;
    std::wstring name = clientName;
    if (!runClientPicker(this, id, name))
        return;
    invoice.clientid = id;
    clientName = name;
    clientLabel.setText(clientName);
}

void InvoiceDetailsDialog::warn(const std::wstring& text) {
    showMessageBox(*this, text, MessageKind::Warning);
}

void InvoiceDetailsDialog::accept() {
    // Issued while the dialog was open (from another window or copy of the program).
    if (showRefusal(*this, issuedChangeRefusalFor(invoice.id)))
        return;
    // An id that is not a number reads as an empty optional, which compares below 1, so it is
    // refused just like 0.
    if (readId(invoice.clientid) < 1) {
        warn(L"Please select a client");
        return;
    }
    invoice.startdate = startPicker.date();
    if (invoice.startdate.size() != 10) {
        warn(L"Please select the pay period start date");
        return;
    }
    invoice.enddate = endPicker.date();
    // A period that starts and ends on the same day passes. Only an end that sorts before the
    // start as text is refused.
    if (invoice.enddate.size() != 10 || invoice.enddate < invoice.startdate) {
        warn(L"Please select a valid pay period end date");
        return;
    }
    invoice.paytype = payTypeCombo.getSelectedText();
    if (invoice.paytype != fixedPayType && invoice.paytype != hourlyPayType) {
        warn(L"Please select the pay type");
        return;
    }
    // Each amount is checked for its form before its value, and stored with '.' as the point. A
    // required one (`missing` says so when it is not above 0.01) must be given.
    const auto takeAmount = [this](const wchar_t* what, const std::wstring& typed,
                                   const wchar_t* missing, std::wstring& stored) {
        // checkTypedAmount's message, when there is one, is shown as it is; `stored` receives the
        // amount written with '.' as the point.
        const std::wstring problem = checkTypedAmount(what, typed, stored);
        if (!problem.empty()) {
            warn(problem);
            return false;
        }
        // With a required amount, a typed 0.01 is refused with `missing` while 0.02 is accepted. A
        // null `missing` skips this test, so an optional amount only has to pass the form check.
        if (missing && !(readAmount(stored) > 0.01)) {
            warn(missing);
            return false;
        }
        return true;
    };
    if (invoice.paytype == fixedPayType) {
        // The rates are first taken into locals, so a refusal leaves the invoice's rates
        // untouched. The dates and pay type, however, were already written above.
        std::wstring fixedRate;
        if (!takeAmount(L"pay amount", rateField.getText(), L"Please enter the pay amount",
                        fixedRate))
            return;
        invoice.fixedrate = fixedRate;
        // Fixed pay clears the overtime rate but keeps the stored hourly rate; the Hourly branch
        // likewise leaves the fixed rate as it is.
        invoice.overtimerate.clear();
    } else {
        std::wstring hourlyRate;
        std::wstring overtimeRate;
        // Because of ||, the overtime rate is checked only after the hourly rate passes, so one
        // warning is shown at a time.
        if (!takeAmount(L"hourly rate", rateField.getText(), L"Please enter the hourly rate",
                        hourlyRate) ||
            !takeAmount(L"overtime rate", overtimeField.getText(), nullptr, overtimeRate))
            return;
        invoice.hourlyrate = hourlyRate;
        invoice.overtimerate = overtimeRate;
    }
    endModal(1);
}

bool checkInvoiceOverlap(const std::wstring& clientid, const std::wstring& invoiceid,
                         const std::wstring& startdate, const std::wstring& enddate,
                         std::wstring& message) {
    // Two periods share a day when each starts on or before the other ends; this also catches a
    // new period that encloses another one.
    message.clear();
    // Neither id may be made up: a statement for client 0 would find no overlap and let the
    // invoice be saved as if it had been checked.
    const std::optional<std::int64_t> client = readId(clientid);
    // Refusing here means no statement runs with an id that is not a number.
    if (!client) {
        message = L"The client id \"" + clientid + L"\" is not a number";
        return true;
    }
    // An invoice number that is not one names no invoice: the period is compared with them all.
    const std::optional<std::int64_t> invoice = readId(invoiceid);
    // An existing invoice running from day 10 to day 20 overlaps a new one from 20 to 25, since 10
    // <= 25 and 20 >= 20. A new one from 21 to 25 is free, since 20 >= 21 fails.
    std::wstring sql = L"SELECT id FROM invoices WHERE clientid=? AND startdate <= ? AND "
                       L"enddate >= ?";
    // The values are bound in placeholder order: the client, then the new end compared with each
    // start, then the new start compared with each end.
    SqlValues values{*client, enddate, startdate};
    // An empty optional is not above 0, and neither is 0 or a negative id, so in those cases no
    // invoice is excluded from the comparison.
    if (invoice > 0) {
        sql += L" AND id<>?";
        values.push_back(*invoice);
    }
    RowSet rows;
    std::wstring error;
    // A failed query counts as a refusal, so the period is never treated as free when it could not
    // be checked.
    if (!Database::query(sql, values, error, rows)) {
        message = L"A database error occurred: " + error;
        return true;
    }
    if (!rows.empty()) {
        message = L"Another invoice already exists with overlapping dates";
        return true;
    }
    return false;
}

InvoiceWrite writeInvoiceUnlessOverlapping(const InvoiceRecord& invoice,
                                           const std::vector<SqlStatement>& statements,
                                           std::wstring& message) {
    message.clear();
    Transaction transaction;
    // If the transaction cannot begin, `message` holds the reason and neither the check nor any
    // statement runs.
    if (!transaction.begin(message))
        return InvoiceWrite::Failed;
    // Every early return here and below leaves before commit is reached.
    if (checkInvoiceOverlap(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate,
                            message))
        return InvoiceWrite::Refused;
    // Statements run in the given order, and the first one that fails stops the loop, so the later
    // statements are never run.
    for (const SqlStatement& statement : statements)
        if (!Database::execute(statement.sql, statement.values, message))
            return InvoiceWrite::Failed;
    if (!transaction.commit(message))
        return InvoiceWrite::Failed;
    return InvoiceWrite::Written;
}

} // namespace tv
