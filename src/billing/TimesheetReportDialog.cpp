/*
 * Builds, prints and issues the invoice page of one invoice, and names its print file. buildPage
 * first decides whether the invoice is issued and loads the client's stored day rows for the
 * period. A draft page is beginPage, then a calendar (period within one month) or a plain list,
 * then addTotals. An issued page is addLegalPage with its calendar or grouped list and addCharges,
 * taken from the issued copy. Every command that issues the invoice rebuilds the page, refreshes
 * the buttons and repaints, so anything printed or saved afterwards is the issued page.
 */
#include "billing/TimesheetReportDialog.h"

#include "base/Dates.h"
#include "base/Numbers.h"
#include "billing/Amounts.h"
#include "billing/EInvoiceSaveDialog.h"
#include "billing/EInvoiceSaver.h"
#include "billing/InvoiceTotals.h"
#include "billing/Issuing.h"
#include "billing/IssuingOnScreen.h"
#include "billing/Money.h"
#include "billing/RecordFields.h"
#include "data/Database.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "toolkit/dialogs/MessageBox.h"

#include <string>

namespace tv {

namespace {

constexpr platform::Colorref kDarkBlue = 0x643200;
constexpr platform::Colorref kWhite = 0xFFFFFF;
constexpr platform::Colorref kYellow = 0x00FFFF;
constexpr platform::Colorref kGrey = 0x626262;
constexpr platform::Colorref kLightGrey = 0xE7E7E7;
constexpr platform::Colorref kLightBlue = 0xE7DF89;
constexpr platform::Colorref kBlack = 0;
constexpr int kDefaultSize = -1;
constexpr Alignment kLeft = Alignment::Left;
constexpr Alignment kCentre = Alignment::Centre;
constexpr Alignment kRight = Alignment::Right;
// As a row height, this lets the report size the row from its font, as every row of the issued
// page does.
constexpr int kAutomatic = -1;

} // namespace

// Builds the suggested file name from the invoice number, the client name and the period, each
// reduced by `part`. Example: id "17", client "North & West.", 2024-03-01 to 2024-03-31 gives
// "Invoice-17-North-West-2024-03". Across months the name would end "-2024-03-01-to-2024-04-15".
std::wstring invoiceFileName(const InvoiceRecord& invoice, const std::wstring& clientName) {
    // ASCII letters and digits and every character beyond ASCII but blanks and controls are
    // kept (a name in any script stays readable); anything else - blanks, punctuation, path
    // separators - becomes one "-" between the kept runs.
    const auto kept = [](wchar_t c) {
        if (c < 0x80)
            return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
        return c > 0xA0 && c != 0x3000 && !(c >= 0x2000 && c <= 0x200F) && c != 0x2028 &&
               c != 0x2029 && c != 0xFEFF;
    };
    const auto part = [&kept](const std::wstring& text) {
        std::wstring out;
        // `gap` holds back the dash until the next kept character. Leading and trailing separators
        // therefore vanish, and a run of several becomes one dash: " & " between words gives one
        // "-", and a final "." gives none.
        bool gap = false;
        for (wchar_t c : text) {
            if (!kept(c)) {
                gap = true;
                continue;
            }
            if (gap && !out.empty())
                out.push_back(L'-');
            out.push_back(c);
            gap = false;
        }
        return out;
    };
    std::wstring name = L"Invoice";
    // An empty number is left out together with its dash, so the name never holds a doubled "-".
    const std::wstring number = part(invoice.id);
    if (!number.empty())
        name += L"-" + number;
    // A file name has room for some 255 bytes; a long client name is cut on a character.
    std::wstring client = part(clientName);
    // The cut is made on the already reduced text, so the client part is at most 60 characters.
    if (client.size() > 60)
        client.resize(60);
    if (!client.empty())
        name += L"-" + client;
    const std::wstring start = part(invoice.startdate);
    const std::wstring end = part(invoice.enddate);
    // Within one month only the year-month prefix is used. When only one date reduces to text, it
    // is appended alone, without "-to-".
    if (sameYearMonth(invoice.startdate, invoice.enddate))
        name += L"-" + part(invoice.startdate.substr(0, 7));
    else if (!start.empty() && !end.empty())
        name += L"-" + start + L"-to-" + end;
    else if (!start.empty() || !end.empty())
        name += L"-" + start + end;
    return name;
}

// Formats the hours for a calendar cell: two decimals, then trailing zeros and a bare point are
// dropped. So 7.5 gives "7.50" and then "7.5", and 8 gives "8".
std::wstring calendarHoursText(double hours) {
    std::wstring text = formatFixed(hours, 2);
    if (text.find(L'.') != std::wstring::npos) {
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
        if (!text.empty() && text.back() == L'.')
            text.pop_back();
    }
    // A tiny negative sum formats as "-0.00", which the stripping turns into "-0"; that is shown
    // as "0".
    if (text == L"-0")
        text = L"0";
    return text;
}

// Uses the system clock. The second constructor takes the clock handed to the issuing calls.
TimesheetReportDialog::TimesheetReportDialog(const InvoiceRecord& invoiceRecord)
    : TimesheetReportDialog(invoiceRecord, systemClock()) {}

TimesheetReportDialog::TimesheetReportDialog(const InvoiceRecord& invoiceRecord, const Clock& clock)
    : invoice(invoiceRecord), clock_(clock) {
    typeName = L"TimesheetReportDialog";
    setTitle(L"Timesheet Report");
    width = 1800;
    height = 1200;
    // The dialog listens to all four buttons itself; onAction tells them apart by source id.
    for (Button* button : {&printButton, &cancelButton, &issueButton, &eInvoiceButton})
        button->setActionListener(this);
}

bool TimesheetReportDialog::buildContent() {
    contentPanel.setMargin(20);
    // The report spans all five columns of row 0. Row 1 is a thin gap, and row 2 holds the
    // buttons, with Print and Cancel at the right.
    contentPanel.add(&report, 0, 0, 5, 1);
    contentPanel.add(&printButton, 3, 2);
    contentPanel.add(&cancelButton, 4, 2);
    // The issuing commands take the empty left end of the buttons' row.
    contentPanel.add(&issueButton, 0, 2);
    contentPanel.add(&eInvoiceButton, 1, 2);
    contentPanel.setColumns({100, 160, -1, 80, 80});
    contentPanel.setRows({-1, 5, 35});
    contentPanel.onSize();
    return true;
}

bool TimesheetReportDialog::onInitDialog() {
    // buildPage sets `issued`, which updateCommands reads, so the page must be built first.
    buildPage();
    updateCommands();
    return true;
}

void TimesheetReportDialog::updateCommands() {
    // Issue is hidden once the invoice is issued. The e-invoice button shows only when
    // eInvoiceSaver answers a saver.
    issueButton.setVisible(!issued);
    eInvoiceButton.setVisible(eInvoiceSaver() != nullptr);
}

void TimesheetReportDialog::onAction(ActionEvent& event) {
    if (event.sourceId == printButton.id) {
        printPage();
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    } else if (event.sourceId == issueButton.id) {
        issuePage();
    } else if (event.sourceId == eInvoiceButton.id) {
        saveEInvoice();
    }
}

void TimesheetReportDialog::printPage() {
    // A draft is offered for issuing before printing. Cancelled prints nothing. Issued rebuilds
    // the page, so the issued page is printed. Draft prints the draft page as it stands.
    if (!issued) {
        switch (askToIssueFirst(*this, invoice.id, clock_, true)) {
        case IssueAnswer::Cancelled:
            return;
        case IssueAnswer::Issued:
            buildPage();
            updateCommands();
            report.repaint();
            break;
        case IssueAnswer::Draft:
            break;
        }
    }
    std::wstring error;
    // A failed print shows the report's error text and leaves the page as it is.
    if (!report.print(error))
        showMessageBox(*this, error, MessageKind::Error, L"Print");
}

void TimesheetReportDialog::issuePage() {
    // Does nothing when the invoice is already issued or the user declines. After issuing, the
    // page switches to the issued layout and Issue is hidden.
    if (issued || !confirmAndIssue(*this, invoice.id, clock_))
        return;
    buildPage();
    updateCommands();
    report.repaint();
}

void TimesheetReportDialog::saveEInvoice() {
    EInvoiceSaver* saver = eInvoiceSaver();
    // Without a saver there is nothing to do; updateCommands hides the button in that case.
    if (!saver)
        return;
    if (!issued) {
        const IssueAnswer answer = askToIssueFirst(*this, invoice.id, clock_, false);
        if (answer == IssueAnswer::Cancelled)
            return;
        if (answer == IssueAnswer::Issued) {
            buildPage();
            updateCommands();
            report.repaint();
        }
    }
    // The save dialog receives the page's print file name, which buildPage set from
    // invoiceFileName.
    EInvoiceSaveDialog dialog(*saver, invoice.id, report.printFileName());
    dialog.showModal(this);
}

void TimesheetReportDialog::buildPage() {
    // Issued requires both that the invoice is marked issued and that its issued copy loads. If
    // the copy cannot be loaded, the draft page is built instead.
    issued = isInvoiceIssued(invoice.id) && loadIssuedInvoice(invoice.id, issuedInvoice);
    if (issued) {
        // The hours shown are those of the period as issued, whatever record the caller had.
        invoice.startdate = issuedInvoice.startdate;
        invoice.enddate = issuedInvoice.enddate;
    }
    loadContractorProfile(profile);
    // The client name enters the file name only when the client record loads; otherwise the name
    // has no client part.
    const bool clientFound = loadClientRecord(invoice.clientid, client);
    report.setPrintFileName(invoiceFileName(invoice, clientFound ? client.name : L""));

    // Every stored row of the client in the period, whichever invoice it was entered under.
    days.clear();
    RowSet rows;
    std::wstring error;
    // A client id that is not a number has no hours (callers refuse such an invoice first).
    const std::optional<std::int64_t> clientid = readId(invoice.clientid);
    const RecordTable<TimesheetDay>& fields = timesheetFields();
    // Rows are chosen by client and date range, not by invoice id, and arrive in date order. A
    // failed query leaves the day list empty, so the page shows no hours.
    if (clientid && Database::query(fields.select() +
                                        L" WHERE clientid=? AND workdate>=? AND workdate<=? "
                                        L"ORDER BY workdate ASC",
                                    {*clientid, invoice.startdate, invoice.enddate}, error, rows)) {
        for (const Row& row : rows) {
            TimesheetDay day;
            // A row that does not read into a TimesheetDay is skipped. parseDate fills the day's
            // numeric date fields from its workdate.
            if (!fields.read(row, day))
                continue;
            parseDate(day.workdate, day.year, day.month, day.day);
            days.push_back(std::move(day));
        }
    }

    if (issued) {
        // The issued page takes its amounts from the issued copy rather than from the rows, and it
        // lays out its own page, so the draft steps below are skipped.
        figures = computeIssuedFigures(issuedInvoice);
        amountDue = formatHundredths(figures.payableCents);
        totalHours = formatHundredths(figures.totalHoursHundredths);
        addLegalPage();
        return;
    }

    // Draft totals are computed from the invoice and the rows just loaded.
    const InvoiceTotals totals = computeInvoiceTotals(invoice, days);
    amountDue = totals.amountDueText;
    totalHours = totals.totalHoursText;

    beginPage();
    // This is the same test as in the file name: a period within one month gets a calendar, and
    // any other period gets a list.
    if (sameYearMonth(invoice.startdate, invoice.enddate))
        addCalendar();
    else
        addList();
    addTotals();
}

// Draft page header: the title and period, then vendor and client with four lines each.
void TimesheetReportDialog::beginPage() {
    report.clear();
    report.setMargin(25);

    report.addBand({-1, -1});
    report.addRow(kAutomatic, L"");
    report.addCell(L"Invoice", kLeft, 18, true, true, L"", kBlack, kBlack);
    report.addCell(L"Period: " + invoice.startdate + L" - " + invoice.enddate + L" ", kRight, 18,
                   true, true, L"", kBlack, kBlack);
    report.addRow(10, L"");

    report.addBand({-1, -1});
    report.addRow(kAutomatic, L"");
    report.addCell(L"Vendor:", kLeft, 14, true, true, L"", kBlack, kBlack);
    report.addCell(L"Client:", kRight, 14, true, true, L"", kBlack, kBlack);

    // The narrow empty columns of width 20 indent the vendor lines and the client lines.
    report.addBand({20, -1, 20, -1});
    const std::wstring vendorLines[] = {profile.vendorname, profile.contractorname,
                                        profile.addressline1, profile.addressline2};
    const std::wstring clientLines[] = {client.name, client.addressline1, client.addressline2,
                                        client.telephone};
    // Both arrays have four entries, so there are four rows, each pairing line i of the vendor
    // with line i of the client.
    for (int i = 0; i < 4; ++i) {
        report.addRow(kAutomatic, L"");
        report.addCell(L"", kLeft, kDefaultSize, false, false, L"", kBlack, kBlack);
        report.addCell(vendorLines[i], kLeft, kDefaultSize, true, true, L"", kBlack, kBlack);
        report.addCell(L"", kLeft, kDefaultSize, false, false, L"", kBlack, kBlack);
        report.addCell(clientLines[i], kRight, kDefaultSize, true, true, L"", kBlack, kBlack);
    }
    report.addRow(20, L"");
}

// Draws six weeks, which is enough for any month: a 31-day month whose 1st falls in the last
// column still ends in week 6. Each week has three rows: weekday names, day numbers and hours
// worked.
void TimesheetReportDialog::addCalendar(int spaceAfter) {
    int year = 0;
    int month = 0;
    int ignoredDay = 0;
    // Only the start date's year and month are used; callers draw the calendar only for a period
    // within one month.
    parseDate(invoice.startdate, year, month, ignoredDay);
    const int daysOfMonth = daysInMonth(year, month);
    const std::wstring firstWeekday = dayOfWeekName(year, month, 1);

    report.addBand({220, -1, -1, -1, -1, -1, -1, -1});
    // `counter` is the next day number. `numbering` turns on at the first week-1 cell whose
    // weekday name matches the 1st of the month and then stays on. Once counter passes the month
    // length, the remaining cells stay blank.
    int counter = 1;
    bool numbering = false;
    for (int week = 1; week <= 6; ++week) {
        report.addRow(kAutomatic, L"");
        report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
        for (std::wstring_view name : weekdayNames)
            report.addCell(std::wstring(name), kCentre, kDefaultSize, true, false, L"", kDarkBlue,
                           kWhite);

        // Holds the dates of this week's numbered cells, empty for blank cells; the hours row
        // below reads them.
        std::wstring dates[7];
        report.addRow(kAutomatic, L"");
        report.addCell(L"WEEK " + std::to_wstring(week), kCentre, kDefaultSize, true, false, L"",
                       kGrey, kWhite);
        for (int column = 0; column < 7; ++column) {
            std::wstring text;
            if (!(numbering && counter > daysOfMonth)) {
                // Example: when the 1st falls on the weekday named in column 2, columns 0 and 1 of
                // week 1 stay blank and columns 2 to 6 show days 1 to 5.
                if (week == 1 && !numbering &&
                    firstWeekday == weekdayNames[static_cast<std::size_t>(column)])
                    numbering = true;
                if (numbering) {
                    text = std::to_wstring(counter);
                    dates[column] = formatDate(year, month, counter);
                    ++counter;
                }
            }
            report.addCell(text, kCentre, kDefaultSize, false, false, L"", kLightGrey, kBlack);
        }

        report.addRow(kAutomatic, L"");
        report.addCell(L"Hours worked", kCentre, kDefaultSize, true, false, L"", kLightBlue,
                       kBlack);
        for (const std::wstring& date : dates) {
            std::wstring text;
            if (!date.empty()) {
                // The first loaded row for the date fills the cell with its regular and overtime
                // hours added together. A date with no row stays blank.
                for (const TimesheetDay& day : days) {
                    if (day.workdate == date) {
                        text = calendarHoursText(readAmount(day.regularhours) +
                                                 readAmount(day.overtimehours));
                        break;
                    }
                }
            }
            report.addCell(text, kCentre, kDefaultSize, false, false, L"", kWhite, kBlack);
        }
    }
    // `spaceAfter` sets the height of the gap below; the issued page passes kGap.
    report.addRow(spaceAfter, L"");
}

// The draft list has one row per loaded row, in date order, showing the hours texts as stored;
// days without a row do not appear.
void TimesheetReportDialog::addList() {
    report.addBand({-1, -1, -1});
    report.addRow(30, L"");
    report.addCell(L" Date", kLeft, kDefaultSize, true, true, L"RBLT", kDarkBlue, kWhite);
    report.addCell(L"Regular Hours ", kRight, kDefaultSize, true, true, L"RBLT", kDarkBlue, kWhite);
    report.addCell(L"Overtime Hours ", kRight, kDefaultSize, true, true, L"RBLT", kDarkBlue,
                   kWhite);
    for (const TimesheetDay& day : days) {
        report.addRow(30, L"");
        report.addCell(L" " + day.workdate, kLeft, kDefaultSize, true, true, L"RBLT", kBlack,
                       kBlack);
        report.addCell(day.regularhours + L" ", kRight, kDefaultSize, true, true, L"RBLT", kBlack,
                       kBlack);
        report.addCell(day.overtimehours + L" ", kRight, kDefaultSize, true, true, L"RBLT", kBlack,
                       kBlack);
    }
    report.addRow(20, L"");
}

void TimesheetReportDialog::addTotals() {
    // Six columns: a spacer, caption and value for the hours, then another spacer, caption and
    // value for the amount.
    report.addBand({220, -1, -1, -1, 220, -1});
    report.addRow(48, L"");
    report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
    report.addCell(L"Total Hours:", kCentre, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(totalHours, kCentre, kDefaultSize, true, false, L"", kDarkBlue, kWhite);
    report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
    report.addCell(L"Amount Due:", kCentre, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(amountDue, kCentre, kDefaultSize, true, false, L"", kDarkBlue, kWhite);
}

// ---- The issued invoice's page ----
//
// Everything here comes from the issued copy and computeIssuedFigures; only the hours shown in the
// calendar or the list are read from the timesheet (they cannot change once the invoice is
// issued). Rows take their height from their font, never a fixed one: fixed heights grow on
// paper with the screen the page was composed on, fonts do not, so the page fits one sheet
// whatever the screen.

namespace {

// Font sizes for party lines, the charges table and the notes; kGap is the height of the spacer
// rows between blocks.
constexpr int kPartySize = 10;
constexpr int kTableSize = 10;
constexpr int kNoteSize = 9;
constexpr int kGap = 6;
// Rows of the hours list on the issued page before it continues in a column beside.
constexpr std::size_t kListRowsPerColumn = 17;
// Four columns of 17 rows hold up to 68 days. A longer period lengthens the columns instead (see
// addGroupedList).
constexpr std::size_t kMostListColumns = 4;

// Joins only the non-empty parts, so a missing part leaves no doubled or dangling separator: {"",
// "Lyon"} joined with " " gives "Lyon".
std::wstring joined(const std::vector<std::wstring>& parts, const std::wstring& separator) {
    std::wstring out;
    for (const std::wstring& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// "19", "7.5": a rate in hundredths of a percent without trailing zeros.
std::wstring rateText(std::int64_t hundredths) {
    // Trailing zeros and then a bare point are dropped, so "7.50" becomes "7.5" and "19.00"
    // becomes "19".
    std::wstring text = formatHundredths(hundredths);
    while (!text.empty() && text.back() == L'0')
        text.pop_back();
    if (!text.empty() && text.back() == L'.')
        text.pop_back();
    return text;
}

// An IBAN in groups of four, as it is printed for people to type.
std::wstring groupedIban(const std::wstring& iban) {
    std::wstring out;
    // A space goes before every fourth character after the first: "ABCD1234EFGH" gives "ABCD 1234
    // EFGH".
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out.push_back(L' ');
        out.push_back(iban[i]);
    }
    return out;
}

// The lines printed for a party under "Vendor:" or "Client:", empty ones left out.
std::vector<std::wstring> partyLines(const InvoiceParty& party, bool seller) {
    std::vector<std::wstring> lines;
    const auto add = [&lines](const std::wstring& line) {
        if (!line.empty())
            lines.push_back(line);
    };
    add(party.name);
    add(party.contactname);
    // The address as entered with the tax details when it was, else the profile's or the
    // client's two address lines (printing both would repeat it).
    if (!party.street.empty() || !party.city.empty()) {
        add(party.street);
        // Postcode and city share a line, with the country after a comma, as in "75001 Paris, FR";
        // empty parts drop out together with their separators.
        add(joined({joined({party.postcode, party.city}, L" "), party.country}, L", "));
    } else {
        add(party.addressline1);
        add(party.addressline2);
        add(party.country);
    }
    // Both tax numbers share one line, each shown with its caption only when it is present.
    add(joined({party.vatid.empty() ? L"" : L"VAT No. " + party.vatid,
                party.taxnumber.empty() ? L"" : L"Tax No. " + party.taxnumber},
               L"    "));
    // The seller gets a contact line; the buyer gets its buyer reference instead.
    if (seller)
        add(joined({party.telephone.empty() ? L"" : L"Tel. " + party.telephone,
                    party.email.empty() ? L"" : L"E-mail " + party.email},
                   L"    "));
    else
        add(party.buyerreference.empty() ? L"" : L"Buyer reference: " + party.buyerreference);
    return lines;
}

std::wstring chargeName(ChargeKind kind) {
    switch (kind) {
    case ChargeKind::RegularHours:
        return L"Regular hours";
    case ChargeKind::OvertimeHours:
        return L"Overtime hours";
    case ChargeKind::FixedAmount:
        return L"Fixed amount";
    }
    // Reached only for a kind outside the three listed, which gets an empty charge name.
    return {};
}

} // namespace

// Gives the VAT wording for the notes under the charges. Standard has none, so no note row is
// printed for it. An exempt invoice uses its stored exemption note when it has one.
std::wstring legalVatNote(const IssuedInvoice& invoice) {
    switch (invoice.treatment) {
    case VatTreatment::Standard:
        return {};
    case VatTreatment::ZeroRated:
        return L"VAT is charged at the zero rate.";
    case VatTreatment::Exempt:
        return invoice.exemptnote.empty() ? L"Exempt from VAT." : invoice.exemptnote;
    case VatTreatment::ReverseCharge:
        return L"Reverse charge: the recipient is liable for VAT.";
    case VatTreatment::OutsideScope:
        return L"Not subject to VAT: the service is outside the scope of VAT.";
    }
    return {};
}

void TimesheetReportDialog::addLegalPage() {
    // The issued page is built only from the issued copy and `figures`, both set by buildPage
    // before it calls here.
    const IssuedInvoice& legal = issuedInvoice;
    report.clear();
    report.setMargin(25);

    report.addBand({-1, -1});
    report.addRow(kAutomatic, L"");
    report.addCell(L"Invoice " + legal.number, kLeft, 18, true, true, L"", kBlack, kBlack);
    report.addCell(L"Period: " + legal.startdate + L" - " + legal.enddate + L" ", kRight, 18, true,
                   true, L"", kBlack, kBlack);
    // Second heading row: number and issue date at the left, due date and service period at the
    // right.
    report.addRow(kAutomatic, L"");
    report.addCell(L"Invoice number: " + legal.number + L"    Issue date: " + legal.issuedate,
                   kLeft, kTableSize, true, false, L"", kBlack, kBlack);
    report.addCell(L"Due date: " + legal.duedate + L"    Service period: " + legal.startdate +
                       L" to " + legal.enddate + L" ",
                   kRight, kTableSize, true, false, L"", kBlack, kBlack);
    report.addRow(kGap, L"");

    report.addBand({-1, -1});
    report.addRow(kAutomatic, L"");
    report.addCell(L"Vendor:", kLeft, 14, true, true, L"", kBlack, kBlack);
    report.addCell(L"Client:", kRight, 14, true, true, L"", kBlack, kBlack);

    report.addBand({20, -1, 20, -1});
    const std::vector<std::wstring> seller = partyLines(legal.seller, true);
    const std::vector<std::wstring> buyer = partyLines(legal.buyer, false);
    // The rows run to the longer party's line count, and the shorter side gets empty cells.
    for (std::size_t i = 0; i < std::max(seller.size(), buyer.size()); ++i) {
        // The names stand out as on the draft page; the rest is smaller.
        const bool name = i == 0;
        report.addRow(kAutomatic, L"");
        report.addCell(L"", kLeft, kPartySize, false, false, L"", kBlack, kBlack);
        report.addCell(i < seller.size() ? seller[i] : L"", kLeft, name ? kDefaultSize : kPartySize,
                       true, name, L"", kBlack, kBlack);
        report.addCell(L"", kLeft, kPartySize, false, false, L"", kBlack, kBlack);
        report.addCell(i < buyer.size() ? buyer[i] : L"", kRight, name ? kDefaultSize : kPartySize,
                       true, name, L"", kBlack, kBlack);
    }
    report.addRow(kGap, L"");

    // buildPage already replaced `invoice`'s dates with the issued copy's, so this choice follows
    // the issued period.
    if (sameYearMonth(invoice.startdate, invoice.enddate))
        addCalendar(kGap);
    else
        addGroupedList();
    addCharges();
}

void TimesheetReportDialog::addGroupedList() {
    // One list as on the draft page; a long one continues in columns side by side, so that the
    // page keeps to one sheet.
    const std::size_t count = days.size();
    // The column count is the rows needed at 17 per column, at least 1 and at most 4, and the rows
    // are then spread evenly. Example: 40 days give 3 columns of 14 rows, the last holding days 28
    // to 39 plus two blank rows; 100 days give 4 columns of 25.
    std::size_t columns =
        std::max<std::size_t>(1, (count + kListRowsPerColumn - 1) / kListRowsPerColumn);
    columns = std::min(columns, kMostListColumns);
    const std::size_t perColumn = std::max<std::size_t>(1, (count + columns - 1) / columns);

    // Three or four lists side by side are narrow on paper: smaller type, shorter captions.
    const bool narrow = columns > 2;
    const int size = narrow ? kNoteSize : kDefaultSize;
    // Each list column takes three equal report columns.
    report.addBand(std::vector<int>(columns * 3, -1));
    report.addRow(kAutomatic, L"");
    for (std::size_t c = 0; c < columns; ++c) {
        report.addCell(L" Date", kLeft, size, true, true, L"RBLT", kDarkBlue, kWhite);
        report.addCell(narrow ? L"Regular " : L"Regular Hours ", kRight, size, true, true, L"RBLT",
                       kDarkBlue, kWhite);
        report.addCell(narrow ? L"Overtime " : L"Overtime Hours ", kRight, size, true, true,
                       L"RBLT", kDarkBlue, kWhite);
    }
    // With no days, perColumn is 1 but the `r < count` test adds no row, so only the header
    // appears.
    for (std::size_t r = 0; r < perColumn && r < count; ++r) {
        report.addRow(kAutomatic, L"");
        for (std::size_t c = 0; c < columns; ++c) {
            // Days run down one column and then continue in the next: column c starts at index
            // c*perColumn.
            const std::size_t index = c * perColumn + r;
            if (index >= count) {
                for (int k = 0; k < 3; ++k)
                    report.addCell(L"", kLeft, size, true, true, L"", kBlack, kBlack);
                continue;
            }
            const TimesheetDay& day = days[index];
            report.addCell(L" " + day.workdate, kLeft, size, true, true, L"RBLT", kBlack, kBlack);
            report.addCell(day.regularhours + L" ", kRight, size, true, true, L"RBLT", kBlack,
                           kBlack);
            report.addCell(day.overtimehours + L" ", kRight, size, true, true, L"RBLT", kBlack,
                           kBlack);
        }
    }
    report.addRow(kGap, L"");
}

void TimesheetReportDialog::addCharges() {
    const IssuedInvoice& legal = issuedInvoice;
    const std::wstring currency = legal.currency;
    // Four columns: charge name, quantity, unit price, and net amount in the invoice currency.
    report.addBand({-1, 200, 200, 240});
    const auto header = [this](const std::wstring& text, Alignment alignment) {
        report.addCell(text, alignment, kTableSize, true, false, L"RBLT", kDarkBlue, kWhite);
    };
    report.addRow(kAutomatic, L"");
    header(L" Charge", kLeft);
    header(L"Quantity ", kRight);
    header(L"Unit price ", kRight);
    header(L"Net amount (" + currency + L") ", kRight);
    const auto line = [this](const std::wstring& what, const std::wstring& quantity,
                             const std::wstring& price, const std::wstring& net, bool bold) {
        report.addRow(kAutomatic, L"");
        report.addCell(L" " + what, kLeft, kTableSize, bold, false, L"RBLT", kBlack, kBlack);
        report.addCell(quantity.empty() ? L"" : quantity + L" ", kRight, kTableSize, bold, false,
                       L"RBLT", kBlack, kBlack);
        report.addCell(price.empty() ? L"" : price + L" ", kRight, kTableSize, bold, false, L"RBLT",
                       kBlack, kBlack);
        report.addCell(net + L" ", kRight, kTableSize, bold, false, L"RBLT", kBlack, kBlack);
    };
    for (const InvoiceLine& charge : figures.lines) {
        // Hour charges show their quantity as hours followed by "h"; a fixed amount shows its
        // quantity through rateText, with no unit.
        const bool hours = charge.kind != ChargeKind::FixedAmount;
        line(chargeName(charge.kind),
             hours ? formatHundredths(charge.quantityHundredths) + L" h"
                   : rateText(charge.quantityHundredths),
             formatHundredths(charge.priceCents), formatHundredths(charge.netCents), false);
    }
    // The quantity of the total is the hours of the period, as the draft's "Total Hours:".
    line(L"Net total", formatHundredths(figures.totalHoursHundredths) + L" h", L"",
         formatHundredths(figures.netCents), true);
    const std::wstring vatCaption =
        legal.treatment == VatTreatment::Standard
            ? L"VAT " + rateText(legal.vatRateHundredths) + L" %"
        : legal.treatment == VatTreatment::ZeroRated     ? L"VAT 0 % (zero rate)"
        : legal.treatment == VatTreatment::Exempt        ? L"VAT: exempt"
        : legal.treatment == VatTreatment::ReverseCharge ? L"VAT: reverse charge"
                                                         : L"VAT: outside the scope";
    // Only Standard treatment shows the base "on <net>" in the price column; every treatment shows
    // the VAT amount from `figures`.
    line(vatCaption, L"",
         legal.treatment == VatTreatment::Standard ? L"on " + formatHundredths(figures.netCents)
                                                   : L"",
         formatHundredths(figures.vatCents), false);
    // Total payable row: the caption and two empty highlighted cells fill the first three columns,
    // and the amount sits in the last.
    report.addRow(kAutomatic, L"");
    report.addCell(L" Total payable (" + currency + L")", kLeft, kDefaultSize, true, false, L"",
                   kYellow, kBlack);
    report.addCell(L"", kRight, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(L"", kRight, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(formatHundredths(figures.payableCents) + L" ", kRight, kDefaultSize, true, false,
                   L"", kDarkBlue, kWhite);
    report.addRow(kGap, L"");

    report.addBand({-1});
    // Notes take the whole width. An empty text adds no row, so a Standard invoice or an invoice
    // without bank details prints no note for it.
    const auto note = [this](const std::wstring& text, bool bold) {
        if (text.empty())
            return;
        report.addRow(kAutomatic, L"");
        report.addCell(text, kLeft, kNoteSize, bold, false, L"", kBlack, kBlack);
    };
    note(legalVatNote(legal), true);
    // The payment note repeats the payable total, the due date, the payment terms in days and the
    // invoice number.
    note(L"Please pay " + formatHundredths(figures.payableCents) + L" " + currency + L" by " +
             legal.duedate + L" (" + std::to_wstring(legal.paymenttermsdays) +
             L" days), quoting invoice number " + legal.number + L".",
         false);
    // The bank line is joined from the parts that are present; when none are, the text is empty
    // and note skips it.
    const std::wstring bank =
        joined({legal.iban.empty() ? L"" : L"IBAN " + groupedIban(legal.iban),
                legal.bic.empty() ? L"" : L"BIC " + legal.bic,
                legal.accountholder.empty() ? L"" : L"Account holder: " + legal.accountholder},
               L"    ");
    note(bank.empty() ? L"" : L"Bank details: " + bank, false);
}

} // namespace tv
