// The timesheet screen through the driver against a real database file: the layout, the day
// rows of a period and the day limit, the merge of stored hours, saving hours by double click
// and by Edit Hours (insert, then update), the entry dialog's checks, Clear Hours with its
// question and its failures, and the messages shown while no invoice is current.

#include "BillingTestSupport.h"

#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"

#include <sqlite3.h>

namespace tv::test {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Records every statement the connection runs while it lives.
class StatementTrace {
public:
    // Registers onStatement for SQLITE_TRACE_STMT on the connection Database shares, with this
    // object as the context pointer, so every statement started from now on is appended to
    // statements.
    StatementTrace() {
        sqlite3_trace_v2(Database::nativeHandle(), SQLITE_TRACE_STMT, &StatementTrace::onStatement,
                         this);
    }
    // Passing a zero mask and a null callback turns tracing off again, so SQLite never calls back
    // into an object that has left scope.
    ~StatementTrace() { sqlite3_trace_v2(Database::nativeHandle(), 0, nullptr, nullptr); }
    // Copying is deleted because SQLite holds this object's own address as the context; a copy
    // would collect nothing, and the original's destructor would still switch tracing off.
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    // SQL text of each statement as SQLite starts it, in the order they ran.
    std::vector<std::string> statements;

private:
    // Matches the sqlite3_trace_v2 callback shape: the unnamed arguments are the event code and
    // the prepared statement, and for a statement event the last argument is its UTF-8 SQL text; 0
    // is the required return value.
    static int onStatement(unsigned, void* context, void*, void* sql) {
        static_cast<StatementTrace*>(context)->statements.emplace_back(
            static_cast<const char*>(sql));
        return 0;
    }
};

// Each test starts with a client named Acme and the screen opened through the BillingTest helpers;
// no invoice is current until useInvoice is called.
class TimesheetScreenTest : public BillingTest {
protected:
    void SetUp() override {
        // The client id is kept as text because the helpers splice it into SQL and compare it with
        // grid cells.
        clientid = addClient(L"Acme");
        open(screen);
    }

    // Stores an hourly invoice of the client and makes it the screen's current one.
    std::wstring useInvoice(const std::wstring& start, const std::wstring& end) {
        // The rates are written as text and fixedrate as an empty string; the statement is built
        // by concatenation, so start and end must be plain date literals from the test.
        exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid) VALUES(" +
             clientid + L",'" + start + L"','" + end + L"','Hourly','10','15','','N')");
        // Only the fields set below are filled, so the record's rates stay at their defaults until
        // the screen reads the invoice itself.
        InvoiceRecord record;
        // lastInsertId is the rowid of the invoice just inserted, turned into text so it can be
        // compared with the invoiceid cells.
        record.id = std::to_wstring(Database::lastInsertId());
        record.clientid = clientid;
        record.startdate = start;
        record.enddate = end;
        record.paytype = L"Hourly";
        // The screen's invoice and client are set directly instead of through a chooser, and
        // loadPeriod then builds the day rows from them.
        screen.invoice = record;
        screen.clientName = L"Acme";
        screen.clientNameLabel.setText(L"Acme");
        screen.loadPeriod(record.clientid, record.id, start, end);
        // Pumping runs anything the load left pending, such as a refusal box, before the caller
        // counts boxes or rows.
        driver.pump();
        return record.id;
    }
    // Both hour arguments are spliced in as SQL literals: pass a bare number such as 8, "''" for
    // empty text or "'abc'" for a text value. The screen is not reloaded; callers call loadPeriod
    // themselves.
    std::wstring storeHours(const std::wstring& invoiceid, const std::wstring& date,
                            const std::wstring& regular, const std::wstring& overtime) {
        exec(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, overtimehours) "
             L"VALUES('" +
             date + L"'," + clientid + L"," + invoiceid + L"," + regular + L"," + overtime + L")");
        return std::to_wstring(Database::lastInsertId());
    }

    // Cells are looked up by the column's SQL name and read back as text.
    std::wstring cell(std::int64_t row, const std::wstring& name) {
        return screen.grid.getCellByName(row, name);
    }
    // The row of a work date, or -1.
    std::int64_t rowOf(const std::wstring& date) {
        // Each date occurs once in a period, so the first match is the only one.
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            if (cell(r, L"workdate") == date)
                return r;
        return -1;
    }
    // Opens the entry dialog with `open`, types the two hour texts and presses OK. Answers the
    // texts the dialog showed when it opened.
    std::pair<std::wstring, std::wstring> enterHours(const std::function<void()>& openDialog,
                                                     const std::wstring& regular,
                                                     const std::wstring& overtime) {
        // The step is queued first and has already run by the time openDialog returns, which is
        // why shown can be returned right after.
        std::pair<std::wstring, std::wstring> shown;
        driver.queue([&] {
            auto* d = findOpenDialog<TimesheetEntryDialog>();
            // A failing ASSERT returns only from this lambda, not from the test.
            ASSERT_NE(d, nullptr);
            // The opening texts are captured before replaceText overwrites them.
            shown = {d->regularField.getText(), d->overtimeField.getText()};
            replaceText(d->regularField, regular);
            replaceText(d->overtimeField, overtime);
            driver.click(d->okButton.getHandle());
        });
        openDialog();
        return shown;
    }
    // The newest recorded box; callers check first that the count grew.
    const MessageBoxRecord& lastBox() {
        EXPECT_FALSE(boxes().empty());
        return boxes().back();
    }

    std::wstring clientid;
    // A member, so SetUp's open and every helper act on the same screen instance.
    TimesheetComponent screen{clock};
};

// Columns are compared by position: the four visible ones come first and id, clientid and
// invoiceid are hidden.
TEST_F(TimesheetScreenTest, TheScreenShowsItsControlsAndSevenColumns) {
    struct Column {
        std::wstring name, caption;
        bool visible;
        int weight, alignment;
    };
    const Column expected[] = {
        {L"workdate", L"Work Date", true, 1, 0},
        {L"dayofweek", L"Day", true, 1, 0},
        {L"regularhours", L"Regular Hours", true, 1, 0},
        {L"overtimehours", L"Overtime Hours", true, 1, 0},
        {L"id", L"ID", false, 1, -1},
        {L"clientid", L"Client ID", false, 0, -1},
        {L"invoiceid", L"Invoice ID", false, 0, -1},
    };
    ASSERT_EQ(screen.grid.columns().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const GridColumn& c = screen.grid.columns()[i];
        EXPECT_EQ(c.sqlName, expected[i].name);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.visible, expected[i].visible);
        EXPECT_EQ(c.weight, expected[i].weight);
        // The alignment enum is compared through its integer value, so the expected numbers are
        // its underlying values.
        EXPECT_EQ(static_cast<int>(c.alignment), expected[i].alignment);
    }
    // No pager, so every day of a period is a row of one grid.
    EXPECT_EQ(screen.grid.pager(), nullptr);
    EXPECT_EQ(screen.title.text(), L"Timesheet Entries");
    EXPECT_EQ(screen.editHoursButton.colorStyle(), ButtonStyle::Green);
    EXPECT_EQ(screen.clearHoursButton.colorStyle(), ButtonStyle::Red);
    EXPECT_EQ(screen.printButton.colorStyle(), ButtonStyle::SkyBlue);
    EXPECT_EQ(screen.createInvoiceButton.colorStyle(), ButtonStyle::DarkBlue);
    EXPECT_EQ(screen.editInvoiceButton.colorStyle(), ButtonStyle::Green);
    EXPECT_EQ(screen.selectedClientCaption.text(), L"Selected Client");
    EXPECT_TRUE(screen.clientNameLabel.hasBorder());
    EXPECT_EQ(screen.grid.rowCount(), 0);

    // The buttons sit beside and under the grid, not over it.
    const platform::Rect grid = platform::getWindowRect(screen.grid.getHandle());
    EXPECT_GT(platform::getWindowRect(screen.editHoursButton.getHandle()).top, grid.bottom);
    EXPECT_GT(platform::getWindowRect(screen.createInvoiceButton.getHandle()).left, grid.right);
}

// For 1200 x 800 the client area ends at 714, so the buttons end at 704, 10 above it; they start
// at 674, and the grid ends at 669, 5 above them. The 900 x 600 case is the same shape, 200 pixels
// higher up.
TEST_F(TimesheetScreenTest, TheGridFillsTheScreenAndTheButtonsSitOnTheBottomRow) {
    struct Case {
        int width, height;
        int gridBottom, buttonTop, buttonBottom; // in the screen's own coordinates
    };
    const Case cases[] = {
        {1200, 800, 669, 674, 704},
        {900, 600, 469, 474, 504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The fixture's frame is destroyed before a new one is built around a fresh component of
        // the size under test.
        host.reset();
        TimesheetComponent shown{clock};
        host = std::make_unique<HostFrame>(shown);
        ASSERT_TRUE(host->create(nullptr, Bounds::fromSize(10, 10, c.width, c.height)));
        driver.pump();
        // Converts a control's screen rectangle into the component's client coordinates by moving
        // its top left corner and keeping width and height.
        const auto local = [&](Component& control) {
            const platform::Rect r = platform::getWindowRect(control.getHandle());
            const Point topLeft = platform::screenToClient(shown.getHandle(), {r.left, r.top});
            return platform::Rect{topLeft.x, topLeft.y, topLeft.x + r.width(),
                                  topLeft.y + r.height()};
        };
        const int screenBottom = platform::getClientRect(shown.getHandle()).bottom;
        // Only the panel's margin below the buttons; only the row gap between grid and buttons.
        EXPECT_EQ(c.buttonBottom, screenBottom - 10);
        EXPECT_EQ(c.buttonTop - c.gridBottom, 5);
        EXPECT_EQ(local(shown.grid).bottom, c.gridBottom);
        for (Button* button :
             {&shown.editHoursButton, &shown.clearHoursButton, &shown.printButton}) {
            EXPECT_EQ(local(*button).top, c.buttonTop);
            EXPECT_EQ(local(*button).bottom, c.buttonBottom);
        }
        // The frame refers to shown, which dies at the end of this iteration, so the frame must go
        // first.
        host.reset();
    }
}

// 2024-01-15 to 2024-02-11 is 17 January days plus 11 February days, 28 rows; one day more is
// refused. An end before the start gives no rows and no box, and a date that is not zero padded,
// or Feb 30 in a 29-day February, is refused with its own message.
TEST_F(TimesheetScreenTest, APeriodShowsOneRowPerDayWithinItsLimit) {
    struct Case {
        const wchar_t* start;
        const wchar_t* end;
        int rows;               // -1: refused
        const wchar_t* message; // the refusal
    };
    const Case cases[] = {
        {L"2024-03-01", L"2024-03-31", 31, nullptr},
        {L"2024-01-15", L"2024-02-11", 28, nullptr},
        {L"2024-02-01", L"2024-02-29", 29, nullptr},
        {L"2023-02-01", L"2023-02-28", 28, nullptr},
        {L"2024-12-20", L"2025-01-10", 22, nullptr},
        {L"2024-03-10", L"2024-03-10", 1, nullptr},
        {L"2024-03-10", L"2024-03-09", 0, nullptr},
        {L"2024-01-15", L"2024-02-12", -1,
         L"Number of days between the start and the end dates cannot exceed 28 days."},
        {L"2024-04-01", L"2024-05-15", -1,
         L"Number of days between the start and the end dates cannot exceed 28 days."},
        {L"2024-02-30", L"2024-03-05", -1,
         L"The period's date \"2024-02-30\" is not a valid date of the form YYYY-MM-DD; no days "
         L"can be shown."},
        {L"2024-03-01", L"2024-3-5", -1,
         L"The period's date \"2024-3-5\" is not a valid date of the form YYYY-MM-DD; no days "
         L"can be shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(std::wstring(c.start) + L" .. " + c.end));
        // Start from a loaded period each time, so a refusal is seen to empty the grid.
        useInvoice(L"2023-06-01", L"2023-06-03");
        ASSERT_EQ(screen.grid.rowCount(), 3);
        // Boxes are counted from here, so only the second useInvoice's box is checked.
        const std::size_t before = boxes().size();
        // Every case inserts a new invoice, so the expected invoiceid is that case's own id.
        const std::wstring id = useInvoice(c.start, c.end);
        if (c.rows < 0) {
            ASSERT_EQ(boxes().size(), before + 1);
            EXPECT_EQ(lastBox().request.text, c.message);
            EXPECT_EQ(lastBox().request.title, L"");
            EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Error);
            EXPECT_EQ(screen.grid.rowCount(), 0);
            EXPECT_TRUE(screen.days.empty());
            continue;
        }
        EXPECT_EQ(boxes().size(), before);
        ASSERT_EQ(screen.grid.rowCount(), c.rows);
        ASSERT_EQ(screen.days.size(), std::size_t(c.rows));
        if (c.rows == 0)
            continue;
        EXPECT_EQ(cell(0, L"workdate"), c.start);
        EXPECT_EQ(cell(c.rows - 1, L"workdate"), c.end);
        for (std::int64_t r = 0; r < c.rows; ++r) {
            EXPECT_EQ(cell(r, L"invoiceid"), id);
            EXPECT_EQ(cell(r, L"clientid"), clientid);
            // A day with no stored row gets its client and invoice from loadPeriod's arguments,
            // and empty id and hours.
            EXPECT_EQ(cell(r, L"id"), L"");
            EXPECT_EQ(cell(r, L"regularhours"), L"");
        }
    }
}

TEST_F(TimesheetScreenTest, DaysNameTheirWeekdayAcrossMonthAndLeapDay) {
    // February 2024 has 29 days; 2024-02-01 is a Thursday, so the 29th, 28 days later, is again a
    // Thursday.
    useInvoice(L"2024-02-01", L"2024-02-29");
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {{L"2024-02-01", L"THU"},
                                                                  {L"2024-02-03", L"SAT"},
                                                                  {L"2024-02-04", L"SUN"},
                                                                  {L"2024-02-28", L"WED"},
                                                                  {L"2024-02-29", L"THU"}};
    for (const auto& [date, name] : expected) {
        const std::int64_t row = rowOf(date);
        ASSERT_GE(row, 0) << toUtf8(date);
        EXPECT_EQ(cell(row, L"dayofweek"), name) << toUtf8(date);
    }
    // Besides its text date, a day keeps year, month and day as numbers.
    const TimesheetDay& last = screen.days.back();
    EXPECT_EQ(last.workdate, L"2024-02-29");
    EXPECT_EQ(last.year, 2024);
    EXPECT_EQ(last.month, 2);
    EXPECT_EQ(last.day, 29);
}

TEST_F(TimesheetScreenTest, StoredHoursMergeIntoTheirDaysAndTheLaterRowOfADateWins) {
    // A second invoice of the same client and period, whose hours must not show on this screen.
    exec(L"INSERT INTO invoices(clientid, startdate, enddate) VALUES(" + clientid +
         L",'2024-03-01','2024-03-31')");
    const std::wstring other = std::to_wstring(Database::lastInsertId());
    const std::wstring invoice = useInvoice(L"2024-03-01", L"2024-03-31");
    // "''" stores empty text as the overtime value, which the cell shows as empty.
    const std::wstring first = storeHours(invoice, L"2024-03-04", L"8", L"''");
    const std::wstring earlier = storeHours(invoice, L"2024-03-05", L"4", L"1");
    const std::wstring later = storeHours(invoice, L"2024-03-05", L"6", L"2.5");
    storeHours(other, L"2024-03-06", L"7", L"0");        // another invoice's hours
    storeHours(invoice, L"2024-04-01", L"9", L"0");      // outside the period
    // A text value such as abc is shown as it was stored, not dropped.
    storeHours(invoice, L"2024-03-07", L"'abc'", L"''"); // text written by an older build
    // The rows were written behind the screen's back, so the period is loaded again to merge them.
    screen.loadPeriod(clientid, invoice, L"2024-03-01", L"2024-03-31");
    ASSERT_EQ(screen.grid.rowCount(), 31);

    struct Expected {
        const wchar_t* date;
        std::wstring id, regular, overtime;
    };
    const Expected expected[] = {
        {L"2024-03-04", first, L"8.0", L""},
        {L"2024-03-05", later, L"6.0", L"2.5"},
        {L"2024-03-06", L"", L"", L""},
        {L"2024-03-07", std::to_wstring(std::stoll(later) + 3), L"abc", L""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(toUtf8(e.date));
        const std::int64_t row = rowOf(e.date);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(row, L"id"), e.id);
        EXPECT_EQ(cell(row, L"regularhours"), e.regular);
        EXPECT_EQ(cell(row, L"overtimehours"), e.overtime);
    }
    // The two rows of 2024-03-05 really are different rows, so the cell showing later's id means
    // the later row won.
    EXPECT_NE(earlier, later);
}

TEST_F(TimesheetScreenTest, SavingADayInsertsItThenUpdatesItAndReloads) {
    const std::wstring invoice = useInvoice(L"2024-03-01", L"2024-03-31");
    const std::int64_t row = rowOf(L"2024-03-12");

    // A day without a stored row: the dialog opens empty, OK inserts, the reload shows the id.
    std::wstring title, client, date;
    // Queued ahead of enterHours' own step, it reads the dialog's captions before OK closes it.
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(d, nullptr);
        title = platform::getWindowText(d->getHandle());
        client = d->clientLabel.text();
        date = d->dateLabel.text();
    });
    const auto shown = enterHours([&] { doubleClickRow(screen.grid, row); }, L"8", L"");
    EXPECT_EQ(title, L"Timesheet Entry");
    EXPECT_EQ(client, L"Acme");
    EXPECT_EQ(date, L"2024-03-12");
    EXPECT_EQ(shown, (std::pair<std::wstring, std::wstring>{L"", L""}));
    EXPECT_TRUE(boxes().empty());

    // typeof shows the typed 8 was stored as a number, not as the text typed.
    const RowSet stored = rows(L"SELECT id, workdate, clientid, invoiceid, regularhours, "
                               L"overtimehours, typeof(regularhours) FROM timesheet");
    ASSERT_EQ(stored.size(), 1u);
    const std::wstring id = stored[0][0];
    EXPECT_EQ(stored[0], (Row{id, L"2024-03-12", clientid, invoice, L"8.0", L"", L"real"}));
    EXPECT_EQ(cell(row, L"id"), id);
    EXPECT_EQ(cell(row, L"regularhours"), L"8.0");

    // The stored day: Edit Hours on the selected row shows the stored values and updates them;
    // a comma is the decimal point.
    clickRow(screen.grid, row);
    const auto shownAgain =
        enterHours([&] { driver.click(screen.editHoursButton.getHandle()); }, L"8,5", L"1.25");
    EXPECT_EQ(shownAgain, (std::pair<std::wstring, std::wstring>{L"8.0", L""}));
    EXPECT_EQ(rows(L"SELECT id, regularhours, overtimehours, typeof(regularhours) FROM "
                   L"timesheet"),
              (RowSet{{id, L"8.5", L"1.25", L"real"}}));
    EXPECT_EQ(cell(row, L"regularhours"), L"8.5");
    EXPECT_EQ(cell(row, L"overtimehours"), L"1.25");
    // The day list behind the grid is updated as well, not only the grid's cells.
    EXPECT_EQ(screen.days[static_cast<std::size_t>(row)].regularhours, L"8.5");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TimesheetScreenTest, SavingADayFurtherDownKeepsTheRowsInView) {
    useInvoice(L"2024-03-01", L"2024-03-31");
    // Five presses of Down from row 0 scroll the grid by five rows, so pageStart is 5.
    clickRow(screen.grid, 0);
    // The grid fills the screen: a month's rows scroll by a few rows only.
    for (int i = 0; i < 5; ++i)
        driver.press(platform::VK_DOWN);
    ASSERT_EQ(screen.grid.pageStart(), 5);
    // Row 20 is 2024-03-21, since row 0 is 2024-03-01.
    enterHours([&] { doubleClickRow(screen.grid, 20); }, L"6", L"");
    EXPECT_EQ(rows(L"SELECT workdate, regularhours FROM timesheet"),
              (RowSet{{L"2024-03-21", L"6.0"}}));
    // Saving reloads the rows but keeps the scroll position.
    EXPECT_EQ(screen.grid.pageStart(), 5);
    EXPECT_EQ(cell(20, L"regularhours"), L"6.0");

    // Another period starts at its first day.
    useInvoice(L"2024-05-01", L"2024-05-31");
    EXPECT_EQ(screen.grid.pageStart(), 0);
}

TEST_F(TimesheetScreenTest, AnInvoiceDeletedOrMovedElsewhereTakesNoHours) {
    struct Case {
        // Each change is a template in which {id} stands for the current invoice's id.
        const wchar_t* change; // run behind the screen's back; {id} is the invoice
        const wchar_t* warning;
        int rowsAfter;
        const wchar_t* firstDayAfter;
    };
    const Case cases[] = {
        {L"DELETE FROM invoices WHERE id={id}",
         L"The invoice of this timesheet has been deleted. Choose or create an invoice first.", 0,
         nullptr},
        {L"UPDATE invoices SET startdate='2024-04-01', enddate='2024-04-10' WHERE id={id}",
         L"The invoice of this timesheet has been changed; its period has been loaded again. "
         L"Choose the day once more.",
         10, L"2024-04-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.change));
        const std::wstring id = useInvoice(L"2024-03-01", L"2024-03-31");
        std::wstring change = c.change;
        // Replaces the first {id}, four characters long, with the invoice id.
        change.replace(change.find(L"{id}"), 4, id);
        exec(change);
        const std::size_t before = boxes().size();
        // No dialog opens: a queued step would be left over and fail the test.
        doubleClickRow(screen.grid, 2);
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(lastBox().request.text, c.warning);
        EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);
        // A deleted invoice leaves no rows; a moved one reloads 2024-04-01 to 2024-04-10, ten
        // rows, starting at its first day.
        EXPECT_EQ(screen.grid.rowCount(), c.rowsAfter);
        if (c.firstDayAfter) {
            EXPECT_EQ(cell(0, L"workdate"), c.firstDayAfter);
        }
        // In neither case is an hours row written.
        EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"0"}}));
    }
    // A change that leaves the period alone is simply taken over.
    const std::wstring id = useInvoice(L"2024-03-01", L"2024-03-31");
    exec(L"UPDATE invoices SET hourlyrate='20' WHERE id=" + id);
    enterHours([&] { doubleClickRow(screen.grid, 2); }, L"8", L"");
    // The save reads the invoice again, so the new rate appears on the screen's invoice, shown as
    // 20.0.
    EXPECT_EQ(screen.invoice.hourlyrate, L"20.0");
    // Row 2 of a period starting on the first is 2024-03-03.
    EXPECT_EQ(rows(L"SELECT workdate, invoiceid FROM timesheet"), (RowSet{{L"2024-03-03", id}}));
}

TEST_F(TimesheetScreenTest, CancellingTheEntryDialogWritesNothing) {
    useInvoice(L"2024-03-01", L"2024-03-31");
    // Cancel button and Escape are both checked, on rows 0 and 1, and each leaves 8 typed but
    // unsaved.
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->regularField, L"8");
        driver.click(d->cancelButton.getHandle());
    });
    doubleClickRow(screen.grid, 0);
    driver.queue([&] {
        auto* d = findOpenDialog<TimesheetEntryDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->regularField, L"8");
        driver.press(platform::VK_ESCAPE);
    });
    doubleClickRow(screen.grid, 1);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"0"}}));
    EXPECT_EQ(cell(0, L"regularhours"), L"");
}

TEST_F(TimesheetScreenTest, HoursThatAreNotANumberOrTooManyKeepTheDialogOpen) {
    useInvoice(L"2024-03-01", L"2024-03-31");
    // Each text differs only in which field it names, so the case table checks which field failed.
    const std::wstring regularWarning =
        L"Regular hours must be a number of hours such as 8 or 7.5 (a comma may be used instead "
        L"of the point), or left empty.";
    const std::wstring overtimeWarning =
        L"Overtime hours must be a number of hours such as 8 or 7.5 (a comma may be used "
        L"instead of the point), or left empty.";
    const std::wstring dayWarning =
        L"Regular and overtime hours of one day cannot add up to more than 24 hours.";
    struct Case {
        const wchar_t* regular;
        const wchar_t* overtime;
        const std::wstring* warning;
    };
    const Case cases[] = {
        {L"abc", L"", &regularWarning}, {L"8h", L"", &regularWarning},
        {L"-1", L"", &regularWarning},  {L"1.5.2", L"", &regularWarning},
        {L"8", L"x", &overtimeWarning}, {L"25", L"", &dayWarning},
        {L"20", L"4,5", &dayWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(std::wstring(c.regular) + L" / " + c.overtime));
        const std::size_t before = boxes().size();
        bool stillOpen = false;
        std::wstring kept;
        driver.queue([&] {
            auto* d = findOpenDialog<TimesheetEntryDialog>();
            ASSERT_NE(d, nullptr);
            replaceText(d->regularField, c.regular);
            replaceText(d->overtimeField, c.overtime);
            driver.click(d->okButton.getHandle());
            // The same dialog must still be open after OK, and the typed text must still be in it.
            stillOpen = findOpenDialog<TimesheetEntryDialog>() == d;
            kept = d->regularField.getText();
            // Cancel closes the dialog so doubleClickRow can return.
            driver.click(d->cancelButton.getHandle());
        });
        doubleClickRow(screen.grid, 2);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(kept, c.regular);
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(lastBox().request.text, *c.warning);
        EXPECT_EQ(lastBox().request.title, L"");
        EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);
    }
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"0"}}));

    // Exactly 24 hours, and empty fields, are accepted.
    enterHours([&] { doubleClickRow(screen.grid, 3); }, L"16", L"8");
    enterHours([&] { doubleClickRow(screen.grid, 4); }, L"", L"");
    EXPECT_EQ(rows(L"SELECT workdate, regularhours, overtimehours FROM timesheet ORDER BY "
                   L"workdate"),
              (RowSet{{L"2024-03-04", L"16.0", L"8.0"}, {L"2024-03-05", L"", L""}}));
}

TEST_F(TimesheetScreenTest, AFailedSaveShowsSqliteMessageAndLeavesTheGrid) {
    useInvoice(L"2024-03-01", L"2024-03-31");
    // RAISE(ABORT, ...) makes the insert fail with this text as SQLite's error message, which the
    // box shows unchanged.
    exec(L"CREATE TRIGGER refuse BEFORE INSERT ON timesheet BEGIN SELECT RAISE(ABORT, "
         L"'the disk is read-only'); END");
    enterHours([&] { doubleClickRow(screen.grid, 0); }, L"8", L"");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(lastBox().request.text, L"the disk is read-only");
    EXPECT_EQ(lastBox().request.title, L"");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Error);
    // After the failure the row still shows no hours and no id.
    EXPECT_EQ(cell(0, L"regularhours"), L"");
    EXPECT_EQ(cell(0, L"id"), L"");
}

TEST_F(TimesheetScreenTest, ClearHoursAsksFirstAndBlanksTheStoredDay) {
    const std::wstring invoice = useInvoice(L"2024-03-01", L"2024-03-31");
    const std::wstring id = storeHours(invoice, L"2024-03-02", L"8", L"2");
    // The period is reloaded so row 1, 2024-03-02, holds the stored id and hours.
    screen.loadPeriod(clientid, invoice, L"2024-03-01", L"2024-03-31");
    clickRow(screen.grid, 1);

    // The answer is set up before the click that shows the question.
    driver.answerMessageBox(platform::IDNO);
    driver.click(screen.clearHoursButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              L"Are you sure you want to clear the selected work date hours?");
    EXPECT_EQ(boxes()[0].request.title, L"Confirm Clearing Hours");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
    // With No, neither the grid nor the stored row changes.
    EXPECT_EQ(cell(1, L"regularhours"), L"8.0");
    EXPECT_EQ(rows(L"SELECT regularhours, overtimehours FROM timesheet"),
              (RowSet{{L"8.0", L"2.0"}}));

    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.clearHoursButton.getHandle());
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(rows(L"SELECT id, regularhours, overtimehours FROM timesheet"),
              (RowSet{{id, L"", L""}}));
    EXPECT_EQ(cell(1, L"regularhours"), L"");
    EXPECT_EQ(cell(1, L"overtimehours"), L"");
    EXPECT_EQ(cell(1, L"id"), id);
}

TEST_F(TimesheetScreenTest, ClearHoursOnADayWithoutARowRunsNoStatement) {
    useInvoice(L"2024-03-01", L"2024-03-31");
    clickRow(screen.grid, 4);
    // Tracing starts after the period is loaded, so only statements run by the clear are recorded.
    StatementTrace trace;
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.clearHoursButton.getHandle());
    // The question is still asked for a day without a stored row.
    EXPECT_EQ(boxes().size(), 1u);
    // gtest only evaluates the streamed text when the check fails, so front() is reached only on a
    // non-empty list.
    EXPECT_TRUE(trace.statements.empty()) << trace.statements.front();
    EXPECT_EQ(cell(4, L"regularhours"), L"");
}

TEST_F(TimesheetScreenTest, AFailedClearShowsTheStoredHoursAgain) {
    const std::wstring invoice = useInvoice(L"2024-03-01", L"2024-03-31");
    storeHours(invoice, L"2024-03-03", L"7.5", L"1");
    screen.loadPeriod(clientid, invoice, L"2024-03-01", L"2024-03-31");
    // Every update on timesheet now fails with this text.
    exec(L"CREATE TRIGGER refuse BEFORE UPDATE ON timesheet BEGIN SELECT RAISE(ABORT, "
         L"'database is locked'); END");
    clickRow(screen.grid, 2);
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.clearHoursButton.getHandle());
    // Two boxes: the question, then the error.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].request.text, L"database is locked");
    EXPECT_EQ(boxes()[1].request.icon, MessageBoxIcon::Error);
    // The cells show the stored 7.5 and 1.0 again, since the row in the database did not change.
    EXPECT_EQ(cell(2, L"regularhours"), L"7.5");
    EXPECT_EQ(cell(2, L"overtimehours"), L"1.0");
    EXPECT_EQ(rows(L"SELECT regularhours FROM timesheet"), (RowSet{{L"7.5"}}));
}

TEST_F(TimesheetScreenTest, WithoutAnInvoiceTheButtonsSayWhatIsMissing) {
    struct Case {
        Button* button;
        const wchar_t* text;
    };
    // Each button has its own warning when no invoice is current and no row is selected.
    const Case cases[] = {
        {&screen.printButton, L"No invoice is selected"},
        {&screen.editHoursButton, L"No record is currently selected"},
        {&screen.clearHoursButton, L"Please select a row"},
    };
    for (const Case& c : cases) {
        const std::size_t before = boxes().size();
        driver.click(c.button->getHandle());
        ASSERT_EQ(boxes().size(), before + 1) << toUtf8(c.text);
        EXPECT_EQ(lastBox().request.text, c.text);
        EXPECT_EQ(lastBox().request.title, L"");
        EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);
    }
    // None of the three clicks writes an hours row.
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"0"}}));
}

// normalizeHours answers whether the text is accepted and writes the stored form only on success.
// Spaces around the number are trimmed, a comma becomes a point, ".5" stays ".5", and blank text
// becomes empty.
TEST(TimesheetHours, TypedHoursAreAcceptedOnlyAsNumbers) {
    struct Case {
        const wchar_t* typed;
        bool accepted;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {L"", true, L""},        {L"  ", true, L""},         {L"8", true, L"8"},
        {L"8,5", true, L"8.5"},  {L" 7.25 ", true, L"7.25"}, {L".5", true, L".5"},
        {L"0", true, L"0"},      {L"abc", false, nullptr},   {L"-1", false, nullptr},
        {L"+1", false, nullptr}, {L"1e2", false, nullptr},   {L"8,5,1", false, nullptr},
        {L".", false, nullptr},  {L"8 5", false, nullptr},   {L"8'; DROP", false, nullptr},
    };
    for (const Case& c : cases) {
        // The sentinel shows that a refused text leaves the output untouched.
        std::wstring stored = L"untouched";
        // Signs, exponents, a second separator, an inner space and quotes are all refused.
        EXPECT_EQ(normalizeHours(c.typed, stored), c.accepted) << toUtf8(c.typed);
        EXPECT_EQ(stored, c.accepted ? c.stored : L"untouched") << toUtf8(c.typed);
    }
}

} // namespace
} // namespace tv::test
