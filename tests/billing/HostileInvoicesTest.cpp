// Hostile text in the invoice screens' fields, through the driver: the rates of the invoice
// details dialog, the invoice number filter, the amount of a new payment and of an edited one.
// Typed numbers are held as typed, so each value starts with a digit (the dialogs want an
// amount above zero) and carries the hostile text after it; each is stored exactly (read back
// with the sqlite3 program), shown in the grid, and no other row of any table changes. In the
// filter it selects by its leading number and runs nothing else.

#include "HostileValues.h"
#include "InvoiceTestSupport.h"

#include "billing/ClientsComponent.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/InvoicesComponent.h"
#include "billing/PaymentDialog.h"
#include "billing/PaymentsComponent.h"

namespace tv::test {
namespace {

class HostileInvoicesTest : public InvoiceTest {
protected:
    void SetUp() override {
        acme = addClient(L"Acme");
        march = addInvoice(acme, L"2024-03-01", L"2024-03-31");
        addHours(march, acme, {L"2024-03-04", L"2024-03-05"});
        april = addInvoice(acme, L"2024-04-01", L"2024-04-30", L"Fixed", L"", L"", L"900");
        addHours(april, acme, {L"2024-04-02"});
    }
    std::string dbPath() const { return dir.file("Tallyvane.db"); }

    void enter(TextField& f, const std::wstring& text) {
        driver.click(f.getHandle());
        driver.press('A', platform::kModControl);
        if (text.empty()) {
            driver.press(platform::VK_DELETE);
        } else if (needsPasting(text)) {
            platform::setClipboardText(text);
            driver.press('V', platform::kModControl);
        } else {
            driver.type(text);
        }
    }
    template <class Screen> std::int64_t rowOf(Screen& screen, const std::wstring& id) {
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r) {
            screen.grid.bringRowIntoView(r);
            if (screen.grid.getCellByName(r, L"id") == id)
                return r;
        }
        ADD_FAILURE() << "row " << toUtf8(id) << " is not listed among " << screen.grid.rowCount();
        return -1;
    }
    void noMessages(size_t before) {
        EXPECT_EQ(boxes().size(), before)
            << (boxes().size() > before ? toUtf8(boxes().back().request.text) : "");
        EXPECT_EQ(balloon(), L"");
    }

    FixedToday today{2024, 6, 15};
    std::wstring acme, march, april;
};

TEST_F(HostileInvoicesTest, RatesFilterAndPaymentsKeepHostileTextExactly) {
    InvoicesComponent screen;
    open(screen);
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::wstring rate = L"1" + value.text.substr(0, 9999);
        const std::wstring overtime = L"2" + value.text.substr(0, 9999);
        const std::wstring heldRate = asAFieldHoldsIt(rate),
                           heldOvertime = asAFieldHoldsIt(overtime);

        // The hourly invoice's rates, through the details dialog.
        auto before = cliSnapshot(dbPath());
        size_t boxesBefore = boxes().size();
        driver.queue([&] {
            auto* d = findOpenDialog<InvoiceDetailsDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->rateField, rate);
            enter(d->overtimeField, overtime);
            driver.click(d->okButton.getHandle());
        });
        driver.pump();
        const std::int64_t row = rowOf(screen, march);
        ASSERT_GE(row, 0);
        const std::int64_t index = screen.grid.storedIndex(row);
        const platform::Rect hit = screen.grid.rows().at(static_cast<size_t>(index)).hitRect;
        driver.doubleClick(screen.grid.getHandle(),
                           Point{hit.left + 20, (hit.top + hit.bottom) / 2});
        noMessages(boxesBefore);
        EXPECT_EQ(cliRow(dbPath(), "invoices", {"hourlyrate", "overtimerate"}, march),
                  (std::vector<std::wstring>{heldRate, heldOvertime}));
        EXPECT_EQ(screen.grid.getCellByName(rowOf(screen, march), L"hourlyrate"), heldRate);
        EXPECT_EQ(screen.grid.getCellByName(rowOf(screen, march), L"overtimerate"), heldOvertime);
        EXPECT_TRUE(
            changedRows(before, cliSnapshot(dbPath()), {"invoices:" + toUtf8(march)}).empty());

        // The invoice number filter reads its leading number and runs nothing of the rest.
        before = cliSnapshot(dbPath());
        boxesBefore = boxes().size();
        enter(screen.numberFilter, march + L" " + value.text.substr(0, 200));
        driver.click(screen.applyButton.getHandle());
        noMessages(boxesBefore);
        ASSERT_EQ(screen.grid.rowCount(), 1);
        EXPECT_EQ(screen.grid.getCellByName(0, L"id"), march);
        EXPECT_EQ(cliSnapshot(dbPath()), before);
        enter(screen.numberFilter, L"");
        driver.click(screen.applyButton.getHandle());

        // A payment of the fixed invoice with the hostile amount.
        exec(L"DELETE FROM payments");
        exec(L"UPDATE invoices SET paid='N', paiddate='' WHERE id=" + april);
        before = cliSnapshot(dbPath());
        boxesBefore = boxes().size();
        clickRow(screen.grid, rowOf(screen, april));
        driver.queue([&] {
            auto* d = findOpenDialog<InvoicePaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->amountField, rate);
            driver.click(d->okButton.getHandle());
        });
        driver.click(screen.payButton.getHandle());
        noMessages(boxesBefore);
        RowSet paid = rows(L"SELECT id FROM payments");
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(cliRow(dbPath(), "payments", {"amount", "invoiceno"}, paid[0][0]),
                  (std::vector<std::wstring>{heldRate, april}));
        EXPECT_EQ(rows(L"SELECT paid FROM invoices WHERE id=" + april), (RowSet{{L"Y"}}));
        EXPECT_TRUE(changedRows(before, cliSnapshot(dbPath()),
                                {"invoices:" + toUtf8(april), "payments:" + toUtf8(paid[0][0])})
                        .empty());
    }
}

TEST_F(HostileInvoicesTest, AnEditedPaymentKeepsAHostileAmountExactly) {
    const std::wstring payment = addPayment(april, acme, L"2024-05-02", L"900");
    exec(L"UPDATE invoices SET paid='Y', paiddate='2024-05-02' WHERE id=" + april);
    PaymentsComponent screen;
    open(screen);
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::wstring amount = L"3" + value.text.substr(0, 9999);
        const auto before = cliSnapshot(dbPath());
        const size_t boxesBefore = boxes().size();
        driver.queue([&] {
            auto* d = findOpenDialog<PaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->amountField, amount);
            driver.click(d->okButton.getHandle());
        });
        doubleClickRow(screen.grid, rowOf(screen, payment));
        noMessages(boxesBefore);
        EXPECT_EQ(cliRow(dbPath(), "payments", {"amount"}, payment),
                  (std::vector<std::wstring>{asAFieldHoldsIt(amount)}));
        EXPECT_EQ(screen.grid.getCellByName(rowOf(screen, payment), L"amount"),
                  asAFieldHoldsIt(amount));
        EXPECT_TRUE(changedRows(before, cliSnapshot(dbPath()),
                                {"payments:" + toUtf8(payment), "invoices:" + toUtf8(april)})
                        .empty());
    }
}

} // namespace
} // namespace tv::test
