// Counting a long list a slice at a time: a count within the budget is exact at once; one over it
// leaves the first page's total provisional (a lower bound that still offers the next page) and
// grows to the exact count call by call, while every page stays exactly the slice of the whole
// list; asking for the exact total, a short page or a page past the end settle it at once; and a
// change by this program or another process while counting starts the count again, so the
// final total is the new one.

#include "OtherProcess.h"
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace tv::dbtest {
namespace {

constexpr int kPeople = 20000;
// Small enough that a LIKE count over the whole table takes dozens of slices.
constexpr std::int64_t kSmallBudget = 4000;

class CountInSlices : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Names in an order unrelated to the row ids, many of them shared.
        exec(L"CREATE TABLE people(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, phone TEXT);"
             L"CREATE INDEX people_name ON people(name);"
             L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             L"INSERT INTO people(name, phone) SELECT 'name ' || ((i * 7919) % 5000), "
             L"'0' || i FROM n;");
        Database::setCountSliceSteps(kSmallBudget);
    }
    void TearDown() override {
        Database::setCountSliceSteps(Database::defaultCountSliceSteps);
        DatabaseTest::TearDown();
    }

    struct Page {
        RowSet rows;
        std::int64_t total = -1;
        bool provisional = false;
    };
    // One page through the layer, asking for a provisional total unless `exact`.
    Page page(const PageQuery& list, std::int64_t offset, std::int32_t size, bool exact = false) {
        Page out;
        std::wstring error;
        EXPECT_TRUE(Database::queryPage(list, size, offset, error, out.rows, out.total,
                                        exact ? nullptr : &out.provisional))
            << toUtf8(error);
        return out;
    }
    // The whole list in one statement, by name and then row id (the order pages keep).
    RowSet ordered(const PageQuery& list) {
        std::wstring sql = L"SELECT ";
        for (std::size_t i = 0; i < list.columns.size(); ++i)
            sql += (i ? L"," : L"") + list.columns[i];
        sql += L" FROM " + list.table;
        if (!list.condition.empty())
            sql += L" WHERE " + list.condition;
        RowSet out;
        std::wstring error;
        EXPECT_TRUE(Database::query(sql + L" ORDER BY name ASC, id ASC", list.values, error, out))
            << toUtf8(error);
        return out;
    }
    std::int64_t countOf(const PageQuery& list) {
        return static_cast<std::int64_t>(ordered(list).size());
    }
    // Asks for the count alone until it is final; answers the calls it took (at most `limit`).
    int countToTheEnd(const PageQuery& sql, std::int64_t at, int limit = 1000) {
        std::int64_t last = 0;
        for (int calls = 1; calls <= limit; ++calls) {
            const Page p = page(sql, at, 0);
            EXPECT_TRUE(p.rows.empty());
            EXPECT_GE(p.total, last) << "a provisional total never shrinks";
            last = p.total;
            if (!p.provisional)
                return calls;
        }
        ADD_FAILURE() << "the count never finished";
        return limit;
    }
};

RowSet slice(const RowSet& all, std::int64_t offset, std::int32_t size) {
    const auto first = std::min<std::int64_t>(offset, static_cast<std::int64_t>(all.size()));
    const auto last = std::min<std::int64_t>(offset + size, static_cast<std::int64_t>(all.size()));
    return RowSet(all.begin() + first, all.begin() + last);
}

TEST_F(CountInSlices, ACountWithinTheBudgetIsExactAtOnce) {
    struct ListCase {
        const char* what;
        std::int64_t budget;
        PageQuery statement;
    };
    const ListCase lists[] = {
        {"a search, with the default budget", Database::defaultCountSliceSteps,
         PageQuery{L"people", {L"name", L"id"}, L"name LIKE '%12%'", {}, L"name", false}},
        {"the whole table, counted by SQLite in one step", kSmallBudget,
         PageQuery{L"people", {L"name", L"id"}, L"", {}, L"name", false}},
        {"a statement that cannot be counted in slices", kSmallBudget,
         PageQuery{L"people", {L"name AS n", L"id"}, L"name LIKE '%12%'", {}, L"name", false}},
    };
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.what);
        Database::setCountSliceSteps(list.budget);
        const std::int64_t exact = countOf(list.statement);
        const Page first = page(list.statement, 0, 30);
        EXPECT_FALSE(first.provisional);
        EXPECT_EQ(first.total, exact);
        EXPECT_EQ(first.rows.size(), 30u);
    }
}

// Slices are ranges of the sort key when the count reads its index alone (a search of the
// names), ranges of row ids otherwise (a search of the telephones); the same either way.
TEST_F(CountInSlices, AProvisionalTotalGrowsToTheExactCountWhilePagesStayExact) {
    struct ListCase {
        const char* what;
        PageQuery statement;
    };
    const ListCase lists[] = {
        {"a search of the sort column",
         PageQuery{
             L"people", {L"name", L"phone", L"id"}, L"name LIKE ?", {L"%12%"}, L"name", false}},
        {"a search of another column",
         PageQuery{
             L"people", {L"name", L"phone", L"id"}, L"phone LIKE ?", {L"%12%"}, L"name", false}},
    };
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.what);
        const PageQuery& sql = list.statement;
        const RowSet all = ordered(sql);
        const auto exact = static_cast<std::int64_t>(all.size());
        ASSERT_GT(exact, 300);

        Page p = page(sql, 0, 30);
        ASSERT_TRUE(p.provisional) << "the budget should not cover this count";
        EXPECT_EQ(p.rows, slice(all, 0, 30));
        EXPECT_GE(p.total, 31) << "a full page offers the next one";
        EXPECT_LT(p.total, exact);

        // Stepping on page by page while the count goes on: each page is the slice of the
        // whole list, and the total is never below what the pages show.
        std::int64_t last = p.total;
        int calls = 0;
        for (std::int64_t offset = 30; p.provisional && offset + 30 < exact; offset += 30) {
            p = page(sql, offset, 30);
            ++calls;
            ASSERT_EQ(p.rows, slice(all, offset, 30));
            EXPECT_GE(p.total, last);
            if (p.provisional)
                EXPECT_GE(p.total, offset + 31);
            else
                EXPECT_EQ(p.total, exact);
            last = p.total;
        }
        EXPECT_GT(calls, 2) << "the count should take several slices";
        if (p.provisional)
            countToTheEnd(sql, 0);
        p = page(sql, 0, 30);
        EXPECT_FALSE(p.provisional);
        EXPECT_EQ(p.total, exact);
        // Once counted, the list pages from its end as before.
        EXPECT_EQ(page(sql, exact - 30, 30).rows, slice(all, exact - 30, 30));
    }
}

// Rows without a key are counted once, apart from the ranges of keys; and a key shared by more
// rows than a slice's budget counts goes on by row ids, the total never falling back meanwhile.
TEST_F(CountInSlices, RowsWithoutAKeyAndKeysSharedByManyRows) {
    exec(L"CREATE TABLE crowd(id INTEGER PRIMARY KEY, name TEXT);"
         L"CREATE INDEX crowd_name ON crowd(name);"
         L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
         L"INSERT INTO crowd(id, name) SELECT i, CASE WHEN i % 50 = 0 THEN NULL WHEN i % 5 = 1 "
         L"THEN 'same 1' ELSE 'x ' || (i % 700) END FROM n;");
    const PageQuery sql{L"crowd", {L"name", L"id"}, L"name LIKE ? OR name IS NULL",
                        {L"%1%"}, L"name",          false};
    const RowSet all = ordered(sql);
    const auto exact = static_cast<std::int64_t>(all.size());
    Database::setCountSliceSteps(1500);
    Page p = page(sql, 0, 30);
    ASSERT_TRUE(p.provisional);
    EXPECT_EQ(p.rows, slice(all, 0, 30));
    EXPECT_GT(countToTheEnd(sql, 0), 2);
    p = page(sql, 60, 30);
    EXPECT_FALSE(p.provisional);
    EXPECT_EQ(p.total, exact);
    EXPECT_EQ(p.rows, slice(all, 60, 30));
}

TEST_F(CountInSlices, TheExactTotalIsThereWhenTheViewNeedsIt) {
    const PageQuery sql{L"people", {L"name", L"id"}, L"name LIKE '%12%'", {}, L"name", false};
    const RowSet all = ordered(sql);
    const auto exact = static_cast<std::int64_t>(all.size());
    struct SettleCase {
        const char* what;
        std::function<Page()> step;
        std::int64_t offset; // of the page the step asks for
    };
    const SettleCase cases[] = {
        {"the exact total asked for (End)", [&] { return page(sql, 0, 0, true); }, 0},
        {"a page that comes back short (the last one)", [&] { return page(sql, exact - 7, 30); },
         exact - 7},
        {"a page past the end", [&] { return page(sql, exact + 100, 30); }, exact + 100},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Database::close(); // a fresh count each time
        ASSERT_TRUE(Database::open(widePath(dbPath)));
        ASSERT_TRUE(page(sql, 0, 30).provisional);
        const Page p = c.step();
        EXPECT_FALSE(p.provisional);
        EXPECT_EQ(p.total, exact);
        EXPECT_EQ(p.rows, slice(all, c.offset, c.offset > 0 ? 30 : 0));
        // Known from now on: no slice is needed any more.
        EXPECT_FALSE(page(sql, 30, 30).provisional);
    }
}

TEST_F(CountInSlices, AChangeWhileCountingStartsTheCountAgain) {
    const PageQuery sql{L"people", {L"name", L"id"}, L"name LIKE '%12%'", {}, L"name", false};
    struct ChangeCase {
        const char* what;
        std::function<void()> change;
    };
    const ChangeCase changes[] = {
        {"matching rows inserted by another process, low and high row ids",
         [&] {
             insertFromAnotherProcess(
                 dbPath, "BEGIN; INSERT INTO people(id, name) VALUES(-5, 'a 12 first'); "
                         "INSERT INTO people(name) VALUES('zz 120'); INSERT INTO people(name) "
                         "VALUES('zz 121'); COMMIT");
         }},
        {"matching rows deleted by another process",
         [&] {
             insertFromAnotherProcess(dbPath, "DELETE FROM people WHERE id BETWEEN 1 AND 4000");
         }},
        {"rows changed by this program",
         [&] { exec(L"UPDATE people SET name='12 now' WHERE id % 10 = 3"); }},
    };
    for (const ChangeCase& c : changes) {
        SCOPED_TRACE(c.what);
        Database::close();
        ASSERT_TRUE(Database::open(widePath(dbPath)));
        Page p = page(sql, 0, 30);
        ASSERT_TRUE(p.provisional);
        // Some slices in, then the change.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(page(sql, 0, 0).provisional);
        c.change();
        const RowSet after = ordered(sql);
        p = page(sql, 0, 30);
        EXPECT_EQ(p.rows, slice(after, 0, 30));
        if (p.provisional)
            countToTheEnd(sql, 0);
        p = page(sql, 30, 30);
        EXPECT_FALSE(p.provisional);
        EXPECT_EQ(p.total, static_cast<std::int64_t>(after.size()));
        EXPECT_EQ(p.rows, slice(after, 30, 30));
    }
}

// Row ids need not be dense or positive: the slices fit themselves to the ids there are.
TEST_F(CountInSlices, RowIdsFarApartAndBelowZeroAreCountedOnce) {
    exec(L"CREATE TABLE spread(id INTEGER PRIMARY KEY, name TEXT);"
         L"CREATE INDEX spread_name ON spread(name);"
         L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         L"INSERT INTO spread(id, name) SELECT CASE i % 3 WHEN 0 THEN -i * 1000003 WHEN 1 THEN "
         L"i ELSE 4611686018427387904 + i * 999999937 END, 'x ' || (i % 50) FROM n;"
         L"INSERT INTO spread(id, name) VALUES(9223372036854775807, 'x 1 last'), "
         L"(-9223372036854775807, 'x 1 first');");
    Database::setCountSliceSteps(1000);
    const PageQuery sql{L"spread", {L"name", L"id"}, L"name LIKE '%1%'", {}, L"name", false};
    const std::int64_t exact = countOf(sql);
    ASSERT_TRUE(page(sql, 0, 30).provisional);
    EXPECT_GT(countToTheEnd(sql, 0), 2);
    const Page p = page(sql, 0, 30);
    EXPECT_FALSE(p.provisional);
    EXPECT_EQ(p.total, exact);
}

// Inside a transaction of the caller's the count is finished at once: a rollback would leave
// no trace in what tells a count in slices that the file changed.
TEST_F(CountInSlices, InsideTheCallersTransactionTheCountIsExact) {
    const PageQuery sql{L"people", {L"name", L"id"}, L"name LIKE '%12%'", {}, L"name", false};
    Transaction transaction;
    std::wstring error;
    ASSERT_TRUE(transaction.begin(error));
    exec(L"INSERT INTO people(name) VALUES('12 inside')");
    const Page p = page(sql, 0, 30);
    EXPECT_FALSE(p.provisional);
    EXPECT_EQ(p.total, countOf(sql));
}

} // namespace
} // namespace tv::dbtest
