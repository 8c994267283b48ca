#pragma once
// TimesheetReportDialog: "Timesheet Report", the invoice page of one invoice in a Report, with
// Print (the desktop's print dialog, landscape proposed; the dialog stays open) and Cancel.
//
// The page is composed once, when the dialog opens (buildPage): title and period, the vendor's
// and the client's details side by side, the hours of the period and the totals. The hours are
// a six-week calendar of the whole month when the period lies within one month, else a list with
// one line per stored day. The totals are computeInvoiceTotals' (billing/InvoiceTotals.h).
//
// An issued invoice's page is the legal document: it is built from the copy made when it was
// issued and its figures (billing/Issuing.h), never from today's profile, client or rates, and
// adds the number, the dates, both parties' tax numbers, one line per charge, the VAT and the
// bank details, within one page. "Issue" issues the invoice (offered until it is); Print first
// asks whether to issue an invoice that is not issued while the vendor has tax details; "Save
// e-invoice..." (offered when the program has an e-invoice saver) saves it as an e-invoice.

#include "base/Clock.h"
#include "billing/ContractorProfile.h"
#include "billing/IssuedInvoice.h"
#include "billing/Records.h"
#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/views/Report.h"

#include <string>
#include <vector>

namespace tv {

class TimesheetReportDialog : public Dialog, public ActionListener {
public:
    // Issuing from the dialog dates the invoice by the computer's clock.
    explicit TimesheetReportDialog(const InvoiceRecord& invoice);
    // ... or by `clock`.
    TimesheetReportDialog(const InvoiceRecord& invoice, const Clock& clock);

    InvoiceRecord invoice;
    Report report;
    Button printButton{L"Print"};
    Button cancelButton{L"Cancel"};
    Button issueButton{L"Issue"};
    Button eInvoiceButton{L"Save e-invoice..."};

    // Whether the page shows the issued invoice; then its copy and its figures.
    bool issued = false;
    IssuedInvoice issuedInvoice;
    IssuedFigures figures;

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
    const Clock& clock_;
    void beginPage();
    void addCalendar(int spaceAfter = 20);
    void addList();
    void addTotals();
    // The issued invoice's page.
    void addLegalPage();
    void addGroupedList();
    void addCharges();
    // Shows which commands apply now (Issue until issued; e-invoices with a saver).
    void updateCommands();
    void printPage();
    void issuePage();
    void saveEInvoice();
};

// The name proposed for the invoice's page printed to a file: "Invoice-<number>-<client>-
// <period>" with the period's month ("2026-03") when it lies within one, else both dates
// ("2026-02-20-to-2026-03-05"); anything but letters and digits in the client's name becomes a
// single "-", and an empty name is left out.
std::wstring invoiceFileName(const InvoiceRecord& invoice, const std::wstring& clientName);

// A day's hours as the calendar shows them: at most two decimals, no trailing zeros ("10",
// "7.5", "8.25").
std::wstring calendarHoursText(double hours);

// Why an issued invoice charges no VAT, as its page says it (the exemption note, reverse charge,
// outside the scope, zero rate); empty for the standard rate.
std::wstring legalVatNote(const IssuedInvoice& invoice);

} // namespace tv
