// The record search dialog as the client picker: the first page, searching by a column, search
// text without a column, a search after scrolling a long list, picking by double-click and by
// Select, and each refusal.

#include "BillingTestSupport.h"

#include "billing/ClientPicker.h"
#include "billing/RecordSearchDialog.h"
#include "toolkit/views/GridPanel.h"

#include <cwchar>

namespace tv::test {
namespace {

using platform::MessageBoxIcon;

// Fixture whose every test starts with six clients in a known order and an owner panel; pick()
// runs the real client picker, while the pager member and runRecordSearch let tests drive the
// dialog with their own columns and id column.
class RecordSearchTest : public BillingTest {
protected:
    void SetUp() override {
        // n counts from 0, so the telephones run 555-0100 for Zabaglione Ltd to 555-0105 for
        // Delta; O'Brien, fourth in the list, gets 555-0103, which the telephone search below
        // relies on.
        int n = 0;
        for (const wchar_t* name :
             {L"Zabaglione Ltd", L"Abbott & Sons", L"Crab Shack", L"O'Brien", L"Brown", L"Delta"})
            ids[name] = addClient(name, L"555-010" + std::to_wstring(n++));
        // Every picker below is opened over owner, so it goes through open before any test runs.
        open(owner);
    }

    // The picker's grid names, in the order shown.
    static std::vector<std::wstring> names(RecordSearchDialog& d) {
        std::vector<std::wstring> result;
        // Reads the rows by column name rather than position, so the result follows the grid's own
        // row order whatever the column layout.
        for (std::int64_t r = 0; r < d.grid.rowCount(); ++r)
            result.push_back(d.grid.getCellByName(r, L"name"));
        return result;
    }
    // Chooses a search column the way a user does: open the list, close it, step down.
    void chooseSearchColumn(RecordSearchDialog& d, int steps) {
        // Escape closes the drop-down without changing the choice, so only the Down presses move
        // it; steps count from the current selection, and since the picker opens with nothing
        // selected, one step lands on the first searchable column, name.
        driver.click(d.searchColumn.getHandle());
        driver.press(platform::VK_ESCAPE);
        for (int i = 0; i < steps; ++i)
            driver.press(platform::VK_DOWN);
    }
    // Runs the client picker with `steps` queued to run inside it.
    bool pick(std::function<void(RecordSearchDialog&)> steps) {
        // The steps are queued because runClientPicker does not return until the dialog closes;
        // they run inside its loop and must end by cancelling or picking.
        driver.queue([this, steps] {
            RecordSearchDialog* d = findOpenDialog<RecordSearchDialog>();
            ASSERT_NE(d, nullptr);
            // Pumped before the steps so the dialog's pending work is handled before they read its
            // grid.
            driver.pump();
            steps(*d);
        });
        // True only when a row was picked; on cancel or refusal clientId and clientName keep their
        // "unchanged" marker, which is how the tests see that nothing was handed back.
        return runClientPicker(&owner, clientId, clientName);
    }

    GridPanel owner;
    // Used by the tests that call runRecordSearch themselves instead of going through
    // runClientPicker.
    ClientPickerPager pager; // for the searches run directly
    std::map<std::wstring, std::wstring> ids;
    // Starts as a marker value so a test can tell that the picker wrote nothing.
    std::wstring clientId = L"unchanged";
    std::wstring clientName = L"unchanged";
};

TEST_F(RecordSearchTest, OpensOnTheWholeListInNameOrder) {
    std::wstring title;
    std::vector<std::wstring> shown, captions, searchable;
    std::wstring selectedColumn = L"?";
    EXPECT_FALSE(pick([&](RecordSearchDialog& d) {
        title = platform::getWindowText(d.getHandle());
        shown = names(d);
        for (const GridColumn& c : d.grid.columns())
            captions.push_back(c.caption);
        searchable = d.searchColumn.items();
        selectedColumn = d.searchColumn.getSelectedText();
        driver.click(d.cancelButton.getHandle());
    }));
    EXPECT_EQ(title, L"Select Client");
    // Name order rather than insertion order: Zabaglione Ltd, added first, is shown last.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Abbott & Sons", L"Brown", L"Crab Shack", L"Delta",
                                                L"O'Brien", L"Zabaglione Ltd"}));
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Name", L"Telephone", L"ID"}));
    // ID is shown but cannot be searched on; only name and telephone are offered.
    EXPECT_EQ(searchable, (std::vector<std::wstring>{L"name", L"telephone"}));
    EXPECT_EQ(selectedColumn, L"");
    // Cancel hands nothing back.
    EXPECT_EQ(clientId, L"unchanged");
    EXPECT_EQ(clientName, L"unchanged");
}

// "ab" matches Abbott & Sons as well as Crab Shack and Zabaglione Ltd, so the search ignores case.
TEST_F(RecordSearchTest, SearchingANameForAbListsTheNamesHoldingIt) {
    std::vector<std::wstring> found, afterTelephone, byTelephone;
    pick([&](RecordSearchDialog& d) {
        chooseSearchColumn(d, 1);
        replaceText(d.searchText, L"ab");
        driver.click(d.searchButton.getHandle());
        found = names(d);
        // Another column, same text: nothing holds "ab" in its telephone.
        chooseSearchColumn(d, 1);
        driver.click(d.searchButton.getHandle());
        afterTelephone = names(d);
        // "0103" matches only O'Brien's 555-0103.
        replaceText(d.searchText, L"0103");
        driver.click(d.searchButton.getHandle());
        byTelephone = names(d);
        driver.click(d.cancelButton.getHandle());
    });
    EXPECT_EQ(found,
              (std::vector<std::wstring>{L"Abbott & Sons", L"Crab Shack", L"Zabaglione Ltd"}));
    EXPECT_TRUE(afterTelephone.empty());
    EXPECT_EQ(byTelephone, (std::vector<std::wstring>{L"O'Brien"}));
}

// With no column chosen the text is not applied, so all six clients stay listed.
TEST_F(RecordSearchTest, SearchTextWithoutAColumnListsEverything) {
    std::vector<std::wstring> found;
    pick([&](RecordSearchDialog& d) {
        replaceText(d.searchText, L"O'B");
        driver.click(d.searchButton.getHandle());
        found = names(d);
        driver.click(d.cancelButton.getHandle());
    });
    EXPECT_EQ(found.size(), 6u);
}

// Select with no row picked shows an error box with an empty title and leaves the dialog open;
// Cancel then ends it with nothing handed back.
TEST_F(RecordSearchTest, SelectWithoutARowIsRefusedAndTheDialogStays) {
    bool stillOpen = false;
    EXPECT_FALSE(pick([&](RecordSearchDialog& d) {
        driver.click(d.selectButton.getHandle());
        stillOpen = platform::isWindow(d.getHandle());
        driver.click(d.cancelButton.getHandle());
    }));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"No record is selected");
    EXPECT_EQ(boxes()[0].request.title, L"");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);
    EXPECT_EQ(clientId, L"unchanged");
}

TEST_F(RecordSearchTest, ARowIsPickedByDoubleClickOrBySelect) {
    EXPECT_TRUE(pick([&](RecordSearchDialog& d) {
        chooseSearchColumn(d, 1);
        replaceText(d.searchText, L"O'Br");
        driver.click(d.searchButton.getHandle());
        // Pumped so the grid holds the search result before row 0 is double-clicked.
        driver.pump();
        driver.doubleClick(d.grid.getHandle(), rowPoint(d.grid, 0));
    }));
    EXPECT_EQ(clientId, ids[L"O'Brien"]);
    EXPECT_EQ(clientName, L"O'Brien");

    EXPECT_TRUE(pick([&](RecordSearchDialog& d) {
        // Without a search the rows are in name order, so row 2 is Crab Shack after Abbott & Sons
        // and Brown.
        driver.click(d.grid.getHandle(), rowPoint(d.grid, 2));
        driver.click(d.selectButton.getHandle());
    }));
    EXPECT_EQ(clientId, ids[L"Crab Shack"]);
    EXPECT_EQ(clientName, L"Crab Shack");
    EXPECT_TRUE(boxes().empty());
}

// Calls runRecordSearch directly to give it an id column the rows lack, then no id column at all;
// each case raises its own error box, and Cancel ends the run with id untouched.
TEST_F(RecordSearchTest, ARowWithoutAnIdOrADialogWithoutAnIdColumnCannotBePicked) {
    // The id handed back is the contact name here, which the clients above do not have.
    SearchValues values = {{L"name", L""}};
    std::wstring id = L"unchanged";
    driver.queue([&] {
        RecordSearchDialog* d = findOpenDialog<RecordSearchDialog>();
        ASSERT_NE(d, nullptr);
        driver.pump();
        driver.doubleClick(d->grid.getHandle(), rowPoint(d->grid, 0));
        driver.click(d->cancelButton.getHandle());
    });
    EXPECT_FALSE(runRecordSearch(&owner, L"Pick", {L"name"},
                                 {{L"name", L"Name", 1}, {L"contactname", L"Contact", 1}}, &pager,
                                 clientPickerSourceId, L"contactname", values, id));
    EXPECT_EQ(id, L"unchanged");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text, L"Unable to retrieve the selected record id");
    EXPECT_EQ(boxes()[0].request.icon, MessageBoxIcon::Error);

    driver.queue([&] {
        RecordSearchDialog* d = findOpenDialog<RecordSearchDialog>();
        ASSERT_NE(d, nullptr);
        driver.pump();
        driver.click(d->grid.getHandle(), rowPoint(d->grid, 0));
        driver.click(d->selectButton.getHandle());
        driver.click(d->cancelButton.getHandle());
    });
    EXPECT_FALSE(runRecordSearch(&owner, L"Pick", {L"name"}, {{L"name", L"Name", 1}}, &pager,
                                 clientPickerSourceId, L"", values, id));
    // boxes() keeps the boxes from both runs, so the second refusal is at index 1.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].request.text, L"id column name not set");
}

// Hands the picker's requests on and keeps what each asked for and got.
struct RecordingPager : Pager {
    struct Fetch {
        std::int64_t pageStart;
        std::vector<FilterTerm> filters;
        std::vector<std::wstring> names;
    };
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        const bool ok = fetchClientPickerPage(request, columnNames, rowsOut, totalOut);
        Fetch fetch{request.pageStart, request.filters, {}};
        for (const auto& row : rowsOut)
            fetch.names.push_back(row.at(0));
        fetches.push_back(std::move(fetch));
        return ok;
    }
    std::vector<Fetch> fetches;
};

TEST_F(RecordSearchTest, ASearchAfterScrollingStartsAtTheFirstMatchAndKeepsItsFilter) {
    // Far more clients than one page shows; fifty of them hold "Client 1".
    for (int i = 0; i < 150; ++i) {
        // The longest name, "Client 149", is ten characters plus the terminator, well inside
        // sixteen.
        wchar_t name[16];
        std::swprintf(name, std::size(name), L"Client %03d", i);
        addClient(name);
    }
    RecordingPager recorder;
    SearchValues values = {{L"name", L""}};
    std::wstring id;
    std::int64_t scrolledTo = -1, totalAfterSearch = -1, startAfterSearch = -1;
    std::vector<std::wstring> firstPage, lastPage;
    std::size_t fetchesBeforeSearch = 0;
    int pageSize = 0;
    driver.queue([&] {
        RecordSearchDialog* d = findOpenDialog<RecordSearchDialog>();
        ASSERT_NE(d, nullptr);
        driver.pump();
        pageSize = d->grid.rowsPerPage();
        // Fewer rows per page than the fifty matches, so the filtered list must be fetched in more
        // than one page.
        ASSERT_LT(pageSize, 50) << "the matches should not fit one page";
        // Thirty wheel notches down, each the standard 120 delta, so the grid is away from row 0
        // before the search and the search has to bring it back.
        driver.wheel(d->grid.getHandle(), -120 * 30);
        scrolledTo = d->grid.pageStart();

        chooseSearchColumn(*d, 1);
        replaceText(d->searchText, L"Client 1");
        // Marks where the search's own fetches start in the record.
        fetchesBeforeSearch = recorder.fetches.size();
        driver.click(d->searchButton.getHandle());
        startAfterSearch = d->grid.pageStart();
        // Only Client 100 to Client 149 contain "Client 1", so the count drops from 150 to 50.
        totalAfterSearch = d->grid.rowCount();
        firstPage = names(*d);
        // Scrolls far enough to reach the end of the filtered list, whose last row is Client 149.
        driver.wheel(d->grid.getHandle(), -120 * 60);
        lastPage = names(*d);
        driver.click(d->cancelButton.getHandle());
    });
    // Same title, searchable columns and grid columns as the picker, but with the recording pager
    // so every page request can be checked.
    EXPECT_FALSE(
        runRecordSearch(&owner, L"Select Client", {L"name", L"telephone"},
                        {{L"name", L"Name", 2}, {L"telephone", L"Telephone", 1}, {L"id", L"ID", 0}},
                        &recorder, clientPickerSourceId, L"id", values, id));

    EXPECT_GT(scrolledTo, 0);
    EXPECT_EQ(startAfterSearch, 0);
    EXPECT_EQ(totalAfterSearch, 50);
    ASSERT_FALSE(firstPage.empty());
    EXPECT_EQ(firstPage.front(), L"Client 100");
    ASSERT_FALSE(lastPage.empty());
    EXPECT_EQ(lastPage.back(), L"Client 149");

    // Every page fetched from the search on carries the filter and holds only matches; the
    // first starts at row 0, a later one further down.
    ASSERT_GT(recorder.fetches.size(), fetchesBeforeSearch + 1);
    EXPECT_EQ(recorder.fetches[fetchesBeforeSearch].pageStart, 0);
    EXPECT_GT(recorder.fetches.back().pageStart, 0);
    for (std::size_t i = fetchesBeforeSearch; i < recorder.fetches.size(); ++i) {
        const RecordingPager::Fetch& f = recorder.fetches[i];
        SCOPED_TRACE("fetch from row " + std::to_string(f.pageStart));
        ASSERT_EQ(f.filters.size(), 1u);
        EXPECT_EQ(f.filters[0].column, L"name");
        EXPECT_EQ(f.filters[0].kind, FilterKind::Contains);
        EXPECT_EQ(f.filters[0].value, L"Client 1");
        EXPECT_FALSE(f.names.empty());
        // rfind with start 0 finds only a match at position 0, so this checks that each name
        // begins with the search text.
        for (const std::wstring& name : f.names)
            EXPECT_EQ(name.rfind(L"Client 1", 0), 0u) << toUtf8(name);
    }
}

// A search of many clients whose count takes many slices: the first page shows before the count
// is done, End lands on the last match all the same, and the count that goes on while the user
// types a new text is that of the search on show.
TEST_F(RecordSearchTest, ASearchOfALargeFileShowsAtOnceAndEndLandsOnTheLastMatch) {
    // Inserts 20000 clients whose name numbers are i times 7919 modulo 20000, so insertion order
    // and id order differ from name order; the expected results are taken from the same file.
    exec(L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         L"INSERT INTO clients(name, telephone) SELECT 'Client ' || ((i * 7919) % 20000), "
         L"'555-' || i FROM n;");
    RowSet matches;
    std::wstring error;
    // Sorted by name then id, the order the grid is expected to show, so rows can be compared by
    // position.
    ASSERT_TRUE(Database::query(
        L"SELECT name FROM clients WHERE name LIKE '%12%' ORDER BY name, id", error, matches));
    // More than a hundred matches ensures the list spans several pages.
    ASSERT_GT(matches.size(), 100u);
    const auto exact = static_cast<std::int64_t>(matches.size());
    RowSet secondMatches;
    ASSERT_TRUE(
        Database::query(L"SELECT id FROM clients WHERE name LIKE '%2%'", error, secondMatches));
    const auto secondExact = static_cast<std::int64_t>(secondMatches.size());
    bool provisionalAfterSecondSearch = false;
    // Small count slices make the count of the matches run over many steps, so the first page can
    // be checked while the total is still provisional; the default is put back after the picker
    // closes.
    Database::setCountSliceSteps(4000);
    bool provisionalAfterSearch = false, provisionalAfterEnd = true;
    std::int64_t totalAfterSearch = -1, totalAfterEnd = -1, totalAfterCounting = -1;
    std::vector<std::wstring> firstPage, lastPage;
    std::int64_t endStart = -1;
    int rowsPerPage = 0;
    pick([&](RecordSearchDialog& d) {
        chooseSearchColumn(d, 1);
        replaceText(d.searchText, L"12");
        driver.click(d.searchButton.getHandle());
        provisionalAfterSearch = d.grid.totalProvisional();
        totalAfterSearch = d.grid.totalRows();
        rowsPerPage = d.grid.rowsPerPage();
        for (std::int64_t r = 0; r < rowsPerPage; ++r)
            firstPage.push_back(d.grid.getCellByName(r, L"name"));
        // Gives the grid focus so End goes to it rather than to the search box.
        driver.click(d.grid.getHandle());
        // End needs the last row, so the count is finished here: the total becomes exact and the
        // page starts rowsPerPage rows before the end; with, say, 1100 matches and 20 rows per
        // page it starts at 1080.
        driver.press(platform::VK_END);
        provisionalAfterEnd = d.grid.totalProvisional();
        totalAfterEnd = d.grid.totalRows();
        endStart = d.grid.pageStart();
        for (std::int64_t r = endStart; r < endStart + rowsPerPage; ++r)
            lastPage.push_back(d.grid.getCellByName(r, L"name"));

        // Another search, then a new text typed but not searched for: the count that goes on
        // is the search's on show.
        replaceText(d.searchText, L"2");
        driver.click(d.searchButton.getHandle());
        provisionalAfterSecondSearch = d.grid.totalProvisional();
        // Typed but not searched; the loop advances the clock one count period at a time, up to
        // 2000 times, until the count finishes, and the total must then be that of "2", the search
        // still on show.
        replaceText(d.searchText, L"1");
        for (int tick = 0; tick < 2000 && d.grid.totalProvisional(); ++tick)
            driver.advanceClock(Grid::countTimerPeriodMs);
        totalAfterCounting = d.grid.totalRows();
        driver.click(d.cancelButton.getHandle());
    });
    // Restored so later tests count with the default slice size.
    Database::setCountSliceSteps(Database::defaultCountSliceSteps);

    EXPECT_TRUE(provisionalAfterSearch);
    EXPECT_GT(totalAfterSearch, rowsPerPage);
    EXPECT_LT(totalAfterSearch, exact);
    ASSERT_EQ(firstPage.size(), static_cast<std::size_t>(rowsPerPage));
    for (std::size_t r = 0; r < firstPage.size(); ++r)
        EXPECT_EQ(firstPage[r], matches[r][0]);
    EXPECT_FALSE(provisionalAfterEnd);
    EXPECT_EQ(totalAfterEnd, exact);
    EXPECT_EQ(endStart, exact - rowsPerPage);
    ASSERT_FALSE(lastPage.empty());
    EXPECT_EQ(lastPage.back(), matches.back()[0]);
    EXPECT_TRUE(provisionalAfterSecondSearch);
    EXPECT_EQ(totalAfterCounting, secondExact);
}

// With a null pager the dialog still opens and can be cancelled, but it has no rows.
TEST_F(RecordSearchTest, WithoutAPagerTheListIsEmpty) {
    SearchValues values;
    std::wstring id;
    std::int64_t shown = -1;
    driver.queue([&] {
        RecordSearchDialog* d = findOpenDialog<RecordSearchDialog>();
        ASSERT_NE(d, nullptr);
        shown = d->grid.rowCount();
        driver.click(d->cancelButton.getHandle());
    });
    EXPECT_FALSE(runRecordSearch(&owner, L"Pick", {L"name"}, {{L"name", L"Name", 1}}, nullptr,
                                 clientPickerSourceId, L"id", values, id));
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace tv::test
