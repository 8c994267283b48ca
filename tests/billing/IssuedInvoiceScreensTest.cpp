// Issued invoices on screen, through the driver on a real file: the question before printing an
// invoice that is not issued (Yes issues and prints the legal page, No prints the draft, Cancel
// nothing) and the Issue command; the legal page's cells, built from the issued copy alone, on
// one sheet of A4 and of Letter; edits, deletion and hours of an issued invoice refused with the
// reason while payments go on; and "Save e-invoice..." with a saver standing in for the program's.

#include "InvoiceTestSupport.h"

#include "billing/EInvoiceSaveDialog.h"
#include "billing/EInvoiceSaver.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/InvoicesComponent.h"
#include "billing/InvoicesDialog.h"
#include "billing/Issuing.h"
#include "billing/IssuingOnScreen.h"
#include "billing/Money.h"
#include "billing/TaxDetails.h"
#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"
#include "billing/TimesheetReportDialog.h"
#include "platform/PdfPrinter.h"
#include "toolkit/draw/Graphics.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace tv::test {
namespace {

using platform::IDOK;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Runs a shell command and returns everything it writes to standard output, read in 4096-byte
// chunks until fread returns 0; pclose is the unique_ptr's deleter, so the pipe is closed on every
// return. If popen fails the result is empty, and a command that fails partway returns whatever it
// wrote before failing.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

// Returns TMPDIR/tallyvane-shots, or /tmp/tallyvane-shots when TMPDIR is unset or empty, creating
// the folder if needed. create_directories does nothing when the folder already exists and throws
// if it cannot be made.
std::filesystem::path shotsDir() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::filesystem::create_directories(dir);
    return dir;
}

// Every row of the page as its cells' texts joined with "|".
std::vector<std::wstring> pageRows(const Report& report) {
    // Empty cells still add their separator, so cells {"", "A", "", "B"} give "|A||B". The
    // expected rows in the tests use this to show blank columns.
    std::vector<std::wstring> out;
    for (const ReportBand& band : report.bands())
        for (const ReportRow& row : band.rows) {
            std::wstring line;
            for (std::size_t i = 0; i < row.cells.size(); ++i)
                line += (i ? L"|" : L"") + row.cells[i].text;
            out.push_back(line);
        }
    return out;
}

// Whole-row match, unlike mentions, which looks for a substring in any row.
bool hasRow(const std::vector<std::wstring>& rows, const std::wstring& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

bool mentions(const std::vector<std::wstring>& rows, const std::wstring& text) {
    for (const std::wstring& row : rows)
        if (row.find(text) != std::wstring::npos)
            return true;
    return false;
}

// One UTF-8 line per row, used in SCOPED_TRACE and failure messages so a failed check prints the
// whole page.
std::string dump(const std::vector<std::wstring>& rows) {
    std::string out;
    for (const std::wstring& row : rows)
        out += toUtf8(row) + "\n";
    return out;
}

// Stands in for the program's e-invoice saver: records each call and answers as told.
class FakeSaver : public EInvoiceSaver {
public:
    // One recorded call, kept in the order the saver was called, so tests can check the format and
    // file of each save.
    struct Call {
        std::wstring invoiceid;
        EInvoiceFormat format;
        std::string file;
    };
    std::vector<Call> calls;
    std::wstring refusal;                           // non-empty: the next calls fail with it
    std::map<EInvoiceFormat, std::wstring> lacking; // what missingBeforeIssuing answers per format

    // Records the call before answering, so failed saves are counted too. An empty refusal means
    // success with an empty error; any other text fails with that text.
    bool saveEInvoice(const std::wstring& invoiceid, EInvoiceFormat format, const std::string& file,
                      std::wstring& error) override {
        calls.push_back({invoiceid, format, file});
        error = refusal;
        return refusal.empty();
    }

    // Ignores the invoice id and the clock and answers per format only. A format with no entry in
    // lacking answers an empty string, which the tests treat as nothing lacking.
    std::wstring missingBeforeIssuing(const std::wstring&, EInvoiceFormat format,
                                      const Clock&) override {
        const auto it = lacking.find(format);
        return it == lacking.end() ? std::wstring() : it->second;
    }
};

// Installs a saver for the time of a case.
struct SaverScope {
    // The destructor clears the saver, so a later test, such as WithoutASaverNoEInvoiceIsOffered,
    // finds none installed. Declare it after the FakeSaver it installs: locals are destroyed in
    // reverse order, so the saver is removed before it goes away.
    explicit SaverScope(EInvoiceSaver* saver) { setEInvoiceSaver(saver); }
    ~SaverScope() { setEInvoiceSaver(nullptr); }
};

class IssuedScreensTest : public InvoiceTest {
protected:
    // Print jobs are written into the fixture's temporary folder, which is where pdfText and the
    // e-invoice file names look for them. Vendor tax details are left out here, so tests that need
    // the question before printing call setVendorTax themselves.
    void SetUp() override {
        driver.backend().setPrintDirectory(dir.path().string());
        exec(L"INSERT INTO clients (name, realclientname, addressline1, addressline2, telephone, "
             L"contactname) VALUES('Acme','Acme Industries SA','12 Rue Lafayette','75009 Paris',"
             L"'555-0100','Marie Durand')");
        // The client id is kept as text because tests splice it directly into SQL statements and
        // compare it to stored values.
        acme = std::to_wstring(Database::lastInsertId());
        std::wstring error;
        ASSERT_TRUE(saveContractorProfile({L"Zo\u00eb Consulting", L"Zo\u00eb Contractor",
                                           L"Hauptstra\u00dfe 1", L"10115 Berlin", L"30"},
                                          error))
            << toUtf8(error);
    }
    // With the defaults this is standard VAT at 19 %, the rate behind the 795.63 VAT line on the
    // legal page. ASSERT_TRUE inside a void helper returns only from the helper, so the test keeps
    // running after a failed save; the failure is still recorded.
    void setVendorTax(const std::wstring& treatment = L"standard", const std::wstring& rate = L"19",
                      const std::wstring& note = L"") {
        VendorTaxDetails v;
        v.street = L"Hauptstra\u00dfe 1";
        v.postcode = L"10115";
        v.city = L"Berlin";
        v.country = L"DE";
        v.vatid = L"DE123456789";
        v.taxnumber = L"30/123/45678";
        v.telephone = L"+49 30 1234";
        v.email = L"zoe@example.org";
        v.iban = L"DE89370400440532013000";
        v.bic = L"COBADEFFXXX";
        v.accountholder = L"Zo\u00eb Contractor";
        v.currency = L"EUR";
        v.vattreatment = treatment;
        v.vatrate = rate;
        v.exemptnote = note;
        std::wstring error;
        ASSERT_TRUE(saveVendorTaxDetails(v, error)) << toUtf8(error);
    }
    // The treatment decides the VAT line, for example "reverse-charge" or "outside-scope"; an
    // empty treatment leaves the vendor's rate to apply.
    void setClientTax(const std::wstring& treatment) {
        ClientTaxDetails c;
        c.street = L"12 Rue Lafayette";
        c.postcode = L"75009";
        c.city = L"Paris";
        c.country = L"FR";
        c.vatid = L"FR40303265045";
        c.buyerreference = L"PO-4711";
        c.vattreatment = treatment;
        std::wstring error;
        ASSERT_TRUE(saveClientTaxDetails(acme, c, error)) << toUtf8(error);
    }
    // An hourly invoice of Acme at 50 / 75 with ten days of 8 hours and one of 2.5 overtime.
    InvoiceRecord march(const std::wstring& start = L"2024-03-01",
                        const std::wstring& end = L"2024-03-31") {
        // The returned record mirrors what addInvoice stored, so dialogs built from it see the
        // same period, pay type and rates as the database row.
        InvoiceRecord r;
        r.id = addInvoice(acme, start, end, L"Hourly", L"50", L"75");
        r.clientid = acme;
        r.startdate = start;
        r.enddate = end;
        r.paytype = L"Hourly";
        r.hourlyrate = L"50";
        r.overtimerate = L"75";
        r.paid = L"N";
        // The first eight characters, e.g. "2024-03-", are the prefix for each day. Days 4 to 13
        // are zero-padded ("2024-03-04"), giving the ten regular days the legal page counts as
        // 80.00 h.
        const std::wstring month = start.substr(0, 8);
        for (int d = 4; d <= 13; ++d)
            addHours(r.id, acme, {month + (d < 10 ? L"0" : L"") + std::to_wstring(d)});
        // The overtime day stores an empty regularhours and 2.5 overtime hours: 2.5 × 75 = 187.50,
        // so the net total is 4000.00 + 187.50 = 4187.50. With the ten regular days this makes the
        // 11 timesheet rows counted later.
        exec(L"INSERT INTO timesheet (workdate, regularhours, overtimehours, clientid, invoiceid) "
             L"VALUES ('" +
             month + L"16','',2.5," + acme + L"," + r.id + L")");
        return r;
    }
    void issue(const std::wstring& invoiceid) {
        std::wstring error;
        // Succeeds only on IssueResult::Issued; any other result fails the calling test with the
        // error text.
        ASSERT_EQ(issueInvoice(invoiceid, clock, error), IssueResult::Issued) << toUtf8(error);
    }
    // Uses EXPECT because a function that returns a value cannot use ASSERT. On a failed load the
    // number comes from a default-constructed IssuedInvoice.
    std::wstring numberOf(const std::wstring& invoiceid) {
        IssuedInvoice issued;
        EXPECT_TRUE(loadIssuedInvoice(invoiceid, issued));
        return issued.number;
    }
    // Opens the page of `invoice` over the host with `steps` inside, then closes it.
    void showPage(const InvoiceRecord& invoice,
                  const std::function<void(TimesheetReportDialog&)>& steps) {
        // Opens an empty label as the host when the test has not opened a screen, because the
        // dialog needs a parent window.
        if (!host)
            open(nothing);
        TimesheetReportDialog dialog(invoice, clock);
        // The queued steps run inside the dialog's modal loop, after pump has let it finish
        // showing. If the steps leave the dialog open, Cancel is clicked so that showModal returns
        // and the test goes on. The dialog lives on this stack frame until then, so the reference
        // capture stays valid.
        driver.queue([&] {
            driver.pump();
            steps(dialog);
            if (platform::isWindow(dialog.getHandle()))
                driver.click(dialog.cancelButton.getHandle());
        });
        dialog.showModal(host.get());
    }
    std::string pdfText(const std::string& file) {
        // -layout keeps the columns of the page on their lines, so phrases such as "Total payable"
        // are found intact. Errors go to /dev/null, so an unreadable file gives empty text and the
        // find checks fail.
        return run("pdftotext -layout '" + file + "' - 2>/dev/null");
    }

    std::wstring acme;
    Label nothing{L""};
};

// ---- The question on print, and the Issue command ----

TEST_F(IssuedScreensTest, PrintAsksToIssueFirstYesIssuesNoPrintsTheDraftCancelNothing) {
    setVendorTax();
    // Each case gives the answer to the question and the expected outcome: whether the invoice
    // ends up issued, and whether one print job appears.
    struct Case {
        const char* label;
        int answer;
        bool issued;
        bool printed;
    };
    const Case cases[] = {
        {"Yes", IDYES, true, true},
        {"No", IDNO, false, true},
        {"Cancel", IDCANCEL, false, false},
    };
    // Each case gets its own month (March, April, May) so no invoice's hours fall in a period an
    // earlier Yes case issued. The "2024-0" prefix only pads single-digit months, which covers the
    // three cases.
    int month = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring start = L"2024-0" + std::to_wstring(month) + L"-01";
        const std::wstring end = L"2024-0" + std::to_wstring(month) + L"-28";
        ++month;
        const InvoiceRecord invoice = march(start, end);
        const std::size_t jobs = driver.backend().printJobs().size();
        const std::size_t asked = boxes().size();
        // The answer is queued before the click because the click opens the message box and blocks
        // until it is answered.
        showPage(invoice, [&](TimesheetReportDialog& d) {
            EXPECT_FALSE(d.issued);
            EXPECT_TRUE(platform::isWindowVisible(d.issueButton.getHandle()));
            driver.answerMessageBox(c.answer);
            driver.click(d.printButton.getHandle());
            ASSERT_EQ(boxes().size(), asked + 1);
            const auto& box = boxes().back().request;
            EXPECT_EQ(box.title, L"Issue invoice");
            EXPECT_EQ(box.icon, MessageBoxIcon::Question);
            EXPECT_EQ(box.buttons, MessageBoxButtons::YesNoCancel);
            // rfind with position 0 checks that the text starts with the question; the warning
            // that the invoice can no longer be changed may follow anywhere after it.
            EXPECT_EQ(box.text.rfind(
                          L"Invoice " + invoice.id + L" has not been issued yet. Issue it now?", 0),
                      0u)
                << toUtf8(box.text);
            EXPECT_NE(box.text.find(L"can no longer be changed"), std::wstring::npos);
            EXPECT_EQ(d.issued, c.issued);
            // The Issue button hides once the invoice is issued, so it is visible after No or
            // Cancel and hidden after Yes.
            EXPECT_EQ(platform::isWindowVisible(d.issueButton.getHandle()), !c.issued);
        });
        EXPECT_EQ(isInvoiceIssued(invoice.id), c.issued);
        ASSERT_EQ(driver.backend().printJobs().size(), jobs + (c.printed ? 1 : 0));
        if (!c.printed)
            continue;
        const auto& job = driver.backend().printJobs().back();
        ASSERT_TRUE(job.printed);
        EXPECT_EQ(job.pages, 1);
        const std::string text = pdfText(job.file);
        // The two pages are told apart by their footers: the legal page shows its number and
        // "Total payable", while the draft shows "Amount Due:" and neither of the other two.
        if (c.issued) {
            EXPECT_NE(text.find("Invoice " + toUtf8(numberOf(invoice.id))), std::string::npos)
                << text;
            EXPECT_NE(text.find("Total payable"), std::string::npos) << text;
            EXPECT_EQ(text.find("Amount Due:"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("Amount Due:"), std::string::npos) << text;
            EXPECT_EQ(text.find("Total payable"), std::string::npos) << text;
        }
    }
}

TEST_F(IssuedScreensTest, AnIssueThatFailsSaysWhyAndPrintsNothing) {
    setVendorTax();
    const InvoiceRecord invoice = march();
    // Makes the insert into issuedinvoices fail, so the Yes answer leads to an error box instead
    // of a page. The expected second box is that error, after the question.
    failOn(L"INSERT", L"issuedinvoices", L"disk I/O error");
    showPage(invoice, [&](TimesheetReportDialog& d) {
        driver.answerMessageBox(IDYES);
        driver.click(d.printButton.getHandle());
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].request.icon, MessageBoxIcon::Error);
        EXPECT_NE(boxes()[1].request.text.find(L"disk I/O error"), std::wstring::npos)
            << toUtf8(boxes()[1].request.text);
        EXPECT_FALSE(d.issued);
        EXPECT_TRUE(platform::isWindowVisible(d.issueButton.getHandle()));
    });
    EXPECT_FALSE(isInvoiceIssued(invoice.id));
    EXPECT_TRUE(driver.backend().printJobs().empty());
}

TEST_F(IssuedScreensTest, AnIssuedInvoiceOrAVendorWithoutTaxDetailsPrintsWithoutAQuestion) {
    // Without vendor tax details a draft prints directly, with no question, and stays a draft.
    const InvoiceRecord draft = march();
    showPage(draft, [&](TimesheetReportDialog& d) { driver.click(d.printButton.getHandle()); });
    EXPECT_TRUE(boxes().empty()) << "no tax details: printed as before";
    EXPECT_FALSE(isInvoiceIssued(draft.id));

    setVendorTax();
    const InvoiceRecord april = march(L"2024-04-01", L"2024-04-30");
    issue(april.id);
    showPage(april, [&](TimesheetReportDialog& d) {
        EXPECT_TRUE(d.issued);
        EXPECT_FALSE(platform::isWindowVisible(d.issueButton.getHandle()));
        driver.click(d.printButton.getHandle());
    });
    EXPECT_TRUE(boxes().empty());
    // Two jobs: the draft's and April's. Index 1 is April's issued page.
    ASSERT_EQ(driver.backend().printJobs().size(), 2u);
    EXPECT_NE(pdfText(driver.backend().printJobs()[1].file).find("Total payable"),
              std::string::npos);
}

TEST_F(IssuedScreensTest, TheIssueCommandConfirmsIssuesAndShowsTheLegalPage) {
    const InvoiceRecord invoice = march();
    showPage(invoice, [&](TimesheetReportDialog& d) {
        ASSERT_TRUE(platform::isWindowVisible(d.issueButton.getHandle()));
        // The commands take the empty left end of the buttons' row; Print and Cancel stay put.
        const platform::Rect issue = platform::getWindowRect(d.issueButton.getHandle());
        const platform::Rect print = platform::getWindowRect(d.printButton.getHandle());
        EXPECT_EQ(issue.top, print.top);
        EXPECT_LT(issue.right, print.left);
        // No vendor tax details are set in this test, so the confirmation is a Yes/No question
        // that says what the invoice will lack. No leaves the draft header, with no number after
        // "Invoice".
        driver.answerMessageBox(IDNO);
        driver.click(d.issueButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
        EXPECT_NE(boxes()[0].request.text.find(L"No VAT or tax number is entered yet"),
                  std::wstring::npos)
            << "issuing without tax details says what the invoice will lack";
        EXPECT_FALSE(d.issued);
        EXPECT_EQ(pageRows(d.report).front(), L"Invoice|Period: 2024-03-01 - 2024-03-31 ");

        driver.answerMessageBox(IDYES);
        driver.click(d.issueButton.getHandle());
        EXPECT_TRUE(d.issued);
        EXPECT_FALSE(platform::isWindowVisible(d.issueButton.getHandle()));
        EXPECT_EQ(pageRows(d.report).front(),
                  L"Invoice " + numberOf(invoice.id) + L"|Period: 2024-03-01 - 2024-03-31 ");
        shot(d.getHandle(), "legal-page-dialog.png");
    });
    EXPECT_TRUE(isInvoiceIssued(invoice.id));
}

// ---- The legal page ----

TEST_F(IssuedScreensTest, TheLegalPageShowsNumberDatesPartiesLinesVatPayableAndBank) {
    // Client treatment is empty, so the vendor's standard 19 % applies: 19 % of 4187.50 is
    // 795.625, shown as 795.63, and 4187.50 + 795.63 = 4983.13 is the payable total.
    setVendorTax();
    setClientTax(L"");
    const InvoiceRecord invoice = march();
    issue(invoice.id);
    const std::wstring number = numberOf(invoice.id);

    TimesheetReportDialog dialog(invoice, clock);
    dialog.buildPage();
    const std::vector<std::wstring> page = pageRows(dialog.report);
    SCOPED_TRACE(dump(page));
    // Whole rows; the leading empty cell of the parties row and the trailing spaces inside cells
    // are part of the expected text.
    const std::wstring expected[] = {
        L"Invoice " + number + L"|Period: 2024-03-01 - 2024-03-31 ",
        L"Invoice number: " + number +
            L"    Issue date: 2024-06-15|Due date: 2024-07-15    Service period: 2024-03-01 to "
            L"2024-03-31 ",
        L"Vendor:|Client:",
        L"|Zo\u00eb Consulting||Acme Industries SA",
        L" Charge|Quantity |Unit price |Net amount (EUR) ",
        L" Regular hours|80.00 h |50.00 |4000.00 ",
        L" Overtime hours|2.50 h |75.00 |187.50 ",
        L" Net total|82.50 h ||4187.50 ",
        L" VAT 19 %||on 4187.50 |795.63 ",
        L" Total payable (EUR)|||4983.13 ",
        L"Bank details: IBAN DE89 3704 0044 0532 0130 00    BIC COBADEFFXXX    Account holder: "
        L"Zo\u00eb Contractor",
    };
    for (const std::wstring& row : expected)
        EXPECT_TRUE(hasRow(page, row)) << toUtf8(row);
    // These texts share a row with other cells, so they are checked with mentions instead of as
    // whole rows.
    for (const std::wstring& text :
         {std::wstring(L"VAT No. DE123456789    Tax No. 30/123/45678"),
          std::wstring(L"VAT No. FR40303265045"), std::wstring(L"Buyer reference: PO-4711"),
          std::wstring(L"Please pay 4983.13 EUR by 2024-07-15")})
        EXPECT_TRUE(mentions(page, text)) << toUtf8(text);
    // The hours are the calendar of the month, as on the draft.
    EXPECT_TRUE(hasRow(page, L"WEEK 1||||||1|2"));
    // On an issued invoice the amount due includes VAT, unlike the draft's 4187.50 checked in
    // ADraftPageStaysThePartsPageWhileTheVendorHasTaxDetails.
    EXPECT_EQ(dialog.amountDue, L"4983.13");

    // Built from the issued copy: later changes of the profile, the client and the rates leave
    // the page as it was.
    std::wstring error;
    // Changes the profile, the client's names and the VAT rate (to 7 %); a page rebuilt afterwards
    // must equal the first row for row.
    ASSERT_TRUE(saveContractorProfile({L"Other Name", L"", L"", L"", L"60"}, error));
    exec(L"UPDATE clients SET realclientname='Renamed', name='Renamed' WHERE id=" + acme);
    setVendorTax(L"standard", L"7");
    TimesheetReportDialog again(invoice, clock);
    again.buildPage();
    EXPECT_EQ(pageRows(again.report), page);
}

TEST_F(IssuedScreensTest, EachVatTreatmentPrintsItsVatLineAndNote) {
    struct Case {
        const char* label;
        std::wstring vendorTreatment, rate, note, clientTreatment;
        std::wstring vatRow, noteRow;
    };
    // Each case shows the VAT row and note it expects. Reduced rate: 7 % of 4187.50 is 293.125,
    // shown as 293.13. The other treatments charge 0.00; an empty noteRow skips the note check.
    const Case cases[] = {
        {"reduced rate", L"standard", L"7", L"", L"", L" VAT 7 %||on 4187.50 |293.13 ", L""},
        {"reverse charge", L"standard", L"19", L"", L"reverse-charge",
         L" VAT: reverse charge|||0.00 ", L"Reverse charge: the recipient is liable for VAT."},
        {"exempt", L"exempt", L"", L"Kleinunternehmer gem\u00e4\u00df \u00a7 19 UStG", L"",
         L" VAT: exempt|||0.00 ", L"Kleinunternehmer gem\u00e4\u00df \u00a7 19 UStG"},
        {"outside the scope", L"standard", L"19", L"", L"outside-scope",
         L" VAT: outside the scope|||0.00 ",
         L"Not subject to VAT: the service is outside the scope of VAT."},
        {"zero rate", L"zero", L"0", L"", L"", L" VAT 0 % (zero rate)|||0.00 ",
         L"VAT is charged at the zero rate."},
    };
    // Each case uses its own month of 2023, from "01" to "05", so every issue covers fresh hours.
    int month = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setVendorTax(c.vendorTreatment, c.rate, c.note);
        setClientTax(c.clientTreatment);
        const std::wstring m = (month < 10 ? L"0" : L"") + std::to_wstring(month);
        ++month;
        const InvoiceRecord invoice = march(L"2023-" + m + L"-01", L"2023-" + m + L"-28");
        issue(invoice.id);
        TimesheetReportDialog dialog(invoice, clock);
        dialog.buildPage();
        const std::vector<std::wstring> page = pageRows(dialog.report);
        EXPECT_TRUE(hasRow(page, c.vatRow)) << dump(page);
        if (!c.noteRow.empty()) {
            EXPECT_TRUE(hasRow(page, c.noteRow)) << dump(page);
        }
        // The payable total is recomputed from the issued copy rather than written out per case,
        // and the page must show that figure.
        const IssuedFigures figures = computeIssuedFigures(dialog.issuedInvoice);
        EXPECT_TRUE(
            mentions(page, L" Total payable (EUR)|||" + formatHundredths(figures.payableCents)));
    }
}

TEST_F(IssuedScreensTest, AFixedInvoicesLegalPageHasOneLineForItsAmount) {
    setVendorTax();
    // The trailing argument is the fixed amount; hourly and overtime rates stay empty. The period
    // spans two months, so the page lists the days instead of a month calendar.
    const std::wstring id =
        addInvoice(acme, L"2024-02-20", L"2024-03-05", L"Fixed", L"", L"", L"1500");
    addHours(id, acme, {L"2024-02-21", L"2024-03-04"});
    issue(id);
    InvoiceRecord invoice{.id = id,
                          .clientid = acme,
                          .startdate = L"2024-02-20",
                          .enddate = L"2024-03-05",
                          .paytype = L"Fixed",
                          .fixedrate = L"1500"};
    TimesheetReportDialog dialog(invoice, clock);
    dialog.buildPage();
    const std::vector<std::wstring> page = pageRows(dialog.report);
    // One line with quantity 1; the VAT is 19 % of 1500.00 = 285.00. The hourly lines must be
    // absent.
    EXPECT_TRUE(hasRow(page, L" Fixed amount|1 |1500.00 |1500.00 ")) << dump(page);
    EXPECT_TRUE(hasRow(page, L" VAT 19 %||on 1500.00 |285.00 ")) << dump(page);
    EXPECT_TRUE(hasRow(page, L" Date|Regular Hours |Overtime Hours ")) << "the list of the days";
    EXPECT_TRUE(hasRow(page, L" 2024-02-21|8.0 |0.0 ")) << dump(page);
    EXPECT_FALSE(mentions(page, L"Regular hours|"));
}

TEST_F(IssuedScreensTest, ADraftPageStaysThePartsPageWhileTheVendorHasTaxDetails) {
    const InvoiceRecord invoice = march();
    // Built before any tax details exist, as the reference page for the draft.
    TimesheetReportDialog before(invoice, clock);
    before.buildPage();
    setVendorTax();
    setClientTax(L"reverse-charge");
    TimesheetReportDialog after(invoice, clock);
    after.buildPage();
    EXPECT_FALSE(after.issued);
    EXPECT_EQ(pageRows(after.report), pageRows(before.report));
    // The draft's amount due is the net 4187.50, without VAT, even though the vendor now has tax
    // details.
    EXPECT_EQ(after.amountDue, L"4187.50");
}

// The page printed as the Print button prints it, on a sheet of `paper` (landscape); answers the
// number of pages and leaves a picture of the first.
int printedPages(Report& report, platform::Size paper, const std::string& name) {
    // Paper sizes are in pixels at the printer's 300 dpi; the caller passes landscape sizes such
    // as 3508 × 2480 for A4.
    const std::filesystem::path pdf = shotsDir() / (name + ".pdf");
    int pages = 0;
    {
        platform::PdfPrinter printer(pdf.string(), paper, 300);
        EXPECT_TRUE(printer.ok()) << toUtf8(printer.status());
        Graphics g(printer.dc());
        // The rectangle's right and bottom edges are width − 1 and height − 1, so the report
        // covers the whole sheet.
        EXPECT_TRUE(report.render(g, {0, 0, paper.width - 1, paper.height - 1}, &printer));
        EXPECT_TRUE(printer.finish());
        pages = printer.pages();
    }
    // Renders only page 1, at 50 dpi, as a PNG next to the PDF, for a person to look at; the
    // result is not checked.
    run("pdftoppm -png -r 50 -f 1 -l 1 '" + pdf.string() + "' '" + (shotsDir() / name).string() +
        "'");
    return pages;
}

TEST_F(IssuedScreensTest, TheLegalPageFitsOneSheetOfA4AndOfLetter) {
    setVendorTax();
    setClientTax(L"");
    // March 2024 takes all six weeks of the calendar.
    const InvoiceRecord calendar = march();
    issue(calendar.id);
    // A list of many days across months: 60 stored days.
    InvoiceRecord list;
    // Only the hourly rate is set on this record; the rates stored by addInvoice are what the page
    // reads.
    list.id = addInvoice(acme, L"2023-01-15", L"2023-03-15", L"Hourly", L"50", L"75");
    list.clientid = acme;
    list.startdate = L"2023-01-15";
    list.enddate = L"2023-03-15";
    list.paytype = L"Hourly";
    // Day 15 + d is carried into the following months, e.g. d = 20 gives day 35, minus January's
    // 31, so 2023-02-04. The 60 days run from 2023-01-15 to 2023-03-15, the dates the printed text
    // must contain.
    for (int d = 0; d < 60; ++d) {
        int y = 2023, m = 1, day = 15 + d;
        while (day > daysInMonth(y, m)) {
            day -= daysInMonth(y, m);
            ++m;
        }
        addHours(list.id, acme, {formatDate(y, m, day)});
    }
    issue(list.id);

    struct Sheet {
        const char* name;
        platform::Size paper;
    };
    // Landscape sheets at 300 dpi: 297 × 210 mm gives 3508 × 2480 and 11 × 8.5 in gives 3300 ×
    // 2550.
    const Sheet sheets[] = {{"a4", {3508, 2480}}, {"letter", {3300, 2550}}};
    for (const auto& [invoice, layout] :
         {std::pair{calendar, "calendar"}, std::pair{list, "list"}}) {
        showPage(invoice, [&](TimesheetReportDialog& d) {
            ASSERT_TRUE(d.issued);
            for (const Sheet& sheet : sheets) {
                SCOPED_TRACE(std::string(layout) + " on " + sheet.name);
                EXPECT_EQ(printedPages(d.report, sheet.paper,
                                       std::string("legal-page-") + layout + "-" + sheet.name),
                          1);
            }
            // After the renders on both sheets, the Print button adds one job per invoice, checked
            // below.
            driver.click(d.printButton.getHandle());
        });
    }
    // The Print button's own job (A4 landscape) agrees.
    ASSERT_EQ(driver.backend().printJobs().size(), 2u);
    for (const auto& job : driver.backend().printJobs())
        EXPECT_EQ(job.pages, 1) << job.file;
    // Job 1 is the list invoice's, whose first and last days and legal footer must be in the text.
    const std::string text = pdfText(driver.backend().printJobs()[1].file);
    for (const char* expected : {"2023-01-15", "2023-03-15", "Total payable", "IBAN"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// ---- Refusals ----

TEST_F(IssuedScreensTest, AnIssuedInvoiceIsRefusedEditAndDeleteButTakesPayments) {
    const InvoiceRecord invoice = march();
    issue(invoice.id);
    const std::wstring refusal = issuedInvoiceChangeRefusal(numberOf(invoice.id));
    const RowSet before = rows(L"SELECT * FROM invoices");

    // The invoices dialog is shown over an empty host and driven from the queued steps below.
    InvoicesDialog dialog(clock);
    open(nothing);
    driver.queue([&] {
        driver.pump();
        InvoicesComponent& screen = dialog.invoices;
        ASSERT_EQ(screen.grid.rowCount(), 1);
        // Editing: refused before the details dialog opens (none is queued to answer it).
        doubleClickRow(screen.grid, 0);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.text, refusal);
        EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Warning);
        clickRow(screen.grid, 0);
        driver.click(dialog.editButton.getHandle());
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].request.text, refusal);
        // Deleting: refused before the question.
        driver.click(dialog.deleteButton.getHandle());
        ASSERT_EQ(boxes().size(), 3u);
        EXPECT_EQ(boxes()[2].request.text, refusal);
        // Paying goes on.
        driver.queue([&] {
            auto* pay = findOpenDialog<InvoicePaymentDialog>();
            ASSERT_NE(pay, nullptr);
            driver.pump();
            replaceText(pay->amountField, L"100");
            driver.click(pay->okButton.getHandle());
        });
        driver.click(screen.payButton.getHandle());
        // Still three boxes: paying an issued invoice shows no refusal.
        EXPECT_EQ(boxes().size(), 3u);
        driver.click(dialog.cancelButton.getHandle());
    });
    dialog.showModal(host.get());
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM payments WHERE invoiceno=" + invoice.id),
              (RowSet{{L"1"}}));
    EXPECT_EQ(rows(L"SELECT paid FROM invoices"), (RowSet{{L"Y"}}));
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet WHERE invoiceid=" + invoice.id),
              (RowSet{{L"11"}}));
    (void)before;
}

TEST_F(IssuedScreensTest, AnInvoiceIssuedWhileItsDetailsAreOpenIsRefusedOnOk) {
    const InvoiceRecord invoice = march();
    // The details dialog opens from the double-click at the end; the queued steps issue the
    // invoice while it is open.
    InvoicesComponent screen(clock);
    open(screen);
    const RowSet before = rows(L"SELECT * FROM invoices");
    driver.queue([&] {
        auto* details = findOpenDialog<InvoiceDetailsDialog>();
        ASSERT_NE(details, nullptr);
        driver.pump();
        issue(invoice.id);
        replaceText(details->rateField, L"60");
        driver.click(details->okButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.text, issuedInvoiceChangeRefusal(numberOf(invoice.id)));
        // After the refusal the details dialog stays open, so the steps must close it with Cancel;
        // the invoices table is then checked unchanged.
        EXPECT_TRUE(platform::isWindow(details->getHandle()));
        driver.click(details->cancelButton.getHandle());
    });
    doubleClickRow(screen.grid, 0);
    EXPECT_EQ(rows(L"SELECT * FROM invoices"), before);
}

TEST_F(IssuedScreensTest, HoursInAnIssuedInvoicesPeriodAreRefusedAndTheFilesRefusalIsShown) {
    const InvoiceRecord invoice = march();
    TimesheetComponent screen(clock);
    open(screen);
    // Loads the invoice's period into the grid, one row per day from the 1st, so grid row 3 is
    // 2024-03-04.
    screen.invoice = invoice;
    screen.clientName = L"Acme";
    screen.loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
    driver.pump();
    const RowSet hours = rows(L"SELECT workdate, regularhours, overtimehours FROM timesheet");

    // Issued while the entry dialog is open: the screen's check has passed, the file refuses the
    // statement, and its message is shown.
    driver.queue([&] {
        // Issues the invoice while the entry dialog is open and then tries to store 6 regular
        // hours. The database refuses the statement, and its message appears as an Error box while
        // the stored hours stay as they were.
        auto* entry = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(entry, nullptr);
        driver.pump();
        issue(invoice.id);
        replaceText(entry->regularField, L"6");
        driver.click(entry->okButton.getHandle());
    });
    doubleClickRow(screen.grid, 3); // 2024-03-04
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);
    EXPECT_FALSE(boxes()[0].request.text.empty());
    EXPECT_EQ(rows(L"SELECT workdate, regularhours, overtimehours FROM timesheet"), hours);

    const std::wstring refusal = issuedInvoiceChangeRefusal(numberOf(invoice.id));
    // Now refused before the dialog opens, on a day with hours and on one without.
    for (const std::int64_t row : {std::int64_t{3}, std::int64_t{20}}) {
        const std::size_t shown = boxes().size();
        doubleClickRow(screen.grid, row);
        ASSERT_EQ(boxes().size(), shown + 1);
        EXPECT_EQ(boxes().back().request.text, refusal);
        EXPECT_EQ(boxes().back().request.icon, MessageBoxIcon::Warning);
    }
    // Clearing a stored day: refused before the question.
    clickRow(screen.grid, 3);
    driver.click(screen.clearHoursButton.getHandle());
    EXPECT_EQ(boxes().back().request.text, refusal);
    // The stored 8.0 hours are still in the grid after the refused clear.
    EXPECT_EQ(screen.grid.getCellByName(3, L"regularhours"), L"8.0");
    EXPECT_EQ(rows(L"SELECT workdate, regularhours, overtimehours FROM timesheet"), hours);

    // Hours of the client under another invoice in the issued period are refused too (the
    // page of the issued invoice shows them).
    exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate) VALUES (" +
         acme + L",'2024-04-01','2024-04-30','Hourly','50')");
    EXPECT_EQ(issuedHoursRefusalFor(acme, std::to_wstring(Database::lastInsertId()), L"2024-03-10"),
              refusal);
    EXPECT_EQ(issuedHoursRefusalFor(acme, std::to_wstring(Database::lastInsertId()), L"2024-04-10"),
              L"");
}

// ---- Save e-invoice ----

TEST_F(IssuedScreensTest, WithoutASaverNoEInvoiceIsOffered) {
    const InvoiceRecord invoice = march();
    // No saver is installed, so the e-invoice commands stay hidden on both the page and the
    // invoices screen.
    showPage(invoice, [&](TimesheetReportDialog& d) {
        EXPECT_FALSE(platform::isWindowVisible(d.eInvoiceButton.getHandle()));
    });
    InvoicesComponent screen(clock);
    open(screen);
    EXPECT_FALSE(platform::isWindowVisible(screen.eInvoiceButton.getHandle()));
}

TEST_F(IssuedScreensTest, SaveEInvoiceProposesTheFileTakesTheFormatAndShowsTheSaversRefusal) {
    FakeSaver saver;
    SaverScope scope(&saver);
    setVendorTax();
    const InvoiceRecord invoice = march();
    issue(invoice.id);
    const std::string folder = dir.path().string();
    // The proposed name is the print folder plus Invoice-<id>-Acme-2024-03; the extension follows
    // the chosen format.
    const std::wstring base = fromUtf8(folder) + L"/Invoice-" + invoice.id + L"-Acme-2024-03";
    showPage(invoice, [&](TimesheetReportDialog& d) {
        ASSERT_TRUE(platform::isWindowVisible(d.eInvoiceButton.getHandle()));
        const platform::Rect save = platform::getWindowRect(d.eInvoiceButton.getHandle());
        const platform::Rect print = platform::getWindowRect(d.printButton.getHandle());
        EXPECT_EQ(save.top, print.top);
        EXPECT_LT(save.right, print.left);
        // Queued before clicking the e-invoice button because the save dialog is modal.
        driver.queue([&] {
            auto* s = findOpenDialog<EInvoiceSaveDialog>();
            ASSERT_NE(s, nullptr);
            driver.pump();
            EXPECT_EQ(platform::getWindowText(s->getHandle()), L"Save e-invoice");
            EXPECT_EQ(s->formatCombo.getSelectedText(),
                      eInvoiceFormatChoice(EInvoiceFormat::FacturX));
            EXPECT_EQ(s->fileField.getText(), base + L".pdf");
            // Index 1 is saved as XRechnungCii and index 2 as XRechnungUbl; the first default is
            // Factur-X with .pdf. Both XRechnung choices propose .xml.
            choose(s->formatCombo, 1);
            EXPECT_EQ(s->fileField.getText(), base + L".xml");
            shot(s->getHandle(), "einvoice-save-dialog.png");
            // The saver's refusal is shown and the dialog stays open.
            saver.refusal = L"The e-invoice needs:\n- the buyer's country (Clients, \"Tax and "
                            L"e-invoicing...\")";
            driver.click(s->saveButton.getHandle());
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].request.text, saver.refusal);
            EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Warning);
            EXPECT_TRUE(platform::isWindow(s->getHandle()));
            saver.refusal.clear();
            choose(s->formatCombo, 2);
            driver.click(s->saveButton.getHandle());
        });
        shot(d.getHandle(), "report-dialog-commands.png");
        driver.click(d.eInvoiceButton.getHandle());
        EXPECT_EQ(boxes().size(), 1u) << "an issued invoice is not asked about";
    });
    ASSERT_EQ(saver.calls.size(), 2u);
    EXPECT_EQ(saver.calls[0].invoiceid, invoice.id);
    EXPECT_EQ(saver.calls[0].format, EInvoiceFormat::XRechnungCii);
    EXPECT_EQ(saver.calls[0].file, toUtf8(base) + ".xml");
    EXPECT_EQ(saver.calls[1].format, EInvoiceFormat::XRechnungUbl);
    EXPECT_EQ(saver.calls[1].file, toUtf8(base) + ".xml");
}

TEST_F(IssuedScreensTest, SavingAnEInvoiceOfADraftAsksToIssueItFirst) {
    FakeSaver saver;
    SaverScope scope(&saver);
    setVendorTax();
    const InvoiceRecord invoice = march();
    showPage(invoice, [&](TimesheetReportDialog& d) {
        // No both declines issuing and ends the command; no save dialog opens and the saver is not
        // called.
        driver.answerMessageBox(IDNO); // no e-invoice of a draft: nothing more happens
        driver.click(d.eInvoiceButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
        EXPECT_NE(boxes()[0].request.text.find(L"An e-invoice can only be made of an issued"),
                  std::wstring::npos);
        EXPECT_FALSE(d.issued);

        // Yes issues first and then opens the save dialog, whose default format, Factur-X, is what
        // the single saver call must carry.
        driver.answerMessageBox(IDYES);
        driver.queue([&] {
            auto* s = findOpenDialog<EInvoiceSaveDialog>();
            ASSERT_NE(s, nullptr);
            driver.click(s->saveButton.getHandle());
        });
        driver.click(d.eInvoiceButton.getHandle());
        EXPECT_TRUE(d.issued) << "the page shown is the issued one";
    });
    EXPECT_TRUE(isInvoiceIssued(invoice.id));
    ASSERT_EQ(saver.calls.size(), 1u);
    EXPECT_EQ(saver.calls[0].format, EInvoiceFormat::FacturX);
}

// An issued invoice keeps its details, so what an e-invoice would lack is said before issuing:
// for an e-invoice nothing is issued while Factur-X lacks something; printing tells it.
TEST_F(IssuedScreensTest, DetailsAnEInvoiceWouldLackAreToldBeforeIssuing) {
    // Each case sets what the fake saver reports missing for Factur-X and XRechnung CII, and which
    // command is clicked.
    struct Case {
        const char* name;
        const wchar_t* month;
        bool forEInvoice;
        const wchar_t* facturX;
        const wchar_t* xrechnung;
        bool asksToIssue;
        const wchar_t* told;
    };
    const Case cases[] = {
        {"e-invoice, Factur-X lacks a detail", L"2024-03", true, L"- the buyer's country\n",
         L"- the buyer's country\n", false, L"the buyer's country"},
        {"e-invoice, only XRechnung lacks one", L"2024-04", true, L"", L"- the buyer reference\n",
         true, L"An XRechnung e-invoice of it would lack:\n- the buyer reference"},
        {"print, Factur-X lacks a detail", L"2024-05", false, L"- the buyer's country\n",
         L"- the buyer's country\n", true,
         L"An e-invoice (Factur-X or XRechnung) of it would lack:\n- the buyer's country"},
    };
    setVendorTax();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new saver and scope per iteration; the scope is destroyed before the saver at the end
        // of each pass.
        FakeSaver saver;
        saver.lacking[EInvoiceFormat::FacturX] = c.facturX;
        saver.lacking[EInvoiceFormat::XRechnungCii] = c.xrechnung;
        SaverScope scope(&saver);
        const InvoiceRecord invoice =
            march(std::wstring(c.month) + L"-01", std::wstring(c.month) + L"-28");
        showPage(invoice, [&](TimesheetReportDialog& d) {
            const std::size_t asked = boxes().size();
            // The answer fits the box the case expects: OK for a plain notice, No to the e-invoice
            // question and Cancel to the print question. In every case nothing is issued and
            // nothing is saved.
            driver.answerMessageBox(!c.asksToIssue ? IDOK : c.forEInvoice ? IDNO : IDCANCEL);
            driver.click(c.forEInvoice ? d.eInvoiceButton.getHandle() : d.printButton.getHandle());
            ASSERT_EQ(boxes().size(), asked + 1);
            const auto& box = boxes().back().request;
            // When Factur-X lacks a detail, the e-invoice command gives only an OK notice and does
            // not offer to issue. Print still asks, with Yes/No/Cancel, and names both formats as
            // lacking.
            EXPECT_EQ(box.buttons, c.asksToIssue ? (c.forEInvoice ? MessageBoxButtons::YesNo
                                                                  : MessageBoxButtons::YesNoCancel)
                                                 : MessageBoxButtons::Ok);
            EXPECT_NE(box.text.find(c.told), std::wstring::npos) << toUtf8(box.text);
        });
        EXPECT_FALSE(isInvoiceIssued(invoice.id));
        EXPECT_TRUE(saver.calls.empty());
    }
}

TEST_F(IssuedScreensTest, TheInvoicesScreenSavesTheSelectedInvoicesEInvoice) {
    FakeSaver saver;
    SaverScope scope(&saver);
    const InvoiceRecord invoice = march();
    issue(invoice.id);
    InvoicesComponent screen(clock);
    open(screen);
    ASSERT_TRUE(platform::isWindowVisible(screen.eInvoiceButton.getHandle()));
    // Under "Pay Invoice", in the row that was empty.
    const platform::Rect pay = platform::getWindowRect(screen.payButton.getHandle());
    const platform::Rect save = platform::getWindowRect(screen.eInvoiceButton.getHandle());
    EXPECT_EQ(save.left, pay.left);
    EXPECT_GE(save.top, pay.bottom);

    shot(host->getHandle(), "invoices-screen-einvoice.png");
    // Clicking with no row selected shows only the "No record is currently selected" notice.
    driver.click(screen.eInvoiceButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"No record is currently selected");

    clickRow(screen.grid, 0);
    driver.queue([&] {
        auto* s = findOpenDialog<EInvoiceSaveDialog>();
        ASSERT_NE(s, nullptr);
        driver.pump();
        EXPECT_EQ(s->fileField.getText(),
                  fromUtf8(dir.path().string()) + L"/Invoice-" + invoice.id + L"-Acme-2024-03.pdf");
        // A bare file name with no folder; the saver's call must show it inside the proposed
        // folder.
        replaceText(s->fileField, L"acme.pdf");
        // A file that exists is replaced only when the person says so.
        { std::ofstream existing(dir.path() / "acme.pdf"); }
        driver.answerMessageBox(IDNO);
        driver.click(s->saveButton.getHandle());
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_NE(boxes()[1].request.text.find(L"already exists. Replace it?"), std::wstring::npos);
        EXPECT_TRUE(saver.calls.empty());
        EXPECT_TRUE(platform::isWindow(s->getHandle()));
        driver.answerMessageBox(IDYES);
        driver.click(s->saveButton.getHandle());
    });
    driver.click(screen.eInvoiceButton.getHandle());
    ASSERT_EQ(saver.calls.size(), 1u);
    EXPECT_EQ(saver.calls[0].invoiceid, invoice.id);
    EXPECT_EQ(saver.calls[0].file, (dir.path() / "acme.pdf").string())
        << "a bare name goes into the proposed folder";
}

} // namespace
} // namespace tv::test
