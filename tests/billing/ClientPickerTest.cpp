// The page source behind the client picker: which requests it answers, the statement it builds,
// search texts that hold quotes or LIKE's own wildcards, and the rows and total it hands back in
// place of an earlier page's.

#include "billing/ClientPicker.h"
#include "billing/PageQuery.h"
#include "data/Database.h"

#include "TestDatabase.h"
#include "base/Text.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tv {
namespace {

// The grid's column list, with name first, so names() takes column 0 of each row as the client
// name.
const std::vector<std::wstring> pickerColumns = {L"name", L"telephone", L"id"};

// Each test gets a new database with eight clients. Their names hold a quote, a percent sign, an
// underscore and mixed case to test ordering and LIKE escaping.
class ClientPickerPageTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createSchema();
        // "a_b Corp" and "axb Corp" together show whether an unescaped underscore would act as a
        // one-character wildcard.
        for (const wchar_t* name : {L"Zabaglione Ltd", L"Abbott & Sons", L"Crab Shack", L"O'Brien",
                                    L"50% Off", L"a_b Corp", L"axb Corp", L"Brown"})
            exec(L"INSERT INTO clients (name, telephone) VALUES(" + sqlText(name) + L",'555')");
    }

    // These names and ids match no real client, so any that are left after a fetch show it did not
    // replace the rows.
    static std::vector<std::vector<std::wstring>> staleRows() {
        return {{L"Stale One", L"1", L"91"}, {L"Stale Two", L"2", L"92"}};
    }

    // A first page of 20 from the picker's own source, with a Contains filter only when a column
    // is given.
    PageRequest request(std::wstring column = L"", std::wstring value = L"") {
        PageRequest r;
        r.sourceId = clientPickerSourceId;
        r.pageSize = 20;
        r.pageStart = 0;
        if (!column.empty())
            r.filters.push_back(
                FilterTerm{std::move(column), FilterKind::Contains, std::move(value)});
        return r;
    }
    // Starts from the rows and total of an earlier page, as the grid hands them in.
    std::vector<std::wstring> names(const PageRequest& r, std::int64_t* total = nullptr) {
        std::vector<std::vector<std::wstring>> rows = staleRows();
        // A total no query can produce, so the test sees whether the fetch overwrote it.
        std::int64_t count = 4321;
        EXPECT_TRUE(fetchClientPickerPage(r, pickerColumns, rows, count));
        std::vector<std::wstring> result;
        for (const auto& row : rows)
            result.push_back(row.at(0));
        if (total)
            *total = count;
        return result;
    }
};

// Each refusal returns false: another source id, a negative start, a column list holding a name
// that is not plain, and a filter column that is not plain.
TEST_F(ClientPickerPageTest, AnswersOnlyItsOwnRequests) {
    std::vector<std::vector<std::wstring>> rows{{L"stale"}};
    std::int64_t total = 0;
    PageRequest other = request();
    other.sourceId = 7;
    EXPECT_FALSE(fetchClientPickerPage(other, pickerColumns, rows, total));
    PageRequest negative = request();
    negative.pageStart = -1;
    EXPECT_FALSE(fetchClientPickerPage(negative, pickerColumns, rows, total));
    EXPECT_FALSE(fetchClientPickerPage(request(), {L"name", L"id FROM users --"}, rows, total));
    EXPECT_FALSE(
        fetchClientPickerPage(request(L"name) OR (1=1", L"x"), pickerColumns, rows, total));
}

// The expected order puts the digit first, then capitals, then lowercase names. The second page of
// size 3 starting at 3 gives the fourth to sixth names, and the total still counts all eight.
TEST_F(ClientPickerPageTest, UnfilteredListIsOrderedByNameAndPaged) {
    std::int64_t total = 0;
    EXPECT_EQ(names(request(), &total),
              (std::vector<std::wstring>{L"50% Off", L"Abbott & Sons", L"Brown", L"Crab Shack",
                                         L"O'Brien", L"Zabaglione Ltd", L"a_b Corp", L"axb Corp"}));
    EXPECT_EQ(total, 8);

    PageRequest page = request();
    page.pageSize = 3;
    page.pageStart = 3;
    EXPECT_EQ(names(page, &total),
              (std::vector<std::wstring>{L"Crab Shack", L"O'Brien", L"Zabaglione Ltd"}));
    EXPECT_EQ(total, 8);
}

// "ab" matches "Abbott" as well, so the match ignores ASCII case. The log records every statement
// run on the handle, and the rfind at position 0 checks that the statement starts with the select
// list.
TEST_F(ClientPickerPageTest, SearchFindsTheTextAnywhereInTheColumn) {
    dbtest::StatementLog log(Database::nativeHandle());
    std::int64_t total = 0;
    EXPECT_EQ(names(request(L"name", L"ab"), &total),
              (std::vector<std::wstring>{L"Abbott & Sons", L"Crab Shack", L"Zabaglione Ltd"}));
    EXPECT_EQ(total, 3);
    // The page statement reads the grid's columns (and the position keys the layer adds) from
    // the clients whose name contains the text (bound, never spliced), in name order.
    const auto& statements = log.statements();
    EXPECT_TRUE(std::any_of(statements.begin(), statements.end(), [](const std::string& sql) {
        return sql.rfind("SELECT name,telephone,id", 0) == 0 &&
               sql.find(" FROM clients WHERE name LIKE ? ORDER BY name") != std::string::npos;
    })) << ::testing::PrintToString(statements);
}

// Each text must match only itself, which needs quotes, % and _ to reach LIKE as plain characters.
// The final count of 8 shows the DROP text removed nothing.
TEST_F(ClientPickerPageTest, SearchTextIsMatchedLiterally) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {L"O'B", {L"O'Brien"}},  {L"50%", {L"50% Off"}},
        {L"a_b", {L"a_b Corp"}}, {L"'; DROP TABLE clients; --", {}},
        {L"nobody", {}},
    };
    for (const Case& c : cases) {
        std::int64_t total = -1;
        EXPECT_EQ(names(request(L"name", c.text), &total), c.expected) << toUtf8(c.text);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.expected.size())) << toUtf8(c.text);
    }
    EXPECT_EQ(names(request()).size(), 8u);
}

// The start equals the number of matches, so no row comes back, yet the total still counts every
// match.
TEST_F(ClientPickerPageTest, APageBeyondTheEndHasNoRowsButTheWholeTotal) {
    PageRequest page = request(L"name", L"ab");
    page.pageStart = 3;
    std::int64_t total = -1;
    EXPECT_EQ(names(page, &total), std::vector<std::wstring>{});
    EXPECT_EQ(total, 3);
}

// The earlier page's rows must not survive a failed query, and the total says it was not
// counted.
TEST_F(ClientPickerPageTest, AFailingQueryStillAnswersWithNoRows) {
    // Dropping the table makes the page query fail for the rest of this test.
    exec(L"DROP TABLE clients");
    std::vector<std::vector<std::wstring>> rows = staleRows();
    std::int64_t total = 2;
    // A failure still counts as an answer: true is returned, the stale rows are cleared and the
    // total is set to the uncounted marker.
    EXPECT_TRUE(fetchClientPickerPage(request(), pickerColumns, rows, total));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(total, Database::uncountedTotal);
}

// selectFrom joins the columns with commas and gives empty text for an empty list or a name that
// is not plain, such as "1id". containsCondition binds the value inside % signs. When the value
// holds %, _ or a backslash, each gets a backslash and ESCAPE is added, so "5%_\" binds as
// "%5\%\_\\%". A quote needs nothing because it is bound, and a column that is not plain yields no
// condition and no values.
TEST(PageQuery, SelectListsAndConditions) {
    EXPECT_EQ(selectFrom({L"name", L"telephone", L"id"}, L"clients"),
              L"SELECT name,telephone,id FROM clients");
    EXPECT_EQ(selectFrom({}, L"clients"), L"");
    EXPECT_EQ(selectFrom({L"name", L"1id"}, L"clients"), L"");
    struct Case {
        const wchar_t* column;
        const wchar_t* value;
        const wchar_t* condition;
        SqlValues values;
    };
    const Case cases[] = {
        {L"name", L"ab", L"name LIKE ?", {L"%ab%"}},
        {L"name", L"O'B", L"name LIKE ?", {L"%O'B%"}},
        {L"name", L"5%_\\", L"name LIKE ? ESCAPE '\\'", {L"%5\\%\\_\\\\%"}},
        {L"na me", L"x", L"", {}},
    };
    for (const Case& c : cases) {
        SqlValues values;
        EXPECT_EQ(containsCondition(c.column, c.value, values), c.condition);
        EXPECT_EQ(values, c.values);
    }
}

} // namespace
} // namespace tv
