// Stored ids that are not numbers (an INTEGER column holds any text) and id cells of a grid row
// that do not read as one: every screen refuses with a message or acts only on what the id
// really names, and no statement ever carries a made-up id in their place.

#include "HostileValues.h"
#include "InvoiceTestSupport.h"

#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicesComponent.h"
#include "billing/PaymentsComponent.h"
#include "billing/Records.h"
#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"

namespace tv::test {
namespace {

using platform::IDYES;
using platform::MessageBoxIcon;

// Every test starts with the one client Acme. The helpers store an invoice under a client id given
// as text, and check the statements a screen ran.
class IdsNotANumberTest : public InvoiceTest {
protected:
    // SetUp adds only the client, so each test stores the invoices and payments it needs and sees
    // no rows from another test.
    void SetUp() override { acme = addClient(L"Acme"); }

    // An invoice whose client id is stored as the text `clientid`.
    std::wstring addInvoiceOfClient(const std::wstring& clientid) {
        // The statement is built by hand, with the client id quoted by sqlText. This lets a text
        // such as abc land in the INTEGER clientid column: SQLite keeps a value that does not read
        // as a number as text under that column's affinity. The rates are hourly 10 and overtime
        // 15, and the invoice is unpaid.
        exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid) VALUES(" +
             sqlText(clientid) + L",'2024-03-01','2024-03-10','Hourly','10','15','','N')");
        // lastInsertId is taken straight after the INSERT, so it is the new invoice's rowid. It is
        // returned as text, the form the fixture uses for every id.
        return std::to_wstring(Database::lastInsertId());
    }
    // No statement run while `trace` lived stood a 0 in for an id.
    static void expectNoMadeUpId(const StatementTrace& trace) {
        // Each statement run while the trace lived is checked for the two forms a zero id takes:
        // the bare comparison id=0 and the quoted literal '0'.
        for (const std::wstring& s : trace.statements) {
            EXPECT_EQ(s.find(L"id=0"), std::wstring::npos) << toUtf8(s);
            EXPECT_EQ(s.find(L"'0'"), std::wstring::npos) << toUtf8(s);
        }
    }

    // Id of the client SetUp added, kept as text because it is joined into statements and compared
    // with grid cells.
    std::wstring acme;
};

// The odd payment names the invoice abc. Deleting it must remove only that row and leave every
// invoice's paid state as it was.
TEST_F(IdsNotANumberTest, APaymentWhoseInvoiceNumberIsNotANumberChangesOnlyItself) {
    // The invoice is stored paid on 2024-04-20, with a real payment of 200. The later check can
    // then see that deleting the odd payment did not reopen it.
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"50",
                                          L"75", L"", L"Y", L"2024-04-20");
    addPayment(march, acme, L"2024-04-20", L"200");
    // The payment row is written directly so that its invoiceno holds the text abc. The screen's
    // own dialogs would not store that.
    exec(L"INSERT INTO payments(paymentdate, amount, invoiceno, clientid) VALUES('2024-05-01',"
         L"'9','abc'," +
         acme + L")");
    const std::wstring odd = std::to_wstring(Database::lastInsertId());
    PaymentsComponent screen{clock};
    open(screen);
    // The grid is scanned for the odd payment's id. row stays -1 if it is not listed, and the
    // ASSERT then stops the test.
    std::int64_t row = -1;
    for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
        if (screen.grid.getCellByName(r, L"id") == odd)
            row = r;
    ASSERT_GE(row, 0);

    StatementTrace trace;
    clickRow(screen.grid, row);
    // The answer is queued before the click because the question box is modal and shows during the
    // click.
    driver.answerMessageBox(IDYES);
    driver.click(screen.deleteButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u); // the question only: deleting it is no failure
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM payments WHERE id=" + odd), (RowSet{{L"0"}}));
    EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + march),
              (RowSet{{L"Y", L"2024-04-20"}}));
    // No UPDATE of invoices may run, since abc names no invoice whose paid state could change.
    EXPECT_TRUE(trace.startingWith(L"UPDATE invoices").empty());
    expectNoMadeUpId(trace);
}

// Pressing Pay on an invoice whose client id is abc must refuse with an error box. It stores
// nothing and runs no statement with a zero in place of the id.
TEST_F(IdsNotANumberTest, AnInvoiceWhoseClientIdIsNotANumberCannotBePaid) {
    const std::wstring invoice = addInvoiceOfClient(L"abc");
    InvoicesComponent screen{clock};
    open(screen);
    ASSERT_EQ(screen.grid.rowCount(), 1);
    StatementTrace trace;
    clickRow(screen.grid, 0);
    driver.click(screen.payButton.getHandle()); // no dialog opens: a queued step would be left over
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"The invoice's client id \"abc\" is not a number; no "
                                       L"payment can be recorded for it.");
    EXPECT_EQ(boxes()[0].request.title, L"Unable to record the payment");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);
    // Both counts are read back after the refusal: no payment row exists, and the invoice stays
    // unpaid.
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM payments"), (RowSet{{L"0"}}));
    EXPECT_EQ(rows(L"SELECT paid FROM invoices WHERE id=" + invoice), (RowSet{{L"N"}}));
    expectNoMadeUpId(trace);
}

// loadPeriod is called directly with a bad client id, and then with a bad invoice number. Each
// must clear what the grid showed and run no statement at all.
TEST_F(IdsNotANumberTest, ATimesheetPeriodWithIdsThatAreNotNumbersShowsNoDays) {
    TimesheetComponent screen{clock};
    open(screen);
    const std::wstring invoice = addInvoiceOfClient(L"abc");
    struct Case {
        const char* name;
        std::wstring clientid, invoiceid, message;
    };
    // Each case makes only one of the two ids bad, so the message names the one refused.
    const Case cases[] = {
        {"client id", L"abc", invoice,
         L"The invoice's client id \"abc\" is not a number; the hours of this period cannot be "
         L"read or changed."},
        {"invoice number", acme, L"x1",
         L"The invoice number \"x1\" is not a number; the hours of this period cannot be read or "
         L"changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid period first, so that refusing the next one has rows to take away.
        const std::wstring good = addInvoice(acme, L"2024-04-01", L"2024-04-05");
        // A period from 2024-04-01 to 2024-04-05 counts both ends, which gives the five rows
        // asserted next.
        screen.loadPeriod(acme, good, L"2024-04-01", L"2024-04-05");
        ASSERT_EQ(screen.grid.rowCount(), 5);
        const std::size_t before = boxes().size();
        // The trace starts after the good load, so only the refused load's statements are counted,
        // and none is allowed.
        StatementTrace trace;
        screen.loadPeriod(c.clientid, c.invoiceid, L"2024-03-01", L"2024-03-10");
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().request.text, c.message);
        EXPECT_EQ(boxes().back().request.icon, MessageBoxIcon::Error);
        // The loaded days and the grid rows are both emptied, so no day of the earlier period can
        // still be edited.
        EXPECT_TRUE(screen.days.empty());
        EXPECT_EQ(screen.grid.rowCount(), 0);
        EXPECT_TRUE(trace.statements.empty());
    }
}

// Only the grid's id cell is changed to abc while the stored row keeps its number. Both Clear
// hours and opening the entry dialog must refuse before acting.
TEST_F(IdsNotANumberTest, ADayRowWhoseIdCellIsNotANumberIsNeitherEditedNorCleared) {
    TimesheetComponent screen{clock};
    open(screen);
    const std::wstring invoice = addInvoice(acme, L"2024-03-01", L"2024-03-10");
    addHours(invoice, acme, {L"2024-03-01"});
    InvoiceRecord record;
    record.id = invoice;
    record.clientid = acme;
    record.startdate = L"2024-03-01";
    record.enddate = L"2024-03-10";
    // The screen's invoice is set by hand to the same period that loadPeriod is then given.
    screen.invoice = record;
    screen.loadPeriod(acme, invoice, record.startdate, record.enddate);
    // Pumping lets the grid show the loaded rows before any cell is read.
    driver.pump();
    ASSERT_EQ(screen.grid.getCellByName(0, L"regularhours"), L"8.0");
    // The id cell is overwritten in the grid only; the file still holds the entry's numeric id.
    screen.grid.setCellByName(0, L"id", L"abc");
    // This snapshot is read with the sqlite3 program and compared at the end, so any change by
    // either action would show.
    const auto before = cliSnapshot(dir.file("Tallyvane.db"));

    StatementTrace trace;
    clickRow(screen.grid, 0);
    driver.click(screen.clearHoursButton.getHandle()); // refused before its question
    doubleClickRow(screen.grid, 0);                    // refused before the entry dialog opens
    // There are two boxes, one for each refused action, and no question before the clear.
    ASSERT_EQ(boxes().size(), 2u);
    for (const MessageBoxRecord& box : boxes()) {
        EXPECT_EQ(box.request.text, L"The day's entry id \"abc\" is not a number; the hours of "
                                    L"this period cannot be read or changed.");
        EXPECT_EQ(box.request.icon, MessageBoxIcon::Error);
    }
    EXPECT_EQ(findOpenDialog<TimesheetEntryDialog>(), nullptr);
    EXPECT_EQ(screen.grid.getCellByName(0, L"regularhours"), L"8.0"); // not shown cleared
    EXPECT_TRUE(trace.startingWith(L"UPDATE").empty());
    EXPECT_TRUE(trace.startingWith(L"INSERT").empty());
    EXPECT_EQ(cliSnapshot(dir.file("Tallyvane.db")), before);
}

// Ids that read as numbers not above 0 name no stored entry. Editing then inserts a new entry, and
// clearing blanks only the grid row.
TEST_F(IdsNotANumberTest, ADayIdNotAbove0NamesNoStoredEntry) {
    TimesheetComponent screen{clock};
    open(screen);
    const std::wstring invoice = addInvoice(acme, L"2024-03-01", L"2024-03-10");
    InvoiceRecord record;
    record.id = invoice;
    record.clientid = acme;
    record.startdate = L"2024-03-01";
    record.enddate = L"2024-03-10";
    screen.invoice = record;
    // Each text reads as a number not above 0: zero, a negative, and zero after a leading space.
    for (const wchar_t* text : {L"0", L"-3", L" 0"}) {
        SCOPED_TRACE(toUtf8(text));
        // The timesheet is emptied each round so the SELECT below expects exactly the one inserted
        // row.
        exec(L"DELETE FROM timesheet");
        screen.loadPeriod(acme, invoice, record.startdate, record.enddate);
        driver.pump();
        const std::size_t before = boxes().size();

        // Edit: the day's hours are inserted as a new entry.
        screen.grid.setCellByName(1, L"id", text);
        driver.queue([&] {
            auto* d = findOpenDialog<TimesheetEntryDialog>();
            ASSERT_NE(d, nullptr);
            // 7,5 is typed with a comma, and the SELECT below shows it stored as 7.5.
            replaceText(d->regularField, L"7,5");
            driver.click(d->okButton.getHandle());
        });
        doubleClickRow(screen.grid, 1);
        EXPECT_EQ(boxes().size(), before);
        // The one row is a fresh insert for that day and this invoice, not an update through the
        // non-positive id.
        EXPECT_EQ(rows(L"SELECT workdate, regularhours, invoiceid FROM timesheet"),
                  (RowSet{{L"2024-03-02", L"7.5", invoice}}));

        // Clear: only the row is blanked, after the question; nothing stored changes.
        screen.grid.setCellByName(1, L"id", text);
        // This snapshot is taken after the insert, so the clear is compared against the file as
        // the edit left it.
        const auto stored = cliSnapshot(dir.file("Tallyvane.db"));
        StatementTrace trace;
        clickRow(screen.grid, 1);
        driver.answerMessageBox(platform::IDYES);
        driver.click(screen.clearHoursButton.getHandle());
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().request.text,
                  L"Are you sure you want to clear the selected work date hours?");
        // The regular hours show blank even though nothing stored changed.
        EXPECT_EQ(screen.grid.getCellByName(1, L"regularhours"), L"");
        EXPECT_TRUE(trace.startingWith(L"UPDATE").empty());
        EXPECT_EQ(cliSnapshot(dir.file("Tallyvane.db")), stored);
    }
}

// The client look-up and the overlap check both refuse ids that do not read as a number, and run
// no statement.
TEST_F(IdsNotANumberTest, LookUpsOfAClientIdThatIsNotANumberRunNoStatement) {
    addInvoice(acme, L"2024-03-01", L"2024-03-31");
    StatementTrace trace;
    // The texts are empty, letters, a minus parted from its digit by a space, and twenty nines.
    // Twenty nines is past the largest 64-bit signed value, which has nineteen digits.
    for (const wchar_t* text : {L"", L"abc", L"- 4", L"99999999999999999999"}) {
        const std::wstring id = text;
        SCOPED_TRACE(toUtf8(id));
        ClientRecord client;
        // The record is left with its default name when the look-up refuses.
        EXPECT_FALSE(loadClientRecord(id, client));
        EXPECT_EQ(client.name, L"BILL TO NAME");

        std::wstring message;
        // The overlap check answers true together with the message, so a caller treats a bad id as
        // a refusal.
        EXPECT_TRUE(checkInvoiceOverlap(id, L"", L"2024-03-01", L"2024-03-31", message));
        EXPECT_EQ(message, L"The client id \"" + id + L"\" is not a number");
    }
    // A single trace spans all four rounds, and no round ran any statement.
    EXPECT_TRUE(trace.statements.empty());
}

} // namespace
} // namespace tv::test
