// The real program on a private X server, driven with xdotool, over a database filled by the
// generator: on the invoices screen an unpaid invoice is found by its number, looked at in the
// details dialog and paid through the payment dialog; the row shows it paid; the payments screen
// shows the payment; deleting it there leaves the invoice unpaid again. Screenshots of the
// invoices screen, the details dialog, the payment dialog and the payments screen go to
// shotsDir().

#include "E2eSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The invoices screen on the home panel (margin 20).
const std::vector<Span> invoicesColumns = tracks({-1, 10, 100, 100}, kCardsW, 20, false);
const std::vector<Span> invoicesRows =
    tracks({35, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1}, kCardsH, 20, true);
// The payments screen (margin 10).
const std::vector<Span> paymentsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> paymentsRows = tracks({35, -1, 30}, kCardsH, 10, true);
// The payment dialog, 400 x 250, centred above a 50-pixel band at the bottom of the screen.
constexpr int kPayX = (1920 - 400) / 2, kPayY = (1080 - 50 - 250) / 2;
const std::vector<Span> payColumns = tracks({-1, 80, 80}, 400, 20, false);
const std::vector<Span> payRows = tracks({25, 25, 25, 25, 5, 35}, 250, 20, true);

std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::chrono::sys_days parseDate(const std::string& text) {
    using namespace std::chrono;
    return sys_days{year{std::stoi(text.substr(0, 4))} /
                    month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))} /
                    day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
}

class Invoices : public ProgramTest {
protected:
    Invoices() : ProgramTest("invoices") {}
    void start() { ProgramTest::start(TV_PROGRAM_TALLYVANE); }
    int invoicesX(int column) const { return kCardsX + invoicesColumns[column].start + 40; }
    int invoicesY(int row) const { return kCardsY + invoicesRows[row].middle(); }
    // The middle of a grid row (0 = the first row under the captions).
    static int gridRowY(int gridTop, int row) {
        return gridTop + kGridHeader + kRowPitch * row + 12;
    }
};

TEST_F(Invoices, PayAnInvoiceSeeThePaymentDeleteItAndTheInvoiceIsUnpaidAgain) {
    // A generated file seen from the middle of this year, so that its latest invoices fall under
    // the screen's default filters (this year and the next) and are not paid yet, whatever the
    // day the test runs.
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::string year = dateText(today).substr(0, 4);
    const std::string nextYear = std::to_string(std::stoi(year) + 1);
    const CommandResult generated =
        runCommand({TV_PROGRAM_TV_GENERATE, dbPath_.string(), "--clients", "4",
                    "--invoices-per-client", "6", "--seed", "7", "--today", year + "-06-30"},
                   x_.display());
    ASSERT_EQ(generated.exitCode, 0) << generated.output;

    auto unpaid = Db(dbPath_).rows(
        "SELECT id, enddate, paytype FROM invoices WHERE ifnull(paid,'')<>'Y' AND startdate>='" +
        year + "-01-01' AND startdate<='" + nextYear + "-12-31' ORDER BY startdate DESC LIMIT 1");
    ASSERT_EQ(unpaid.size(), 1u) << "the generator left no unpaid invoice this year";
    // A paid invoice under the same filters: its row shows what a paid row's cell must show.
    auto paidBefore =
        Db(dbPath_).rows("SELECT id FROM invoices WHERE paid='Y' AND startdate>='" + year +
                         "-01-01' AND "
                         "startdate<='" +
                         nextYear + "-12-31' ORDER BY startdate DESC LIMIT 1");
    ASSERT_EQ(paidBefore.size(), 1u) << "the generator left no paid invoice this year";
    const std::string invoice = unpaid[0][0];
    const std::string expectedDate = dateText(parseDate(unpaid[0][1]) + std::chrono::days{1});
    const auto paymentsBefore = Db(dbPath_).rows("SELECT COUNT(*) FROM payments")[0][0];

    start();
    createAccount();

    const int gridTop = kCardsY + invoicesRows[1].start;
    const int gridLeft = kCardsX + invoicesColumns[0].start;
    const Region firstRow{gridLeft + 4, gridTop + kGridHeader + 3, 300, 18};

    // The payments screen is seen once before the payment is made.
    openScreen(3);
    openScreen(2);
    waitForInk(firstRow, "the invoices listed");
    shot("invoices-screen.png");

    // The "Paid" cell of the first row: the ninth of ten columns weighing 1,3,2,2,1,1,1,1,1,2.
    const int gridWidth = invoicesColumns[0].size - 20; // less the scrollbar
    const int paidX = gridLeft + gridWidth * 13 / 15 + gridWidth / 60;
    const int paidW = gridWidth / 30;
    const int rowTop = gridTop + kGridHeader + 3;
    const auto paidCell = [&](const std::string& name) {
        const auto picture = loadPng(shot(name));
        return picture ? pixels(*picture, paidX, rowTop, paidW, 18) : std::vector<unsigned>{};
    };
    // Lists the invoice alone by its number and selects its row. The first two rows change: the
    // first becomes the invoice (unless it was already), the second goes blank (unless it was).
    const auto firstRows = [&](const std::string& name) {
        const auto picture = loadPng(shot(name));
        return picture ? pixels(*picture, gridLeft + 10, rowTop, gridWidth - 20, kRowPitch + 18)
                       : std::vector<unsigned>{};
    };
    const auto find = [&](const std::string& id, const std::string& name) {
        fill(invoicesX(2), invoicesY(6), id);
        const std::vector<unsigned> listed = firstRows(name);
        click(invoicesX(2), invoicesY(10));
        EXPECT_TRUE(eventually([&] { return firstRows(name) != listed; }))
            << "the list does not show invoice " << id << " alone";
        selectRow(gridLeft, gridTop, 0);
    };

    // What the cell of a paid invoice shows ("Y"), then the invoice to pay, found by its number.
    find(paidBefore[0][0], "invoices-paid-reference.png");
    const std::vector<unsigned> paidLooks = paidCell("invoices-paid-reference.png");
    find(invoice, "invoices-found.png");
    const std::vector<unsigned> unpaidLooks = paidCell("invoices-found.png");
    ASSERT_NE(paidLooks, unpaidLooks) << "a paid and an unpaid row look alike";

    // The details dialog shows the invoice; Escape leaves it unchanged.
    doubleClick(gridLeft + 40, gridRowY(gridTop, 0));
    waitForDialog("Edit Invoice");
    shot("invoices-details-dialog.png");
    key("Escape");
    waitForDialogGone("Edit Invoice");

    // Pay Invoice: the dialog proposes the day after the period; the amount is typed.
    click(invoicesX(2), invoicesY(12));
    waitForDialog("Post Invoice Payment");
    fill(kPayX + payColumns[0].start + 40, kPayY + payRows[3].middle(), "1234.56");
    shot("invoices-payment-dialog.png");
    click(kPayX + payColumns[1].middle(), kPayY + payRows[5].middle());

    ASSERT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT paid FROM invoices WHERE id=" + invoice) ==
               std::vector<std::vector<std::string>>{{"Y"}};
    })) << app_->output();
    auto payment =
        Db(dbPath_).rows("SELECT id, paymentdate, amount FROM payments WHERE invoiceno=" + invoice);
    ASSERT_EQ(payment.size(), 1u);
    EXPECT_EQ(payment[0][1], expectedDate);
    EXPECT_EQ(payment[0][2], "1234.56");
    EXPECT_EQ(Db(dbPath_).rows("SELECT paiddate FROM invoices WHERE id=" + invoice)[0][0],
              expectedDate);
    // The row, selected as the reference's was, shows the cell of a paid invoice.
    waitForDialogGone("Post Invoice Payment");
    selectRow(gridLeft, gridTop, 0);
    EXPECT_TRUE(eventually([&] { return paidCell("invoices-paid.png") == paidLooks; }))
        << "the row's Paid cell does not read as a paid invoice's";

    // The payments screen lists it (newest payment date first).
    openScreen(3);
    const int paymentsGridLeft = kCardsX + paymentsColumns[0].start;
    const int paymentsGridTop = kCardsY + paymentsRows[1].start;
    waitForInk({paymentsGridLeft + 4, paymentsGridTop + kGridHeader + 3, 300, 18},
               "the payments listed");
    shot("payments-screen.png");
    Db db(dbPath_);
    ASSERT_EQ(
        db.rows("SELECT COUNT(*) FROM payments WHERE paymentdate='" + expectedDate + "'")[0][0],
        "1")
        << "another payment shares the date; its place in the list is not known";
    const int place = std::stoi(
        db.rows("SELECT COUNT(*) FROM payments WHERE paymentdate>'" + expectedDate + "'")[0][0]);
    ASSERT_LT(place, 20) << "the payment is not on the first page";
    selectRow(paymentsGridLeft, paymentsGridTop, place);
    click(kCardsX + paymentsColumns[1].middle(), kCardsY + paymentsRows[2].middle());
    waitForDialog("Confirm Deletion");
    key("Return"); // Yes

    ASSERT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT paid, paiddate FROM invoices WHERE id=" + invoice) ==
               std::vector<std::vector<std::string>>{{"N", ""}};
    })) << app_->output();
    EXPECT_TRUE(Db(dbPath_).rows("SELECT id FROM payments WHERE invoiceno=" + invoice).empty());
    EXPECT_EQ(Db(dbPath_).rows("SELECT COUNT(*) FROM payments")[0][0], paymentsBefore);
    waitForDialogGone("Confirm Deletion");
    shot("payments-after-delete.png");

    // Back on the invoices screen, fetched again: the row reads unpaid as before.
    openScreen(2);
    click(invoicesX(2), invoicesY(10));
    waitForInk(firstRow, "the invoice listed again");
    selectRow(gridLeft, gridTop, 0);
    EXPECT_TRUE(eventually([&] { return paidCell("invoices-unpaid-again.png") == unpaidLooks; }))
        << "the row's Paid cell does not read as before the payment";
    stop();
}

} // namespace
} // namespace tv::e2e
