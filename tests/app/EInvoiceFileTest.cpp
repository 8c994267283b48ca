// E-invoices of a real database file: from the command line (status, message and file of every
// outcome), the window's saver, the Factur-X page against the invoice page of --invoice-pdf, and
// the same bytes on saving again.

#include "TestDatabase.h"

#include "app/CommandLine.h"
#include "app/EInvoiceFile.h"
#include "app/InvoicePdf.h"
#include "base/Text.h"
#include "billing/ContractorProfile.h"
#include "billing/Issuing.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "testing/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using namespace dbtest;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class EInvoiceFileTest : public ::testing::Test {
protected:
    // Builds the database once for each test and closes it at the end. Command-line runs then open
    // it by path themselves, and tests that call Database or the window's saver directly must
    // reopen it first.
    void SetUp() override {
        database = dir.file("Tallyvane.db");
        ASSERT_TRUE(Database::open(widePath(database)));
        createSchema();
        // The second client's full name holds an ampersand, angle brackets and double quotes, so
        // every saved format has to carry these characters through its own escaping.
        exec(L"INSERT INTO clients(name, realclientname, addressline1, addressline2, telephone,"
             L" contactname) VALUES"
             L"('Stadtwerke', 'Stadtwerke Musterstadt GmbH', 'Am Markt 1', '20095 Hamburg',"
             L" '040 1234', 'Jonas Weber'),"
             L"('Acme', 'Acme & <Söhne> \"AG\"', 'Hauptstr. 2', '80331 München', '', '')");
        // Invoices 1 and 2 are hourly invoices of the first client. Invoice 3 is a fixed-price
        // invoice of the second client, so it needs no timesheet rows.
        exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate,"
             L" overtimerate, fixedrate, paid) VALUES"
             L"(1, '2026-03-01', '2026-03-31', 'Hourly', '95', '120', '', 'N'),"
             L"(1, '2026-04-01', '2026-04-30', 'Hourly', '95', '120', '', 'N'),"
             L"(2, '2026-02-20', '2026-03-05', 'Fixed', '', '', '2500', 'N')");
        exec(L"INSERT INTO timesheet(workdate, regularhours, overtimehours, clientid, invoiceid)"
             L" VALUES('2026-03-02', '8', '', 1, 1), ('2026-03-03', '7.5', '1.25', 1, 1),"
             L"('2026-04-01', '8', '', 1, 2)");
        std::wstring error;
        ASSERT_TRUE(saveContractorProfile({L"Anna Schmidt IT-Beratung", L"Anna Schmidt",
                                           L"Lindenstraße 12", L"10115 Berlin", L"30"},
                                          error))
            << toUtf8(error);
        // The seller's tax details start out complete, so a detail reported as missing comes from
        // the buyer's side, unless a test deletes these rows.
        VendorTaxDetails vendor;
        vendor.street = L"Lindenstraße 12";
        vendor.postcode = L"10115";
        vendor.city = L"Berlin";
        vendor.country = L"DE";
        vendor.vatid = L"DE123456789";
        vendor.contactname = L"Anna Schmidt";
        vendor.telephone = L"+49 30 1234567";
        vendor.email = L"anna@schmidt-it.example";
        vendor.einvoiceemail = L"rechnung@schmidt-it.example";
        vendor.iban = L"DE02120300000000202051";
        vendor.bic = L"BYLADEM1001";
        vendor.accountholder = L"Anna Schmidt";
        vendor.currency = L"EUR";
        vendor.vatrate = L"19";
        ASSERT_TRUE(saveVendorTaxDetails(vendor, error)) << toUtf8(error);
        ClientTaxDetails buyer;
        buyer.street = L"Am Markt 1";
        buyer.postcode = L"20095";
        buyer.city = L"Hamburg";
        buyer.country = L"DE";
        buyer.buyerreference = L"04011000-12345-03";
        buyer.einvoiceemail = L"eingang@stadtwerke.example";
        ASSERT_TRUE(saveClientTaxDetails(L"1", buyer, error)) << toUtf8(error);
        // The second client has no buyer reference and no e-invoice address: enough for
        // Factur-X, not for XRechnung.
        buyer.buyerreference = buyer.einvoiceemail = L"";
        ASSERT_TRUE(saveClientTaxDetails(L"2", buyer, error)) << toUtf8(error);
        // Invoices 1 and 3 are issued; 2 is not.
        const FixedClock clock{2026, 4, 2};
        // Issuing runs on a fixed clock, so what it stores does not depend on when the test runs.
        // The byte-for-byte comparisons of saved files need that.
        ASSERT_EQ(issueInvoice(L"1", clock, error), IssueResult::Issued) << toUtf8(error);
        ASSERT_EQ(issueInvoice(L"3", clock, error), IssueResult::Issued) << toUtf8(error);
        Database::close();
    }
    void exec(const std::wstring& sql) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(sql, error)) << toUtf8(error);
    }
    // Mirrors parse-then-run: a parse failure returns exitUsage with the parser's message in err.
    // One call therefore covers both parse refusals and run failures.
    int run(const std::vector<std::string>& args, std::string& out, std::string& err) {
        CommandLine line;
        std::string parseError;
        if (!parseCommandLine(args, line, parseError)) {
            err = parseError;
            return exitUsage;
        }
        return runCommandLine(line, widePath(database), clock, out, err);
    }
    // The pages of a PDF as raw pixels (pdftoppm's PPM at a low resolution).
    std::string pixels(const fs::path& pdf) {
        // pdftoppm names its output after the stem plus "-1.ppm" for page 1. The old file is
        // removed first, so a failed render cannot hand back a previous page's pixels.
        const fs::path stem = dir.file("pixels");
        fs::remove(stem.string() + "-1.ppm");
        const std::string command =
            "pdftoppm -r 40 -f 1 -l 1 '" + pdf.string() + "' '" + stem.string() + "' 2>/dev/null";
        // A non-zero exit yields a short marker instead of pixels. The marker matches no real
        // rendering, and it fails the size check in the page test.
        if (std::system(command.c_str()) != 0)
            return "<pdftoppm failed>";
        return readAll(stem.string() + "-1.ppm");
    }

    TempDir dir;
    fs::path database;
    // Used by every command-line run and by missingBeforeIssuing. It is a later clock than the one
    // used for issuing in SetUp.
    FixedClock clock{2026, 5, 1};
};

// Every outcome of --einvoice: exit status, the one message, and a file only on success.
TEST_F(EInvoiceFileTest, CommandLineOutcomes) {
    struct Case {
        std::vector<std::string> args; // after --einvoice
        int status;
        std::string begins; // of the file, or the message on stderr when it fails
    };
    // Each case appends its own number and extension to this prefix. Every case therefore writes
    // to a distinct file, and a refused case's file can be checked as absent.
    const std::string x = dir.file("out").string();
    const std::string noReference =
        "the buyer reference (Leitweg-ID) \u2014 the client's Tax and e-invoicing dialog";
    // Status 0 means the file was written, 1 means the run failed, and 2 means the command line
    // was refused. The case that targets the database's own path must fail with 1 and leave the
    // database alone.
    const Case cases[] = {
        {{"1", x + "1.pdf"}, 0, "%PDF-1.7"},
        {{"1", x + "2.xml", "--format", "xrechnung-cii"}, 0, "<?xml"},
        {{"1", x + "3.xml", "--format=xrechnung-ubl"}, 0, "<?xml"},
        {{"3", x + "4.pdf", "--format", "factur-x"}, 0, "%PDF-"},
        {{"2", x + "5.pdf"}, 1, "tallyvane: e-invoice failed: invoice 2 is not issued"},
        {{"3", x + "6.xml", "--format", "xrechnung-ubl"}, 1, noReference},
        {{"99", x + "7.xml"}, 1, "tallyvane: e-invoice failed: there is no invoice 99"},
        {{"1", database.string(), "--format", "xrechnung-cii"}, 1, "tallyvane: e-invoice failed"},
        {{"1", x + "8.xml", "--format", "zugferd"}, 2, "unknown e-invoice format 'zugferd'"},
        {{"0", x + "9.xml"}, 2, "invalid invoice id '0'"},
        {{"1"}, 2, "option '--einvoice' needs FILE"},
    };
    // The database is read as bytes before any case runs. At the end this shows that no case,
    // succeeding or failing, wrote to it.
    const std::string before = readAll(database);
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--einvoice"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Traces the FILE argument, or the ID when FILE is absent. For {"--einvoice", "1"} the
        // size is 2, so "1" is traced.
        SCOPED_TRACE(args.size() > 2 ? args[2] : args[1]);
        std::string out, err;
        EXPECT_EQ(run(args, out, err), c.status) << err;
        if (c.status != 0) {
            EXPECT_NE(err.find(c.begins), std::string::npos) << err;
            // One line; main() ends a wrong command line's message itself.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.status == 1 ? 1 : 0) << err;
            // The database path is left out because it exists regardless. Every other refused case
            // must leave no file behind.
            if (args.size() > 2 && args[2] != database.string()) {
                EXPECT_FALSE(fs::exists(args[2]));
            }
            continue;
        }
        EXPECT_NE(out.find("Wrote invoice " + c.args[0] + " to " + c.args[1]), std::string::npos)
            << out;
        // rfind from position 0 matches only at the start, so this checks that the file begins
        // with the expected text.
        EXPECT_EQ(readAll(c.args[1]).rfind(c.begins, 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(c.args[1].c_str(), &st), 0);
        // Only the permission bits are compared. A saved e-invoice must be readable and writable
        // by its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(readAll(database), before) << "the database was changed";
}

// Only parses, with no database, so it checks how --format binds to --einvoice and how ID and FILE
// are split.
TEST(EInvoiceCommandLine, TheFormatFollowsTheFileAndGoesWithEInvoiceOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: parsed
        std::string id, file;
        EInvoiceFormat format;
    };
    // "--einvoice=004" parses to id "4", with the leading zeros dropped. A case without --format
    // gets FacturX, and "--" makes a following "--format" the file name.
    const Case cases[] = {
        {{"--einvoice", "1", "x.pdf"}, "", "1", "x.pdf", EInvoiceFormat::FacturX},
        {{"--einvoice=004", "x.xml", "--format=xrechnung-ubl"},
         "",
         "4",
         "x.xml",
         EInvoiceFormat::XRechnungUbl},
        {{"--einvoice", "1", "x.xml", "--format", "xrechnung-cii"},
         "",
         "1",
         "x.xml",
         EInvoiceFormat::XRechnungCii},
        // After "--" it is a file's name.
        {{"--einvoice", "1", "--", "--format"}, "", "1", "--format", EInvoiceFormat::FacturX},
        {{"--einvoice", "1", "x.xml", "--format"},
         "option '--format' needs a format (xrechnung-cii, xrechnung-ubl or factur-x)",
         "",
         "",
         EInvoiceFormat::FacturX},
        {{"--einvoice", "1", "x.xml", "--format", "XRechnung-CII"},
         "unknown e-invoice format 'XRechnung-CII': the formats are xrechnung-cii, "
         "xrechnung-ubl and factur-x",
         "",
         "",
         EInvoiceFormat::FacturX},
        {{"--invoice-pdf", "1", "x.pdf", "--format", "factur-x"},
         "option '--format' goes with --einvoice, after its FILE (see --help)",
         "",
         "",
         EInvoiceFormat::FacturX},
        {{"--einvoice", "1", "x.xml", "--format", "factur-x", "extra"},
         "unexpected argument 'extra' (one option at a time; see --help)",
         "",
         "",
         EInvoiceFormat::FacturX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        CommandLine line;
        std::string error;
        // A case must parse exactly when it expects no error, and a refusal must give the whole
        // expected message, not just part of it.
        EXPECT_EQ(parseCommandLine(c.args, line, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!c.error.empty())
            continue;
        EXPECT_EQ(line.action, CommandLine::Action::EInvoice);
        EXPECT_EQ(line.invoiceId, c.id);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.format, c.format);
    }
    // The usage text must show the format option in its place after FILE.
    EXPECT_NE(usageText().find("--einvoice ID FILE [--format FORMAT]"), std::string::npos);
}

TEST_F(EInvoiceFileTest, EveryMissingDetailIsListedInOneMessage) {
    ASSERT_TRUE(Database::open(widePath(database)));
    // With the seller's details deleted, invoice 2 is issued without them. Exporting it afterwards
    // has to gather every lacking seller detail into a single message.
    exec(L"DELETE FROM vendortaxdetails");
    const FixedClock later{2026, 5, 2};
    std::wstring error;
    ASSERT_EQ(issueInvoice(L"2", later, error), IssueResult::Issued) << toUtf8(error);
    Database::close();
    std::string out, err;
    EXPECT_EQ(
        run({"--einvoice", "2", dir.file("x.xml").string(), "--format", "xrechnung-cii"}, out, err),
        exitFailed);
    // Each expected detail must appear in the one error text. Some of them also name the dialog
    // where the detail is entered.
    for (const char* detail :
         {"the seller's post code",
          "the seller's country \u2014 Vendor Profile, Tax and e-invoicing",
          "the seller's VAT number or tax number \u2014 Vendor Profile, Tax and e-invoicing",
          "the seller's telephone", "the IBAN"})
        EXPECT_NE(err.find(detail), std::string::npos) << detail << "\n" << err;
    // Failing on missing details writes no partial file.
    EXPECT_FALSE(fs::exists(dir.file("x.xml")));
}

// The Factur-X file's page is the page --invoice-pdf prints, from the command line and from the
// window's saver alike, and saving again gives the same bytes.
TEST_F(EInvoiceFileTest, FacturXPageIsThePrintedPageAndSavingAgainGivesTheSameFile) {
    std::string out, err;
    const fs::path page = dir.file("page.pdf");
    // The plain invoice PDF is the reference page. Two Factur-X saves of the same invoice follow,
    // to compare rendering and bytes.
    ASSERT_EQ(run({"--invoice-pdf", "1", page.string()}, out, err), exitDone) << err;
    const fs::path first = dir.file("first.pdf");
    const fs::path second = dir.file("second.pdf");
    ASSERT_EQ(run({"--einvoice", "1", first.string()}, out, err), exitDone) << err;
    ASSERT_EQ(run({"--einvoice", "1", second.string()}, out, err), exitDone) << err;
    const std::string printed = pixels(page);
    // A real page at 40 dpi is larger than this. The failure marker is smaller, so the pixel
    // comparisons below cannot pass on two failed renders.
    ASSERT_GT(printed.size(), 1000u) << printed;
    EXPECT_EQ(pixels(first), printed);
    EXPECT_EQ(readAll(first), readAll(second));

    // The window composes the page on its own backend, through the same dialog.
    const fs::path windowFile = dir.file("window.pdf");
    {
        // The saver is called while a testing::Driver exists and the database is open. The block
        // ends both before the output is compared.
        testing::Driver driver;
        ASSERT_TRUE(Database::open(widePath(database)));
        std::wstring error;
        EXPECT_TRUE(windowEInvoiceSaver().saveEInvoice(L"1", EInvoiceFormat::FacturX,
                                                       windowFile.string(), error))
            << toUtf8(error);
        Database::close();
    }
    EXPECT_EQ(pixels(windowFile), printed);
    // Beyond looking the same, the window's file must match the command line's byte for byte.
    EXPECT_EQ(readAll(windowFile), readAll(first));

    // The file first.pdf already exists, so each XML run also writes over an existing file. Two
    // saves per format must still give identical bytes.
    for (const char* format : {"xrechnung-cii", "xrechnung-ubl"}) {
        ASSERT_EQ(run({"--einvoice", "1", first.string(), "--format", format}, out, err), exitDone);
        ASSERT_EQ(run({"--einvoice", "1", second.string(), "--format", format}, out, err),
                  exitDone);
        EXPECT_EQ(readAll(first), readAll(second)) << format;
    }
}

TEST_F(EInvoiceFileTest, TheWindowsSaverRefusesWhatTheCommandLineRefuses) {
    testing::Driver driver;
    ASSERT_TRUE(Database::open(widePath(database)));
    struct Case {
        std::wstring id;
        EInvoiceFormat format;
        std::wstring message;
    };
    // Each case is refused by the window's saver with the same reason the command line gives for
    // it. The id "abc" is not a number at all.
    const Case cases[] = {
        {L"2", EInvoiceFormat::FacturX, L"invoice 2 is not issued"},
        {L"3", EInvoiceFormat::XRechnungCii, L"the buyer reference (Leitweg-ID)"},
        {L"abc", EInvoiceFormat::FacturX, L"there is no invoice abc"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.file("saved.xml");
        std::wstring error;
        EXPECT_FALSE(windowEInvoiceSaver().saveEInvoice(c.id, c.format, file.string(), error));
        EXPECT_NE(error.find(c.message), std::wstring::npos) << toUtf8(error);
        // The same file name is reused by every case, so each refusal must leave nothing there.
        EXPECT_FALSE(fs::exists(file));
    }
    // Never over the open database.
    std::wstring error;
    // Targeting the open database's own file is refused with a non-empty reason.
    EXPECT_FALSE(windowEInvoiceSaver().saveEInvoice(L"1", EInvoiceFormat::XRechnungCii,
                                                    database.string(), error));
    EXPECT_FALSE(error.empty());
    Database::close();
}

// Before an invoice is issued, the saver tells what an e-invoice of it would lack, from what
// issuing now would store; an issued invoice, or one that cannot be issued, answers nothing.
TEST_F(EInvoiceFileTest, TheWindowsSaverTellsWhatAnInvoiceWouldLackBeforeItIsIssued) {
    testing::Driver driver;
    ASSERT_TRUE(Database::open(widePath(database)));
    // Invoice 2 (not issued) is the first client's; a third client has no tax details at all.
    exec(L"INSERT INTO clients(name) VALUES('Nobody')");
    exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, overtimerate,"
         L" fixedrate, paid) VALUES(3, '2026-06-01', '2026-06-30', 'Fixed', '', '', '100', 'N')");
    struct Case {
        std::wstring id;
        EInvoiceFormat format;
        std::wstring lacking; // empty: nothing is missing
    };
    // Invoice 2's client has complete details, so nothing is lacking in either format. Invoice 4
    // lacks the buyer's country for Factur-X, and the Leitweg-ID as well for XRechnung. An issued
    // or unknown invoice gives an empty answer.
    const Case cases[] = {
        {L"2", EInvoiceFormat::FacturX, L""},
        {L"2", EInvoiceFormat::XRechnungCii, L""},
        {L"4", EInvoiceFormat::FacturX, L"the buyer's country"},
        {L"4", EInvoiceFormat::XRechnungUbl, L"the buyer reference (Leitweg-ID)"},
        {L"1", EInvoiceFormat::XRechnungCii, L""}, // already issued
        {L"99", EInvoiceFormat::FacturX, L""},     // no such invoice
    };
    for (const Case& c : cases) {
        // The fixture clock stands for issuing now.
        const std::wstring told = windowEInvoiceSaver().missingBeforeIssuing(c.id, c.format, clock);
        if (c.lacking.empty()) {
            EXPECT_EQ(told, L"") << toUtf8(c.id);
        } else {
            EXPECT_NE(told.find(c.lacking), std::wstring::npos) << toUtf8(told);
        }
    }
    // Asking stores nothing.
    EXPECT_FALSE(isInvoiceIssued(L"4"));
    EXPECT_FALSE(isInvoiceIssued(L"2"));
    Database::close();
}

} // namespace
} // namespace tv::test
