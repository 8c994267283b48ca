// The clients screen through the driver: the grid in name order, adding (every field empty, or
// text holding quotes and SQL), editing by double-click and by button, cancelling, deleting with
// its confirmation and its refusal while invoices use the client, and every message box.

#include "BillingTestSupport.h"

#include "billing/ClientDialog.h"
#include "billing/ClientsComponent.h"

namespace tv::test {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Each test opens this fixture's one ClientsComponent through openScreen after seeding rows with
// the BillingTest helpers. Steps meant for a dialog are queued with driver.queue before the click
// that opens it, so they run while the dialog is open.
class ClientsScreenTest : public BillingTest {
protected:
    void openScreen() { open(screen); }

    // Fills the open client dialog's fields in the order of the table.
    void typeClient(ClientDialog& d, const std::vector<std::wstring>& values) {
        // The field order matches the column order of the SELECTs below (name, addressline1,
        // addressline2, telephone, contactname, contacttelephone, realclientname), so values[i] is
        // stored in the i-th selected column. Passing fewer than seven values fills only the first
        // fields and leaves the rest as they were.
        TextField* fields[] = {&d.nameField,      &d.address1Field,    &d.address2Field,
                               &d.telephoneField, &d.contactNameField, &d.contactTelephoneField,
                               &d.realNameField};
        for (std::size_t i = 0; i < values.size(); ++i)
            replaceText(*fields[i], values[i]);
    }
    // Reads the name cell of each row from 0 to rowCount, so the result follows the grid's display
    // order; the tests compare it to a list to check sorting.
    std::vector<std::wstring> gridNames() {
        std::vector<std::wstring> names;
        for (std::int64_t r = 0; r < screen.grid.rowCount(); ++r)
            names.push_back(screen.grid.getCellByName(r, L"name"));
        return names;
    }
    // The most recent message box the fixture recorded; the expectation marks the test failed when
    // none has been shown.
    const MessageBoxRecord& lastBox() {
        EXPECT_FALSE(boxes().empty());
        return boxes().back();
    }

    ClientsComponent screen;
};

// The clients are added out of name order. addClient returns the new id as text, so "Acme", added
// second, gets id 2.
TEST_F(ClientsScreenTest, TheGridListsTheClientsByNameWithTheirHiddenValues) {
    addClient(L"Zephyr Co", L"555-1", L"Zoe");
    addClient(L"Acme", L"555-2", L"Al");
    addClient(L"Brown & Co", L"555-3", L"Bea");
    openScreen();

    struct Column {
        std::wstring name, caption;
        bool visible;
        int weight;
    };
    // Grid columns in display order. Four are visible with weights 4, 2, 4 and 2; four are hidden
    // with weight 0, yet getCellByName still reads them, as the id check below shows.
    const Column expected[] = {
        {L"name", L"Client Name", true, 4},
        {L"telephone", L"Telephone", true, 2},
        {L"contactname", L"Contact Name", true, 4},
        {L"contacttelephone", L"Contact Telephone", true, 2},
        {L"id", L"ID", false, 0},
        {L"addressline1", L"Address Line 1", false, 0},
        {L"addressline2", L"Address Line 2", false, 0},
        {L"realclientname", L"Client Name", false, 0},
    };
    ASSERT_EQ(screen.grid.columns().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const GridColumn& c = screen.grid.columns()[i];
        EXPECT_EQ(c.sqlName, expected[i].name);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.visible, expected[i].visible);
        EXPECT_EQ(c.weight, expected[i].weight);
        EXPECT_EQ(c.alignment, Alignment::Left);
    }
    EXPECT_EQ(screen.title.text(), L"Client Entries");
    EXPECT_EQ(screen.addButton.colorStyle(), ButtonStyle::DarkBlue);
    EXPECT_EQ(screen.editButton.colorStyle(), ButtonStyle::Green);
    EXPECT_EQ(screen.deleteButton.colorStyle(), ButtonStyle::Red);

    // Sorted by name, "Acme" comes before "Brown & Co" and "Zephyr Co", so row 0 is Acme and its
    // hidden id cell is "2".
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"Acme", L"Brown & Co", L"Zephyr Co"}));
    EXPECT_EQ(screen.grid.getCellByName(0, L"id"), L"2");
    EXPECT_EQ(screen.grid.getCellByName(0, L"contactname"), L"Al");
}

TEST_F(ClientsScreenTest, AClientCanBeAddedWithEveryFieldEmptyAndSortsFirst) {
    addClient(L"Acme");
    openScreen();
    std::wstring title;
    // Runs once the Add click opens the dialog: it records the window title, checks that the name
    // starts blank, and presses OK with nothing typed.
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        title = platform::getWindowText(d->getHandle());
        EXPECT_EQ(d->nameField.getText(), L"");
        driver.click(d->okButton.getHandle());
    });
    driver.click(screen.addButton.getHandle());
    EXPECT_EQ(title, L"Client Information");
    EXPECT_TRUE(boxes().empty());

    // The new row is the only one with an empty name, and each of its seven columns reads back as
    // empty text.
    const RowSet stored = rows(L"SELECT name, addressline1, addressline2, telephone, contactname, "
                               L"contacttelephone, realclientname FROM clients WHERE name=''");
    EXPECT_EQ(stored, (RowSet{{L"", L"", L"", L"", L"", L"", L""}}));
    // An empty name sorts before "Acme", so the new row comes first in the grid.
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"", L"Acme"}));
}

TEST_F(ClientsScreenTest, TypedTextIsStoredExactlyEvenWithQuotesAndSql) {
    openScreen();
    // Single quotes, a statement-ending SQL fragment, double quotes and non-ASCII letters. Reading
    // the clients table back afterwards also shows that the DROP fragment never ran.
    const std::vector<std::wstring> typed = {L"O'Brien",
                                             L"1 Main St'); DROP TABLE clients; --",
                                             L"Suite \"5\" \u00E9\u4E2D",
                                             L"555-0100",
                                             L"Mary O'Neil",
                                             L"555-0199",
                                             L"O'Brien & Sons Ltd."};
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        typeClient(*d, typed);
        driver.click(d->okButton.getHandle());
    });
    driver.click(screen.addButton.getHandle());
    EXPECT_TRUE(boxes().empty());
    const RowSet stored = rows(L"SELECT name, addressline1, addressline2, telephone, contactname, "
                               L"contacttelephone, realclientname FROM clients");
    // One stored row whose seven columns equal the typed values in typeClient's field order.
    EXPECT_EQ(stored, (RowSet{typed}));
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"O'Brien"}));
}

TEST_F(ClientsScreenTest, CancellingTheDialogWritesNothing) {
    const std::wstring id = addClient(L"Acme", L"555");
    openScreen();
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->nameField, L"Never stored");
        driver.click(d->cancelButton.getHandle());
    });
    // First of three exits without saving: Cancel after Add, Escape after a double-click edit, and
    // Cancel after the Edit button.
    driver.click(screen.addButton.getHandle());
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->nameField, L"Renamed");
        driver.press(platform::VK_ESCAPE);
    });
    doubleClickRow(screen.grid, 0);
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        replaceText(d->telephoneField, L"000");
        driver.click(d->cancelButton.getHandle());
    });
    // The Edit button acts on the row the double-click left selected. Without a selection it would
    // show a warning box, and boxes() would then not be empty.
    driver.click(screen.editButton.getHandle());
    EXPECT_EQ(rows(L"SELECT id, name, telephone FROM clients"), (RowSet{{id, L"Acme", L"555"}}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ClientsScreenTest, EditingFillsTheDialogAndUpdatesEveryValue) {
    addClient(L"Beta");
    // Inserted through SQL so that all seven columns hold values; lastInsertId then gives Acme's
    // id for the WHERE below.
    exec(L"INSERT INTO clients (name, addressline1, addressline2, telephone, contactname, "
         L"contacttelephone, realclientname) VALUES('Acme','1 Road','Town','555','Al','556',"
         L"'Acme Holdings')");
    const std::wstring acme = std::to_wstring(Database::lastInsertId());
    openScreen();

    std::vector<std::wstring> shown;
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        for (TextField* f :
             {&d->nameField, &d->address1Field, &d->address2Field, &d->telephoneField,
              &d->contactNameField, &d->contactTelephoneField, &d->realNameField})
            shown.push_back(f->getText());
        typeClient(*d, {L"Zulu's", L"2 Lane", L"City", L"777", L"Zed", L"778", L"Zulu Ltd"});
        driver.click(d->okButton.getHandle());
    });
    // "Acme" sorts before "Beta", so the double-click on row 0 edits Acme.
    doubleClickRow(screen.grid, 0);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Acme", L"1 Road", L"Town", L"555", L"Al", L"556",
                                                L"Acme Holdings"}));
    // Selecting by Acme's id shows that the existing row was updated in place, not that a new row
    // was added.
    EXPECT_EQ(rows(L"SELECT name, addressline1, addressline2, telephone, contactname, "
                   L"contacttelephone, realclientname FROM clients WHERE id=" +
                   acme),
              (RowSet{{L"Zulu's", L"2 Lane", L"City", L"777", L"Zed", L"778", L"Zulu Ltd"}}));
    // Reloaded in name order.
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"Beta", L"Zulu's"}));

    // The Edit button works on the selected row.
    clickRow(screen.grid, 0);
    std::wstring seenName;
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        seenName = d->nameField.getText();
        replaceText(d->nameField, L"Alpha");
        driver.click(d->okButton.getHandle());
    });
    driver.click(screen.editButton.getHandle());
    EXPECT_EQ(seenName, L"Beta");
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"Alpha", L"Zulu's"}));
}

TEST_F(ClientsScreenTest, EditOrDeleteWithoutASelectedRowWarns) {
    addClient(L"Acme");
    openScreen();
    // With no row clicked yet, each button shows one warning. The final count of two shows that
    // neither shows a second box, such as Delete's confirmation.
    for (Button* button : {&screen.editButton, &screen.deleteButton}) {
        driver.click(button->getHandle());
        const MessageBoxRecord& box = lastBox();
        EXPECT_EQ(box.request.text, L"No record is currently selected");
        EXPECT_EQ(box.request.title, L"");
        EXPECT_EQ(box.request.icon, MessageBoxIcon::Warning);
        EXPECT_EQ(box.request.buttons, MessageBoxButtons::Ok);
    }
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients"), (RowSet{{L"1"}}));
}

TEST_F(ClientsScreenTest, DeletingAsksFirstAndIsRefusedWhileAnInvoiceUsesTheClient) {
    const std::wstring acme = addClient(L"Acme");
    addClient(L"Beta");
    // The invoice, a timesheet day and a payment all point at Acme. Only the invoice blocks the
    // delete; the other two rows are checked later to survive it.
    exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, paid) VALUES(" + acme +
         L",'2025-01-01','2025-01-31','Hourly','N')");
    const std::wstring invoice = std::to_wstring(Database::lastInsertId());
    exec(L"INSERT INTO timesheet (workdate, regularhours, clientid, invoiceid) "
         L"VALUES('2025-01-02',8," +
         acme + L"," + invoice + L")");
    exec(L"INSERT INTO payments (paymentdate, amount, invoiceno, clientid) VALUES('2025-02-01',"
         L"100," +
         invoice + L"," + acme + L")");
    openScreen();
    // Row 0 is Acme, the first by name.
    clickRow(screen.grid, 0);

    // "No" keeps everything.
    driver.answerMessageBox(platform::IDNO);
    // The answer set just before takes the confirmation box. With "No", the confirmation is the
    // only box shown.
    driver.click(screen.deleteButton.getHandle());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              L"Are you sure you want to delete the selected client record?");
    EXPECT_EQ(boxes()[0].request.title, L"Confirm Deletion");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes()[0].request.buttons, MessageBoxButtons::YesNo);

    // "Yes" meets the invoice.
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.deleteButton.getHandle());
    // "Yes" adds the confirmation again (box 1) and then the refusal (box 2), three boxes in all,
    // and both clients remain.
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[2].request.text,
              L"There are invoices associated with the selected client, you must delete all "
              L"those invoices first before you can delete this client. You can delete the "
              L"invoices from the Invoices screen.");
    EXPECT_EQ(boxes()[2].request.title, L"Database error");
    EXPECT_EQ(boxes()[2].request.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients"), (RowSet{{L"2"}}));

    // Once the invoice is gone the client can go; hours and payments are not touched.
    exec(L"DELETE FROM invoices WHERE id=" + invoice);
    driver.answerMessageBox(platform::IDYES);
    // With the invoice gone, the confirmation is the only new box, so the count rises from 3 to 4.
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(boxes().size(), 4u);
    EXPECT_EQ(rows(L"SELECT name FROM clients"), (RowSet{{L"Beta"}}));
    EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"Beta"}));
    // The timesheet and payment rows still exist, pointing at the removed client's id.
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM timesheet"), (RowSet{{L"1"}}));
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM payments"), (RowSet{{L"1"}}));
    // Nothing is selected afterwards: a second Delete does not reach the next client.
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(lastBox().request.text, L"No record is currently selected");
}

TEST_F(ClientsScreenTest, ARowWithoutAPositiveIdCannotBeEditedOrDeleted) {
    // A client whose id is 0 rather than a positive number.
    exec(L"INSERT INTO clients (id, name) VALUES(0, 'Zero')");
    openScreen();
    doubleClickRow(screen.grid, 0); // no dialog: the driver would fail on an unanswered one
    clickRow(screen.grid, 0);
    // With an id that is not positive, Edit does nothing and shows no box, while Delete below
    // warns that the client could not be read.
    driver.click(screen.editButton.getHandle());
    EXPECT_TRUE(boxes().empty());
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(lastBox().request.text, L"Unable to retrieve the selected client information");
    EXPECT_EQ(lastBox().request.title, L"");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients"), (RowSet{{L"1"}}));
}

TEST_F(ClientsScreenTest, FailedStatementsShowSqlitesMessage) {
    addClient(L"Acme");
    openScreen();
    // Without the invoices table, Delete's check for invoices fails, and SQLite's own message
    // appears under "Database error" with a warning icon.
    exec(L"DROP TABLE invoices");
    clickRow(screen.grid, 0);
    driver.answerMessageBox(platform::IDYES);
    driver.click(screen.deleteButton.getHandle());
    EXPECT_EQ(lastBox().request.text, L"no such table: invoices");
    EXPECT_EQ(lastBox().request.title, L"Database error");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Warning);

    // Without the clients table, the Add dialog's insert fails. Its box differs from the delete
    // path's: the title is empty and the icon is Error.
    exec(L"DROP TABLE clients");
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        driver.click(d->okButton.getHandle());
    });
    driver.click(screen.addButton.getHandle());
    EXPECT_EQ(lastBox().request.text, L"no such table: clients");
    EXPECT_EQ(lastBox().request.title, L"");
    EXPECT_EQ(lastBox().request.icon, MessageBoxIcon::Error);
}

// A statement the database refuses (here by a trigger, as a full disk or a locked file would):
// SQLite's text in a message box, the stored clients untouched and the grid on its page.
TEST_F(ClientsScreenTest, ARefusedUpdateOrDeleteShowsSqlitesMessageAndKeepsTheClient) {
    const std::wstring acme = addClient(L"Acme", L"555");
    addClient(L"Beta", L"556");
    // The triggers let SQLite abort every UPDATE and DELETE on clients with a known message.
    exec(L"CREATE TRIGGER refuse_update BEFORE UPDATE ON clients "
         L"BEGIN SELECT RAISE(ABORT, 'update refused'); END");
    exec(L"CREATE TRIGGER refuse_delete BEFORE DELETE ON clients "
         L"BEGIN SELECT RAISE(ABORT, 'delete refused'); END");
    openScreen();
    const RowSet before = rows(L"SELECT id, name, telephone FROM clients ORDER BY id");

    // One way of reaching a refused statement, with the text, title and icon its box must show.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::wstring text, title;
        MessageBoxIcon icon;
    };
    const Case cases[] = {
        {"edit",
         [&] {
             driver.queue([&] {
                 ClientDialog* d = findOpenDialog<ClientDialog>();
                 ASSERT_NE(d, nullptr);
                 replaceText(d->nameField, L"Renamed");
                 driver.click(d->okButton.getHandle());
             });
             doubleClickRow(screen.grid, 0);
         },
         L"update refused", L"", MessageBoxIcon::Error},
        {"delete",
         [&] {
             clickRow(screen.grid, 0);
             driver.answerMessageBox(platform::IDYES);
             driver.click(screen.deleteButton.getHandle());
         },
         L"delete refused", L"Database error", MessageBoxIcon::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before the action lets the check below confirm that this case showed a new
        // box, rather than passing on an earlier case's box.
        const std::size_t shown = boxes().size();
        c.act();
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(lastBox().request.text, c.text);
        EXPECT_EQ(lastBox().request.title, c.title);
        EXPECT_EQ(lastBox().request.icon, c.icon);
        EXPECT_EQ(lastBox().request.buttons, MessageBoxButtons::Ok);
        EXPECT_GT(boxes().size(), shown);
        // Both refusals leave the stored rows exactly as they were before the cases ran.
        EXPECT_EQ(rows(L"SELECT id, name, telephone FROM clients ORDER BY id"), before);
        EXPECT_EQ(gridNames(), (std::vector<std::wstring>{L"Acme", L"Beta"}));
        // After the failure the grid still shows Acme in row 0, with the same ids, so it was
        // reloaded or kept, not emptied.
        EXPECT_EQ(screen.grid.getCellByName(0, L"id"), acme);
    }
}

TEST_F(ClientsScreenTest, TheSelectedClientIsEditedEvenAfterScrollingAwayFromIt) {
    for (int i = 0; i < 80; ++i)
        addClient(L"Client " + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i));
    openScreen();
    clickRow(screen.grid, 0);
    // Twenty wheel notches of 120 downward, enough to scroll row 0 out of view among 80 rows.
    driver.wheel(screen.grid.getHandle(), -120 * 20);
    // A negative stored index means row 0 has no drawn row, so the Edit below cannot depend on
    // that row being visible.
    ASSERT_LT(screen.grid.storedIndex(0), 0) << "the first row should be out of view";
    std::wstring seenName;
    driver.queue([&] {
        ClientDialog* d = findOpenDialog<ClientDialog>();
        ASSERT_NE(d, nullptr);
        seenName = d->nameField.getText();
        driver.click(d->cancelButton.getHandle());
    });
    driver.click(screen.editButton.getHandle());
    // Edit opens the client selected before the scroll, not whatever row is now at the top.
    EXPECT_EQ(seenName, L"Client 00");
}

} // namespace
} // namespace tv::test
