#pragma once
// TimesheetComponent: the timesheet screen. It works on one current invoice at a time, chosen
// with Create Invoice or Edit Invoice, and shows one grid row per calendar day of that invoice's
// period with the day's stored regular and overtime hours. Edit Hours (or a double click on a
// day) opens the TimesheetEntryDialog and stores the day's hours; Clear Hours blanks them; Print
// opens the invoice page of the current invoice.
//
// The grid is unpaged: every day of the period is a row, filled from the screen's day list. A
// period is at most 28 days long, or a whole month when it lies within one month; a longer one,
// or one whose dates are not valid date text, is refused with a message and leaves the screen
// with no period at all (an empty grid), so hours can never be saved under an invoice whose days
// are not the ones shown.
//
// Every hours save reloads the period, so the grid always shows what is stored. Before a day is
// edited, and after the invoices dialog closes, the current invoice is read again, so hours are
// never saved under an invoice that was deleted or whose period moved elsewhere. The hours of a
// day in the period of an issued invoice are refused any change, with the reason.

#include "billing/Records.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Lists every day from `startdate` through `enddate` (both included) for the invoice, with empty
// ids and hours. An end date before the start date gives an empty list. Fails, with `message`
// saying why and `days` untouched, when either text is not a valid YYYY-MM-DD date or when the
// period holds more than `dayLimit` days.
bool listPeriodDays(const std::wstring& clientid, const std::wstring& invoiceid,
                    const std::wstring& startdate, const std::wstring& enddate, int dayLimit,
                    std::vector<TimesheetDay>& days, std::wstring& message);

// The most days one period may show: the month's length when both dates lie in one month,
// otherwise 28.
int periodDayLimit(const std::wstring& startdate, const std::wstring& enddate);

class TimesheetComponent : public GridPanel, public ActionListener, public RowDoubleClickListener {
public:
    // The invoice dialogs it opens read "today" from `clock`.
    explicit TimesheetComponent(const Clock& clock);

    Label title{L"Timesheet Entries"};
    Grid grid;
    Button editHoursButton{L"Edit Hours"};
    Button clearHoursButton{L"Clear Hours"};
    Button printButton{L"Print"};
    Button createInvoiceButton{L"Create Invoice"};
    Button editInvoiceButton{L"Edit Invoice"};
    Label selectedClientCaption{L"Selected Client"};
    Label clientNameLabel;

    // The invoice whose period is shown; empty until one is created or chosen.
    InvoiceRecord invoice;
    // The current invoice's client name as shown in clientNameLabel.
    std::wstring clientName;
    // The days of the loaded period, in date order; the grid's rows mirror it.
    std::vector<TimesheetDay> days;

    void buildContent() override;

    // Rebuilds the day list and the grid for the period, with the stored hours of the invoice
    // merged in (when two rows are stored for one day, the later one wins). A refused period
    // (a date or day count as listPeriodDays refuses, or a client id or invoice number that is
    // not a number) is reported in a message box and empties both.
    void loadPeriod(const std::wstring& clientid, const std::wstring& invoiceid,
                    const std::wstring& startdate, const std::wstring& enddate);
    // Replaces the day list with the period's days (see listPeriodDays). On failure shows the
    // reason and leaves the day list as it was.
    bool buildPeriodDays(const std::wstring& clientid, const std::wstring& invoiceid,
                         const std::wstring& startdate, const std::wstring& enddate, int dayLimit);

    void onAction(ActionEvent& event) override;
    void onRowDoubleClick(RowEvent& event) override;

private:
    const Clock& clock_;
    // How the current invoice compares with its stored row.
    enum class StoredInvoice {
        Same,    // same client and period (other values were refreshed)
        Moved,   // another client or period: the current invoice and its period were reloaded
        Gone,    // deleted: the screen has no current invoice any more
        Unknown, // no current invoice, or it could not be read
    };
    // Reads the current invoice again and follows what is stored (see StoredInvoice).
    StoredInvoice followStoredInvoice();
    void reloadCurrentPeriod();
    // Forgets the current invoice: no period, no client name.
    void clearCurrentInvoice();
    void fillGrid();
    // The stored entry id of a grid row into `id`: none for an empty cell or an id not above 0.
    // False, after telling the user, when the cell holds text that is not a number.
    bool readEntryId(std::int64_t row, std::optional<std::int64_t>& id);
    void editHours(std::int64_t row);
    void clearHours();
    void createInvoice();
    void editInvoice();
    void printInvoice();
};

} // namespace tv
