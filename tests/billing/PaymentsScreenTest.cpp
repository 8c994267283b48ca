// The payments screen through the driver, on a real database file: newest payment first,
// deleting with its question and messages (an invoice stays paid while a payment is left, as of
// its latest one), editing a payment's date and amount, and a failed statement changing nothing.

#include "InvoiceTestSupport.h"

#include "billing/ClientsComponent.h"
#include "billing/PaymentDialog.h"
#include "billing/PaymentsComponent.h"

#include <functional>

namespace tv::test {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Fixture on InvoiceTest that seeds one client and a March invoice already marked paid Y on
// 2024-04-20; tests add their payments before openScreen, or call grid.reload afterwards, and then
// check how deleting and editing payments rewrite the invoice's paid and paiddate columns.
class PaymentsScreenTest : public InvoiceTest {
protected:
    void SetUp() override {
        acme = addClient(L"Acme");
        march = addInvoice(acme, L"2024-03-01", L"2024-03-31", L"Hourly", L"50", L"75", L"", L"Y",
                           L"2024-04-20");
    }
    void openScreen() { open(screen); }

    // Finds the row whose hidden id column holds the payment id; a payment that is not listed
    // records a non-fatal failure and returns -1, so the calling test carries on.
    std::int64_t rowOf(const std::wstring& paymentId) {
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            if (screen.grid.getCellByName(r, L"id") == paymentId)
                return r;
        ADD_FAILURE() << "payment " << toUtf8(paymentId) << " is not listed";
        return -1;
    }
    // Collects the date column of every row in the grid's displayed order, bringing each row into
    // view before its cell is read.
    std::vector<std::wstring> listedDates() {
        std::vector<std::wstring> dates;
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r) {
            screen.grid.bringRowIntoView(r);
            dates.push_back(screen.grid.getCellByName(r, L"paymentdate"));
        }
        return dates;
    }
    // Returns the single (paid, paiddate) row for the invoice; the id goes into the SQL text as
    // is.
    RowSet paidMark(const std::wstring& invoiceid) {
        return rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + invoiceid);
    }
    // The answer is registered before the click because the confirmation box is shown while the
    // delete click is handled; the default IDYES confirms.
    void deletePayment(const std::wstring& paymentId, int answer = IDYES) {
        clickRow(screen.grid, rowOf(paymentId));
        driver.answerMessageBox(answer);
        driver.click(screen.deleteButton.getHandle());
    }

    // Built with the fixture's clock; its window exists only after openScreen.
    PaymentsComponent screen{clock};
    std::wstring acme, march;
};

TEST_F(PaymentsScreenTest, ListsThePaymentsNewestFirst) {
    addPayment(march, acme, L"2024-04-02", L"100");
    addPayment(march, acme, L"2024-05-20", L"250.5");
    addPayment(march, acme, L"2023-12-31", L"7");
    openScreen();
    // Payments entered out of order come back in descending date order, including the 2023 date
    // across the year boundary.
    EXPECT_EQ(listedDates(),
              (std::vector<std::wstring>{L"2024-05-20", L"2024-04-02", L"2023-12-31"}));
    // The amount shows the stored text "250.5" rather than a two-decimal figure.
    EXPECT_EQ(screen.grid.getCellByName(0, L"amount"), L"250.5");
    EXPECT_EQ(screen.grid.getCellByName(0, L"invoiceno"), march);
    EXPECT_EQ(screen.grid.getCellByName(0, L"clientid"), acme);

    struct Column {
        std::wstring name, caption;
        bool visible;
        int weight, alignment;
    };
    // Alignment is compared through its int value; the id column is hidden with weight 0 but still
    // present, and rowOf depends on it.
    const Column expected[] = {
        {L"invoiceno", L"Invoice#", true, 1, 0},
        {L"clientid", L"Client ID", true, 2, -1},
        {L"paymentdate", L"Payment Date", true, 1, 0},
        {L"amount", L"Payment Amount", true, 1, 1},
        {L"id", L"ID", false, 0, -1},
    };
    ASSERT_EQ(screen.grid.columns().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const GridColumn& c = screen.grid.columns()[i];
        EXPECT_EQ(c.sqlName, expected[i].name);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.visible, expected[i].visible);
        EXPECT_EQ(c.weight, expected[i].weight);
        EXPECT_EQ(static_cast<int>(c.alignment), expected[i].alignment);
    }
    EXPECT_EQ(screen.title.text(), L"Invoice Payments");
    EXPECT_EQ(screen.editButton.colorStyle(), ButtonStyle::Green);
    EXPECT_EQ(screen.deleteButton.colorStyle(), ButtonStyle::Red);
}

// The April invoice and its payment check that recomputing March's paid mark leaves other invoices
// alone.
TEST_F(PaymentsScreenTest, AnInvoiceStaysPaidUntilItsLastPaymentIsDeleted) {
    const std::wstring first = addPayment(march, acme, L"2024-04-02", L"100");
    const std::wstring latest = addPayment(march, acme, L"2024-04-20", L"200");
    const std::wstring april = addInvoice(acme, L"2024-04-01", L"2024-04-30", L"Hourly", L"50",
                                          L"75", L"", L"Y", L"2024-05-03");
    addPayment(april, acme, L"2024-05-03", L"300");
    openScreen();

    deletePayment(latest);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"Are you sure you want to delete the selected payment?");
    EXPECT_EQ(boxes()[0].request.title, L"Confirm Deletion");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);
    // With 2024-04-20 gone, the paid date falls back to 2024-04-02, the date of the only March
    // payment left.
    EXPECT_EQ(paidMark(march), (RowSet{{L"Y", L"2024-04-02"}})); // as of the payment left
    EXPECT_EQ(listedDates(), (std::vector<std::wstring>{L"2024-05-03", L"2024-04-02"}));

    deletePayment(first);
    // No payment left: the invoice becomes unpaid with an empty paid date.
    EXPECT_EQ(paidMark(march), (RowSet{{L"N", L""}}));
    EXPECT_EQ(paidMark(april), (RowSet{{L"Y", L"2024-05-03"}})); // another invoice untouched
    EXPECT_EQ(listedDates(), (std::vector<std::wstring>{L"2024-05-03"}));
}

TEST_F(PaymentsScreenTest, DeclinedOrUnselectedDeletesChangeNothing) {
    const std::wstring payment = addPayment(march, acme, L"2024-04-20", L"200");
    openScreen();
    // Neither button has a selected row here, so each shows the same warning with an empty title
    // and no confirmation.
    driver.click(screen.deleteButton.getHandle());
    driver.click(screen.editButton.getHandle());
    ASSERT_EQ(boxes().size(), 2u);
    for (const MessageBoxRecord& box : boxes()) {
        EXPECT_EQ(box.request.text, L"No record is currently selected");
        EXPECT_EQ(box.request.title, L"");
        EXPECT_EQ(box.request.icon, MessageBoxIcon::Warning);
    }
    // A declined confirmation keeps both the payment row and the paid mark.
    deletePayment(payment, IDNO);
    EXPECT_EQ(rows(L"SELECT id FROM payments"), (RowSet{{payment}}));
    EXPECT_EQ(paidMark(march), (RowSet{{L"Y", L"2024-04-20"}}));
}

TEST_F(PaymentsScreenTest, ARowWithoutAPaymentIdIsRefused) {
    addPayment(march, acme, L"2024-04-20", L"200");
    openScreen();
    clickRow(screen.grid, 0);
    // Blanking the hidden id after selecting gives a row without its id; the delete is refused
    // before any confirmation, so exactly one box appears and the count stays 1.
    screen.grid.setCellByName(0, L"id", L"");
    driver.click(screen.deleteButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"Unable to retrieve the selected payment information");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM payments"), (RowSet{{L"1"}}));
}

TEST_F(PaymentsScreenTest, ADeleteWhoseInvoiceUpdateFailsKeepsThePayment) {
    const std::wstring payment = addPayment(march, acme, L"2024-04-20", L"200");
    openScreen();
    // Makes any UPDATE on invoices fail with this message, so the delete reaches the invoice step
    // and fails there.
    failOn(L"UPDATE", L"invoices", L"invoices are read only");
    deletePayment(payment);
    // Box 0 is the confirmation, box 1 the database error.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].request.text, L"invoices are read only");
    EXPECT_EQ(boxes()[1].request.title, L"Database error");
    EXPECT_EQ(boxes()[1].request.icon, MessageBoxIcon::Warning);
    // The payment row, the paid mark and the grid's single row all survive the failed invoice
    // update.
    EXPECT_EQ(rows(L"SELECT id FROM payments"), (RowSet{{payment}}));
    EXPECT_EQ(paidMark(march), (RowSet{{L"Y", L"2024-04-20"}}));
    EXPECT_EQ(screen.grid.rowCount(), 1);
}

TEST_F(PaymentsScreenTest, EditingChangesTheDateAndAmountAndThePaidDateFollows) {
    const std::wstring first = addPayment(march, acme, L"2024-04-02", L"100");
    addPayment(march, acme, L"2024-04-20", L"200");
    openScreen();
    clickRow(screen.grid, rowOf(first));
    // The dialog is driven from a queued callback that runs once it is open, since the edit click
    // does not return until the dialog closes.
    driver.queue([&] {
        auto* d = findOpenDialog<PaymentDialog>();
        ASSERT_NE(d, nullptr);
        // Lets pending messages be handled before the fields are read.
        driver.pump();
        EXPECT_EQ(platform::getWindowText(d->getHandle()), L"Payment Information");
        EXPECT_EQ(d->invoiceField.getText(), march);
        EXPECT_EQ(d->clientField.getText(), L"Acme");
        EXPECT_TRUE(d->invoiceField.isReadOnly());
        EXPECT_TRUE(d->clientField.isReadOnly());
        EXPECT_EQ(d->datePicker.date(), L"2024-04-02");
        // The amount is shown as the stored text "100.0".
        EXPECT_EQ(d->amountField.getText(), L"100.0");

        // An amount of 0 is refused with a balloon and result stays 0; then the empty date is
        // refused even though the amount is now valid, so both checks run on each OK.
        replaceText(d->amountField, L"0");
        driver.click(d->okButton.getHandle());
        EXPECT_EQ(balloon(), L"You must enter the payment amount");
        EXPECT_EQ(d->result, 0);
        d->datePicker.setDate(L"");
        replaceText(d->amountField, L"120.25");
        driver.click(d->okButton.getHandle());
        EXPECT_EQ(balloon(), L"You must select the payment date");

        // With both fields valid the third OK closes the dialog; the paid date follows to
        // 2024-05-01 because the edited payment is now the latest.
        d->datePicker.setDate(L"2024-05-01");
        driver.click(d->okButton.getHandle());
    });
    driver.click(screen.editButton.getHandle());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rows(L"SELECT paymentdate, amount FROM payments WHERE id=" + first),
              (RowSet{{L"2024-05-01", L"120.25"}}));
    EXPECT_EQ(paidMark(march), (RowSet{{L"Y", L"2024-05-01"}}));
    EXPECT_EQ(listedDates(), (std::vector<std::wstring>{L"2024-05-01", L"2024-04-20"}));
}

TEST_F(PaymentsScreenTest, EditingABackDatedPaymentKeepsTheLatestDateAsThePaidDate) {
    // Entered in both orders: the later payment first, then the back-dated one, and the other way.
    for (const bool backDatedFirst : {false, true}) {
        SCOPED_TRACE(backDatedFirst ? "back-dated entered first" : "back-dated entered last");
        // Clears payments between rounds; the screen opened in the first round is reused, hence
        // the reload.
        exec(L"DELETE FROM payments");
        std::wstring backDated;
        if (backDatedFirst)
            backDated = addPayment(march, acme, L"2024-04-02", L"100");
        addPayment(march, acme, L"2024-04-20", L"200");
        if (!backDatedFirst)
            backDated = addPayment(march, acme, L"2024-04-02", L"100");
        if (!screen.getHandle())
            openScreen();
        screen.grid.reload();
        clickRow(screen.grid, rowOf(backDated));
        driver.queue([&] {
            auto* d = findOpenDialog<PaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            d->datePicker.setDate(L"2024-04-03");
            // A comma decimal is accepted here and stored as 150.5.
            replaceText(d->amountField, L"150,50");
            driver.click(d->okButton.getHandle());
        });
        driver.click(screen.editButton.getHandle());
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(rows(L"SELECT paymentdate, amount FROM payments WHERE id=" + backDated),
                  (RowSet{{L"2024-04-03", L"150.5"}}));
        // The paid date stays 2024-04-20, the later payment, not the edited 2024-04-03.
        EXPECT_EQ(paidMark(march), (RowSet{{L"Y", L"2024-04-20"}}));
    }
}

// A double-click opens the same dialog; the opened flag proves the callback ran, and cancelling
// after typing 999 leaves the stored amount "200.0".
TEST_F(PaymentsScreenTest, ADoubleClickEditsAndCancelWritesNothing) {
    const std::wstring payment = addPayment(march, acme, L"2024-04-20", L"200");
    openScreen();
    bool opened = false;
    driver.queue([&] {
        auto* d = findOpenDialog<PaymentDialog>();
        ASSERT_NE(d, nullptr);
        opened = true;
        replaceText(d->amountField, L"999");
        driver.click(d->cancelButton.getHandle());
    });
    doubleClickRow(screen.grid, rowOf(payment));
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows(L"SELECT amount FROM payments"), (RowSet{{L"200.0"}}));
}

} // namespace
} // namespace tv::test
