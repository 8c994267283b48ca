// The invoices screen and the invoices dialog through the driver, on a real database file: the
// default filters from a fixed today, the filter statement, editing (the narrowing question, the
// overlap refusal, the hours removed or moved with the client), paying, deleting, and actions
// whose statement fails half-way leaving the file as it was.

#include "InvoiceTestSupport.h"

#include "billing/ClientsComponent.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/InvoicesComponent.h"
#include "billing/InvoicesDialog.h"

#include <functional>

namespace tv::test {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// The invoice columns in grid order. stored() selects them in this order, so in a stored row index
// 1 is clientid, 2 is startdate and 3 is enddate, which is how the tests index it.
const std::wstring invoiceColumnList =
    L"id,clientid,startdate,enddate,paytype,hourlyrate,overtimerate,fixedrate,paid,paiddate";

// Each test starts with two clients, Acme and Brown & Co, whose ids the invoice fixtures name. The
// screen is built on the fixture's clock and is shown only when a test calls openScreen.
class InvoicesScreenTest : public InvoiceTest {
protected:
    // addClient returns each client's id as text. Both clients are added before any invoice,
    // because every invoice fixture belongs to one of them.
    void SetUp() override {
        acme = addClient(L"Acme");
        brown = addClient(L"Brown & Co");
    }
    void openScreen() { open(screen); }

    // The ids of the listed invoices, in the order shown.
    std::vector<std::wstring> listedIds() {
        std::vector<std::wstring> ids;
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r) {
            screen.grid.bringRowIntoView(r);
            ids.push_back(screen.grid.getCellByName(r, L"id"));
        }
        return ids;
    }
    // Returns the grid row that shows invoice `id`, or -1 after recording a failure when no row
    // does, so the test still runs on and reports which invoice was missing.
    std::int64_t rowOf(const std::wstring& id) {
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            if (screen.grid.getCellByName(r, L"id") == id)
                return r;
        ADD_FAILURE() << "invoice " << toUtf8(id) << " is not listed";
        return -1;
    }
    // The invoice's stored row, with its columns in invoiceColumnList order; it is empty once the
    // invoice is deleted. `id` is placed into the statement as given, so it must be the number
    // text that addInvoice returned.
    RowSet stored(const std::wstring& id) {
        return rows(L"SELECT " + invoiceColumnList + L" FROM invoices WHERE id=" + id);
    }
    // Double-clicks the invoice's row; `steps` run inside the details dialog that opens.
    void edit(const std::wstring& id, std::function<void(InvoiceDetailsDialog&)> steps) {
        // The step is queued before the double-click, the same order queuePick needs for the
        // picker. The queued step finds the details dialog the click opens, pumps its pending
        // messages and only then runs `steps` on it.
        driver.queue([this, steps] {
            auto* d = findOpenDialog<InvoiceDetailsDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            steps(*d);
        });
        doubleClickRow(screen.grid, rowOf(id));
    }
    // Edits the invoice's period and accepts.
    void editPeriod(const std::wstring& id, const std::wstring& start, const std::wstring& end) {
        edit(id, [&](InvoiceDetailsDialog& d) {
            d.startPicker.setDate(start);
            d.endPicker.setDate(end);
            driver.click(d.okButton.getHandle());
        });
    }
    // Selects the invoice's row and presses Pay Invoice; `steps` run inside the payment dialog.
    void pay(const std::wstring& id, std::function<void(InvoicePaymentDialog&)> steps) {
        // The row is clicked first because Pay Invoice acts on the grid's selected row; without a
        // selection no payment dialog opens at all.
        clickRow(screen.grid, rowOf(id));
        driver.queue([this, steps] {
            auto* d = findOpenDialog<InvoicePaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            steps(*d);
        });
        driver.click(screen.payButton.getHandle());
    }

    // Built on the fixture's fixed clock, whose year is 2024, so the default filters run from
    // 2024-01-01 to 2025-12-31 and take in every invoice these tests add.
    InvoicesComponent screen{clock};
    std::wstring acme, brown;
};

// Each case builds a fresh screen on its own fixed day. The start filter is 1 January of that year
// and the end filter 31 December of the next year. So 2024-12-31 still gives 2024-01-01 to
// 2025-12-31, and 2025-01-01 moves both dates a year on. The query the screen starts with already
// binds both dates as values.
TEST_F(InvoicesScreenTest, DefaultFiltersCoverThisYearAndNextByUtcToday) {
    struct Case {
        int year, month, day;
        std::wstring start, end;
    };
    const Case cases[] = {
        {2024, 6, 15, L"2024-01-01", L"2025-12-31"},
        {2024, 12, 31, L"2024-01-01", L"2025-12-31"},
        {2025, 1, 1, L"2025-01-01", L"2026-12-31"},
    };
    for (const Case& c : cases) {
        const FixedClock day(c.year, c.month, c.day);
        InvoicesComponent fresh(day);
        EXPECT_EQ(fresh.startFilter.date(), c.start) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(fresh.endFilter.date(), c.end);
        EXPECT_EQ(fresh.listQuery.condition, L"startdate>=? AND startdate<=?");
        EXPECT_EQ(fresh.listQuery.values, (SqlValues{c.start, c.end}));
        EXPECT_EQ(fresh.margin(), 0);
    }
}

// Only the start date decides whether an invoice is listed. The invoice starting 2023-12-20 is
// left out even though it ends in 2024. The one starting 2025-12-31, the filter's last day, is
// listed, while 2026-01-01 falls past it. The rows come in start-date order, whatever order they
// were inserted in.
TEST_F(InvoicesScreenTest, ListsTheInvoicesStartingWithinTheFiltersInStartOrder) {
    const std::wstring late = addInvoice(acme, L"2025-12-31", L"2026-01-15");
    addInvoice(acme, L"2023-12-20", L"2024-01-10"); // ends in 2024 but starts before
    const std::wstring first = addInvoice(brown, L"2024-01-01", L"2024-01-31");
    addInvoice(acme, L"2026-01-01", L"2026-01-31");
    const std::wstring middle = addInvoice(acme, L"2024-07-01", L"2024-07-31", L"Fixed", L"", L"",
                                           L"1500", L"Y", L"2024-08-02");
    openScreen();

    EXPECT_EQ(listedIds(), (std::vector<std::wstring>{first, middle, late}));
    const std::int64_t r = rowOf(middle);
    // The fixture wrote "1500" but the row shows "1500.0". The stored value comes back as a real,
    // just as stored() reads the fixture rates "50" and "75" back as "50.0" and "75.0".
    EXPECT_EQ(screen.grid.getCellByName(r, L"fixedrate"), L"1500.0");
    EXPECT_EQ(screen.grid.getCellByName(r, L"paid"), L"Y");
    EXPECT_EQ(screen.grid.getCellByName(r, L"paiddate"), L"2024-08-02");

    struct Column {
        std::wstring name, caption;
        int weight, alignment;
    };
    // Only the three rate columns have alignment 1; every other column has 0.
    const Column expected[] = {
        {L"id", L"Invoice No.", 1, 0},
        {L"clientid", L"Client ID", 3, 0},
        {L"startdate", L"Start Date", 2, 0},
        {L"enddate", L"End Date", 2, 0},
        {L"paytype", L"Pay Type", 1, 0},
        {L"hourlyrate", L"Hourly Rate", 1, 1},
        {L"overtimerate", L"Overtime Rate", 1, 1},
        {L"fixedrate", L"Fixed Rate", 1, 1},
        {L"paid", L"Paid", 1, 0},
        {L"paiddate", L"Paid Date", 2, 0},
    };
    // The count is asserted first so that the loop's index cannot run past the grid's columns.
    ASSERT_EQ(screen.grid.columns().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const GridColumn& c = screen.grid.columns()[i];
        EXPECT_EQ(c.sqlName, expected[i].name);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_TRUE(c.visible);
        EXPECT_EQ(c.weight, expected[i].weight);
        EXPECT_EQ(static_cast<int>(c.alignment), expected[i].alignment);
    }
}

// buildListQuery is static, so it is tested without any window. Each case gives the four filter
// texts and the exact condition and bound values expected back.
TEST_F(InvoicesScreenTest, TheListConditionHoldsOnlyWhatEachFilterReads) {
    struct Case {
        const char* name;
        std::wstring number, client, start, end, condition;
        SqlValues values;
    };
    // The number and client filters bind their leading digits as a 64-bit integer. So "12abc" and
    // "12; DELETE FROM invoices" both bind 12, and the text after the digits is dropped. Text that
    // does not start with a digit, zero and negatives add no filter. A positive number too large
    // for 64 bits becomes "0=1", which matches no row; a negative one adds nothing. A date not in
    // full form is dropped, and a quote inside a date stays in its bound value.
    const Case cases[] = {
        {"all four",
         L"12",
         L"3",
         L"2024-01-01",
         L"2025-12-31",
         L"id=? AND clientid=? AND startdate>=? AND startdate<=?",
         {std::int64_t{12}, std::int64_t{3}, L"2024-01-01", L"2025-12-31"}},
        {"none", L"", L"", L"", L"", L"", {}},
        {"a number with text after it filters on the number",
         L"12abc",
         L"",
         L"",
         L"",
         L"id=?",
         {std::int64_t{12}}},
        {"statement text after a number never reaches the statement",
         L"12; DELETE FROM invoices",
         L"",
         L"",
         L"",
         L"id=?",
         {std::int64_t{12}}},
        {"text that does not start with a number is no filter", L"abc12", L"", L"", L"", L"", {}},
        {"zero and negative numbers are no filter", L"0", L"-4", L"", L"", L"", {}},
        {"a number beyond any id lists none", L"99999999999999999999", L"", L"", L"", L"0=1", {}},
        {"a negative number beyond 64 bits is no filter",
         L"-99999999999999999999",
         L"",
         L"",
         L"",
         L"",
         {}},
        {"a short date is no filter",
         L"",
         L"",
         L"2024-1-1",
         L"2024-12-31",
         L"startdate<=?",
         {L"2024-12-31"}},
        {"a quote in a date stays in its value",
         L"",
         L"",
         L"2024-01'01",
         L"",
         L"startdate>=?",
         {L"2024-01'01"}},
    };
    // Whatever the filters, every query reads the invoices table in start-date order.
    for (const Case& c : cases) {
        const PageQuery query =
            InvoicesComponent::buildListQuery(c.number, c.client, c.start, c.end);
        EXPECT_EQ(query.condition, c.condition) << c.name;
        EXPECT_EQ(query.values, c.values) << c.name;
        EXPECT_EQ(query.table, L"invoices");
        EXPECT_EQ(query.orderBy, L"startdate");
    }
}

TEST_F(InvoicesScreenTest, ApplyFiltersRunsTheFourFilterStatementFromTheControls) {
    std::wstring twelve;
    // The month is 1 + n % 9, so it stays one digit and every date falls in 2024, inside the
    // default filters. For example, n = 9 starts on 2024-01-01 and n = 12 starts on 2024-04-01.
    // `twelve` ends up holding the last invoice's id, which the expected statement below names as
    // id=12.
    for (int n = 1; n <= 12; ++n)
        twelve = addInvoice(n % 2 ? acme : brown, L"2024-0" + std::to_wstring(1 + n % 9) + L"-01",
                            L"2024-0" + std::to_wstring(1 + n % 9) + L"-02");
    // Makes invoice twelve's client Brown & Co, so that both number 12 and the picked client match
    // it.
    exec(L"UPDATE invoices SET clientid=" + brown + L" WHERE id=" + twelve);
    openScreen();
    EXPECT_EQ(screen.grid.rowCount(), 12);

    replaceText(screen.numberFilter, L"12abc");
    queuePick(L"Brown & Co");
    driver.click(screen.selectClientButton.getHandle());
    EXPECT_EQ(screen.clientLabel.text(), L"Brown & Co");
    // Picking a client only sets the label; the list keeps all twelve rows until Apply Filter(s)
    // is clicked.
    EXPECT_EQ(screen.grid.rowCount(), 12); // nothing changes before Apply Filter(s)

    // The trace starts just before the click, so it holds only the statements that Apply runs. It
    // stops recording when it goes out of scope at the end of the test.
    StatementTrace trace;
    driver.click(screen.applyButton.getHandle());
    // The page statement: the grid's columns (and the position keys the layer adds), the four
    // filters, in start date order.
    const std::wstring columns = L"SELECT " + invoiceColumnList;
    // The trace writes bound values in place, so the expected text shows them as literals: 12 and
    // Brown's id as integers, the two dates quoted.
    const std::wstring filtered = L" WHERE id=12 AND clientid=" + brown +
                                  L" AND startdate>='2024-01-01' AND startdate<='2025-12-31' "
                                  L"ORDER BY startdate ASC";
    // The last traced statement that selects the grid's columns is taken as the page statement.
    // Its column list is checked only as a prefix, because further columns may follow.
    const auto pages = trace.startingWith(L"SELECT id,");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().substr(0, columns.size()), columns);
    EXPECT_NE(pages.back().find(L" FROM invoices"), std::wstring::npos) << pages.back();
    EXPECT_NE(pages.back().find(filtered), std::wstring::npos) << pages.back();
    EXPECT_EQ(listedIds(), (std::vector<std::wstring>{twelve}));

    // Clear Client empties the client filter; it takes effect on Apply Filter(s) like the rest.
    replaceText(screen.numberFilter, L"");
    driver.click(screen.clearClientButton.getHandle());
    EXPECT_EQ(screen.clientLabel.text(), L"");
    EXPECT_EQ(screen.clientId, L"");
    // Clear Client empties the label and clientId at once, but the grid still shows the single
    // filtered row.
    EXPECT_EQ(screen.grid.rowCount(), 1);
    driver.click(screen.applyButton.getHandle());
    EXPECT_EQ(screen.grid.rowCount(), 12);
}

// Two invoices cover the same March period for different clients. Narrowing the Acme one to 03-01
// through 03-15 must delete only its 03-16 and 03-31 hours. The 03-15 hour sits on the new end
// date and stays, so both ends of the period count as inside.
TEST_F(InvoicesScreenTest, NarrowingAPeriodAsksAndRemovesExactlyTheHoursOutside) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-01", L"2024-03-15", L"2024-03-16", L"2024-03-31"});
    const std::wstring other = addInvoice(brown, L"2024-03-01", L"2024-03-31");
    addHours(other, brown, {L"2024-03-20"});
    openScreen();

    // Declined: nothing is written.
    driver.answerMessageBox(IDNO);
    // The answer is set before the edit, because the question comes up during the edit's save.
    editPeriod(march, L"2024-03-01", L"2024-03-15");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              L"WARNING: The change(s) of the invoice dates will result in all timesheet entries "
              L"outside of the new dates to be deleted, continue?");
    EXPECT_EQ(boxes()[0].request.title, L"Confirm action");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
    // Index 3 is enddate, which still holds the old end after No.
    EXPECT_EQ(stored(march)[0][3], L"2024-03-31");
    EXPECT_EQ(hoursOf(march).size(), 4u);

    // The same edit is made again with Yes as the answer. The question is asked again, so two
    // boxes are recorded, and this time the new end is saved and the hours outside it are deleted.
    driver.answerMessageBox(IDYES);
    editPeriod(march, L"2024-03-01", L"2024-03-15");
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(stored(march)[0][3], L"2024-03-15");
    EXPECT_EQ(hoursOf(march), (RowSet{{L"2024-03-01", acme}, {L"2024-03-15", acme}}));
    EXPECT_EQ(hoursOf(other).size(), 1u); // another invoice's hours are not touched
    EXPECT_EQ(screen.grid.getCellByName(rowOf(march), L"enddate"), L"2024-03-15");
}

// Moving the start earlier and the end later keeps every existing hour inside the period, so
// nothing would be lost and no question is asked. The whole stored row is compared, showing that
// nothing but the two dates changed.
TEST_F(InvoicesScreenTest, APeriodThatOnlyGrowsIsSavedWithoutAQuestion) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-01", L"2024-03-31"});
    openScreen();
    editPeriod(march, L"2024-02-25", L"2024-04-05");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(stored(march), (RowSet{{march, acme, L"2024-02-25", L"2024-04-05", L"Hourly", L"50.0",
                                      L"75.0", L"", L"N", L""}}));
    EXPECT_EQ(hoursOf(march).size(), 2u);
}

// The hourly rate is typed "12,5" with a comma and the overtime rate " 18.75 " with blanks around
// it. Both are stored as 12.5 and 18.75, and the grid's row shows the new values without the
// screen being reopened.
TEST_F(InvoicesScreenTest, EditingWritesTheRatesWithAPointAndTheRowInPlace) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    openScreen();
    edit(march, [&](InvoiceDetailsDialog& d) {
        EXPECT_EQ(platform::getWindowText(d.getHandle()), L"Edit Invoice");
        replaceText(d.rateField, L"12,5");
        replaceText(d.overtimeField, L" 18.75 ");
        driver.click(d.okButton.getHandle());
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(stored(march), (RowSet{{march, acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"12.5",
                                      L"18.75", L"", L"N", L""}}));
    const std::int64_t r = rowOf(march);
    EXPECT_EQ(screen.grid.getCellByName(r, L"hourlyrate"), L"12.5");
    EXPECT_EQ(screen.grid.getCellByName(r, L"overtimerate"), L"18.75");
}

// "O'Neil" is not an amount, so OK reports it with the field's name and the dialog stays open;
// Cancel then closes it. The stored row must equal the one read before the edit.
TEST_F(InvoicesScreenTest, ARateThatIsNotAnAmountKeepsTheDialogOpenAndWritesNothing) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    openScreen();
    const RowSet before = stored(march);
    edit(march, [&](InvoiceDetailsDialog& d) {
        replaceText(d.rateField, L"50");
        replaceText(d.overtimeField, L"O'Neil");
        driver.click(d.okButton.getHandle());
        EXPECT_TRUE(platform::isWindow(d.getHandle()));
        driver.click(d.cancelButton.getHandle());
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().back().request.text, notAnAmount(L"overtime rate", L"O'Neil"));
    EXPECT_EQ(stored(march), before);
}

// May is widened to 2024-02-15 through 2024-06-15, which encloses March of the same client. Only
// the refusal box appears, with no narrowing question, because the period only grows. Both
// invoices and the grid stay unchanged.
TEST_F(InvoicesScreenTest, AnOverlappingPeriodIsRefusedAndNothingIsWritten) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    const std::wstring may = addInvoice(acme, L"2024-05-01", L"2024-05-31");
    addHours(may, acme, {L"2024-05-02"});
    openScreen();
    // Widened so that it encloses March.
    editPeriod(may, L"2024-02-15", L"2024-06-15");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"Another invoice already exists with overlapping dates");
    EXPECT_EQ(boxes()[0].request.title, L"Unable to save the changes to this invoice");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);
    EXPECT_EQ(stored(may)[0][2], L"2024-05-01");
    EXPECT_EQ(screen.grid.getCellByName(rowOf(may), L"startdate"), L"2024-05-01");
    EXPECT_EQ(stored(march)[0][2], L"2024-03-01");
}

// Moving March to Brown & Co moves its two hours and its payment to Brown too, while April's hour
// and payment stay with Acme. The pick is queued inside the details dialog because its Select
// Client button is what opens the picker.
TEST_F(InvoicesScreenTest, ChangingTheClientMovesTheInvoicesHoursAndPaymentsWithIt) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-04", L"2024-03-05"});
    const std::wstring april = addInvoice(acme, L"2024-04-01", L"2024-04-30");
    addHours(april, acme, {L"2024-04-02"});
    exec(L"INSERT INTO payments (paymentdate, amount, invoiceno, clientid) VALUES ('2024-04-10', "
         L"100, " +
         march + L", " + acme + L"), ('2024-05-10', 50, " + april + L", " + acme + L")");
    openScreen();
    edit(march, [&](InvoiceDetailsDialog& d) {
        queuePick(L"Brown & Co");
        driver.click(d.selectClientButton.getHandle());
        driver.click(d.okButton.getHandle());
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(stored(march)[0][1], brown);
    EXPECT_EQ(hoursOf(march), (RowSet{{L"2024-03-04", brown}, {L"2024-03-05", brown}}));
    EXPECT_EQ(hoursOf(april), (RowSet{{L"2024-04-02", acme}}));
    // A payment of the invoice is the new client's too (it was left under the old one).
    EXPECT_EQ(rows(L"SELECT invoiceno, clientid FROM payments ORDER BY invoiceno"),
              (RowSet{{march, brown}, {april, acme}}));
    EXPECT_EQ(screen.grid.getCellByName(rowOf(march), L"clientid"), brown);
}

// The trigger makes every DELETE on timesheet fail. So after Yes, the end-date update already made
// must be undone along with the failed deletion. The second box carries exactly the message given
// to RAISE, with an empty title.
TEST_F(InvoicesScreenTest, AnEditWhoseLaterStatementFailsChangesNothing) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-01", L"2024-03-31"});
    openScreen();
    failOn(L"DELETE", L"timesheet", L"hours are locked");
    driver.answerMessageBox(IDYES);
    editPeriod(march, L"2024-03-01", L"2024-03-15");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].request.text, L"hours are locked");
    EXPECT_EQ(boxes()[1].request.title, L"");
    EXPECT_EQ(boxes()[1].request.icon, MessageBoxIcon::Error);
    EXPECT_EQ(stored(march)[0][3], L"2024-03-31"); // the invoice update was rolled back
    EXPECT_EQ(hoursOf(march).size(), 2u);
    EXPECT_EQ(screen.grid.getCellByName(rowOf(march), L"enddate"), L"2024-03-31");
}

TEST_F(InvoicesScreenTest, PayProposesTheDayAfterTheEndAndAFixedAmount) {
    struct Case {
        std::wstring end, paytype, fixed, proposedDate, proposedAmount;
    };
    // The proposed date is the day after the end, across a leap day (02-29 to 03-01) and a year
    // end (12-31 to 2025-01-01). A Fixed invoice proposes its fixed rate as read back, "1500.0". A
    // fixed rate of 0 proposes nothing.
    const Case cases[] = {
        {L"2024-02-29", L"Hourly", L"", L"2024-03-01", L""},
        {L"2024-12-31", L"Fixed", L"1500", L"2025-01-01", L"1500.0"},
        {L"2024-04-30", L"Fixed", L"0", L"2024-05-01", L""}, // below 0.01: not proposed
    };
    std::vector<std::wstring> ids;
    // end.substr(0, 8) keeps "2024-02-", so each invoice starts on the first of its end month.
    // Fixed invoices go to Brown and hourly ones to Acme.
    for (const Case& c : cases)
        ids.push_back(addInvoice(c.paytype == L"Fixed" ? brown : acme, c.end.substr(0, 8) + L"01",
                                 c.end, c.paytype, L"50", L"75", c.fixed));
    openScreen();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        pay(ids[i], [&](InvoicePaymentDialog& d) {
            EXPECT_EQ(platform::getWindowText(d.getHandle()), L"Post Invoice Payment");
            EXPECT_EQ(d.datePicker.date(), cases[i].proposedDate) << toUtf8(cases[i].end);
            EXPECT_EQ(d.amountField.getText(), cases[i].proposedAmount) << toUtf8(cases[i].end);
            driver.click(d.cancelButton.getHandle());
        });
    }
    // Every dialog was cancelled, so no payment may be stored.
    EXPECT_TRUE(rows(L"SELECT id FROM payments").empty());
}

// All cases run inside one open payment dialog. A refused entry keeps the dialog open with result
// 0 and shows a red balloon instead of a message box, so boxes() stays empty. "0.009" has three
// decimals and so is not an amount. "1,500" is refused as ambiguous, with 1500 suggested. The
// final 0.01, the least accepted amount, is stored as "0.01".
TEST_F(InvoicesScreenTest, APaymentNeedsADateAndAnAmountOfAtLeastOneCent) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    openScreen();
    struct Case {
        std::wstring date, amount, message;
    };
    const Case cases[] = {
        {L"", L"100", L"You must select the payment date"},
        {L"2024-04-01", L"0", L"You must enter the payment amount"},
        {L"2024-04-01", L"", L"You must enter the payment amount"},
        {L"2024-04-01", L"0.009", notAnAmount(L"payment amount", L"0.009")},
        {L"2024-04-01", L"abc", notAnAmount(L"payment amount", L"abc")},
        {L"2024-04-01", L"1,500", ambiguousAmount(L"payment amount", L"1,500", L"1500")},
    };
    pay(march, [&](InvoicePaymentDialog& d) {
        for (const Case& c : cases) {
            // The balloon is hidden before each try, so the check reads the message of this try
            // and not one left visible by the try before.
            hideBalloon();
            d.datePicker.setDate(c.date);
            replaceText(d.amountField, c.amount);
            driver.click(d.okButton.getHandle());
            EXPECT_EQ(balloon(), c.message) << toUtf8(c.amount);
            EXPECT_EQ(messageToolTip().colorStyle(), ButtonStyle::Red);
            EXPECT_EQ(d.result, 0);
            // Beside the main window's corner, clear of the dialog and its buttons.
            EXPECT_TRUE(platform::getWindowRect(messageToolTip().getHandle())
                            .intersect(platform::getWindowRect(d.getHandle()))
                            .isEmpty());
        }
        d.datePicker.setDate(L"2024-04-01");
        replaceText(d.amountField, L"0.01");
        driver.click(d.okButton.getHandle());
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rows(L"SELECT paymentdate, amount, invoiceno, clientid FROM payments"),
              (RowSet{{L"2024-04-01", L"0.01", march, acme}}));
}

// The first payment marks March paid on its date. A second payment adds a second row and moves the
// paid date to 2024-04-10, while April stays unpaid. Amounts read back as reals: "500" becomes
// "500.0" and "250.50" becomes "250.5".
TEST_F(InvoicesScreenTest, PayingMarksTheInvoicePaidAndPayingAgainAddsAPayment) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    const std::wstring april = addInvoice(acme, L"2024-04-01", L"2024-04-30");
    openScreen();
    const auto payWith = [&](const std::wstring& date, const std::wstring& amount) {
        pay(march, [&](InvoicePaymentDialog& d) {
            d.datePicker.setDate(date);
            replaceText(d.amountField, amount);
            driver.click(d.okButton.getHandle());
        });
    };
    payWith(L"2024-04-01", L"500");
    EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + march),
              (RowSet{{L"Y", L"2024-04-01"}}));
    const std::int64_t r = rowOf(march);
    EXPECT_EQ(screen.grid.getCellByName(r, L"paid"), L"Y");
    EXPECT_EQ(screen.grid.getCellByName(r, L"paiddate"), L"2024-04-01");

    payWith(L"2024-04-10", L"250.50");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rows(L"SELECT paymentdate, amount, invoiceno FROM payments ORDER BY id"),
              (RowSet{{L"2024-04-01", L"500.0", march}, {L"2024-04-10", L"250.5", march}}));
    EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + march),
              (RowSet{{L"Y", L"2024-04-10"}}));
    EXPECT_EQ(rows(L"SELECT paid FROM invoices WHERE id=" + april), (RowSet{{L"N"}}));
}

// A thirty-digit number gives the condition that matches nothing, so the grid empties. Clearing
// the number and applying again brings both invoices back.
TEST_F(InvoicesScreenTest, ANumberBeyond64BitsListsNoInvoice) {
    addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addInvoice(brown, L"2024-04-01", L"2024-04-30");
    openScreen();
    ASSERT_EQ(screen.grid.rowCount(), 2);
    replaceText(screen.numberFilter, L"123456789012345678901234567890");
    driver.click(screen.applyButton.getHandle());
    EXPECT_EQ(screen.grid.rowCount(), 0);
    replaceText(screen.numberFilter, L"");
    driver.click(screen.applyButton.getHandle());
    EXPECT_EQ(screen.grid.rowCount(), 2);
}

// The payments are entered in three orders, each on a fresh invoice. The paid date must end as the
// latest payment date, 2024-04-10, even when a back-dated payment is entered last. So it does not
// simply follow the most recent entry.
TEST_F(InvoicesScreenTest, ThePaidDateIsTheLatestPaymentsWhateverTheOrderTheyAreEntered) {
    struct Case {
        const char* name;
        std::vector<std::wstring> dates; // in the order the payments are entered
    };
    const Case cases[] = {
        {"the later one last", {L"2024-04-01", L"2024-04-10"}},
        {"a back-dated one last", {L"2024-04-10", L"2024-04-01"}},
        {"back-dated between two", {L"2024-04-05", L"2024-04-10", L"2024-04-01"}},
    };
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring invoice = addInvoice(acme, L"2024-03-01", L"2024-03-31");
        // The invoice was written straight into the file after the screen opened, so the grid is
        // reloaded and pumped before the invoice's row can be found.
        screen.grid.reload();
        driver.pump();
        for (const std::wstring& date : c.dates) {
            pay(invoice, [&](InvoicePaymentDialog& d) {
                d.datePicker.setDate(date);
                replaceText(d.amountField, L"100");
                driver.click(d.okButton.getHandle());
            });
        }
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + invoice),
                  (RowSet{{L"Y", L"2024-04-10"}}));
        const std::int64_t r = rowOf(invoice);
        EXPECT_EQ(screen.grid.getCellByName(r, L"paid"), L"Y");
        EXPECT_EQ(screen.grid.getCellByName(r, L"paiddate"), L"2024-04-10");
        // Invoices and payments are emptied so the next case's March invoice does not overlap this
        // one, and its paid date comes only from its own payments.
        exec(L"DELETE FROM invoices");
        exec(L"DELETE FROM payments");
    }
}

TEST_F(InvoicesScreenTest, PayWithoutASelectedRowDoesNothing) {
    addInvoice(acme, L"2024-03-01", L"2024-03-31");
    openScreen();
    driver.click(screen.payButton.getHandle()); // no dialog opens: a queued step would be left over
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(findOpenDialog<InvoicePaymentDialog>(), nullptr);
}

// The trigger makes every UPDATE on invoices fail, so marking the invoice paid fails. The payment
// must not be stored either, and the row still reads "N". The date is left at the proposed day.
TEST_F(InvoicesScreenTest, APaymentWhoseInvoiceUpdateFailsIsNotStored) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    openScreen();
    failOn(L"UPDATE", L"invoices", L"invoices are read only");
    pay(march, [&](InvoicePaymentDialog& d) {
        replaceText(d.amountField, L"100");
        driver.click(d.okButton.getHandle());
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"invoices are read only");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);
    EXPECT_TRUE(rows(L"SELECT id FROM payments").empty());
    EXPECT_EQ(screen.grid.getCellByName(rowOf(march), L"paid"), L"N");
}

// ---- The invoices dialog ----

class InvoicesDialogTest : public InvoicesScreenTest {
protected:
    // Runs an invoices dialog over the host with `steps` inside it; answers its result.
    int run(InvoicesDialog& dialog, std::function<void(InvoicesDialog&)> steps) {
        // The steps are queued before showModal so they run once the dialog is up. If they leave
        // it open with result 0, Cancel is clicked so that showModal returns. The dialog is
        // captured by reference and outlives the step, because run returns only after showModal
        // does.
        driver.queue([this, &dialog, steps] {
            driver.pump();
            steps(dialog);
            if (dialog.result == 0 && platform::isWindow(dialog.getHandle()))
                driver.click(dialog.cancelButton.getHandle());
        });
        dialog.showModal(host.get());
        return dialog.result;
    }
    // Clicks the dialog grid's row for `id`, or records a failure when no row shows it.
    void selectRow(InvoicesDialog& d, const std::wstring& id) {
        for (std::int64_t r = 0; r < d.invoices.grid.rowCount(); ++r)
            if (d.invoices.grid.getCellByName(r, L"id") == id)
                return clickRow(d.invoices.grid, r);
        ADD_FAILURE() << "invoice " << toUtf8(id) << " is not listed";
    }
    // An empty label opened in place of the screen, so the dialog tests run over the host without
    // the invoices screen.
    Label nothing;
};

// With no row chosen, Select warns and leaves result 0. With March chosen, it closes with result 1
// and hands back the invoice as read from the file: the rates are "40.0" and "900.0" and the empty
// overtime rate stays empty.
TEST_F(InvoicesDialogTest, SelectHandsBackTheSelectedInvoice) {
    const std::wstring march =
        addInvoice(acme, L"2024-03-01", L"2024-03-31", L"Fixed", L"40", L"", L"900");
    open(nothing);
    InvoicesDialog dialog(clock);
    const int result = run(dialog, [&](InvoicesDialog& d) {
        EXPECT_EQ(platform::getWindowText(d.getHandle()), L"Invoices");
        const platform::Rect client = platform::getClientRect(d.contentPanel.getHandle());
        EXPECT_EQ(client.width(), 1600);
        EXPECT_EQ(client.height(), 900);
        EXPECT_EQ(d.invoices.margin(), 0);
        // The fixture's clock lies in 2024, so the dialog's own screen filters from 2024-01-01.
        EXPECT_EQ(d.invoices.startFilter.date(), L"2024-01-01");
        EXPECT_EQ(d.editButton.colorStyle(), ButtonStyle::Green);
        EXPECT_EQ(d.deleteButton.colorStyle(), ButtonStyle::Red);
        EXPECT_EQ(d.cancelButton.colorStyle(), ButtonStyle::Red);
        driver.click(d.selectButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.text, L"No invoice is currently selected");
        EXPECT_EQ(boxes()[0].request.title, L"");
        EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Warning);
        EXPECT_EQ(d.result, 0);
        selectRow(d, march);
        // The screenshot is taken with the row selected, before Select closes the dialog.
        shot(d.getHandle(), "invoices-dialog.png");
        driver.click(d.selectButton.getHandle());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.invoice, (InvoiceRecord{.id = march,
                                             .clientid = acme,
                                             .startdate = L"2024-03-01",
                                             .enddate = L"2024-03-31",
                                             .paytype = L"Fixed",
                                             .hourlyrate = L"40.0",
                                             .overtimerate = L"",
                                             .fixedrate = L"900.0",
                                             .paid = L"N",
                                             .paiddate = L""}));
}

// Delete does nothing without a selection. With March selected, No keeps both rows, and Yes
// removes March and its two hours from both the file and the grid, while April's hour stays.
TEST_F(InvoicesDialogTest, DeleteAsksThenRemovesTheInvoiceWithItsHours) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-04", L"2024-03-05"});
    const std::wstring april = addInvoice(acme, L"2024-04-01", L"2024-04-30");
    addHours(april, acme, {L"2024-04-02"});
    open(nothing);
    InvoicesDialog dialog(clock);
    run(dialog, [&](InvoicesDialog& d) {
        driver.click(d.deleteButton.getHandle()); // nothing selected: nothing happens
        EXPECT_TRUE(boxes().empty());
        selectRow(d, march);
        driver.answerMessageBox(IDNO);
        driver.click(d.deleteButton.getHandle());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].request.text,
                  L"WARNING: Deleting an invoice will also delete all the timesheet entries that "
                  L"have been entered for this invoice, continue?");
        EXPECT_EQ(boxes()[0].request.title,
                  L"Are you sure you want to delete the selected invoice?");
        EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
        EXPECT_EQ(d.invoices.grid.rowCount(), 2);
        driver.answerMessageBox(IDYES);
        driver.click(d.deleteButton.getHandle());
        EXPECT_EQ(d.invoices.grid.rowCount(), 1);
        EXPECT_EQ(d.invoices.grid.getCellByName(0, L"id"), april);
    });
    EXPECT_TRUE(stored(march).empty());
    EXPECT_TRUE(hoursOf(march).empty());
    EXPECT_EQ(hoursOf(april).size(), 1u);
}

// The message uses "payment" for one and "payments" for two. Yes is set as the answer, yet only
// the warning appears, so the question is never asked. The invoice, its hour and the payments all
// stay as they were. The tables are emptied at the start of each case so both cases begin from the
// same rows.
TEST_F(InvoicesDialogTest, AnInvoiceWithPaymentsIsNotDeleted) {
    struct Case {
        int payments;
        std::wstring message;
    };
    const Case cases[] = {
        {1, L"The selected invoice has 1 payment recorded against it and cannot be deleted. "
            L"Delete that payment on the Payments screen first, then delete the invoice."},
        {2, L"The selected invoice has 2 payments recorded against it and cannot be deleted. "
            L"Delete those payments on the Payments screen first, then delete the invoice."},
    };
    open(nothing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payments);
        exec(L"DELETE FROM invoices");
        exec(L"DELETE FROM payments");
        exec(L"DELETE FROM timesheet");
        const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
        addHours(march, acme, {L"2024-03-04"});
        for (int i = 0; i < c.payments; ++i)
            addPayment(march, acme, L"2024-04-0" + std::to_wstring(i + 1), L"100");
        const RowSet invoiceBefore = stored(march);
        const RowSet paymentsBefore = rows(L"SELECT * FROM payments ORDER BY id");
        // boxes() keeps the boxes of earlier cases across the loop, so the count is taken here and
        // only the new box is checked.
        const std::size_t before = boxes().size();
        InvoicesDialog dialog(clock);
        run(dialog, [&](InvoicesDialog& d) {
            selectRow(d, march);
            driver.answerMessageBox(IDYES); // were it asked, the deletion would go ahead
            driver.click(d.deleteButton.getHandle());
            EXPECT_EQ(d.invoices.grid.rowCount(), 1);
        });
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().request.text, c.message);
        EXPECT_EQ(boxes().back().request.title, L"Unable to delete the invoice");
        EXPECT_EQ(boxes().back().request.icon, MessageBoxIcon::Warning);
        EXPECT_EQ(stored(march), invoiceBefore);
        EXPECT_EQ(hoursOf(march).size(), 1u);
        EXPECT_EQ(rows(L"SELECT * FROM payments ORDER BY id"), paymentsBefore);
    }
}

// Calls deleteInvoiceWithoutPayments directly. With one payment it returns true, reports 1 in
// `payments` and keeps the invoice. Once the payments are gone, it reports 0 and deletes the
// invoice.
TEST_F(InvoicesDialogTest, TheDeletingTransactionCountsThePaymentsItself) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    // Starts at -1 so that the checks show the call wrote the count.
    std::int64_t payments = -1;
    std::wstring error;
    addPayment(march, acme, L"2024-04-01", L"100");
    ASSERT_TRUE(deleteInvoiceWithoutPayments(std::stoll(march), payments, error)) << toUtf8(error);
    EXPECT_EQ(payments, 1);
    EXPECT_EQ(stored(march).size(), 1u);
    exec(L"DELETE FROM payments");
    ASSERT_TRUE(deleteInvoiceWithoutPayments(std::stoll(march), payments, error)) << toUtf8(error);
    EXPECT_EQ(payments, 0);
    EXPECT_TRUE(stored(march).empty());
}

// DELETE on timesheet fails, so after Yes an error box carries SQLite's message. The invoice and
// its hour both remain, and the grid keeps the row.
TEST_F(InvoicesDialogTest, ADeleteWhoseHoursCannotGoKeepsTheInvoice) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addHours(march, acme, {L"2024-03-04"});
    failOn(L"DELETE", L"timesheet", L"hours are locked");
    open(nothing);
    InvoicesDialog dialog(clock);
    run(dialog, [&](InvoicesDialog& d) {
        selectRow(d, march);
        driver.answerMessageBox(IDYES);
        driver.click(d.deleteButton.getHandle());
        EXPECT_EQ(d.invoices.grid.rowCount(), 1);
        // The failure is said, with SQLite's message, after the question.
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_NE(boxes()[1].request.text.find(L"hours are locked"), std::wstring::npos)
            << boxes()[1].request.text;
        EXPECT_EQ(boxes()[1].request.icon, MessageBoxIcon::Error);
    });
    EXPECT_EQ(stored(march).size(), 1u);
    EXPECT_EQ(hoursOf(march).size(), 1u);
}

// Edit Invoice with no selection opens no dialog. The details step is queued only after a row is
// selected, so only the dialog that Edit opens can take it. The new end, 2024-04-10, shows in grid
// row 0, the only invoice, and in the file.
TEST_F(InvoicesDialogTest, EditInvoiceEditsTheSelectedRow) {
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    open(nothing);
    InvoicesDialog dialog(clock);
    run(dialog, [&](InvoicesDialog& d) {
        driver.click(d.editButton.getHandle()); // nothing selected: no dialog
        selectRow(d, march);
        driver.queue([&] {
            auto* details = findOpenDialog<InvoiceDetailsDialog>();
            ASSERT_NE(details, nullptr);
            driver.pump();
            details->endPicker.setDate(L"2024-04-10");
            driver.click(details->okButton.getHandle());
        });
        driver.click(d.editButton.getHandle());
        EXPECT_EQ(d.invoices.grid.getCellByName(0, L"enddate"), L"2024-04-10");
    });
    EXPECT_EQ(stored(march)[0][3], L"2024-04-10");
}

} // namespace
} // namespace tv::test
