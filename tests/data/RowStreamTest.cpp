// Rows read one at a time from the shared connection: every kind of stored value comes out as
// Database::query renders it (the amounts and names the receivables read must equal what the
// invoice page and the screens read), a failing statement or a handler that stops says so, and
// the change stamp moves with changes from this connection and from another.

#include "TestDatabase.h"

#include "base/Text.h"
#include "data/RowStream.h"

#include <gtest/gtest.h>

namespace tv::dbtest {
namespace {

class RowStreamTest : public ::testing::Test {
protected:
    RowStreamTest() { EXPECT_TRUE(Database::open(widePath(dir.file("Tallyvane.db")))); }
    ~RowStreamTest() override { Database::close(); }
    void exec(const std::wstring& sql) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(sql, error)) << toUtf8(error);
    }
    RowSet streamed(const std::wstring& sql) {
        RowSet rows;
        std::wstring error;
        EXPECT_TRUE(queryEachRow({sql}, error, [&](std::size_t statement, const Row& row) {
            EXPECT_EQ(statement, 0u);
            rows.push_back(row);
            return true;
        })) << toUtf8(error);
        return rows;
    }
    TempDir dir;
};

TEST_F(RowStreamTest, EveryKindOfValueAsTheQueryRendersIt) {
    exec(L"CREATE TABLE t(v)");
    exec(L"INSERT INTO t VALUES (NULL), (0), (-7), (9223372036854775807), (8.0), (2.675), "
         L"(0.1+0.2), (1e300), (-0.0), (1.5), (1.5), ('12abc'), (''), ('Łódź 東京'), "
         L"('emoji 👩‍💻 and é'), (x'41ff42'), ('" +
         std::wstring(3000, L'x') + L"')");
    std::wstring error;
    RowSet expected;
    ASSERT_TRUE(Database::query(L"SELECT v, typeof(v) FROM t", error, expected));
    EXPECT_EQ(streamed(L"SELECT v, typeof(v) FROM t"), expected);
}

TEST_F(RowStreamTest, FailuresAndStopsAreReported) {
    exec(L"CREATE TABLE t(v)");
    exec(L"INSERT INTO t VALUES (1), (2), (3)");
    std::wstring error;
    int seen = 0;
    EXPECT_FALSE(queryEachRow({L"SELECT v FROM t"}, error,
                              [&](std::size_t, const Row&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(queryEachRow({L"SELECT v FROM t", L"SELECT v FROM nowhere"}, error,
                              [&](std::size_t, const Row&) { return true; }));
    EXPECT_NE(error.find(L"no such table"), std::wstring::npos) << toUtf8(error);
    // The read transaction ended with the failure: the file can be written again.
    exec(L"INSERT INTO t VALUES (4)");
    Database::close();
    EXPECT_FALSE(queryEachRow({L"SELECT 1"}, error, [](std::size_t, const Row&) { return true; }));
}

TEST_F(RowStreamTest, TheChangeStampMovesWithEveryChange) {
    exec(L"CREATE TABLE t(v)");
    const ChangeStamp first = changeStamp();
    EXPECT_EQ(changeStamp(), first) << "reading changes nothing";
    exec(L"INSERT INTO t VALUES (1)");
    const ChangeStamp second = changeStamp();
    EXPECT_NE(second, first);
    {
        RawDb other(dir.file("Tallyvane.db"));
        other.exec("INSERT INTO t VALUES (2)");
    }
    EXPECT_NE(changeStamp(), second) << "another connection's change";
    Database::close();
    EXPECT_EQ(changeStamp(), ChangeStamp{});
}

} // namespace
} // namespace tv::dbtest
