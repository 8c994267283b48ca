#include "billing/TimesheetReportDialog.h"

#include "base/Dates.h"
#include "base/Numbers.h"
#include "billing/Amounts.h"
#include "billing/InvoiceTotals.h"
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
constexpr int kAutomatic = -1;

} // namespace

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
    const std::wstring number = part(invoice.id);
    if (!number.empty())
        name += L"-" + number;
    // A file name has room for some 255 bytes; a long client name is cut on a character.
    std::wstring client = part(clientName);
    if (client.size() > 60)
        client.resize(60);
    if (!client.empty())
        name += L"-" + client;
    const std::wstring start = part(invoice.startdate);
    const std::wstring end = part(invoice.enddate);
    if (sameYearMonth(invoice.startdate, invoice.enddate))
        name += L"-" + part(invoice.startdate.substr(0, 7));
    else if (!start.empty() && !end.empty())
        name += L"-" + start + L"-to-" + end;
    else if (!start.empty() || !end.empty())
        name += L"-" + start + end;
    return name;
}

std::wstring calendarHoursText(double hours) {
    std::wstring text = formatFixed(hours, 2);
    if (text.find(L'.') != std::wstring::npos) {
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
        if (!text.empty() && text.back() == L'.')
            text.pop_back();
    }
    if (text == L"-0")
        text = L"0";
    return text;
}

TimesheetReportDialog::TimesheetReportDialog(const InvoiceRecord& invoiceRecord)
    : invoice(invoiceRecord) {
    typeName = L"TimesheetReportDialog";
    setTitle(L"Timesheet Report");
    width = 1800;
    height = 1200;
    printButton.setActionListener(this);
    cancelButton.setActionListener(this);
}

bool TimesheetReportDialog::buildContent() {
    contentPanel.setMargin(20);
    contentPanel.add(&report, 0, 0, 3, 1);
    contentPanel.add(&printButton, 1, 2);
    contentPanel.add(&cancelButton, 2, 2);
    contentPanel.setColumns({-1, 80, 80});
    contentPanel.setRows({-1, 5, 35});
    contentPanel.onSize();
    return true;
}

bool TimesheetReportDialog::onInitDialog() {
    buildPage();
    return true;
}

void TimesheetReportDialog::onAction(ActionEvent& event) {
    if (event.sourceId == printButton.id) {
        std::wstring error;
        if (!report.print(error))
            showMessageBox(*this, error, MessageKind::Error, L"Print");
    } else if (event.sourceId == cancelButton.id) {
        cancel();
    }
}

void TimesheetReportDialog::buildPage() {
    loadContractorProfile(profile);
    const bool clientFound = loadClientRecord(invoice.clientid, client);
    report.setPrintFileName(invoiceFileName(invoice, clientFound ? client.name : L""));

    // Every stored row of the client in the period, whichever invoice it was entered under.
    days.clear();
    RowSet rows;
    std::wstring error;
    // A client id that is not a number has no hours (callers refuse such an invoice first).
    const std::optional<std::int64_t> clientid = readId(invoice.clientid);
    const RecordTable<TimesheetDay>& fields = timesheetFields();
    if (clientid && Database::query(fields.select() +
                                        L" WHERE clientid=? AND workdate>=? AND workdate<=? "
                                        L"ORDER BY workdate ASC",
                                    {*clientid, invoice.startdate, invoice.enddate}, error, rows)) {
        for (const Row& row : rows) {
            TimesheetDay day;
            if (!fields.read(row, day))
                continue;
            parseDate(day.workdate, day.year, day.month, day.day);
            days.push_back(std::move(day));
        }
    }

    const InvoiceTotals totals = computeInvoiceTotals(invoice, days);
    amountDue = totals.amountDueText;
    totalHours = totals.totalHoursText;

    beginPage();
    if (sameYearMonth(invoice.startdate, invoice.enddate))
        addCalendar();
    else
        addList();
    addTotals();
}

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

    report.addBand({20, -1, 20, -1});
    const std::wstring vendorLines[] = {profile.vendorname, profile.contractorname,
                                        profile.addressline1, profile.addressline2};
    const std::wstring clientLines[] = {client.name, client.addressline1, client.addressline2,
                                        client.telephone};
    for (int i = 0; i < 4; ++i) {
        report.addRow(kAutomatic, L"");
        report.addCell(L"", kLeft, kDefaultSize, false, false, L"", kBlack, kBlack);
        report.addCell(vendorLines[i], kLeft, kDefaultSize, true, true, L"", kBlack, kBlack);
        report.addCell(L"", kLeft, kDefaultSize, false, false, L"", kBlack, kBlack);
        report.addCell(clientLines[i], kRight, kDefaultSize, true, true, L"", kBlack, kBlack);
    }
    report.addRow(20, L"");
}

void TimesheetReportDialog::addCalendar() {
    int year = 0;
    int month = 0;
    int ignoredDay = 0;
    parseDate(invoice.startdate, year, month, ignoredDay);
    const int daysOfMonth = daysInMonth(year, month);
    const std::wstring firstWeekday = dayOfWeekName(year, month, 1);

    report.addBand({220, -1, -1, -1, -1, -1, -1, -1});
    int counter = 1;
    bool numbering = false;
    for (int week = 1; week <= 6; ++week) {
        report.addRow(kAutomatic, L"");
        report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
        for (std::wstring_view name : weekdayNames)
            report.addCell(std::wstring(name), kCentre, kDefaultSize, true, false, L"", kDarkBlue,
                           kWhite);

        std::wstring dates[7];
        report.addRow(kAutomatic, L"");
        report.addCell(L"WEEK " + std::to_wstring(week), kCentre, kDefaultSize, true, false, L"",
                       kGrey, kWhite);
        for (int column = 0; column < 7; ++column) {
            std::wstring text;
            if (!(numbering && counter > daysOfMonth)) {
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
    report.addRow(20, L"");
}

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
    report.addBand({220, -1, -1, -1, 220, -1});
    report.addRow(48, L"");
    report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
    report.addCell(L"Total Hours:", kCentre, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(totalHours, kCentre, kDefaultSize, true, false, L"", kDarkBlue, kWhite);
    report.addCell(L"", kCentre, kDefaultSize, true, false, L"", kBlack, kBlack);
    report.addCell(L"Amount Due:", kCentre, kDefaultSize, true, false, L"", kYellow, kBlack);
    report.addCell(amountDue, kCentre, kDefaultSize, true, false, L"", kDarkBlue, kWhite);
}

} // namespace tv
