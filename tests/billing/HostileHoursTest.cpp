// Hostile text in the hours of a timesheet day, through the driver: the entry dialog takes only
// numbers of hours, so every hostile value, alone or after a number, is refused with its
// warning while the dialog stays open with the text as typed, and no row of any table changes.

#include "BillingTestSupport.h"
#include "HostileValues.h"

#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"

namespace tv::test {
namespace {

TEST_F(BillingTest, HostileHoursAreRefusedAndWriteNothing) {
    const std::wstring clientid = addClient(L"Acme");
    TimesheetComponent screen{clock};
    open(screen);
    exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, overtimerate, "
         L"fixedrate, paid) VALUES(" +
         clientid + L",'2024-03-01','2024-03-10','Hourly','10','15','','N')");
    InvoiceRecord record;
    record.id = std::to_wstring(Database::lastInsertId());
    record.clientid = clientid;
    record.startdate = L"2024-03-01";
    record.enddate = L"2024-03-10";
    record.paytype = L"Hourly";
    screen.invoice = record;
    screen.loadPeriod(record.clientid, record.id, record.startdate, record.enddate);
    exec(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, overtimehours) "
         L"VALUES('2024-03-02'," +
         clientid + L"," + record.id + L",8,1)");
    screen.loadPeriod(record.clientid, record.id, record.startdate, record.enddate);
    driver.pump();
    const std::string db = dir.file("Tallyvane.db");

    for (const HostileValue& value : hostileValues()) {
        for (const std::wstring& typed : {value.text, L"8" + value.text.substr(0, 9999)}) {
            SCOPED_TRACE(std::string(value.name) + (typed == value.text ? "" : " after 8"));
            const auto before = cliSnapshot(db);
            const size_t boxesBefore = boxes().size();
            std::wstring kept;
            driver.queue([&] {
                auto* d = findOpenDialog<TimesheetEntryDialog>();
                ASSERT_NE(d, nullptr);
                driver.pump();
                for (TextField* f : {&d->regularField, &d->overtimeField}) {
                    driver.click(f->getHandle());
                    driver.press('A', platform::kModControl);
                    platform::setClipboardText(typed);
                    driver.press('V', platform::kModControl);
                }
                driver.click(d->okButton.getHandle());
                kept = d->regularField.getText();
                driver.click(d->cancelButton.getHandle());
            });
            // Day 2 holds stored hours; its row is the second of the period.
            const std::int64_t index = screen.grid.storedIndex(1);
            ASSERT_GE(index, 0);
            const platform::Rect r = screen.grid.rows().at(static_cast<size_t>(index)).hitRect;
            driver.doubleClick(screen.grid.getHandle(), Point{r.left + 20, (r.top + r.bottom) / 2});
            ASSERT_EQ(boxes().size(), boxesBefore + 1);
            EXPECT_EQ(boxes().back().request.icon, platform::MessageBoxIcon::Warning);
            EXPECT_NE(boxes().back().request.text.find(L"hours"), std::wstring::npos);
            EXPECT_EQ(kept, asAFieldHoldsIt(typed));
            EXPECT_EQ(cliSnapshot(db), before);
        }
    }
}

} // namespace
} // namespace tv::test
