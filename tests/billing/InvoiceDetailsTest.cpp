// The invoice details dialog through the driver: how it fills itself from an invoice, the pay
// type switching the rate fields, choosing the client through the picker, the OK checks in their
// order with their messages and what OK stores; and the overlap check against a real file.

#include "InvoiceTestSupport.h"

#include "billing/ClientPicker.h"
#include "billing/InvoiceDetailsDialog.h"
#include "toolkit/views/GridPanel.h"

#include <functional>

namespace tv::test {
namespace {

using platform::MessageBoxIcon;

// The fixture has two clients, to choose between through the picker, and an open grid panel as the
// owner of each dialog.
class InvoiceDetailsTest : public InvoiceTest {
protected:
    void SetUp() override {
        acme = addClient(L"Acme");
        brown = addClient(L"Brown & Co");
        open(owner);
    }
    // Runs the dialog with `steps` inside its loop; answers its result.
    int run(InvoiceDetailsDialog& dialog, std::function<void(InvoiceDetailsDialog&)> steps) {
        // The steps are queued to run inside the dialog's modal loop. Pumping first lets the
        // dialog handle its pending messages before the steps read or press anything.
        driver.queue([this, &dialog, steps] {
            driver.pump();
            steps(dialog);
            // Still open after the steps (OK refused, or never pressed): close it.
            if (dialog.result == 0 && platform::isWindow(dialog.getHandle()))
                driver.click(dialog.cancelButton.getHandle());
        });
        // showModal returns only once the dialog has closed, so result holds the outcome: 1 after
        // an accepted OK, 0 after cancelling.
        dialog.showModal(&owner);
        return dialog.result;
    }
    // id 7 is not stored. All three rates are filled so that switching the pay type can show each
    // field's stored value.
    InvoiceRecord hourlyInvoice() {
        return InvoiceRecord{.id = L"7",
                             .clientid = acme,
                             .startdate = L"2024-03-01",
                             .enddate = L"2024-03-31",
                             .paytype = L"Hourly",
                             .hourlyrate = L"50",
                             .overtimerate = L"75",
                             .fixedrate = L"900",
                             .paid = L"N",
                             .paiddate = L""};
    }

    // The panel is opened in SetUp so it exists as a window before any dialog is shown over it.
    GridPanel owner;
    std::wstring acme, brown;
};

// Each case edits the same hourly invoice with another pay type and checks every control as the
// dialog fills itself.
TEST_F(InvoiceDetailsTest, AnExistingInvoiceFillsTheControls) {
    struct Case {
        const char* name;
        std::wstring paytype;
        std::wstring rateCaption;
        std::wstring rate;
        bool overtimeShown;
    };
    const Case cases[] = {
        {"hourly", L"Hourly", L"Hourly Rate:", L"50", true},
        {"fixed", L"Fixed", L"Pay Amount:", L"900", false},
        {"neither: no choice, the hourly fields", L"Weekly", L"Hourly Rate:", L"50", true},
    };
    for (const Case& c : cases) {
        // A fresh dialog is built for each case, so no state carries over from the one before.
        InvoiceDetailsDialog dialog(clock, L"Edit Invoice");
        dialog.invoice = hourlyInvoice();
        dialog.invoice.paytype = c.paytype;
        run(dialog, [&](InvoiceDetailsDialog& d) {
            EXPECT_EQ(platform::getWindowText(d.getHandle()), L"Edit Invoice") << c.name;
            const platform::Rect client = platform::getClientRect(d.contentPanel.getHandle());
            // The content panel's client area is 350 by 525.
            EXPECT_EQ(client.width(), 350) << c.name;
            EXPECT_EQ(client.height(), 525) << c.name;
            EXPECT_EQ(d.clientLabel.text(), L"Acme") << c.name;
            EXPECT_EQ(d.clientName, L"Acme") << c.name;
            EXPECT_EQ(d.startPicker.date(), L"2024-03-01") << c.name;
            EXPECT_EQ(d.endPicker.date(), L"2024-03-31") << c.name;
            EXPECT_EQ(d.payTypeCombo.items(), (std::vector<std::wstring>{L"Hourly", L"Fixed"}));
            EXPECT_EQ(d.payTypeCombo.getSelectedText(), c.paytype == L"Weekly" ? L"" : c.paytype)
                << c.name;
            EXPECT_EQ(d.rateCaption.text(), c.rateCaption) << c.name;
            EXPECT_EQ(d.rateField.getText(), c.rate) << c.name;
            // The overtime field holds 75 in every case, even while it is hidden for Fixed.
            EXPECT_EQ(d.overtimeField.getText(), L"75") << c.name;
            EXPECT_EQ(platform::isWindowVisible(d.overtimeField.getHandle()), c.overtimeShown)
                << c.name;
            EXPECT_EQ(platform::isWindowVisible(d.overtimeCaption.getHandle()), c.overtimeShown)
                << c.name;
            EXPECT_EQ(d.okButton.colorStyle(), ButtonStyle::DarkBlue);
            EXPECT_EQ(d.cancelButton.colorStyle(), ButtonStyle::Red);
        });
    }
}

// A new invoice has no client name, no dates and no pay type. The rate caption still reads Hourly
// Rate.
TEST_F(InvoiceDetailsTest, ANewInvoiceShowsNoClientAndTheRatePlaceholderCaption) {
    InvoiceDetailsDialog dialog(clock, L"Create Invoice");
    dialog.invoice.clientid = L"999"; // a client that does not exist keeps the name as it was
    run(dialog, [&](InvoiceDetailsDialog& d) {
        EXPECT_EQ(d.clientLabel.text(), L"");
        EXPECT_EQ(d.startPicker.date(), L"");
        EXPECT_EQ(d.payTypeCombo.getSelectedText(), L"");
        EXPECT_EQ(d.rateCaption.text(), L"Hourly Rate:");
    });
    // The steps press nothing, so run cancels the dialog and the result stays 0.
    EXPECT_EQ(dialog.result, 0);
}

// Switching the pay type reloads the rate field from the stored invoice. Accepting Fixed stores
// the typed amount and empties the overtime rate.
TEST_F(InvoiceDetailsTest, ChoosingFixedHidesOvertimeAndStoresAnEmptyOvertimeRate) {
    InvoiceDetailsDialog dialog(clock, L"Edit Invoice");
    dialog.invoice = hourlyInvoice();
    const int result = run(dialog, [&](InvoiceDetailsDialog& d) {
        replaceText(d.rateField, L"61");
        choose(d.payTypeCombo, 1);
        EXPECT_EQ(d.rateCaption.text(), L"Pay Amount:");
        EXPECT_FALSE(platform::isWindowVisible(d.overtimeField.getHandle()));
        EXPECT_FALSE(platform::isWindowVisible(d.overtimeCaption.getHandle()));
        // The 61 typed before switching is lost. The field shows the stored fixed rate, 900.
        EXPECT_EQ(d.rateField.getText(), L"900"); // the stored amount replaces what was typed
        choose(d.payTypeCombo, 0);
        EXPECT_EQ(d.rateCaption.text(), L"Hourly Rate:");
        EXPECT_TRUE(platform::isWindowVisible(d.overtimeField.getHandle()));
        // Switching back shows the stored hourly rate 50, not the 61 typed earlier.
        EXPECT_EQ(d.rateField.getText(), L"50");
        choose(d.payTypeCombo, 1);
        replaceText(d.rateField, L"1250.50");
        driver.click(d.okButton.getHandle());
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(dialog.invoice.paytype, L"Fixed");
    EXPECT_EQ(dialog.invoice.fixedrate, L"1250.50");
    EXPECT_EQ(dialog.invoice.overtimerate, L"");
    // The hourly rate keeps its stored 50 even though Fixed was accepted.
    EXPECT_EQ(dialog.invoice.hourlyrate, L"50"); // kept as it was
}

// Each case sets the invoice's fields directly, types the rate and presses OK. A refused OK shows
// only the first failing check's warning and leaves the dialog open.
TEST_F(InvoiceDetailsTest, OkChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        std::wstring clientid, start, end, paytype;
        std::wstring rate;     // typed into the rate field
        std::wstring expected; // the message, or empty when accepted
    };
    const Case cases[] = {
        {"nothing at all: the client first", L"", L"", L"", L"", L"", L"Please select a client"},
        {"a client id that reads 0", L"abc", L"2024-03-01", L"2024-03-31", L"Hourly", L"50",
         L"Please select a client"},
        {"no start date", acme, L"", L"2024-03-31", L"Hourly", L"50",
         L"Please select the pay period start date"},
        {"no end date", acme, L"2024-03-01", L"", L"Hourly", L"50",
         L"Please select a valid pay period end date"},
        {"end before start", acme, L"2024-03-10", L"2024-03-09", L"Hourly", L"50",
         L"Please select a valid pay period end date"},
        {"no pay type", acme, L"2024-03-01", L"2024-03-31", L"", L"50",
         L"Please select the pay type"},
        {"hourly rate 0.01", acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"0.01",
         L"Please enter the hourly rate"},
        {"hourly rate empty", acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"",
         L"Please enter the hourly rate"},
        {"hourly rate not a number", acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"abc",
         notAnAmount(L"hourly rate", L"abc")},
        {"12abc is not an amount", acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"12abc",
         notAnAmount(L"hourly rate", L"12abc")},
        {"the form is checked before the value", acme, L"2024-03-01", L"2024-03-31", L"Fixed",
         L"0.001", notAnAmount(L"pay amount", L"0.001")},
        {"fixed amount 0.01", acme, L"2024-03-01", L"2024-03-31", L"Fixed", L"0.01",
         L"Please enter the pay amount"},
        {"hourly rate 0.02", acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"0.02", L""},
        {"fixed amount 0.02", acme, L"2024-03-01", L"2024-03-31", L"Fixed", L"0.02", L""},
        {"a one-day period", acme, L"2024-03-10", L"2024-03-10", L"Hourly", L"40", L""},
    };
    for (const Case& c : cases) {
        const std::size_t before = boxes().size();
        InvoiceDetailsDialog dialog(clock, L"Create Invoice");
        dialog.invoice.clientid = c.clientid;
        dialog.invoice.startdate = c.start;
        dialog.invoice.enddate = c.end;
        dialog.invoice.paytype = c.paytype;
        bool openAfterOk = false;
        const int result = run(dialog, [&](InvoiceDetailsDialog& d) {
            replaceText(d.rateField, c.rate);
            driver.click(d.okButton.getHandle());
            openAfterOk = platform::isWindow(d.getHandle());
        });
        // An empty expected message marks an accepted case. The checks below then apply only to
        // the stored invoice.
        if (c.expected.empty()) {
            EXPECT_EQ(result, 1) << c.name;
            EXPECT_EQ(boxes().size(), before) << c.name;
            const std::wstring& stored =
                c.paytype == L"Fixed" ? dialog.invoice.fixedrate : dialog.invoice.hourlyrate;
            // The rate is stored exactly as typed: for example 0.02 stays 0.02, with no
            // reformatting.
            EXPECT_EQ(stored, c.rate) << c.name << ": stored as typed";
            EXPECT_EQ(dialog.invoice.startdate, c.start) << c.name;
            EXPECT_EQ(dialog.invoice.enddate, c.end) << c.name;
            continue;
        }
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_TRUE(openAfterOk) << c.name;
        ASSERT_EQ(boxes().size(), before + 1) << c.name;
        EXPECT_EQ(boxes().back().request.text, c.expected) << c.name;
        // Refusals are warnings with an empty title.
        EXPECT_EQ(boxes().back().request.title, L"") << c.name;
        EXPECT_EQ(boxes().back().request.icon, MessageBoxIcon::Warning) << c.name;
    }
}

// The select button replaces the client id and label with the picked client. The last pick, Brown
// & Co, is the one OK stores.
TEST_F(InvoiceDetailsTest, SelectClientTakesThePickedClientAndCancellingChangesNothing) {
    InvoiceDetailsDialog dialog(clock, L"Create Invoice");
    dialog.invoice = hourlyInvoice();
    const int result = run(dialog, [&](InvoiceDetailsDialog& d) {
        // After a pick queued with an empty name, the client is Acme.
        queuePick(L"");
        driver.click(d.selectClientButton.getHandle());
        EXPECT_EQ(d.invoice.clientid, acme);
        EXPECT_EQ(d.clientLabel.text(), L"Acme");
        queuePick(L"Brown & Co");
        driver.click(d.selectClientButton.getHandle());
        EXPECT_EQ(d.clientLabel.text(), L"Brown & Co");
        driver.click(d.okButton.getHandle());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.invoice.clientid, brown);
    EXPECT_EQ(dialog.clientName, L"Brown & Co");
}

// The pager answers only the client picker's source id, and only a page start that is not
// negative.
TEST_F(InvoiceDetailsTest, ThePickersPagerAnswersOnlyTheClientPicker) {
    ClientPickerPager pager;
    std::vector<std::vector<std::wstring>> rowsOut;
    std::int64_t total = 0;
    PageRequest request;
    request.sourceId = 10291;
    request.pageSize = 10;
    // Columns come back in the order asked. Telephone is empty because addClient stored none.
    ASSERT_TRUE(pager.fetchPage(request, {L"name", L"telephone", L"id"}, rowsOut, total));
    EXPECT_EQ(rowsOut, (std::vector<std::vector<std::wstring>>{{L"Acme", L"", acme},
                                                               {L"Brown & Co", L"", brown}}));
    request.sourceId = 10290;
    EXPECT_FALSE(pager.fetchPage(request, {L"name"}, rowsOut, total));
    request.sourceId = 10291;
    request.pageStart = -1;
    EXPECT_FALSE(pager.fetchPage(request, {L"name"}, rowsOut, total));
}

// ---- checkInvoiceOverlap ----

class InvoiceOverlapTest : public InvoiceTest {};

// Periods compare by whole days with both ends counted. Only the same client's other invoices
// count, and the invoice being edited is left out by its id.
TEST_F(InvoiceOverlapTest, APeriodMayNotShareADayWithAnotherInvoiceOfTheClient) {
    const std::wstring acme = addClient(L"Acme");
    const std::wstring brown = addClient(L"Brown");
    const std::wstring march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
    addInvoice(brown, L"2024-01-01", L"2024-12-31");
    struct Case {
        const char* name;
        std::wstring clientid, invoiceid, start, end;
        bool overlaps;
    };
    const Case cases[] = {
        {"start inside", acme, L"", L"2024-03-31", L"2024-04-15", true},
        {"end inside", acme, L"", L"2024-02-15", L"2024-03-01", true},
        {"wholly inside", acme, L"", L"2024-03-10", L"2024-03-10", true},
        {"enclosing", acme, L"", L"2024-02-15", L"2024-04-15", true},
        {"the same period", acme, L"", L"2024-03-01", L"2024-03-31", true},
        {"adjacent after", acme, L"", L"2024-04-01", L"2024-04-30", false},
        {"adjacent before", acme, L"", L"2024-02-01", L"2024-02-29", false},
        {"editing that same invoice", acme, march, L"2024-02-15", L"2024-04-15", false},
        {"an invoice id that reads 0 compares with all", acme, L"x", L"2024-03-05", L"2024-03-06",
         true},
        {"another client's invoices do not count", addClient(L"Crab"), L"", L"2024-03-01",
         L"2024-03-31", false},
    };
    for (const Case& c : cases) {
        // The message starts stale, so each case also shows that it is emptied when there is no
        // overlap.
        std::wstring message = L"stale";
        EXPECT_EQ(checkInvoiceOverlap(c.clientid, c.invoiceid, c.start, c.end, message), c.overlaps)
            << c.name;
        EXPECT_EQ(message,
                  c.overlaps ? L"Another invoice already exists with overlapping dates" : L"")
            << c.name;
    }
}

TEST_F(InvoiceOverlapTest, ValuesCannotChangeTheStatementAndAFailedQueryIsReported) {
    const std::wstring acme = addClient(L"Acme");
    addInvoice(acme, L"2024-03-01", L"2024-03-31");
    std::wstring message;
    // Quotes stay inside their literals; the client id is only ever the number it starts with.
    EXPECT_FALSE(checkInvoiceOverlap(L"999 OR 1=1", L"", L"2024-03-05", L"2024-03-06", message));
    // The quote stays inside the date literal, so the odd start date compares as text and matches
    // no period.
    EXPECT_FALSE(checkInvoiceOverlap(acme, L"", L"2024-04-01' OR '1'='1", L"2024-04-02", message));
    EXPECT_EQ(message, L"");

    // With the table renamed the query fails. The check answers true and passes on SQLite's error
    // text.
    exec(L"ALTER TABLE invoices RENAME TO old_invoices");
    EXPECT_TRUE(checkInvoiceOverlap(acme, L"", L"2024-05-01", L"2024-05-31", message));
    EXPECT_EQ(message, L"A database error occurred: no such table: invoices");
}

} // namespace
} // namespace tv::test
