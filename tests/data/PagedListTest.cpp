// Paged lists over real files: every page is exactly the slice of the whole ordered list, however
// the view gets there (page by page either way, row by row, jumps, Home and End, a new page
// size), also where many rows share their sort key; the count is taken once while the file stays
// the same, and a change by this program or by another process shows in the next page.

#include "OtherProcess.h"
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tv::dbtest {
namespace {

constexpr int kItems = 700;

class PagedList : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Nine keys shared by all rows, interleaved so that equal keys are far apart by id;
        // `sparse` also has rows without a key.
        exec(L"CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT, label TEXT);"
             L"CREATE INDEX items_k ON items(k);"
             L"CREATE TABLE sparse(id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT, label TEXT);"
             L"CREATE INDEX sparse_k ON sparse(k);"
             L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
             L"INSERT INTO items(k, label) SELECT 'key ' || ((i * 7) % 9), 'row ' || i FROM n;"
             L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             L"INSERT INTO sparse(k, label) SELECT CASE WHEN i % 7 = 0 THEN NULL ELSE "
             L"'key ' || (i % 4) END, 'row ' || i FROM n;");
    }

    // One page through the layer; fails the test when the call fails.
    RowSet page(const PageQuery& list, std::int64_t offset, std::int32_t size,
                std::int64_t* total = nullptr) {
        RowSet out;
        std::wstring error;
        std::int64_t counted = -1;
        EXPECT_TRUE(Database::queryPage(list, size, offset, error, out, counted)) << toUtf8(error);
        if (total)
            *total = counted;
        return out;
    }

    // The whole list in one statement that orders it by itself: ties in index order.
    RowSet whole(const PageQuery& list) {
        std::wstring sql = L"SELECT ";
        for (std::size_t i = 0; i < list.columns.size(); ++i)
            sql += (i ? L"," : L"") + list.columns[i];
        sql += L" FROM " + list.table;
        if (!list.condition.empty())
            sql += L" WHERE " + list.condition;
        sql += L" ORDER BY " + list.orderBy + (list.descending ? L" DESC" : L" ASC");
        RowSet out;
        std::wstring error;
        EXPECT_TRUE(Database::query(sql, list.values, error, out)) << toUtf8(error);
        return out;
    }
};

RowSet slice(const RowSet& all, std::int64_t offset, std::int32_t size) {
    const auto first = std::min<std::int64_t>(offset, static_cast<std::int64_t>(all.size()));
    const auto last = std::min<std::int64_t>(offset + size, static_cast<std::int64_t>(all.size()));
    return RowSet(all.begin() + first, all.begin() + last);
}

// Offsets a view visits, for a list of `total` rows and pages of `size`.
struct Stepping {
    const char* what;
    std::function<std::vector<std::int64_t>(std::int64_t total, std::int64_t size)> offsets;
};

std::vector<Stepping> steppings() {
    return {
        {"page down from the top",
         [](std::int64_t total, std::int64_t size) {
             std::vector<std::int64_t> out;
             for (std::int64_t at = 0; at < total; at += size)
                 out.push_back(at);
             return out;
         }},
        {"page up from the end",
         [](std::int64_t total, std::int64_t size) {
             std::vector<std::int64_t> out;
             for (std::int64_t at = std::max<std::int64_t>(0, total - size);; at -= size) {
                 out.push_back(std::max<std::int64_t>(0, at));
                 if (at <= 0)
                     break;
             }
             return out;
         }},
        {"row down",
         [](std::int64_t total, std::int64_t size) {
             std::vector<std::int64_t> out;
             for (std::int64_t at = 0; at + size <= total; ++at)
                 out.push_back(at);
             return out;
         }},
        {"row up",
         [](std::int64_t total, std::int64_t size) {
             std::vector<std::int64_t> out;
             for (std::int64_t at = std::max<std::int64_t>(0, total - size); at >= 0; --at)
                 out.push_back(at);
             return out;
         }},
        {"home and end",
         [](std::int64_t total, std::int64_t size) {
             const std::int64_t end = std::max<std::int64_t>(0, total - size);
             return std::vector<std::int64_t>{0, end, 0, end, end - 1, 1};
         }},
        {"jumps anywhere, each followed by a step on and a step back",
         [](std::int64_t total, std::int64_t size) {
             std::vector<std::int64_t> out;
             std::uint32_t seed = 12345;
             for (int i = 0; i < 60; ++i) {
                 seed = seed * 1103515245u + 12345u;
                 const std::int64_t at = static_cast<std::int64_t>((seed >> 8) % total);
                 out.insert(out.end(), {at, at + size, at + 1, at - 1 < 0 ? 0 : at - 1});
             }
             out.push_back(total - 1); // the last row alone at the top
             out.push_back(total);     // past the end
             return out;
         }},
    };
}

TEST_F(PagedList, EveryPageIsTheSliceOfTheWholeListHoweverItIsReached) {
    struct ListCase {
        const char* what;
        PageQuery list;
    };
    const ListCase lists[] = {
        {"all rows, ascending", {L"items", {L"id", L"k", L"label"}, L"", {}, L"k", false}},
        {"all rows, descending", {L"items", {L"id", L"k", L"label"}, L"", {}, L"k", true}},
        {"a condition, ascending",
         {L"items", {L"label", L"id"}, L"label LIKE '%5%'", {}, L"k", false}},
        {"a condition, descending",
         {L"items", {L"label", L"id"}, L"label LIKE '%5%'", {}, L"k", true}},
        {"rows without a key, ascending",
         {L"sparse", {L"id", L"k", L"label"}, L"", {}, L"k", false}},
        {"rows without a key, descending",
         {L"sparse", {L"id", L"k", L"label"}, L"", {}, L"k", true}},
        {"a condition with bound values, ascending",
         {L"items",
          {L"id", L"k", L"label"},
          L"id>? AND label LIKE ?",
          {std::int64_t{40}, L"%1%"},
          L"k",
          false}},
        {"a condition with bound values, descending",
         {L"items",
          {L"id", L"k", L"label"},
          L"id>? AND label LIKE ?",
          {std::int64_t{40}, L"%1%"},
          L"k",
          true}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.what);
        const PageQuery& list = c.list;
        const RowSet all = whole(list);
        ASSERT_GT(all.size(), 60u);
        const auto total = static_cast<std::int64_t>(all.size());
        for (const std::int32_t size : {30, 7}) {
            for (const Stepping& stepping : steppings()) {
                SCOPED_TRACE(std::string(stepping.what) + ", pages of " + std::to_string(size));
                Database::close(); // nothing remembered from the last stepping
                ASSERT_TRUE(Database::open(widePath(dbPath)));
                for (const std::int64_t offset : stepping.offsets(total, size)) {
                    SCOPED_TRACE("offset " + std::to_string(offset));
                    std::int64_t counted = 0;
                    ASSERT_EQ(page(list, offset, size, &counted), slice(all, offset, size));
                    ASSERT_EQ(counted, total);
                }
            }
        }
        // A page that grows and shrinks where it stands.
        for (const std::int32_t size : {30, 45, 10, 1, 60}) {
            SCOPED_TRACE("resized to " + std::to_string(size));
            EXPECT_EQ(page(list, 100, size), slice(all, 100, size));
        }
    }
}

// A list that cannot be walked by key (here: an alias in the select list) still pages by its
// offset with the same results.
TEST_F(PagedList, OtherStatementsPageByOffset) {
    const PageQuery list{L"items", {L"id", L"k AS key"}, L"id%2=?", {std::int64_t{0}}, L"key",
                         false};
    const RowSet all = whole(list);
    for (std::int64_t offset = 0; offset < 350; offset += 30)
        EXPECT_EQ(page(list, offset, 30), slice(all, offset, 30));
}

// Statements the layer runs that count rows.
std::size_t countsIn(const StatementLog& log) {
    return static_cast<std::size_t>(
        std::count_if(log.statements().begin(), log.statements().end(), [](const std::string& sql) {
            return sql.find("COUNT(*)") != std::string::npos;
        }));
}

TEST_F(PagedList, CountIsTakenOnceWhileNothingChanges) {
    const PageQuery items{L"items", {L"id", L"k"}, L"", {}, L"k", false};
    const PageQuery others{L"sparse", {L"id", L"k"}, L"k IS NOT NULL", {}, L"k", false};
    StatementLog log(Database::nativeHandle());
    std::int64_t total = 0;
    page(items, 0, 30, &total);
    EXPECT_EQ(total, kItems);
    page(others, 0, 30, &total);
    EXPECT_EQ(countsIn(log), 2u);
    // Stepping both lists in turn (a screen and its picker) counts neither again.
    for (std::int64_t offset : {30, 400, 670, 2}) {
        page(items, offset, 30, &total);
        EXPECT_EQ(total, kItems);
        page(others, offset % 200, 30);
    }
    EXPECT_EQ(countsIn(log), 2u);
    // The same statement in the other order is another list.
    PageQuery reversed = items;
    reversed.descending = true;
    page(reversed, 0, 30);
    EXPECT_EQ(countsIn(log), 3u);
}

TEST_F(PagedList, ChangesShowInTheNextPage) {
    const PageQuery list{L"items", {L"id", L"k", L"label"}, L"", {}, L"k", false};
    struct ChangeCase {
        const char* what;
        std::function<void()> change;
        std::int64_t rowsAdded;
    };
    const ChangeCase changes[] = {
        {"an insert by this program",
         [&] { exec(L"INSERT INTO items(k, label) VALUES('key 4', 'new here')"); }, 1},
        {"an insert by another process",
         [&] {
             insertFromAnotherProcess(dbPath,
                                      "INSERT INTO items(k, label) VALUES('key 4', 'new there')");
         },
         1},
        {"keys changed by another process (same count)",
         [&] {
             insertFromAnotherProcess(dbPath,
                                      "UPDATE items SET k='key 0' WHERE id BETWEEN 100 AND 140");
         },
         0},
        {"a delete by this program",
         [&] { exec(L"DELETE FROM items WHERE id BETWEEN 200 AND 299"); }, -100},
        {"a table emptied and filled again by another process, with as many rows",
         [&] {
             insertFromAnotherProcess(
                 dbPath, "BEGIN; CREATE TEMP TABLE keep AS SELECT * FROM items; DELETE FROM items; "
                         "INSERT INTO items(k, label) SELECT 'key 9', label FROM keep; COMMIT");
         },
         0},
    };
    for (const ChangeCase& c : changes) {
        SCOPED_TRACE(c.what);
        const RowSet before = whole(list);
        // A view in the middle of the list, stepped on by pages in both directions first so
        // that the positions of rows around it are known.
        const std::int64_t at = 300;
        for (std::int64_t offset : {at - 30, at, at + 30, at})
            ASSERT_EQ(page(list, offset, 30), slice(before, offset, 30));
        StatementLog log(Database::nativeHandle());
        c.change();
        const RowSet after = whole(list);
        ASSERT_EQ(static_cast<std::int64_t>(after.size()),
                  static_cast<std::int64_t>(before.size()) + c.rowsAdded);
        for (std::int64_t offset : {at + 30, at, at - 30, std::int64_t{0}}) {
            std::int64_t total = 0;
            EXPECT_EQ(page(list, offset, 30, &total), slice(after, offset, 30));
            EXPECT_EQ(total, static_cast<std::int64_t>(after.size()));
        }
        EXPECT_EQ(countsIn(log), 1u) << "counted again once after the change";
    }
}

// Far jumps on a longer list, where runs of equal keys are much longer than the distance between
// the rows whose positions the layer keeps (a thousandth of the list, at least 32 rows): every
// page is still the slice of the whole list, in both orders, with and without a condition, when
// the jumps go out from the start, from the end, or back and forth; and after another process
// has moved every position by inserting and deleting rows, the same jumps give the new slices.
TEST_F(PagedList, FarJumpsOverLongRunsOfEqualKeysAndAfterAnotherProcessChangedTheList) {
    // 6000 rows: half share one key ('same'), interleaved by id with 40 other keys; two keys
    // hold a single row each.
    exec(L"CREATE TABLE runs(id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT, label TEXT);"
         L"CREATE INDEX runs_k ON runs(k);"
         L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
         L"INSERT INTO runs(k, label) SELECT CASE WHEN i = 17 THEN 'aa lone' WHEN i = 4000 "
         L"THEN 'zz lone' WHEN i % 2 = 0 THEN 'same' ELSE 'key ' || (i % 40) END, 'row ' || i "
         L"FROM n;");
    struct ListCase {
        const char* what;
        PageQuery list;
    };
    const ListCase lists[] = {
        {"all rows, ascending", {L"runs", {L"id", L"k", L"label"}, L"", {}, L"k", false}},
        {"all rows, descending", {L"runs", {L"id", L"k", L"label"}, L"", {}, L"k", true}},
        {"a condition, ascending",
         {L"runs", {L"label", L"id"}, L"label LIKE ?", {L"%3%"}, L"k", false}},
        {"a condition, descending",
         {L"runs", {L"label", L"id"}, L"label LIKE ?", {L"%3%"}, L"k", true}},
    };
    // Offsets in the order a user might reach them, each jump followed by a step on.
    const auto jumps = [](std::int64_t total) {
        std::vector<std::int64_t> out;
        std::uint32_t seed = 777;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::int64_t at = static_cast<std::int64_t>((seed >> 8) % total);
            out.insert(out.end(), {at, at + 30});
        }
        for (std::int64_t at = total - 1; at > 0; at -= total / 7) // from the end backwards
            out.push_back(at);
        for (std::int64_t at = 0; at < total; at += total / 9) // from the start onwards
            out.push_back(at);
        return out;
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.what);
        const PageQuery& list = c.list;
        Database::close(); // nothing remembered from the list before
        ASSERT_TRUE(Database::open(widePath(dbPath)));
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(changed ? "after another process changed the list" : "as built");
            if (changed) {
                // Rows before and among the others, and a run of the common key cut in two.
                insertFromAnotherProcess(
                    dbPath, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                            "n WHERE i < 90) INSERT INTO runs(k, label) SELECT CASE i % 3 WHEN 0 "
                            "THEN 'a first' WHEN 1 THEN 'same' ELSE 'key 7' END, 'new 3' || i "
                            "FROM n; DELETE FROM runs WHERE id BETWEEN 2500 AND 2740; COMMIT");
            }
            const RowSet all = whole(list);
            ASSERT_GT(all.size(), 1000u);
            const auto total = static_cast<std::int64_t>(all.size());
            for (const std::int64_t offset : jumps(total)) {
                SCOPED_TRACE("offset " + std::to_string(offset));
                std::int64_t counted = 0;
                ASSERT_EQ(page(list, offset, 30, &counted), slice(all, offset, 30));
                ASSERT_EQ(counted, total);
            }
        }
    }
}

// Rows written inside a transaction that is still open show on its own connection, and are gone
// again after a rollback.
TEST_F(PagedList, ChangesInsideAnOpenTransactionShow) {
    const PageQuery list{L"items", {L"id", L"label"}, L"k=?", {L"key 2"}, L"label", false};
    std::int64_t total = 0;
    const RowSet before = page(list, 0, 1000, &total);
    ASSERT_EQ(total, static_cast<std::int64_t>(before.size()));
    {
        Transaction transaction;
        std::wstring error;
        ASSERT_TRUE(transaction.begin(error));
        exec(L"INSERT INTO items(k, label) VALUES('key 2', 'aaa first')");
        const RowSet inside = page(list, 0, 5, &total);
        EXPECT_EQ(total, static_cast<std::int64_t>(before.size()) + 1);
        ASSERT_FALSE(inside.empty());
        EXPECT_EQ(inside.front().back(), L"aaa first");
    } // rolled back
    EXPECT_EQ(page(list, 0, 1000, &total), before);
    EXPECT_EQ(total, static_cast<std::int64_t>(before.size()));
}

} // namespace
} // namespace tv::dbtest
