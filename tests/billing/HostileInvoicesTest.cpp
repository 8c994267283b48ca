// Hostile text in the invoice screens' fields, through the driver: the rates of the invoice
// details dialog, the invoice number filter, the amount of a new payment and of an edited one.
// Each value starts with a digit and carries the hostile text after it. An amount must be typed
// as one, so the dialogs refuse each with a warning that quotes it, stay open, and nothing in
// the file changes (read back with the sqlite3 program). In the filter it selects by its leading
// number and runs nothing else.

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

    std::wstring acme, march, april;
};

TEST_F(HostileInvoicesTest, RatesAndPaymentsRefuseHostileTextAndTheFilterReadsItsNumber) {
    InvoicesComponent screen{clock};
    open(screen);
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::wstring rate = L"1" + value.text.substr(0, 9999);
        const std::wstring overtime = L"2" + value.text.substr(0, 9999);
        const std::wstring heldRate = asAFieldHoldsIt(rate);

        // The hourly invoice's rates, through the details dialog.
        auto before = cliSnapshot(dbPath());
        size_t boxesBefore = boxes().size();
        bool stayedOpen = false;
        driver.queue([&] {
            auto* d = findOpenDialog<InvoiceDetailsDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->rateField, rate);
            enter(d->overtimeField, overtime);
            driver.click(d->okButton.getHandle());
            stayedOpen = platform::isWindow(d->getHandle());
            driver.click(d->cancelButton.getHandle());
        });
        driver.pump();
        const std::int64_t row = rowOf(screen, march);
        ASSERT_GE(row, 0);
        const std::int64_t index = screen.grid.storedIndex(row);
        const platform::Rect hit = screen.grid.rows().at(static_cast<size_t>(index)).hitRect;
        driver.doubleClick(screen.grid.getHandle(),
                           Point{hit.left + 20, (hit.top + hit.bottom) / 2});
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes().size(), boxesBefore + 1);
        EXPECT_EQ(boxes().back().request.text, notAnAmount(L"hourly rate", heldRate));
        EXPECT_EQ(cliSnapshot(dbPath()), before);
        EXPECT_EQ(screen.grid.getCellByName(rowOf(screen, march), L"hourlyrate"), L"50.0");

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
        before = cliSnapshot(dbPath());
        boxesBefore = boxes().size();
        std::wstring warning;
        clickRow(screen.grid, rowOf(screen, april));
        driver.queue([&] {
            auto* d = findOpenDialog<InvoicePaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->amountField, rate);
            driver.click(d->okButton.getHandle());
            warning = balloon();
            hideBalloon(); // a long warning's balloon may cover the button
            driver.click(d->cancelButton.getHandle());
        });
        driver.click(screen.payButton.getHandle());
        EXPECT_EQ(boxes().size(), boxesBefore);
        EXPECT_EQ(warning, notAnAmount(L"payment amount", heldRate));
        EXPECT_TRUE(rows(L"SELECT id FROM payments").empty());
        EXPECT_EQ(cliSnapshot(dbPath()), before);
        hideBalloon();
    }
}

TEST_F(HostileInvoicesTest, AnEditedPaymentRefusesAHostileAmount) {
    const std::wstring payment = addPayment(april, acme, L"2024-05-02", L"900");
    exec(L"UPDATE invoices SET paid='Y', paiddate='2024-05-02' WHERE id=" + april);
    PaymentsComponent screen{clock};
    open(screen);
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::wstring amount = L"3" + value.text.substr(0, 9999);
        const auto before = cliSnapshot(dbPath());
        const size_t boxesBefore = boxes().size();
        std::wstring warning;
        driver.queue([&] {
            auto* d = findOpenDialog<PaymentDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            enter(d->amountField, amount);
            driver.click(d->okButton.getHandle());
            warning = balloon();
            hideBalloon(); // a long warning's balloon may cover the button
            driver.click(d->cancelButton.getHandle());
        });
        doubleClickRow(screen.grid, rowOf(screen, payment));
        EXPECT_EQ(boxes().size(), boxesBefore);
        EXPECT_EQ(warning, notAnAmount(L"payment amount", asAFieldHoldsIt(amount)));
        EXPECT_EQ(cliSnapshot(dbPath()), before);
        EXPECT_EQ(screen.grid.getCellByName(rowOf(screen, payment), L"amount"), L"900.0");
        hideBalloon();
    }
}

} // namespace
} // namespace tv::test
