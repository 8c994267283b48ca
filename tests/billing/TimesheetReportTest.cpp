// The invoice page: the rows it gathers, its totals, its calendar and list layouts, the vendor
// and client blocks with their placeholders, and the dialog that shows and prints it, through a
// real database file and the headless driver.

#include "BillingTestSupport.h"

#include "base/Dates.h"
#include "billing/TimesheetReportDialog.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tv::test {
namespace {

using platform::Colorref;

// Runs a shell command and returns its standard output, or an empty string when popen fails.
// pclose is the deleter, so the pipe is closed on every return.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // Reads 4096-byte blocks until fread returns 0 at end of output or on error.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

// Where the screenshots go for people to look at.
std::filesystem::path shotsDir() {
    // Uses TMPDIR when it is set and non-empty, otherwise /tmp. The folder is created when missing
    // and left in place after the tests.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::filesystem::create_directories(dir);
    return dir;
}

// A row's cell texts in order, so whole rows can be compared at once.
std::vector<std::wstring> texts(const ReportRow& row) {
    std::vector<std::wstring> out;
    for (const ReportCell& c : row.cells)
        out.push_back(c.text);
    return out;
}

class TimesheetReportTest : public BillingTest {
protected:
    // Inserts an invoice and builds the matching record without reading it back; paid is "No".
    // clientid goes into the SQL unquoted.
    InvoiceRecord invoice(const std::wstring& clientid, const std::wstring& start,
                          const std::wstring& end, const std::wstring& paytype = L"Hourly",
                          const std::wstring& hourly = L"12.5",
                          const std::wstring& overtime = L"18.8", const std::wstring& fixed = L"") {
        exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid) VALUES(" +
             clientid + L"," + sqlText(start) + L"," + sqlText(end) + L"," + sqlText(paytype) +
             L"," + sqlText(hourly) + L"," + sqlText(overtime) + L"," + sqlText(fixed) + L",'No')");
        InvoiceRecord r;
        r.id = std::to_wstring(Database::lastInsertId());
        r.clientid = clientid;
        r.startdate = start;
        r.enddate = end;
        r.paytype = paytype;
        r.hourlyrate = hourly;
        r.overtimerate = overtime;
        r.fixedrate = fixed;
        r.paid = L"No";
        return r;
    }
    // One timesheet row with the hours passed as text. Empty or non-numeric values reach the table
    // as given.
    void hours(const std::wstring& clientid, const std::wstring& invoiceid,
               const std::wstring& date, const std::wstring& regular,
               const std::wstring& overtime) {
        exec(L"INSERT INTO timesheet (clientid, invoiceid, workdate, regularhours, "
             L"overtimehours) VALUES(" +
             clientid + L"," + invoiceid + L"," + sqlText(date) + L"," + sqlText(regular) + L"," +
             sqlText(overtime) + L")");
    }
    // A client with every field set, so the client block prints real lines instead of
    // placeholders.
    std::wstring addFullClient() {
        exec(L"INSERT INTO clients (name, addressline1, addressline2, telephone) VALUES('Acme "
             L"Ltd', '1 Main St', 'Springfield', '555-0100')");
        return std::to_wstring(Database::lastInsertId());
    }

    // The hours band of the calendar layout: the band with eight columns.
    static const ReportBand& calendarBand(const Report& report) {
        // The first band with eight widths: the label column plus seven weekdays. When there is
        // none, it records a failure and returns the first band so the test can continue.
        for (const ReportBand& b : report.bands())
            if (b.widths.size() == 8)
                return b;
        ADD_FAILURE() << "no calendar band";
        return report.bands().front();
    }
    // The totals are the page's last band.
    static const ReportBand& totalsBand(const Report& report) { return report.bands().back(); }
};

TEST_F(TimesheetReportTest, TheWorkedExampleTotals) {
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-03-01", L"2024-03-31");
    // March 4–13: ten days of 8 regular hours.
    for (int d = 4; d <= 13; ++d)
        hours(client, inv.id, formatDate(2024, 3, d), L"8", L"");
    // Overtime only, on March 16, making 11 gathered days.
    hours(client, inv.id, L"2024-03-16", L"", L"2.5");
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    EXPECT_EQ(dialog.days.size(), 11u);
    // 80 + 2.5 = 82.50 hours. 80 × 12.5 + 2.5 × 18.8 = 1000 + 47 = 1047.00.
    EXPECT_EQ(dialog.totalHours, L"82.50");
    EXPECT_EQ(dialog.amountDue, L"1047.00");

    const ReportBand& totals = totalsBand(dialog.report);
    // Six cells: a spacer, the hours label and value, a spacer, the amount label and value.
    EXPECT_EQ(totals.widths, (std::vector<int>{220, -1, -1, -1, 220, -1}));
    ASSERT_EQ(totals.rows.size(), 1u);
    EXPECT_EQ(totals.rows[0].height, 48);
    EXPECT_EQ(texts(totals.rows[0]), (std::vector<std::wstring>{L"", L"Total Hours:", L"82.50", L"",
                                                                L"Amount Due:", L"1047.00"}));
    // Cells 0 and 3 are the spacers, with no colours set. The label and value colours repeat on
    // both halves.
    const Colorref backgrounds[] = {0, 0x00FFFF, 0x643200, 0, 0x00FFFF, 0x643200};
    const Colorref foregrounds[] = {0, 0, 0xFFFFFF, 0, 0, 0xFFFFFF};
    for (std::size_t i = 0; i < 6; ++i) {
        const ReportCell& c = totals.rows[0].cells[i];
        EXPECT_EQ(c.background, backgrounds[i]) << i;
        EXPECT_EQ(c.textColor, foregrounds[i]) << i;
        EXPECT_EQ(c.alignment, Alignment::Centre);
        EXPECT_TRUE(c.bold);
        EXPECT_FALSE(c.italic);
        EXPECT_TRUE(c.border.empty());
    }
}

TEST_F(TimesheetReportTest, TotalsFollowThePayTypeRatesAndThresholds) {
    struct Day {
        std::wstring regular, overtime;
    };
    struct Case {
        const char* name;
        std::wstring paytype, hourly, overtime, fixed;
        std::vector<Day> days;
        std::wstring totalHours, amountDue;
    };
    // Worked cases. Rate 0.005 pays nothing, so 8 × 0 + 1 × 15 = 15.00 over 9 hours. "abc" reads
    // as 0, so 1.5 × 20 = 30.00. 3 × 0.333 = 0.999 prints as 1.00, whereas rounding the rate first
    // would give 0.99. Lower-case "fixed" pays hourly, 2 × 10 = 20.00, and ignores the 1500.
    const Case cases[] = {
        {"fixed pays its amount whatever the hours",
         L"Fixed",
         L"12.5",
         L"18.8",
         L"1500",
         {{L"8", L"2"}, {L"7", L""}},
         L"17.00",
         L"1500.00"},
        {"fixed without hours", L"Fixed", L"", L"", L"1500", {}, L"0.00", L"1500.00"},
        {"0.005 hours neither counted nor paid",
         L"Hourly",
         L"10",
         L"20",
         L"",
         {{L"0.005", L"0.005"}, {L"1", L""}},
         L"1.00",
         L"10.00"},
        {"an empty overtime rate pays no overtime but counts it",
         L"Hourly",
         L"10",
         L"",
         L"",
         {{L"8", L"2"}},
         L"10.00",
         L"80.00"},
        {"a rate below 0.01 pays nothing",
         L"Hourly",
         L"0.005",
         L"15",
         L"",
         {{L"8", L"1"}},
         L"9.00",
         L"15.00"},
        {"text that is no number reads as 0",
         L"Hourly",
         L"abc",
         L"20",
         L"",
         {{L"x", L"1.5"}},
         L"1.50",
         L"30.00"},
        {"rounded only when written",
         L"Hourly",
         L"0.333",
         L"",
         L"",
         {{L"3", L""}},
         L"3.00",
         L"1.00"},
        {"a pay type that is not exactly Fixed is hourly",
         L"fixed",
         L"10",
         L"",
         L"1500",
         {{L"2", L""}},
         L"2.00",
         L"20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client per case. Rows are gathered by client and period, so the hours from
        // earlier cases do not count here.
        const std::wstring client = addClient(L"Client");
        const InvoiceRecord inv =
            invoice(client, L"2024-03-01", L"2024-03-31", c.paytype, c.hourly, c.overtime, c.fixed);
        int d = 1;
        for (const Day& day : c.days)
            hours(client, inv.id, formatDate(2024, 3, d++), day.regular, day.overtime);
        TimesheetReportDialog dialog(inv);
        dialog.buildPage();
        EXPECT_EQ(dialog.totalHours, c.totalHours);
        EXPECT_EQ(dialog.amountDue, c.amountDue);
        // The totals band shows the same strings as the dialog's fields: cell 2 holds the hours
        // and cell 5 the amount.
        EXPECT_EQ(texts(totalsBand(dialog.report).rows[0])[2], c.totalHours);
        EXPECT_EQ(texts(totalsBand(dialog.report).rows[0])[5], c.amountDue);
    }
}

TEST_F(TimesheetReportTest, OnlyTheClientsRowsInThePeriodAreGatheredWhateverTheirInvoice) {
    const std::wstring client = addFullClient();
    const std::wstring other = addClient(L"Other");
    const InvoiceRecord inv = invoice(client, L"2024-03-10", L"2024-03-20");
    hours(client, inv.id, L"2024-03-09", L"1", L"");  // before the period
    hours(client, inv.id, L"2024-03-21", L"1", L"");  // after it
    hours(other, inv.id, L"2024-03-15", L"1", L"");   // another client's
    // Stored under invoice 999, yet gathered, because the rows are matched by client and date
    // only.
    hours(client, L"999", L"2024-03-12", L"2", L"");  // entered under another invoice
    hours(client, inv.id, L"2024-03-20", L"3", L"");  // the last day counts
    hours(client, inv.id, L"2024-03-10", L"4", L"1"); // the first day too
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    std::vector<std::wstring> dates;
    for (const TimesheetDay& d : dialog.days) {
        dates.push_back(d.workdate);
        EXPECT_EQ(d.clientid, client);
    }
    EXPECT_EQ(dates, (std::vector<std::wstring>{L"2024-03-10", L"2024-03-12", L"2024-03-20"}));
    // The three gathered rows give 2 + 3 + 4 + 1 = 10.00.
    EXPECT_EQ(dialog.totalHours, L"10.00");
    // Each gathered day also carries its date split into numbers.
    EXPECT_EQ(dialog.days[0].year, 2024);
    EXPECT_EQ(dialog.days[0].month, 3);
    EXPECT_EQ(dialog.days[0].day, 10);
}

TEST_F(TimesheetReportTest, TheHeadOfThePageWithTheVendorAndTheClient) {
    const std::wstring client = addFullClient();
    std::wstring error;
    // The saved contractor profile fills the vendor block.
    ASSERT_TRUE(
        saveContractorProfile({L"Vendor Co", L"Jo O'Hara", L"2 Side Rd", L"Shelbyville"}, error));
    TimesheetReportDialog dialog(invoice(client, L"2024-02-20", L"2024-03-05"));
    dialog.buildPage();
    const Report& r = dialog.report;
    EXPECT_EQ(r.margin(), 25);
    ASSERT_GE(r.bands().size(), 4u);

    EXPECT_EQ(r.bands()[0].widths, (std::vector<int>{-1, -1}));
    ASSERT_EQ(r.bands()[0].rows.size(), 2u);
    EXPECT_EQ(texts(r.bands()[0].rows[0]),
              (std::vector<std::wstring>{L"Invoice", L"Period: 2024-02-20 - 2024-03-05 "}));
    for (const ReportCell& c : r.bands()[0].rows[0].cells) {
        EXPECT_EQ(c.size, 18);
        EXPECT_TRUE(c.bold && c.italic);
    }
    EXPECT_EQ(r.bands()[0].rows[0].cells[0].alignment, Alignment::Left);
    EXPECT_EQ(r.bands()[0].rows[0].cells[1].alignment, Alignment::Right);
    // Row 1 is an empty spacer of height 10.
    EXPECT_EQ(r.bands()[0].rows[1].height, 10);
    EXPECT_TRUE(r.bands()[0].rows[1].cells.empty());

    EXPECT_EQ(texts(r.bands()[1].rows[0]), (std::vector<std::wstring>{L"Vendor:", L"Client:"}));
    EXPECT_EQ(r.bands()[1].rows[0].cells[0].size, 14);

    const ReportBand& people = r.bands()[2];
    // Four columns: a 20-wide indent before the vendor and another before the client.
    EXPECT_EQ(people.widths, (std::vector<int>{20, -1, 20, -1}));
    ASSERT_EQ(people.rows.size(), 5u);
    const std::vector<std::vector<std::wstring>> lines = {
        {L"", L"Vendor Co", L"", L"Acme Ltd"},
        {L"", L"Jo O'Hara", L"", L"1 Main St"},
        {L"", L"2 Side Rd", L"", L"Springfield"},
        {L"", L"Shelbyville", L"", L"555-0100"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts(people.rows[i]), lines[i]);
        EXPECT_EQ(people.rows[i].cells[1].alignment, Alignment::Left);
        EXPECT_EQ(people.rows[i].cells[3].alignment, Alignment::Right);
        EXPECT_TRUE(people.rows[i].cells[3].bold && people.rows[i].cells[3].italic);
    }
    // The fifth row is an empty spacer of height 20.
    EXPECT_EQ(people.rows[4].height, 20);
    EXPECT_TRUE(people.rows[4].cells.empty());
}

TEST_F(TimesheetReportTest, MissingVendorAndClientPrintPlaceholders) {
    // Client 77 was never added and no contractor profile was saved, so both blocks print
    // placeholders.
    TimesheetReportDialog dialog(invoice(L"77", L"2024-03-01", L"2024-03-31"));
    dialog.buildPage();
    const ReportBand& people = dialog.report.bands()[2];
    const std::vector<std::vector<std::wstring>> lines = {
        {L"", L"VENDOR NAME", L"", L"BILL TO NAME"},
        {L"", L"CONTRACTOR NAME", L"", L"BILL TO ADDRESS LINE 1"},
        {L"", L"VENDOR ADDRESS LINE 1", L"", L"BILL TO ADDRESS LINE 2"},
        {L"", L"VENDOR ADDRESS LINE 2", L"", L"BILL TO TELEPHONE NUMBER"},
    };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(texts(people.rows[i]), lines[i]);
    EXPECT_EQ(dialog.totalHours, L"0.00");
}

TEST_F(TimesheetReportTest, MarchCalendarShowsTheWholeMonthInSixWeeks) {
    const std::wstring client = addFullClient();
    // The period is only March 10–20, yet the calendar numbers the whole month.
    const InvoiceRecord inv = invoice(client, L"2024-03-10", L"2024-03-20");
    for (int d = 10; d <= 20; ++d)
        hours(client, inv.id, formatDate(2024, 3, d), L"8", d == 15 ? L"2" : L"");
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    const ReportBand& cal = calendarBand(dialog.report);
    EXPECT_EQ(cal.widths, (std::vector<int>{220, -1, -1, -1, -1, -1, -1, -1}));
    // Each week takes three rows: the weekday names, the day numbers and the hours. One spacer
    // follows the six weeks.
    ASSERT_EQ(cal.rows.size(), 19u) << "six weeks of three rows and a spacer";
    EXPECT_EQ(cal.rows[18].height, 20);

    // March 1, 2024 falls in the FRI column of week 1, and the 31st spills into week 6.
    const std::vector<std::vector<std::wstring>> dayRows = {
        {L"WEEK 1", L"", L"", L"", L"", L"", L"1", L"2"},
        {L"WEEK 2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"},
        {L"WEEK 3", L"10", L"11", L"12", L"13", L"14", L"15", L"16"},
        {L"WEEK 4", L"17", L"18", L"19", L"20", L"21", L"22", L"23"},
        {L"WEEK 5", L"24", L"25", L"26", L"27", L"28", L"29", L"30"},
        {L"WEEK 6", L"31", L"", L"", L"", L"", L"", L""},
    };
    const std::vector<std::vector<std::wstring>> hourRows = {
        {L"Hours worked", L"", L"", L"", L"", L"", L"", L""},
        {L"Hours worked", L"", L"", L"", L"", L"", L"", L""},
        {L"Hours worked", L"8", L"8", L"8", L"8", L"8", L"10", L"8"},
        {L"Hours worked", L"8", L"8", L"8", L"8", L"", L"", L""},
        {L"Hours worked", L"", L"", L"", L"", L"", L"", L""},
        {L"Hours worked", L"", L"", L"", L"", L"", L"", L""},
    };
    for (std::size_t w = 0; w < 6; ++w) {
        SCOPED_TRACE(w + 1);
        const ReportRow& names = cal.rows[w * 3];
        const ReportRow& daysRow = cal.rows[w * 3 + 1];
        const ReportRow& hoursRow = cal.rows[w * 3 + 2];
        EXPECT_EQ(texts(names), (std::vector<std::wstring>{L"", L"SUN", L"MON", L"TUE", L"WED",
                                                           L"THU", L"FRI", L"SAT"}));
        EXPECT_EQ(texts(daysRow), dayRows[w]);
        EXPECT_EQ(texts(hoursRow), hourRows[w]);
        for (const ReportRow* row : {&names, &daysRow, &hoursRow}) {
            EXPECT_LE(row->height, 0) << "automatic height";
            EXPECT_TRUE(row->border.empty());
            for (const ReportCell& c : row->cells) {
                EXPECT_EQ(c.alignment, Alignment::Centre);
                EXPECT_TRUE(c.border.empty());
                EXPECT_FALSE(c.italic);
            }
        }
        EXPECT_EQ(names.cells[1].background, 0x643200u);
        EXPECT_EQ(names.cells[1].textColor, 0xFFFFFFu);
        EXPECT_EQ(daysRow.cells[0].background, 0x626262u);
        EXPECT_EQ(daysRow.cells[0].textColor, 0xFFFFFFu);
        EXPECT_TRUE(daysRow.cells[0].bold);
        EXPECT_EQ(daysRow.cells[3].background, 0xE7E7E7u);
        EXPECT_FALSE(daysRow.cells[3].bold);
        EXPECT_EQ(hoursRow.cells[0].background, 0xE7DF89u);
        EXPECT_EQ(hoursRow.cells[0].textColor, 0u);
        EXPECT_EQ(hoursRow.cells[5].background, 0xFFFFFFu);
        EXPECT_EQ(hoursRow.cells[5].textColor, 0u);
    }
    // Eleven days of 8 hours plus 2 overtime: 88 + 2 = 90.00.
    EXPECT_EQ(dialog.totalHours, L"90.00") << "8 + 2 counts 10";
}

TEST_F(TimesheetReportTest, MonthsOfEveryShapeNumberTheirDaysUnderTheRightWeekday) {
    struct Case {
        int year, month;
        std::size_t firstColumn; // 1 = SUN
        int days;
    };
    const Case cases[] = {
        {2024, 3, 6, 31}, // Friday
        {2024, 2, 5, 29}, // leap February, Thursday
        {2015, 2, 1, 28}, // Sunday: exactly four weeks
        {2020, 8, 7, 31}, // Saturday: all six weeks used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const std::wstring client = addClient(L"C");
        // Each invoice covers its whole month, so every day gets a number.
        TimesheetReportDialog dialog(
            invoice(client, formatDate(c.year, c.month, 1), formatDate(c.year, c.month, c.days)));
        dialog.buildPage();
        const ReportBand& cal = calendarBand(dialog.report);
        std::vector<std::wstring> numbers;
        // The day-number rows (1, 4, 7, 10, 13, 16) read left to right give 42 slots.
        for (std::size_t w = 0; w < 6; ++w)
            for (std::size_t col = 1; col < 8; ++col)
                numbers.push_back(cal.rows[w * 3 + 1].cells[col].text);
        std::vector<std::wstring> expected(42);
        for (int d = 1; d <= c.days; ++d)
            expected[c.firstColumn - 1 + static_cast<std::size_t>(d) - 1] = std::to_wstring(d);
        EXPECT_EQ(numbers, expected);
    }
}

TEST_F(TimesheetReportTest, CalendarHoursHaveAtMostTwoDecimals) {
    struct Case {
        std::wstring regular, overtime, shown;
    };
    const Case cases[] = {
        {L"8", L"2", L"10"}, {L"7.5", L"", L"7.5"},     {L"8.25", L"", L"8.25"},
        {L"", L"", L"0"},    {L"6", L"0.126", L"6.13"}, {L"abc", L"1", L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.regular + L"+" + c.overtime));
        const std::wstring client = addClient(L"C");
        const InvoiceRecord inv = invoice(client, L"2024-03-01", L"2024-03-31");
        hours(client, inv.id, L"2024-03-04", c.regular, c.overtime); // a Monday, week 2
        TimesheetReportDialog dialog(inv);
        dialog.buildPage();
        // Row 5 is week 2's hours row, and cell 2 is its MON column.
        EXPECT_EQ(calendarBand(dialog.report).rows[5].cells[2].text, c.shown);
    }
    // A value just below zero prints as "0", and whole numbers print without decimals.
    EXPECT_EQ(calendarHoursText(-0.001), L"0");
    EXPECT_EQ(calendarHoursText(12), L"12");
    EXPECT_EQ(calendarHoursText(100.1), L"100.1");
}

TEST_F(TimesheetReportTest, APeriodAcrossMonthsListsEveryStoredRowAsStored) {
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-02-20", L"2024-03-05");
    hours(client, inv.id, L"2024-02-20", L"8", L"");
    hours(client, inv.id, L"2024-02-29", L"7.5", L"1.25");
    hours(client, inv.id, L"2024-03-05", L"", L"2");
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    const Report& r = dialog.report;
    // Five bands: the title, the headings, the vendor and client block, the day list in place of
    // the calendar, and the totals.
    ASSERT_EQ(r.bands().size(), 5u);
    const ReportBand& list = r.bands()[3];
    EXPECT_EQ(list.widths, (std::vector<int>{-1, -1, -1}));
    ASSERT_EQ(list.rows.size(), 5u) << "header, three days, spacer";
    EXPECT_EQ(texts(list.rows[0]),
              (std::vector<std::wstring>{L" Date", L"Regular Hours ", L"Overtime Hours "}));
    EXPECT_EQ(list.rows[0].height, 30);
    for (const ReportCell& c : list.rows[0].cells) {
        EXPECT_EQ(c.background, 0x643200u);
        EXPECT_EQ(c.textColor, 0xFFFFFFu);
        EXPECT_EQ(c.border, L"RBLT");
        EXPECT_TRUE(c.bold && c.italic);
    }
    // Hours as the database gives them back: the REAL column turns "8" into "8.0".
    EXPECT_EQ(texts(list.rows[1]), (std::vector<std::wstring>{L" 2024-02-20", L"8.0 ", L" "}));
    EXPECT_EQ(texts(list.rows[2]), (std::vector<std::wstring>{L" 2024-02-29", L"7.5 ", L"1.25 "}));
    // An empty value keeps only its padding space.
    EXPECT_EQ(texts(list.rows[3]), (std::vector<std::wstring>{L" 2024-03-05", L" ", L"2.0 "}));
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(list.rows[i].height, 30);
        const std::vector<ReportCell>& cells = list.rows[i].cells;
        EXPECT_EQ(cells[0].alignment, Alignment::Left);
        EXPECT_EQ(cells[1].alignment, Alignment::Right);
        EXPECT_EQ(cells[2].alignment, Alignment::Right);
        for (const ReportCell& c : cells) {
            EXPECT_EQ(c.border, L"RBLT");
            EXPECT_EQ(c.background, c.textColor) << "no fill";
        }
    }
    EXPECT_EQ(list.rows[4].height, 20);
    // 8 + 7.5 + 1.25 + 2 = 18.75.
    EXPECT_EQ(dialog.totalHours, L"18.75");
}

TEST_F(TimesheetReportTest, AFailedHoursQueryPrintsThePageWithoutHours) {
    const std::wstring client = addFullClient();
    const InvoiceRecord fixed =
        invoice(client, L"2024-03-01", L"2024-03-31", L"Fixed", L"", L"", L"1500");
    const InvoiceRecord hourly = invoice(client, L"2024-04-01", L"2024-04-30");
    hours(client, hourly.id, L"2024-04-02", L"8", L"");
    // Without the table, the hours query fails for both dialogs below.
    exec(L"DROP TABLE timesheet");
    TimesheetReportDialog a(fixed);
    a.buildPage();
    EXPECT_TRUE(a.days.empty());
    EXPECT_EQ(a.totalHours, L"0.00");
    // A Fixed invoice is still due its fixed amount with no hours.
    EXPECT_EQ(a.amountDue, L"1500.00");
    TimesheetReportDialog b(hourly);
    b.buildPage();
    EXPECT_EQ(b.amountDue, L"0.00");
    // Calendar row 2 is week 1's hours row. Cell 3 is TUE, April 2, which would otherwise show 8.
    EXPECT_EQ(texts(calendarBand(b.report).rows[2])[3], L"");
}

TEST_F(TimesheetReportTest, AnImpossibleMonthShowsAnEmptyCalendar) {
    const std::wstring client = addFullClient();
    // Month 13 does not exist, so the calendar has no days to number.
    const InvoiceRecord inv = invoice(client, L"2024-13-01", L"2024-13-09");
    hours(client, inv.id, L"2024-13-02", L"8", L"");
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    const ReportBand& cal = calendarBand(dialog.report);
    ASSERT_EQ(cal.rows.size(), 19u);
    for (std::size_t w = 0; w < 6; ++w)
        for (std::size_t col = 1; col < 8; ++col) {
            EXPECT_EQ(cal.rows[w * 3 + 1].cells[col].text, L"");
            EXPECT_EQ(cal.rows[w * 3 + 2].cells[col].text, L"");
        }
    EXPECT_EQ(dialog.totalHours, L"8.00") << "the stored hours still count";
}

// ---- The dialog ----

class TimesheetReportDialogTest : public TimesheetReportTest {
protected:
    // Opens the dialog over the host frame and runs `steps` inside it, then closes it.
    void runDialog(TimesheetReportDialog& dialog, const std::function<void()>& steps) {
        open(content);
        // Queued before showModal, which blocks until the dialog closes. The steps run inside the
        // dialog, then Cancel closes it.
        driver.queue([&] {
            steps();
            driver.click(dialog.cancelButton.getHandle());
        });
        dialog.showModal(host.get());
        // Closing with Cancel leaves result at 0.
        EXPECT_EQ(dialog.result, 0);
    }

    Label content{L""};
};

TEST_F(TimesheetReportDialogTest, ShowsThePageFittedToTheScreenWithPrintAndCancel) {
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-03-01", L"2024-03-31");
    for (int d = 4; d <= 13; ++d)
        hours(client, inv.id, formatDate(2024, 3, d), L"8", L"");
    hours(client, inv.id, L"2024-03-16", L"", L"2.5");
    TimesheetReportDialog dialog(inv);
    EXPECT_EQ(dialog.title, L"Timesheet Report");
    EXPECT_EQ(dialog.width, 1800);
    // The requested 1200 height exceeds the 1080 the shown window is held to below.
    EXPECT_EQ(dialog.height, 1200);
    runDialog(dialog, [&] {
        const platform::Rect box = platform::getWindowRect(dialog.getHandle());
        EXPECT_LE(box.width(), 1920);
        EXPECT_LE(box.height(), 1080);
        EXPECT_EQ(dialog.printButton.colorStyle(), ButtonStyle::Default);
        EXPECT_EQ(dialog.cancelButton.colorStyle(), ButtonStyle::Default);
        EXPECT_EQ(dialog.report.typeName, L"Report");
        EXPECT_EQ(platform::getClassName(dialog.report.getHandle()), L"PLReportClassName");
        // The report above, the buttons in the last row, Print left of Cancel.
        const platform::Rect report = platform::getWindowRect(dialog.report.getHandle());
        const platform::Rect print = platform::getWindowRect(dialog.printButton.getHandle());
        const platform::Rect cancel = platform::getWindowRect(dialog.cancelButton.getHandle());
        EXPECT_LT(report.bottom, print.top);
        EXPECT_LT(print.right, cancel.right);
        EXPECT_EQ(print.height(), 35);
        driver.pump();
        // The first and last rows are both visible, so nothing needs scrolling.
        EXPECT_EQ(dialog.report.scrollPosition().first, 0);
        EXPECT_EQ(dialog.report.scrollPosition().last, dialog.report.rowCount() - 1) << "the whole page fits";
        EXPECT_EQ(dialog.totalHours, L"82.50");
        std::string error;
        // Saved for people to look at. Any failure text comes back in error.
        EXPECT_TRUE(driver.screenshot(dialog.getHandle(),
                                      (shotsDir() / "report-calendar.png").string(), &error))
            << error;
    });
}

TEST_F(TimesheetReportDialogTest, TheListLayoutScrollsWhenItIsLongAndPrintsOnSeveralPages) {
    // Printed files are written into the test's own folder.
    driver.backend().setPrintDirectory(dir.path().string());
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-01-15", L"2024-03-15");
    for (int d = 0; d < 60; ++d) {
        // Adds d to January 15 and carries any overflow into later months. d = 17 gives day 32,
        // which less January's 31 is February 1. d = 59 ends on March 14.
        int y = 2024, m = 1, day = 15 + d;
        while (day > daysInMonth(y, m)) {
            day -= daysInMonth(y, m);
            ++m;
        }
        // Every seventh day, starting with the first, gets 1.5 overtime hours.
        hours(client, inv.id, formatDate(y, m, day), L"8", d % 7 == 0 ? L"1.5" : L"");
    }
    TimesheetReportDialog dialog(inv);
    runDialog(dialog, [&] {
        driver.pump();
        std::string error;
        EXPECT_TRUE(driver.screenshot(dialog.getHandle(), (shotsDir() / "report-list.png").string(),
                                      &error))
            << error;
        // Not every row fits, so a scrollbar is drawn.
        EXPECT_LT(dialog.report.scrollPosition().last, dialog.report.rowCount() - 1);
        EXPECT_FALSE(dialog.report.drawnScrollbar().bounds().isEmpty());
        // Clicks inside the report, then End scrolls to its last row.
        driver.click(dialog.report.getHandle(), {200, 200});
        driver.press(platform::VK_END);
        EXPECT_EQ(dialog.report.scrollPosition().last, dialog.report.rowCount() - 1);
        EXPECT_TRUE(driver.screenshot(dialog.getHandle(),
                                      (shotsDir() / "report-list-end.png").string(), &error))
            << error;
        driver.click(dialog.printButton.getHandle());
    });

    // On paper: every day in order over several pages, the totals on the last one.
    ASSERT_EQ(driver.backend().printJobs().size(), 1u);
    const auto& job = driver.backend().printJobs()[0];
    ASSERT_TRUE(job.printed);
    EXPECT_GT(job.pages, 1);
    // pdftotext turns the printed file into text, with each page break as a form feed.
    const std::string text = run("pdftotext -layout '" + job.file + "' - 2>/dev/null");
    std::size_t at = 0;
    // Each string is searched from where the previous one was found, so they must appear in this
    // order.
    for (const char* expected : {"Invoice", "Date", "2024-01-15", "2024-02-01", "2024-03-14",
                                 "Total Hours:", "Amount Due:"}) {
        const std::size_t found = text.find(expected, at);
        EXPECT_NE(found, std::string::npos) << expected;
        if (found != std::string::npos)
            at = found;
    }
    // The last form feed before the totals comes after the first day, so the totals are on a later
    // page.
    EXPECT_GT(text.rfind('\f', text.find("Total Hours:")), text.find("2024-01-15"))
        << "the totals are on a later page than the first days";
    // PNG images of the printed pages, for people to look at.
    run("pdftoppm -png -r 60 '" + job.file + "' '" + (shotsDir() / "report-list-print").string() +
        "'");
}

TEST_F(TimesheetReportDialogTest, PrintWritesThePageAndStaysOpen) {
    driver.backend().setPrintDirectory(dir.path().string());
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-03-01", L"2024-03-31");
    for (int d = 4; d <= 13; ++d)
        hours(client, inv.id, formatDate(2024, 3, d), L"8", L"");
    hours(client, inv.id, L"2024-03-16", L"", L"2.5");
    TimesheetReportDialog dialog(inv);
    runDialog(dialog, [&] {
        driver.click(dialog.printButton.getHandle());
        // Print leaves the dialog open.
        EXPECT_TRUE(platform::isWindow(dialog.getHandle())) << "still open";
    });
    ASSERT_EQ(driver.backend().printJobs().size(), 1u);
    const auto& job = driver.backend().printJobs()[0];
    ASSERT_TRUE(job.printed);
    EXPECT_TRUE(job.proposedLandscape);
    EXPECT_EQ(job.pages, 1);
    EXPECT_TRUE(boxes().empty());
    const std::string text = run("pdftotext -layout '" + job.file + "' - 2>/dev/null");
    // No contractor profile was saved, so the vendor block prints its placeholder while the client
    // lines are real.
    for (const char* expected : {"Invoice", "Period: 2024-03-01 - 2024-03-31", "Vendor:", "Client:",
                                 "VENDOR NAME", "Acme Ltd", "555-0100", "WEEK 6", "Hours worked",
                                 "Total Hours:", "82.50", "Amount Due:", "1047.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_LT(text.find("Invoice"), text.find("WEEK 1"));
    EXPECT_LT(text.find("WEEK 1"), text.find("Total Hours:"));
    run("pdftoppm -png -r 60 '" + job.file + "' '" + (shotsDir() / "report-print").string() + "'");
}

TEST_F(TimesheetReportDialogTest, AFailedPrintSaysWhyAndACancelledOneSaysNothing) {
    const std::wstring client = addFullClient();
    TimesheetReportDialog dialog(invoice(client, L"2024-03-01", L"2024-03-31"));
    // This folder does not exist, so writing the printed file fails.
    driver.backend().setPrintDirectory((dir.path() / "no" / "such" / "folder").string());
    // The first print choice is refused, so the first Print is a cancel and writes nothing.
    driver.backend().queuePrintChoice(false);
    runDialog(dialog, [&] {
        driver.click(dialog.printButton.getHandle()); // cancelled
        EXPECT_TRUE(boxes().empty());
        driver.click(dialog.printButton.getHandle()); // cannot write the file
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.icon, platform::MessageBoxIcon::Error);
    EXPECT_NE(boxes()[0].request.text.find(L"could not be written"), std::wstring::npos)
        << toUtf8(boxes()[0].request.text);
}

TEST(InvoiceFileName, NamesTheInvoiceItsClientAndItsPeriod) {
    struct Case {
        std::wstring id, client, start, end, name;
    };
    // A whole-month period gives YYYY-MM; any other period gives both dates joined by "-to-".
    // Punctuation and spaces in the client name become single hyphens, trimmed at the ends, while
    // other letters are kept. An empty or all-punctuation name is left out, and no dates leave
    // only the id. A start date alone is shown as is, and a 100-character name is cut to 60.
    const Case cases[] = {
        {L"12", L"Acme Tooling", L"2026-03-01", L"2026-03-31", L"Invoice-12-Acme-Tooling-2026-03"},
        {L"12", L"Acme Tooling", L"2026-03-10", L"2026-03-20", L"Invoice-12-Acme-Tooling-2026-03"},
        {L"7", L"Brown & Co.", L"2026-02-20", L"2026-03-05",
         L"Invoice-7-Brown-Co-2026-02-20-to-2026-03-05"},
        {L"7", L"../etc/passwd", L"2026-03-01", L"2026-03-31", L"Invoice-7-etc-passwd-2026-03"},
        {L"7", L"O'Brien \"Bau\" GmbH", L"2026-03-01", L"2026-03-31",
         L"Invoice-7-O-Brien-Bau-GmbH-2026-03"},
        {L"7", L"Zo\u00eb \u6f22\u5b57", L"2026-03-01", L"2026-03-31",
         L"Invoice-7-Zo\u00eb-\u6f22\u5b57-2026-03"},
        {L"7", L"tab\there\u00a0nbsp", L"2026-03-01", L"2026-03-31",
         L"Invoice-7-tab-here-nbsp-2026-03"},
        {L"7", L"", L"2026-03-01", L"2026-03-31", L"Invoice-7-2026-03"},
        {L"7", L"***", L"", L"", L"Invoice-7"},
        {L"7", L"Acme", L"2026-03-01", L"", L"Invoice-7-Acme-2026-03-01"},
        {L"7", std::wstring(100, L'x'), L"2026-03-01", L"2026-03-31",
         L"Invoice-7-" + std::wstring(60, L'x') + L"-2026-03"},
    };
    for (const Case& c : cases) {
        // Only the id and dates are set; the client's name is passed separately.
        InvoiceRecord invoice;
        invoice.id = c.id;
        invoice.startdate = c.start;
        invoice.enddate = c.end;
        EXPECT_EQ(invoiceFileName(invoice, c.client), c.name) << toUtf8(c.client);
    }
}

TEST_F(TimesheetReportTest, ThePageIsPrintedToAFileNamedAfterTheInvoice) {
    const std::wstring client = addFullClient();
    const InvoiceRecord inv = invoice(client, L"2024-03-01", L"2024-03-31");
    TimesheetReportDialog dialog(inv);
    dialog.buildPage();
    // "Acme Ltd" becomes "Acme-Ltd", and March 1–31 is a whole month, so the name ends in
    // "2024-03".
    EXPECT_EQ(dialog.report.printFileName(), L"Invoice-" + inv.id + L"-Acme-Ltd-2024-03");

    // A client that cannot be read leaves its placeholder off the name.
    InvoiceRecord orphan = inv;
    orphan.clientid = L"999";
    TimesheetReportDialog other(orphan);
    other.buildPage();
    EXPECT_EQ(other.report.printFileName(), L"Invoice-" + inv.id + L"-2024-03");
}

} // namespace
} // namespace tv::test
