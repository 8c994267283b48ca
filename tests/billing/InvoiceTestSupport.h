#pragma once
// Invoices and payments under test: rows written straight into the real database file, a fixed
// "today", the statements SQLite was given, a trigger that makes one statement fail, and choices
// in combo boxes and the client picker made the way a user makes them.

#include "BillingTestSupport.h"

#include "base/Dates.h"
#include "billing/RecordSearchDialog.h"
#include "platform/ComboBoxClass.h"
#include "platform/MessageLoop.h"
#include "toolkit/controls/ComboBox.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv::test {

// The warnings for an amount typed in a form other than digits with at most two decimals, and
// for one whose comma could separate thousands ("1,500": `whole` is "1500").
inline std::wstring notAnAmount(const std::wstring& what, const std::wstring& typed) {
    return L"The " + what + L" \"" + typed +
           L"\" is not an amount. Type digits with at most two decimals, e.g. 1500 or 1500.00 "
           L"(a comma may stand for the point; no thousands separators).";
}
inline std::wstring amountTooLarge(const std::wstring& what, const std::wstring& typed) {
    return L"The " + what + L" \"" + typed +
           L"\" is more than the largest amount the program accepts, 999999999.99. Type at most "
           L"999999999.99.";
}
inline std::wstring ambiguousAmount(const std::wstring& what, const std::wstring& typed,
                                    const std::wstring& whole) {
    return L"The " + what + L" \"" + typed +
           L"\" is ambiguous: the comma could separate thousands or decimals. Type " + whole +
           L" or " + whole + L".00 without a thousands separator, or use at most two decimals.";
}

// Collects the text of every statement run on the shared connection while it lives, with the
// values bound to it written in place, so a test sees what each statement was asked.
class StatementTrace {
public:
    StatementTrace() {
        sqlite3_trace_v2(Database::nativeHandle(), SQLITE_TRACE_STMT, &StatementTrace::onTrace,
                         this);
    }
    ~StatementTrace() {
        if (Database::nativeHandle())
            sqlite3_trace_v2(Database::nativeHandle(), 0, nullptr, nullptr);
    }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    std::vector<std::wstring> statements;

    // The statements that begin with `prefix`.
    std::vector<std::wstring> startingWith(const std::wstring& prefix) const {
        std::vector<std::wstring> found;
        for (const std::wstring& s : statements)
            if (s.rfind(prefix, 0) == 0)
                found.push_back(s);
        return found;
    }

private:
    static int onTrace(unsigned, void* context, void* statement, void* text) {
        auto* self = static_cast<StatementTrace*>(context);
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        self->statements.push_back(fromUtf8(expanded ? expanded : static_cast<const char*>(text)));
        sqlite3_free(expanded);
        return 0;
    }
};

class InvoiceTest : public BillingTest {
protected:
    // Leaves a picture of a top-level window where people look at screenshots.
    void shot(Hwnd window, const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        const std::filesystem::path dir =
            std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(driver.screenshot(window, (dir / name).string(), &error)) << error;
    }

    // An id for a fixture statement. Fixtures that mean to store text that is not a number
    // quote it with sqlText instead.
    static std::wstring idValue(const std::wstring& text) {
        const std::optional<std::int64_t> id = readId(text);
        EXPECT_TRUE(id) << "fixture id is not a number";
        return sqlId(id.value_or(0));
    }

    std::wstring addInvoice(const std::wstring& clientid, const std::wstring& start,
                            const std::wstring& end, const std::wstring& paytype = L"Hourly",
                            const std::wstring& hourly = L"50",
                            const std::wstring& overtime = L"75", const std::wstring& fixed = L"",
                            const std::wstring& paid = L"N", const std::wstring& paiddate = L"") {
        exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid, paiddate) VALUES (" +
             idValue(clientid) + L"," + sqlText(start) + L"," + sqlText(end) + L"," +
             sqlText(paytype) + L"," + sqlText(hourly) + L"," + sqlText(overtime) + L"," +
             sqlText(fixed) + L"," + sqlText(paid) + L"," + sqlText(paiddate) + L")");
        return std::to_wstring(Database::lastInsertId());
    }
    // One day of hours for an invoice, for each date given.
    void addHours(const std::wstring& invoiceid, const std::wstring& clientid,
                  const std::vector<std::wstring>& dates) {
        for (const std::wstring& date : dates)
            exec(L"INSERT INTO timesheet (workdate, regularhours, overtimehours, clientid, "
                 L"invoiceid) VALUES (" +
                 sqlText(date) + L",8,0," + idValue(clientid) + L"," + idValue(invoiceid) + L")");
    }
    std::wstring addPayment(const std::wstring& invoiceid, const std::wstring& clientid,
                            const std::wstring& date, const std::wstring& amount) {
        exec(L"INSERT INTO payments (paymentdate, amount, invoiceno, clientid) VALUES (" +
             sqlText(date) + L"," + sqlText(amount) + L"," + idValue(invoiceid) + L"," +
             idValue(clientid) + L")");
        return std::to_wstring(Database::lastInsertId());
    }
    // Makes every statement of that kind on that table fail with SQLite's message `message`.
    void failOn(const std::wstring& event, const std::wstring& table, const std::wstring& message) {
        exec(L"CREATE TRIGGER fail_" + table + L"_" + event + L" BEFORE " + event + L" ON " +
             table + L" BEGIN SELECT RAISE(ABORT, " + sqlText(message) + L"); END");
    }
    // The work dates of an invoice's hours, in date order, with their client ids.
    RowSet hoursOf(const std::wstring& invoiceid) {
        return rows(L"SELECT workdate, clientid FROM timesheet WHERE invoiceid=" +
                    idValue(invoiceid) + L" ORDER BY workdate");
    }

    // Opens the combo box's list and clicks item `index`, as a user chooses.
    void choose(ComboBox& combo, int index) {
        driver.click(combo.getHandle(), {10, 8});
        Hwnd list{static_cast<std::uint32_t>(
            platform::sendMessage(combo.getHandle(), platform::kCbGetListWindow))};
        ASSERT_TRUE(platform::isWindowVisible(list));
        auto rowHeight =
            static_cast<int>(platform::sendMessage(combo.getHandle(), platform::kCbGetItemHeight));
        driver.click(list, {10, index * rowHeight + rowHeight / 2});
    }
    // Queues the steps that pick the client named `name` in the client picker (or cancel it
    // when `name` is empty); the picker must be opened right after.
    void queuePick(const std::wstring& name) {
        driver.queue([this, name] {
            auto* picker = findOpenDialog<RecordSearchDialog>();
            ASSERT_NE(picker, nullptr);
            driver.pump();
            if (name.empty()) {
                driver.click(picker->cancelButton.getHandle());
                return;
            }
            for (std::int64_t r = 0; r < picker->grid.rowCount(); ++r) {
                if (picker->grid.getCellByName(r, L"name") == name) {
                    doubleClickRow(picker->grid, r);
                    return;
                }
            }
            ADD_FAILURE() << "no client " << toUtf8(name) << " in the picker";
            driver.click(picker->cancelButton.getHandle());
        });
    }
    // The balloon's message when it is shown; empty otherwise.
    static std::wstring balloon() {
        ToolTip& tip = messageToolTip();
        return platform::isWindowVisible(tip.getHandle()) ? tip.text() : L"";
    }
    static void hideBalloon() { messageToolTip().hide(); }
};

} // namespace tv::test
