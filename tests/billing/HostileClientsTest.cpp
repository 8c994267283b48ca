// Hostile text in every field of the client dialog, typed (the name) or pasted through the
// driver: each value is
// stored exactly (read back with the sqlite3 program), shown in the grid and in the dialog,
// found by the client picker's search, printed on the invoice page, survives an edit unchanged,
// and no other row of any table changes.

#include "BillingTestSupport.h"
#include "HostileValues.h"

#include "billing/ClientDialog.h"
#include "billing/ClientPicker.h"
#include "billing/ClientsComponent.h"
#include "billing/RecordSearchDialog.h"
#include "billing/TimesheetReportDialog.h"

namespace tv::test {
namespace {

const std::vector<std::string> clientColumns = {"name",          "addressline1", "addressline2",
                                                "telephone",     "contactname",  "contacttelephone",
                                                "realclientname"};

// The seven values of one case: the hostile text in every field, each field's copy marked so
// that values that swapped fields would show. The 10^4-character text goes into the name whole
// and into the other fields as its first 200 characters: a text field measures long text
// slowly (see the note in the README), and one field of that length shows the same as seven.
std::vector<std::wstring> fieldValues(const std::wstring& text) {
    std::vector<std::wstring> values;
    for (int i = 0; i < 7; ++i) {
        const std::wstring tag = L" #" + std::to_wstring(i);
        if (text.size() < 10000)
            values.push_back(text + tag);
        else if (i == 0)
            values.push_back(text.substr(0, text.size() - tag.size()) + tag);
        else
            values.push_back(text.substr(0, 200) + tag);
    }
    return values;
}

std::vector<std::wstring> reportTexts(const Report& report) {
    std::vector<std::wstring> out;
    for (const ReportBand& band : report.bands())
        for (const ReportRow& row : band.rows)
            for (const ReportCell& cell : row.cells)
                out.push_back(cell.text);
    return out;
}
bool contains(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class HostileClientsTest : public BillingTest {
protected:
    void SetUp() override {
        addClient(L"Acme", L"555-0100", L"Al");
        addClient(L"Brown & Co", L"555-0200", L"Bea");
        exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, paid) "
             L"VALUES (1, '2024-03-01', '2024-03-31', 'Hourly', '50', 'N')");
        open(screen);
    }
    std::string dbPath() const { return dir.file("Tallyvane.db"); }

    TextField* field(ClientDialog& d, int i) {
        TextField* fields[] = {&d.nameField,      &d.address1Field,    &d.address2Field,
                               &d.telephoneField, &d.contactNameField, &d.contactTelephoneField,
                               &d.realNameField};
        return fields[i];
    }
    // Replaces the field's text by typing it key by key, or by pasting it (as a user brings in
    // text from elsewhere; much quicker for long text and many fields).
    void enter(TextField& f, const std::wstring& text, bool paste) {
        driver.click(f.getHandle());
        driver.press('A', platform::kModControl);
        if (paste) {
            platform::setClipboardText(text);
            driver.press('V', platform::kModControl);
        } else {
            driver.type(text);
        }
    }
    std::int64_t rowOf(const std::wstring& id) {
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r) {
            screen.grid.bringRowIntoView(r);
            if (screen.grid.getCellByName(r, L"id") == id)
                return r;
        }
        return -1;
    }

    ClientsComponent screen;
};

TEST_F(HostileClientsTest, EveryFieldKeepsHostileTextExactlyAndTouchesNoOtherRow) {
    for (const HostileValue& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        const std::vector<std::wstring> values = fieldValues(asAFieldHoldsIt(value.text));
        const auto before = cliSnapshot(dbPath());
        const size_t boxesBefore = boxes().size();

        // Add it through the dialog.
        std::vector<std::wstring> typed(7);
        driver.queue([&] {
            auto* d = findOpenDialog<ClientDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            for (int i = 0; i < 7; ++i) {
                // The name is typed key by key unless it is long or holds control characters
                // (a tab would move to the next field); the other fields are pasted.
                const bool paste =
                    i != 0 || value.text.size() > 200 || asAFieldHoldsIt(value.text) != value.text;
                enter(*field(*d, i), fieldValues(value.text)[i], paste);
                typed[i] = field(*d, i)->getText();
            }
            driver.click(d->okButton.getHandle());
        });
        driver.click(screen.addButton.getHandle());
        ASSERT_EQ(boxes().size(), boxesBefore) << toUtf8(boxes().back().request.text);
        // What the fields took is what the user typed.
        EXPECT_EQ(typed, values);

        const RowSet ids = [&] {
            RowSet r;
            std::wstring error;
            Database::query(L"SELECT MAX(id) FROM clients", error, r);
            return r;
        }();
        const std::wstring id = ids.at(0).at(0);
        EXPECT_EQ(cliRow(dbPath(), "clients", clientColumns, id), values);
        EXPECT_TRUE(changedRows(before, cliSnapshot(dbPath()), {"clients:" + toUtf8(id)}).empty());
        // Shown in the grid...
        const std::int64_t row = rowOf(id);
        ASSERT_GE(row, 0);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(screen.grid.getCellByName(row, fromUtf8(clientColumns[i])), values[i])
                << clientColumns[i];

        // ...and in the dialog, whose OK without a change writes the same values back.
        const auto beforeEdit = cliSnapshot(dbPath());
        std::vector<std::wstring> shown(7);
        driver.queue([&] {
            auto* d = findOpenDialog<ClientDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            for (int i = 0; i < 7; ++i)
                shown[i] = field(*d, i)->getText();
            driver.click(d->okButton.getHandle());
        });
        driver.pump();
        driver.doubleClick(screen.grid.getHandle(), [&] {
            const std::int64_t index = screen.grid.storedIndex(row);
            const platform::Rect r = screen.grid.rows().at(static_cast<size_t>(index)).hitRect;
            return Point{r.left + 20, (r.top + r.bottom) / 2};
        }());
        EXPECT_EQ(shown, values);
        EXPECT_EQ(cliSnapshot(dbPath()), beforeEdit);
        // Found by the picker's search on its name, and nothing else is.
        std::wstring pickedId, pickedName;
        std::vector<std::wstring> found;
        driver.queue([&] {
            auto* d = findOpenDialog<RecordSearchDialog>();
            ASSERT_NE(d, nullptr);
            driver.pump();
            // The search column "name": open the list, close it, step down once.
            driver.click(d->searchColumn.getHandle());
            driver.press(platform::VK_ESCAPE);
            driver.press(platform::VK_DOWN);
            enter(d->searchText, value.text.substr(0, 200), true);
            driver.click(d->searchButton.getHandle());
            for (std::int64_t r = 0; r < d->grid.rowCount(); ++r)
                found.push_back(d->grid.getCellByName(r, L"id"));
            driver.click(d->cancelButton.getHandle());
        });
        runClientPicker(&screen, pickedId, pickedName);
        EXPECT_TRUE(contains(found, id)) << "the search did not find the client";
        for (const std::wstring& other : found)
            EXPECT_GT(readId(other), 2) << "the search found Acme or Brown";
        // Printed on the invoice page of one of its invoices.
        InvoiceRecord invoice;
        invoice.id = L"1";
        invoice.clientid = id;
        invoice.startdate = L"2024-03-01";
        invoice.enddate = L"2024-03-31";
        invoice.paytype = L"Hourly";
        TimesheetReportDialog page(invoice);
        page.buildPage();
        const std::vector<std::wstring> printed = reportTexts(page.report);
        for (int i : {0, 1, 2, 3})
            EXPECT_TRUE(contains(printed, values[i])) << clientColumns[i] << " is not printed";
    }
}

} // namespace
} // namespace tv::test
