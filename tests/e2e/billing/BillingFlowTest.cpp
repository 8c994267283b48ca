// The program's whole job, done the way a new user does it: the real tallyvane on a private X
// server, driven with xdotool from an empty directory. Create the account; add a client; on the
// timesheet create an invoice for March 2024 (hourly 12.5, overtime 18.8); enter 8 regular hours
// on ten days and 2.5 overtime hours on one of them; print the invoice page through the GTK print
// dialog's "Print to File" and read the PDF back; pay the invoice on the invoices screen; see the
// payment on the payments screen and delete it; the invoice is unpaid again. All of it under the
// de_DE.UTF-8 locale, whose decimal separator is a comma. Afterwards the database holds exactly
// the rows these steps made. A screenshot of every step goes to shotsDir() as billing-flow-*.png.

#include "E2eSupport.h"

#include "platform/Geometry.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/dialogs/Dialog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;
using platform::Rect;

constexpr platform::Size kScreen{1920, 1080};

std::vector<int> repeated(std::vector<int> head, int count, int value) {
    head.insert(head.end(), static_cast<std::size_t>(count), value);
    return head;
}

// A modal dialog of the program: where the toolkit places it, and its panel's tracks.
struct DialogLayout {
    Rect at;
    std::vector<Span> columns, rows;
    DialogLayout(int width, int height, const std::vector<int>& columnSpecs,
                 const std::vector<int>& rowSpecs, int margin = 20)
        : at(Dialog::placement(width, height, kScreen)),
          columns(tracks(columnSpecs, at.width(), margin, false)),
          rows(tracks(rowSpecs, at.height(), margin, true)) {}
    // A point inside the cell (column, row): `dx` pixels in from its left edge, or its middle.
    int x(int column, int dx = -1) const {
        return at.left + (dx < 0 ? columns[column].middle() : columns[column].start + dx);
    }
    int y(int row) const { return at.top + rows[row].middle(); }
};

// The work screens in the card area.
const std::vector<Span> clientsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> clientsRows = tracks({35, -1, 30}, kCardsH, 10, true);
const std::vector<Span> timesheetColumns =
    tracks({110, 110, -1, 110, 10, 100, 100}, kCardsW, 10, false);
// One row of 35, nine of 30, a fill row and one of 30: the buttons on the bottom row.
const std::vector<Span> timesheetRows =
    tracks(repeated(repeated(repeated({35}, 9, 30), 1, -1), 1, 30), kCardsH, 10, true);
const std::vector<Span> invoicesColumns = tracks({-1, 10, 100, 100}, kCardsW, 20, false);
const std::vector<Span> invoicesRows = tracks(repeated({35}, 13, 30), kCardsH, 20, true);
const std::vector<Span> paymentsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> paymentsRows = tracks({35, -1, 30}, kCardsH, 10, true);

int currentYear() {
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day{today}.year());
}

class BillingFlow : public ProgramTest {
protected:
    BillingFlow() : ProgramTest("billing") {}
    void SetUp() override {
        ProgramTest::SetUp();
        // Printing offers only "Print to File": no test reaches a real printer.
        configDir_ = makeTempDir("tv-e2e-billing-config");
        fs::create_directories(configDir_ + "/gtk-3.0");
        std::ofstream(configDir_ + "/gtk-3.0/settings.ini")
            << "[Settings]\ngtk-print-backends=file\n";
        // The documents folder, where printing to a file is proposed.
        std::ofstream(configDir_ + "/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << workDir_ << "/Documents\"\n";
        fs::create_directories(workDir_ + "/Documents");
    }
    void TearDown() override {
        ProgramTest::TearDown();
        std::error_code ec;
        fs::remove_all(configDir_, ec);
    }

    // Under a locale whose decimal separator is a comma: every number typed, stored, summed and
    // printed below must come out the same as under the C locale.
    void start() {
        ProgramTest::start(TV_PROGRAM_TALLYVANE,
                           {"XDG_CONFIG_HOME=" + configDir_, "CUPS_SERVER=/nonexistent/cups.sock",
                            "LC_ALL=de_DE.UTF-8"});
    }
    std::string shot(const std::string& name) {
        return ProgramTest::shot("billing-flow-" + name + ".png");
    }
    // Picks a date in the drop-down calendar of the date field at `field` (screen rectangle),
    // whose calendar shows January or any month of `shownYear` when it opens: "<<" back to the
    // year, the month, the day. The clicks wait for the calendar to show (or to close).
    void pickDate(const Rect& field, int shownYear, int year, int month, int day) {
        const Rect popup = DateTimePicker::popupPlacement(field, kScreen);
        const Region calendarArea{popup.left, popup.top, popup.width(), popup.height()};
        clickAndWaitForChange(field.left + 40, (field.top + field.bottom) / 2, calendarArea,
                              "the date field's calendar");
        const Rect client{0, 0, popup.width(), popup.height()};
        const FixedClock today(2000, 1, 1); // only its layout is used
        Calendar calendar(today);
        calendar.showMonth(shownYear, 1);
        calendar.layoutCells(client);
        auto clickCell = [&](const Rect& cell) {
            clickAndWaitForChange(popup.left + (cell.left + cell.right) / 2,
                                  popup.top + (cell.top + cell.bottom) / 2, calendarArea,
                                  "the calendar after a click");
        };
        for (int y = shownYear; y > year; --y)
            clickCell(calendar.previousYearBox());
        for (int y = shownYear; y < year; ++y)
            clickCell(calendar.nextYearBox());
        // The month may be the one shown already, so its click changes nothing to wait for; the
        // day's click comes after it in the same window and closes the calendar.
        const Rect& monthCell = calendar.monthCells()[static_cast<std::size_t>(month - 1)];
        click(popup.left + (monthCell.left + monthCell.right) / 2,
              popup.top + (monthCell.top + monthCell.bottom) / 2);
        calendar.showMonth(year, month);
        calendar.layoutCells(client);
        for (const Calendar::DayCell& cell : calendar.dayCells()) {
            if (cell.day == day) {
                clickCell(cell.rect); // the calendar closes
                return;
            }
        }
        FAIL() << "no cell for day " << day;
    }

    // The timesheet grid's row r of the rows in view.
    int timesheetGridX() const { return kCardsX + timesheetColumns[0].start + 60; }
    int timesheetRowY(int visibleRow) const {
        return kCardsY + timesheetRows[1].start + kGridHeader + kRowPitch * visibleRow + 12;
    }
    // Double-clicks a day's row and types its hours into the entry dialog.
    void enterHours(int visibleRow, const std::string& regular, const std::string& overtime,
                    const std::string& shotName = "") {
        static const DialogLayout entry(500, 250, {170, 100, -1, 80, 80}, {25, 25, 25, 25, 5, 35});
        doubleClick(timesheetGridX(), timesheetRowY(visibleRow));
        waitForDialog("Timesheet Entry");
        fill(entry.x(1, 40), entry.y(2), regular);
        fill(entry.x(1, 40), entry.y(3), overtime);
        if (!shotName.empty())
            shot(shotName);
        click(entry.x(3), entry.y(5));
        waitForDialogGone("Timesheet Entry");
    }

    std::string configDir_;
};

TEST_F(BillingFlow, InvoiceHoursPrintPaymentAndBackToUnpaid) {
    const int thisYear = currentYear();
    start();
    shot("01-first-start");
    createAccount();

    // ---- A client, through the clients screen's Add.
    openScreen(0);
    click(kCardsX + clientsColumns[0].middle(), kCardsY + clientsRows[2].middle());
    waitForDialog("Client Information");
    const DialogLayout clientDialog(700, 370, {160, 150, -1, 100, 100},
                                    {25, 25, 25, 25, 25, 25, 25, 5, 35});
    fill(clientDialog.x(1, 40), clientDialog.y(0), "Harbour Lights");
    fill(clientDialog.x(1, 40), clientDialog.y(3), "555-0100");
    fill(clientDialog.x(1, 40), clientDialog.y(6), "Harbour Lights Ltd.");
    click(clientDialog.x(3), clientDialog.y(8));
    waitForDb("the client to be stored",
              [](Db& db) { return !db.rows("SELECT id FROM clients").empty(); });
    waitForDialogGone("Client Information");
    waitForInk({kCardsX + clientsColumns[0].start + 4,
                kCardsY + clientsRows[1].start + kGridHeader + 3, 300, 18},
               "the client in the grid");
    shot("02-client");

    // ---- The timesheet: Create Invoice for March 2024, hourly 12.5, overtime 18.8.
    openScreen(1);
    shot("03-timesheet-empty");
    click(kCardsX + timesheetColumns[5].end(), kCardsY + timesheetRows[1].middle());
    waitForDialog("Create Invoice");
    const DialogLayout invoiceDialog(350, 525, {-1, 80, 80},
                                     {25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 5, 35});
    const int fieldLeft = invoiceDialog.at.left + invoiceDialog.columns[0].start;
    const int fieldRight = invoiceDialog.at.left + invoiceDialog.columns[2].end();
    click((fieldLeft + fieldRight) / 2, invoiceDialog.y(2)); // Select Client
    waitForDialog("Select Client");
    const DialogLayout picker(1200, 700, {-1, 100, 200, 100, 100, 100}, {25, -1, 35});
    const int pickerRowTop = picker.at.top + picker.rows[1].start + kGridHeader;
    waitForInk({picker.x(0, 4), pickerRowTop + 3, 300, 18}, "the client in the picker");
    doubleClick(picker.x(0, 60), pickerRowTop + 12);
    waitForDialogGone("Select Client");
    auto pickerField = [&](int row) {
        const int top = invoiceDialog.at.top + invoiceDialog.rows[row].start;
        return Rect{fieldLeft, top, fieldRight, top + 25};
    };
    pickDate(pickerField(4), thisYear, 2024, 3, 1);
    pickDate(pickerField(6), thisYear, 2024, 3, 31);
    // The pay type's list drops down over the fields below it; Home and Enter choose "Hourly"
    // and close it.
    const Region payTypeList{fieldLeft, invoiceDialog.at.top + invoiceDialog.rows[9].start,
                             fieldRight - fieldLeft, 60};
    clickAndWaitForChange((fieldLeft + fieldRight) / 2, invoiceDialog.y(8), payTypeList,
                          "the pay type's list");
    key("Home");
    keyAndWaitForChange("Return", payTypeList, "the pay type's list to close");
    fill(fieldLeft + 40, invoiceDialog.y(10), "12.5");
    fill(fieldLeft + 40, invoiceDialog.y(12), "18.8");
    shot("04-create-invoice");
    click(invoiceDialog.x(1), invoiceDialog.y(14));
    waitForDialogGone("Create Invoice");
    waitForDb("the invoice to be stored",
              [](Db& db) { return !db.rows("SELECT id FROM invoices").empty(); });
    const std::string clientId = Db(dbPath_, true).rows("SELECT id FROM clients")[0][0];
    const std::string invoiceId = Db(dbPath_, true).rows("SELECT id FROM invoices")[0][0];
    EXPECT_EQ(Db(dbPath_, true)
                  .rows("SELECT clientid, startdate, enddate, paytype, hourlyrate, "
                        "overtimerate, paid FROM invoices"),
              (Db::Rows{{clientId, "2024-03-01", "2024-03-31", "Hourly", "12.5", "18.8", "N"}}));
    waitForInk({timesheetGridX() - 56, timesheetRowY(0) - 9, 300, 18},
               "March's first day in the timesheet");
    shot("05-timesheet-march");

    // ---- Hours: 8 regular on ten working days, 2.5 overtime on the 8th. The grid fills the
    // screen down to the buttons: the first four weeks of March are in view.
    const int days[] = {1, 4, 5, 6, 7, 8, 11, 12, 13, 14};
    for (int day : days)
        enterHours(day - 1, "8", day == 8 ? "2.5" : "", day == 8 ? "06-entry-dialog" : "");
    waitForDb("ten days to be stored",
              [](Db& db) { return db.rows("SELECT COUNT(*) FROM timesheet")[0][0] == "10"; });
    shot("07-timesheet-hours");
    EXPECT_EQ(Db(dbPath_, true)
                  .rows("SELECT workdate, regularhours, overtimehours, clientid, invoiceid "
                        "FROM timesheet ORDER BY workdate"),
              (Db::Rows{{"2024-03-01", "8.0", "", clientId, invoiceId},
                        {"2024-03-04", "8.0", "", clientId, invoiceId},
                        {"2024-03-05", "8.0", "", clientId, invoiceId},
                        {"2024-03-06", "8.0", "", clientId, invoiceId},
                        {"2024-03-07", "8.0", "", clientId, invoiceId},
                        {"2024-03-08", "8.0", "2.5", clientId, invoiceId},
                        {"2024-03-11", "8.0", "", clientId, invoiceId},
                        {"2024-03-12", "8.0", "", clientId, invoiceId},
                        {"2024-03-13", "8.0", "", clientId, invoiceId},
                        {"2024-03-14", "8.0", "", clientId, invoiceId}}));

    // ---- Print: the invoice page, then the GTK print dialog's "Print to File".
    click(kCardsX + timesheetColumns[3].middle(), kCardsY + timesheetRows[11].middle());
    waitForDialog("Timesheet Report");
    shot("08-invoice-page");
    const DialogLayout report(1800, 1200, {-1, 80, 80}, {-1, 5, 35});
    click(report.x(1), report.y(2));
    waitForDialog("Report");
    shot("09-print-dialog");
    // No printer is set up: the dialog proposes a PDF file in the documents folder named after
    // the invoice, and Enter prints it. The printer list fills in while the dialog is up, so
    // Enter is pressed again until the file is there.
    const std::string pdf =
        workDir_ + "/Documents/Invoice-" + invoiceId + "-Harbour-Lights-2024-03.pdf";
    const bool printed = eventually(
        [&] {
            if (waitForWindow(x_.display(), "^Report$", 100ms).has_value())
                xdotool(x_.display(), {"key", "Return"});
            return eventually([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 1s);
        },
        30s);
    ASSERT_TRUE(printed) << app_->output();
    waitForDialogGone("Report");
    std::string text;
    ASSERT_TRUE(eventually(
        [&] {
            text = runCommand({"pdftotext", "-layout", pdf, "-"}, x_.display()).output;
            return text.find("1047.00") != std::string::npos;
        },
        10s))
        << text;
    for (const std::string expected :
         {"82.50", "1047.00", "Harbour Lights", "2024-03-01 - 2024-03-31"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    runCommand({"pdftoppm", "-png", "-r", "60", pdf, shotsDir() + "/billing-flow-10-printed"},
               x_.display());
    click(report.x(2), report.y(2)); // Cancel
    waitForDialogGone("Timesheet Report");

    // ---- The invoices screen: from 2024 on, the invoice is the only one listed; pay it.
    openScreen(2);
    const int filterLeft = kCardsX + invoicesColumns[2].start;
    const int filterTop = kCardsY + invoicesRows[2].start;
    pickDate(Rect{filterLeft, filterTop, filterLeft + 205, filterTop + 25}, thisYear, 2024, 1, 1);
    const int invoicesButtonX = kCardsX + invoicesColumns[2].end();
    const int invoicesGridLeft = kCardsX + invoicesColumns[0].start;
    const int invoicesGridTop = kCardsY + invoicesRows[1].start;
    const Region firstInvoice{invoicesGridLeft + 4, invoicesGridTop + kGridHeader + 3, 300, 18};
    click(invoicesButtonX, kCardsY + invoicesRows[10].middle()); // Apply Filter(s)
    waitForInk(firstInvoice, "the invoice listed");
    selectRow(invoicesGridLeft, invoicesGridTop, 0);
    shot("11-invoices");
    click(invoicesButtonX, kCardsY + invoicesRows[12].middle()); // Pay Invoice
    waitForDialog("Post Invoice Payment");
    const DialogLayout pay(400, 250, {-1, 80, 80}, {25, 25, 25, 25, 5, 35});
    fill(pay.x(0, 40), pay.y(3), "1047.00");
    shot("12-payment-dialog");
    click(pay.x(1), pay.y(5));
    waitForDialogGone("Post Invoice Payment");
    waitForDb("the invoice to be paid", [&](Db& db) {
        return db.rows("SELECT paid FROM invoices") == Db::Rows{{"Y"}} &&
               db.rows("SELECT COUNT(*) FROM payments")[0][0] == "1";
    });
    EXPECT_EQ(
        Db(dbPath_, true).rows("SELECT paymentdate, amount, invoiceno, clientid FROM payments"),
        (Db::Rows{{"2024-04-01", "1047.0", invoiceId, clientId}}));
    EXPECT_EQ(Db(dbPath_, true).rows("SELECT paiddate FROM invoices"), (Db::Rows{{"2024-04-01"}}));
    shot("13-invoice-paid");

    // ---- The payments screen lists it; delete it.
    openScreen(3);
    const int paymentsGridLeft = kCardsX + paymentsColumns[0].start;
    const int paymentsGridTop = kCardsY + paymentsRows[1].start;
    waitForInk({paymentsGridLeft + 4, paymentsGridTop + kGridHeader + 3, 300, 18},
               "the payment listed");
    selectRow(paymentsGridLeft, paymentsGridTop, 0);
    shot("14-payments");
    click(kCardsX + paymentsColumns[1].middle(), kCardsY + paymentsRows[2].middle()); // Delete
    waitForDialog("Confirm Deletion");
    key("Return"); // Yes
    waitForDb("the payment deleted and the invoice unpaid", [](Db& db) {
        return db.rows("SELECT COUNT(*) FROM payments")[0][0] == "0" &&
               db.rows("SELECT paid, ifnull(paiddate,'') FROM invoices") == Db::Rows{{"N", ""}};
    });
    waitForDialogGone("Confirm Deletion");
    shot("15-payment-deleted");
    openScreen(2);
    click(invoicesButtonX, kCardsY + invoicesRows[10].middle());
    waitForInk(firstInvoice, "the invoice listed again");
    shot("16-invoice-unpaid-again");

    // ---- Exactly the rows the steps made.
    {
        Db db(dbPath_, true);
        EXPECT_EQ(db.rows("SELECT username, email FROM users"),
                  (Db::Rows{{"Casey Jones", "casey@example.com"}}));
        EXPECT_EQ(db.rows("SELECT name, telephone, realclientname FROM clients"),
                  (Db::Rows{{"Harbour Lights", "555-0100", "Harbour Lights Ltd."}}));
        EXPECT_EQ(db.rows("SELECT id, clientid, startdate, enddate, paytype, hourlyrate, "
                          "overtimerate, fixedrate, paid, ifnull(paiddate,'') FROM invoices"),
                  (Db::Rows{{invoiceId, clientId, "2024-03-01", "2024-03-31", "Hourly", "12.5",
                             "18.8", "", "N", ""}}));
        EXPECT_EQ(db.rows("SELECT COUNT(*), SUM(regularhours), SUM(overtimehours) FROM "
                          "timesheet"),
                  (Db::Rows{{"10", "80.0", "2.5"}}));
        EXPECT_EQ(db.rows("SELECT COUNT(*) FROM payments"), (Db::Rows{{"0"}}));
        for (const char* untouched : {"passwords", "contractorprofile"})
            EXPECT_EQ(db.rows(std::string("SELECT COUNT(*) FROM ") + untouched), (Db::Rows{{"0"}}))
                << untouched;
    }
    stop();
}

} // namespace
} // namespace tv::e2e
