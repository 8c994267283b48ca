#pragma once
// TimesheetReportDialog: "Timesheet Report", the invoice page of one invoice in a Report, with
// Print (the desktop's print dialog, landscape proposed; the dialog stays open) and Cancel.
//
// The page is composed once, when the dialog opens (buildPage): title and period, the vendor's
// and the client's details side by side, the hours of the period and the totals. The hours are
// a six-week calendar of the whole month when the period lies within one month, else a list with
// one line per stored day. The totals are computeInvoiceTotals' (billing/InvoiceTotals.h).

#include "billing/ContractorProfile.h"
#include "billing/Records.h"
#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/views/Report.h"

#include <string>
#include <vector>

namespace tv {

class TimesheetReportDialog : public Dialog, public ActionListener {
public:
    explicit TimesheetReportDialog(const InvoiceRecord& invoice);

    InvoiceRecord invoice;
    Report report;
    Button printButton{L"Print"};
    Button cancelButton{L"Cancel"};

    // The page's data, as buildPage gathered it.
    ContractorProfile profile;
    ClientRecord client;
    std::vector<TimesheetDay> days; // the stored rows of the client in the period, by date
    std::wstring amountDue;         // "%0.2f"
    std::wstring totalHours;        // "%0.2f"

    // Gathers the data and composes the page in `report` (the calendar or the list layout).
    void buildPage();

    bool buildContent() override;
    bool onInitDialog() override;
    void onAction(ActionEvent& event) override;

private:
    void beginPage();
    void addCalendar();
    void addList();
    void addTotals();
};

// The name proposed for the invoice's page printed to a file: "Invoice-<number>-<client>-
// <period>" with the period's month ("2026-03") when it lies within one, else both dates
// ("2026-02-20-to-2026-03-05"); anything but letters and digits in the client's name becomes a
// single "-", and an empty name is left out.
std::wstring invoiceFileName(const InvoiceRecord& invoice, const std::wstring& clientName);

// A day's hours as the calendar shows them: at most two decimals, no trailing zeros ("10",
// "7.5", "8.25").
std::wstring calendarHoursText(double hours);

} // namespace tv
