// The timesheet's current invoice through the driver against a real database file: creating an
// invoice (its row, its id, the overlap refusal, cancelling), choosing one in the invoices
// dialog, and following what that dialog changed or deleted while it was open.

#include "BillingTestSupport.h"

#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicesDialog.h"
#include "billing/RecordSearchDialog.h"
#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"
#include "billing/TimesheetReportDialog.h"

#include <sqlite3.h>

namespace tv::test {
namespace {

using platform::MessageBoxIcon;

// The period and the two rates that createInvoice types into the dialog. The client is not among
// them because it is always picked from the list.
struct NewInvoice {
    std::wstring start, end, hourlyRate, overtimeRate;
};

class TimesheetInvoiceTest : public BillingTest {
protected:
    void SetUp() override {
        // Added before Acme, so Acme has the higher id. The picker's first row is Acme only if the
        // list is in name order.
        addClient(L"Zed Corp");
        // Acme's id as text. The helpers splice it into SQL without quotes.
        clientid = addClient(L"Acme");
        open(screen);
    }

    // Create Invoice: picks the client "Acme" in the picker (first in name order), fills the
    // period and rates, and presses OK (or Cancel).
    void createInvoice(const NewInvoice& values, bool ok = true) {
        // Queued before the Create Invoice click below. That click opens the dialog modally and
        // returns only once it closes, so this action runs while the dialog is shown. ok is copied
        // into the lambda. values is taken by reference, which stays valid because the click
        // returns within this call.
        driver.queue([&, ok] {
            auto* d = findOpenDialog<InvoiceDetailsDialog>();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(platform::getWindowText(d->getHandle()), L"Create Invoice");
            // The client picker is a second modal, opened by the select-client click that follows.
            // Its action must therefore be queued before that click, in the same way.
            driver.queue([&] {
                auto* picker = findOpenDialog<RecordSearchDialog>();
                ASSERT_NE(picker, nullptr);
                // Row 0 is Acme, the first name in the list.
                doubleClickRow(picker->grid, 0);
            });
            driver.click(d->selectClientButton.getHandle());
            d->startPicker.setDate(values.start);
            d->endPicker.setDate(values.end);
            d->payTypeCombo.setSelectedText(L"Hourly");
            replaceText(d->rateField, values.hourlyRate);
            replaceText(d->overtimeField, values.overtimeRate);
            // Cancel stores nothing. The tests then check that the row count and the current
            // invoice are unchanged.
            driver.click(ok ? d->okButton.getHandle() : d->cancelButton.getHandle());
        });
        driver.click(screen.createInvoiceButton.getHandle());
    }
    // Edit Invoice: runs `inside` in the open invoices dialog, which must close it.
    void withInvoicesDialog(const std::function<void(InvoicesDialog&)>& inside) {
        // The body must close the dialog, for example with Select or Cancel. Otherwise the click
        // that opened it never returns.
        driver.queue([&] {
            auto* d = findOpenDialog<InvoicesDialog>();
            ASSERT_NE(d, nullptr);
            inside(*d);
        });
        driver.click(screen.editInvoiceButton.getHandle());
        // The click has returned, so the dialog should be gone.
        EXPECT_EQ(findOpenDialog<InvoicesDialog>(), nullptr);
    }
    std::wstring storeInvoice(const std::wstring& start, const std::wstring& end) {
        // Writes straight into the table, bypassing the dialog and its overlap check. It uses
        // rates 10 and 15, no fixed rate and paid 'N', and returns the new row's id as text.
        exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid) VALUES(" +
             clientid + L",'" + start + L"','" + end + L"','Hourly','10','15','','N')");
        return std::to_wstring(Database::lastInsertId());
    }
    // The invoices dialog's row of an invoice id. The list starts at this year's invoices;
    // the filter is widened first so the test does not depend on today's date.
    std::int64_t listRow(InvoicesDialog& d, const std::wstring& id) {
        d.invoices.startFilter.setDate(L"2000-01-01");
        d.invoices.endFilter.setDate(L"2099-12-31");
        d.invoices.applyFilters();
        // Lets the refreshed grid finish loading before its rows are read.
        driver.pump();
        Grid& g = d.invoices.grid;
        // Compares the "id" column as text. When no row matches, it records a failure and returns
        // -1.
        for (std::int64_t r = 0; r < g.rowCount(); ++r)
            if (g.getCellByName(r, L"id") == id)
                return r;
        ADD_FAILURE() << "invoice " << toUtf8(id) << " is not listed";
        return -1;
    }
    // The most recent message box. The test fails here when none was shown.
    const MessageBoxRecord& lastBox() {
        EXPECT_FALSE(boxes().empty());
        return boxes().back();
    }

    std::wstring clientid;
    TimesheetComponent screen{clock};
};

TEST_F(TimesheetInvoiceTest, CreatingAnInvoiceStoresItAndShowsItsPeriod) {
    createInvoice({L"2024-03-01", L"2024-03-31", L"12.5", L"18.8"});
    // No box means the save raised neither an overlap nor any other message.
    EXPECT_TRUE(boxes().empty());

    const RowSet stored = rows(L"SELECT id, clientid, startdate, enddate, paytype, hourlyrate, "
                               L"overtimerate, fixedrate, paid, paiddate FROM invoices");
    // A single row: Create stored the invoice exactly once.
    ASSERT_EQ(stored.size(), 1u);
    const std::wstring id = stored[0][0];
    // Rates are stored as typed. fixedrate and paiddate stay empty and paid is 'N'.
    EXPECT_EQ(stored[0], (Row{id, clientid, L"2024-03-01", L"2024-03-31", L"Hourly", L"12.5",
                              L"18.8", L"", L"N", L""}));
    EXPECT_EQ(screen.invoice.id, id);
    EXPECT_EQ(screen.invoice.clientid, clientid);
    EXPECT_EQ(screen.invoice.hourlyrate, L"12.5");
    EXPECT_EQ(screen.clientName, L"Acme");
    EXPECT_EQ(screen.clientNameLabel.text(), L"Acme");
    // One row per day of March 1–31. The last row, index 30, is March 31 and carries the new
    // invoice's id.
    ASSERT_EQ(screen.grid.rowCount(), 31);
    EXPECT_EQ(screen.grid.getCellByName(30, L"invoiceid"), id);

    // Hours entered now belong to the new invoice.
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->clientLabel.text(), L"Acme");
        replaceText(d->regularField, L"8");
        driver.click(d->okButton.getHandle());
    });
    // Row 0 is March 1. The saved regular hours come back from the table as "8.0".
    doubleClickRow(screen.grid, 0);
    EXPECT_EQ(rows(L"SELECT workdate, clientid, invoiceid, regularhours FROM timesheet"),
              (RowSet{{L"2024-03-01", clientid, id, L"8.0"}}));
}

TEST_F(TimesheetInvoiceTest, PrintOpensTheInvoicePageOfTheCurrentInvoiceWithItsHours) {
    createInvoice({L"2024-03-01", L"2024-03-31", L"12.5", L"18.8"});
    // Ten days of 8 regular hours (the first ten rows, all in view); one of them with 2.5
    // overtime hours typed with a comma.
    for (int day = 1; day <= 10; ++day) {
        const bool overtime = day == 8;
        driver.queue([&, overtime] {
            auto* d = findOpenDialog<TimesheetEntryDialog>();
            ASSERT_NE(d, nullptr);
            replaceText(d->regularField, L"8");
            if (overtime)
                replaceText(d->overtimeField, L"2,5");
            driver.click(d->okButton.getHandle());
        });
        // Row day-1 is March <day>, so the ten saves go to March 1–10.
        doubleClickRow(screen.grid, day - 1);
    }
    // Ten days of 8 hours give 80.0 regular hours. The "2,5" typed with a comma was stored as 2.5.
    EXPECT_EQ(rows(L"SELECT COUNT(*), SUM(regularhours), SUM(overtimehours) FROM timesheet"),
              (RowSet{{L"10", L"80.0", L"2.5"}}));

    std::wstring invoiceShown, amount, hours, title;
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetReportDialog>();
        ASSERT_NE(d, nullptr);
        title = platform::getWindowText(d->getHandle());
        invoiceShown = d->invoice.id;
        amount = d->amountDue;
        hours = d->totalHours;
        driver.click(d->cancelButton.getHandle());
    });
    // Print opens the report modally. The queued action reads its fields and cancels it.
    driver.click(screen.printButton.getHandle());
    EXPECT_EQ(title, L"Timesheet Report");
    EXPECT_EQ(invoiceShown, screen.invoice.id);
    // 80 + 2.5 = 82.50 hours. 80 × 12.5 + 2.5 × 18.8 = 1000 + 47 = 1047.00 due.
    EXPECT_EQ(hours, L"82.50");
    EXPECT_EQ(amount, L"1047.00");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TimesheetInvoiceTest, PrintShowsTheInvoiceAsStoredNowAndNothingOnceItIsDeleted) {
    createInvoice({L"2024-03-01", L"2024-03-31", L"12.5", L"18.8"});
    const std::wstring id = screen.invoice.id;
    // A March day under Acme. After the update below, this row matches neither the invoice's
    // client nor its period.
    exec(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, overtimehours) "
         L"VALUES('2024-03-04'," +
         clientid + L"," + id + L",'8','')");
    // Another client with hours in April, and the invoice moved to it on the invoices screen.
    const std::wstring brown = addClient(L"Brown & Co");
    // April 2 under Brown & Co, with 6 regular and 1 overtime hour, inside the moved period.
    exec(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, overtimehours) "
         L"VALUES('2024-04-02'," +
         brown + L"," + id + L",'6','1')");
    // Changed directly in the table while the screen still holds the old copy of the invoice.
    exec(L"UPDATE invoices SET clientid=" + brown +
         L", startdate='2024-04-01', enddate='2024-04-30', hourlyrate='20', overtimerate='30' "
         L"WHERE id=" +
         id);

    InvoiceRecord shown;
    std::wstring clientShown, hours, amount;
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetReportDialog>();
        ASSERT_NE(d, nullptr);
        shown = d->invoice;
        clientShown = d->client.name;
        hours = d->totalHours;
        amount = d->amountDue;
        driver.click(d->cancelButton.getHandle());
    });
    driver.click(screen.printButton.getHandle());
    EXPECT_TRUE(boxes().empty());
    // The report shows the invoice as it is now stored, not the copy the screen held.
    EXPECT_EQ(shown.id, id);
    EXPECT_EQ(shown.clientid, brown);
    EXPECT_EQ(shown.startdate, L"2024-04-01");
    EXPECT_EQ(shown.enddate, L"2024-04-30");
    EXPECT_EQ(clientShown, L"Brown & Co");
    // Only the April row counts: 6 + 1 = 7.00 hours, and 6 × 20 + 1 × 30 = 150.00.
    EXPECT_EQ(hours, L"7.00");
    EXPECT_EQ(amount, L"150.00");
    // The timesheet follows too: April's days under the new client.
    EXPECT_EQ(screen.invoice.clientid, brown);
    // Thirty rows, one per day of April 1–30.
    EXPECT_EQ(screen.grid.rowCount(), 30);
    EXPECT_EQ(screen.clientNameLabel.text(), L"Brown & Co");

    // Deleted on the invoices screen: nothing is printed.
    exec(L"DELETE FROM invoices WHERE id=" + id);
    driver.click(screen.printButton.getHandle());
    EXPECT_EQ(findOpenDialog<TimesheetReportDialog>(), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    // A single warning replaces the report, and the grid is emptied.
    EXPECT_EQ(lastBox().request.text, L"No invoice is selected");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(screen.grid.rowCount(), 0);
}

// Makes the shared connection's first wait for the file's write lock end another connection's
// transaction, as another running copy finishing its write while this one waits.
class OtherCopyWriting {
public:
    // Opens a second connection to the same file and starts an immediate transaction, which takes
    // the write lock. It runs sql inside that transaction and leaves it open. It then installs
    // onBusy on the shared connection, so the shared connection's first wait commits that work.
    OtherCopyWriting(const std::string& file, const std::string& sql) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &other_), SQLITE_OK);
        char* error = nullptr;
        // sqlite3_exec fills error only when it fails. The text is printed with the failure and
        // then freed.
        EXPECT_EQ(
            sqlite3_exec(other_, ("BEGIN IMMEDIATE; " + sql).c_str(), nullptr, nullptr, &error),
            SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_busy_handler(Database::nativeHandle(), &OtherCopyWriting::onBusy, this);
    }
    ~OtherCopyWriting() {
        // Setting a busy timeout replaces onBusy on the shared connection. This happens before
        // this object, which onBusy points to, is destroyed.
        sqlite3_busy_timeout(Database::nativeHandle(), Database::busyTimeoutMs);
        // Ends the other transaction if onBusy never committed it, then closes the second
        // connection.
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
    }
    OtherCopyWriting(const OtherCopyWriting&) = delete;
    OtherCopyWriting& operator=(const OtherCopyWriting&) = delete;

    // The number of times the shared connection met the lock. The tests need at least one to show
    // the race was actually exercised.
    int waits = 0;

private:
    static int onBusy(void* self, int) {
        auto* writer = static_cast<OtherCopyWriting*>(self);
        // Post-increment: the first call sees 0, commits the other transaction and returns 1, so
        // SQLite retries. Any later call returns 0, and the waiting statement fails as busy.
        if (writer->waits++ > 0)
            return 0;
        sqlite3_exec(writer->other_, "COMMIT", nullptr, nullptr, nullptr);
        return 1; // try again: the lock is free now
    }
    sqlite3* other_ = nullptr;
};

TEST_F(TimesheetInvoiceTest, AnOverlappingInvoiceStoredByAnotherCopyMeanwhileIsNotStoredTwice) {
    {
        // The other copy's March 10–20 invoice for Acme is uncommitted. It becomes visible only
        // when the shared connection's first wait commits it.
        OtherCopyWriting other(dir.file("Tallyvane.db"),
                               "INSERT INTO invoices(clientid, startdate, enddate, paytype, "
                               "hourlyrate, overtimerate, fixedrate, paid) VALUES(" +
                                   toUtf8(clientid) +
                                   ",'2024-03-10','2024-03-20','Hourly','10','','','N')");
        // March 1–31 overlaps March 10–20, but that row appears only after the wait. The refusal
        // therefore shows that the overlap check ran after the lock was met; a check made before
        // the wait would have missed the row.
        createInvoice({L"2024-03-01", L"2024-03-31", L"12.5", L"18.8"});
        EXPECT_GE(other.waits, 1) << "the other copy's lock was never met";
    }
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(lastBox().request.text, L"Another invoice already exists with overlapping dates");
    // Only the other copy's row exists, so the invoice was not stored twice.
    EXPECT_EQ(rows(L"SELECT startdate, enddate FROM invoices"),
              (RowSet{{L"2024-03-10", L"2024-03-20"}}));
    // The screen took no invoice from the refused create.
    EXPECT_TRUE(screen.invoice.id.empty());
}

TEST_F(TimesheetInvoiceTest, AnEditThatWouldOverlapAnotherCopysNewInvoiceIsRefused) {
    const std::wstring april = storeInvoice(L"2024-04-01", L"2024-04-30");
    // The edit moves the April invoice's start back to March 15.
    InvoiceRecord edited{.id = april,
                         .clientid = clientid,
                         .startdate = L"2024-03-15",
                         .enddate = L"2024-04-30",
                         .paytype = L"Hourly",
                         .hourlyrate = L"10",
                         .overtimerate = L"15",
                         .fixedrate = L"",
                         .paid = L"N",
                         .paiddate = L""};
    std::wstring message;
    {
        // March 1–20 for the same client overlaps the edited March 15 start.
        OtherCopyWriting other(dir.file("Tallyvane.db"),
                               "INSERT INTO invoices(clientid, startdate, enddate, paytype, "
                               "hourlyrate, overtimerate, fixedrate, paid) VALUES(" +
                                   toUtf8(clientid) +
                                   ",'2024-03-01','2024-03-20','Hourly','10','','','N')");
        // The statements run only when no other invoice overlaps the record. Here the wait commits
        // the other row first, so the result is Refused and message is filled in.
        EXPECT_EQ(
            writeInvoiceUnlessOverlapping(
                edited, {L"UPDATE invoices SET startdate='2024-03-15' WHERE id=" + april}, message),
            InvoiceWrite::Refused);
        EXPECT_GE(other.waits, 1);
    }
    EXPECT_EQ(message, L"Another invoice already exists with overlapping dates");
    // Neither write reached the table: the April invoice keeps its April 1 start.
    EXPECT_EQ(rows(L"SELECT startdate FROM invoices ORDER BY startdate"),
              (RowSet{{L"2024-03-01"}, {L"2024-04-01"}}));

    // Free again: the check and the write go through together.
    exec(L"DELETE FROM invoices WHERE startdate='2024-03-01'");
    // With the March 1 row deleted nothing overlaps, so the update runs.
    EXPECT_EQ(
        writeInvoiceUnlessOverlapping(
            edited, {L"UPDATE invoices SET startdate='2024-03-15' WHERE id=" + april}, message),
        InvoiceWrite::Written);
    EXPECT_EQ(rows(L"SELECT startdate FROM invoices"), (RowSet{{L"2024-03-15"}}));
}

TEST_F(TimesheetInvoiceTest, AnOverlappingOrCancelledInvoiceIsNotCreated) {
    createInvoice({L"2024-03-01", L"2024-03-31", L"12.5", L"18.8"});
    const InvoiceRecord first = screen.invoice;

    // This starts on March 31, the first invoice's last day. A shared end date counts as an
    // overlap.
    createInvoice({L"2024-03-31", L"2024-04-15", L"20", L""});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(lastBox().request.text, L"Another invoice already exists with overlapping dates");
    EXPECT_EQ(lastBox().request.title, L"Unable to create a new invoice");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Error);

    // Cancelled, so no second box is shown.
    createInvoice({L"2024-04-01", L"2024-04-30", L"20", L""}, false);
    EXPECT_EQ(boxes().size(), 1u);

    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM invoices"), (RowSet{{L"1"}}));
    EXPECT_EQ(screen.invoice, first);
    // Still March's 31 rows.
    EXPECT_EQ(screen.grid.rowCount(), 31);
}

TEST_F(TimesheetInvoiceTest, ChoosingAnInvoiceLoadsItsClientAndStoredHours) {
    // Dates are in 2025. listRow widens the list's filter, so today's date does not matter.
    const std::wstring id = storeInvoice(L"2025-02-01", L"2025-02-28");
    // Hours are inserted as numbers. The 1 comes back as "1.0".
    exec(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, overtimehours) "
         L"VALUES('2025-02-03'," +
         clientid + L"," + id + L",7.5,1)");
    withInvoicesDialog([&](InvoicesDialog& d) {
        clickRow(d.invoices.grid, listRow(d, id));
        driver.click(d.selectButton.getHandle());
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(screen.invoice.id, id);
    EXPECT_EQ(screen.invoice.startdate, L"2025-02-01");
    EXPECT_EQ(screen.clientNameLabel.text(), L"Acme");
    ASSERT_EQ(screen.grid.rowCount(), 28);
    // Row 2 is February 3.
    EXPECT_EQ(screen.grid.getCellByName(2, L"regularhours"), L"7.5");
    EXPECT_EQ(screen.grid.getCellByName(2, L"overtimehours"), L"1.0");

    // Cancel keeps the current invoice.
    withInvoicesDialog([&](InvoicesDialog& d) { driver.click(d.cancelButton.getHandle()); });
    EXPECT_EQ(screen.invoice.id, id);
    EXPECT_EQ(screen.grid.rowCount(), 28);
}

TEST_F(TimesheetInvoiceTest, TheCurrentInvoiceDeletedInTheDialogIsNoLongerCurrent) {
    const std::wstring id = storeInvoice(L"2025-03-01", L"2025-03-31");
    withInvoicesDialog([&](InvoicesDialog& d) {
        clickRow(d.invoices.grid, listRow(d, id));
        driver.click(d.selectButton.getHandle());
    });
    ASSERT_EQ(screen.grid.rowCount(), 31);
    // A grid row is selected before the delete. After the delete the grid is empty, so the hours
    // buttons below have no row to act on.
    clickRow(screen.grid, 3);

    withInvoicesDialog([&](InvoicesDialog& d) {
        clickRow(d.invoices.grid, listRow(d, id));
        // Queued answer to the confirmation box that Delete shows.
        driver.answerMessageBox(platform::IDYES);
        driver.click(d.deleteButton.getHandle());
        driver.click(d.cancelButton.getHandle());
    });
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM invoices"), (RowSet{{L"0"}}));
    // The screen's invoice is reset to an empty record, not only its id.
    EXPECT_EQ(screen.invoice, InvoiceRecord{});
    EXPECT_EQ(screen.clientNameLabel.text(), L"");
    EXPECT_EQ(screen.grid.rowCount(), 0);

    // Nothing is left to save hours under.
    struct Case {
        Button* button;
        const wchar_t* text;
    };
    // Each button reports its own message instead of acting, and nothing is written to timesheet.
    for (const Case& c : {Case{&screen.printButton, L"No invoice is selected"},
                          Case{&screen.editHoursButton, L"No record is currently selected"},
                          Case{&screen.clearHoursButton, L"Please select a row"}}) {
        driver.click(c.button->getHandle());
        EXPECT_EQ(lastBox().request.text, c.text);
    }
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"0"}}));
}

TEST_F(TimesheetInvoiceTest, TheCurrentInvoiceChangedInTheDialogIsReadAgain) {
    const std::wstring id = storeInvoice(L"2025-03-01", L"2025-03-31");
    const std::wstring other = addClient(L"Beta Ltd");
    withInvoicesDialog([&](InvoicesDialog& d) {
        clickRow(d.invoices.grid, listRow(d, id));
        driver.click(d.selectButton.getHandle());
    });
    ASSERT_EQ(screen.grid.rowCount(), 31);

    // Changed while the dialog was open: a shorter period, another client.
    withInvoicesDialog([&](InvoicesDialog& d) {
        // Runs while the dialog is open, so pressing Cancel alone must make the screen read the
        // invoice again.
        exec(L"UPDATE invoices SET startdate='2025-03-10', enddate='2025-03-20', clientid=" +
             other + L", hourlyrate='11' WHERE id=" + id);
        driver.click(d.cancelButton.getHandle());
    });
    EXPECT_EQ(screen.invoice.startdate, L"2025-03-10");
    EXPECT_EQ(screen.invoice.enddate, L"2025-03-20");
    EXPECT_EQ(screen.invoice.clientid, other);
    // Read back from the database, where '11' comes back as "11.0".
    EXPECT_EQ(screen.invoice.hourlyrate, L"11.0");
    EXPECT_EQ(screen.clientNameLabel.text(), L"Beta Ltd");
    // March 10–20 inclusive gives 11 rows.
    ASSERT_EQ(screen.grid.rowCount(), 11);
    EXPECT_EQ(screen.grid.getCellByName(0, L"workdate"), L"2025-03-10");
    EXPECT_EQ(screen.grid.getCellByName(0, L"clientid"), other);

    // A save now lands inside the new period under the invoice's new client.
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->regularField, L"6");
        driver.click(d->okButton.getHandle());
    });
    // Row 0 is March 10. The saved row takes the invoice's new client, not Acme.
    doubleClickRow(screen.grid, 0);
    EXPECT_EQ(rows(L"SELECT workdate, clientid, invoiceid FROM timesheet"),
              (RowSet{{L"2025-03-10", other, id}}));
}

} // namespace
} // namespace tv::test
