#pragma once
// InvoiceDetailsDialog: the client, pay period and pay terms of one invoice. Used to create an
// invoice (from the timesheet) and to edit one (from the invoices screen). The caller fills
// `invoice` (and may fill `clientName`), runs it with showModal and, when `result` is 1, reads
// the accepted clientid, dates, pay type and rates back from `invoice` and the client's name
// from `clientName`. The dialog writes nothing to the database.
//
// OK checks, in this order, stopping at the first that fails (warning box, dialog stays open):
// a client is chosen; the start date is a full date; the end date is a full date not before the
// start; the pay type is "Hourly" or "Fixed"; for Fixed, the amount is typed as an amount
// (checkTypedAmount) and is more than 0.01; for Hourly, the hourly rate is typed as an amount and
// is more than 0.01, then the overtime rate (may be empty) is typed as an amount. Amounts are
// stored with '.' as the point. An invoice issued meanwhile is refused before any check.

#include "billing/Records.h"
#include "data/SqlValue.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class InvoiceDetailsDialog : public Dialog, public ActionListener, public SelectionChangeListener {
public:
    // The date pickers' "today" is by `clock`.
    InvoiceDetailsDialog(const Clock& clock, const std::wstring& title);

    InvoiceRecord invoice;   // the caller's working copy; read it only after a result of 1
    std::wstring clientName; // the chosen client's name

    Label clientCaption{L"Selected Client:"};
    Label clientLabel;
    Button selectClientButton{L"Select Client"};
    Label startCaption{L"Start Date:"};
    DateTimePicker startPicker;
    Label endCaption{L"End Date:"};
    DateTimePicker endPicker;
    Label payTypeCaption{L"Pay Type"};
    ComboBox payTypeCombo;
    Label rateCaption{L"Pay Rate:"};
    TextField rateField;
    Label overtimeCaption{L"Overtime Rate:"};
    TextField overtimeField;
    Button okButton{L"OK"};
    Button cancelButton{L"Cancel"};

    bool buildContent() override;
    void onAction(ActionEvent& event) override;
    // The pay-type combo box: the rate fields follow the new choice.
    void onSelectionChange(SelectionEvent& event) override;

    // "Fixed": the rate field shows the fixed amount and the overtime controls are hidden. Any
    // other text: the hourly rate, with the overtime controls shown. The fields take the stored
    // values of `invoice`, replacing whatever was typed.
    void applyPayType(const std::wstring& payType);

private:
    void selectClient();
    void accept();
    void warn(const std::wstring& text);
};

// Whether the period startdate .. enddate may NOT be used for an invoice of client `clientid`:
// true when it shares at least one day with another invoice of that client (both ends count),
// with `message` "Another invoice already exists with overlapping dates", or when the check
// cannot be made, with `message` "A database error occurred: " and SQLite's message. False, with
// an empty message, when the period is free. `invoiceid` (when it reads above 0) names the
// invoice being edited, which is not compared with itself. A `clientid` that is not a number is
// refused (true) with `message` "The client id "<id>" is not a number", before any statement.
bool checkInvoiceOverlap(const std::wstring& clientid, const std::wstring& invoiceid,
                         const std::wstring& startdate, const std::wstring& enddate,
                         std::wstring& message);

enum class InvoiceWrite {
    Written, // the period was free and every statement took effect
    Refused, // checkInvoiceOverlap refused the period (its message); nothing was written
    Failed,  // the file could not be locked or written (SQLite's message); nothing was written
};

// checkInvoiceOverlap, then `statements` (the insert or update of the invoice and what goes with
// it), in one transaction that holds the file's write lock from before the check, so another
// running copy cannot store an overlapping invoice in between.
InvoiceWrite writeInvoiceUnlessOverlapping(const InvoiceRecord& invoice,
                                           const std::vector<SqlStatement>& statements,
                                           std::wstring& message);

} // namespace tv
