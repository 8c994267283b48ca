// Field tables against a real file: each value is written to its own column and read back into
// its own member, whatever the order of the struct's members, and an update changes only what
// it names.
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <gtest/gtest.h>

#include <map>

namespace tv::dbtest {
namespace {

// Expanded once with TV_RECORD_MEMBER for Item's members and once with TV_RECORD_FIELD for its
// field table, so both keep this order. The tests below show what the flags do: Key is the id in
// the WHERE clause, Typed columns are inserted and updated, Inserted ones are only inserted,
// ReadOnly ones are only selected, and Number binds the text as an integer.
#define TEST_ITEM_FIELDS(FIELD)                                                                    \
    FIELD(id, Key | Number)                                                                        \
    FIELD(ownerid, Typed | Number)                                                                 \
    FIELD(label, Typed)                                                                            \
    FIELD(code, Inserted)                                                                          \
    FIELD(note, ReadOnly)

struct Item {
    TEST_ITEM_FIELDS(TV_RECORD_MEMBER)
    bool operator==(const Item&) const = default;
};

// Members declared in another order than the table's columns: the table names each member.
struct Shuffled {
    // All members are text, as in Item; the default initializers let the tests use designated
    // initializers, which must follow this declaration order.
    std::wstring note{}, label{}, id{}, code{}, ownerid{};
    bool operator==(const Shuffled&) const = default;
};

const RecordTable<Item>& itemFields() {
    using Record = Item;
    static constexpr RecordField<Record> fields[] = {TEST_ITEM_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"items", fields};
    return table;
}

const RecordTable<Shuffled>& shuffledFields() {
    // Same names and flags as TEST_ITEM_FIELDS, so both tables describe the same columns and
    // differ only in member order.
    static constexpr RecordField<Shuffled> fields[] = {
        {L"id", &Shuffled::id, Key | Number},   {L"ownerid", &Shuffled::ownerid, Typed | Number},
        {L"label", &Shuffled::label, Typed},    {L"code", &Shuffled::code, Inserted},
        {L"note", &Shuffled::note, ReadOnly},
    };
    static const RecordTable<Shuffled> table{L"items", fields};
    return table;
}

class RecordTableTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        exec(L"CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, ownerid INTEGER, "
             L"label TEXT, code TEXT, note TEXT)");
    }

    // An ASSERT in a void helper returns only from the helper; the test goes on after a failed
    // statement.
    void run(const SqlStatement& statement) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(statement.sql, statement.values, error)) << toUtf8(error);
    }

    // Reads one row through the table's own select, so columns arrive in the table's order. A
    // missing row or a failed read leaves the record value-initialised and is reported without
    // stopping the test.
    template <class Record> Record readBack(const RecordTable<Record>& table, std::int64_t id) {
        Record record{};
        std::wstring error;
        RowSet found;
        EXPECT_TRUE(Database::query(table.select() + L" WHERE id=?", {id}, error, found));
        EXPECT_EQ(found.size(), 1u);
        if (!found.empty()) {
            EXPECT_TRUE(table.read(found.front(), record));
        }
        return record;
    }
};

TEST_F(RecordTableTest, StatementsAreMadeFromTheTable) {
    Item item{.id = L"3", .ownerid = L"9", .label = L"x", .code = L"c", .note = L"n"};
    EXPECT_EQ(itemFields().select(), L"SELECT id, ownerid, label, code, note FROM items");
    const SqlStatement insert = itemFields().insert(item);
    // The Key id is left to AUTOINCREMENT and the ReadOnly note is dropped, so item's '3' and 'n'
    // are not written.
    EXPECT_EQ(insert.sql, L"INSERT INTO items(ownerid, label, code) VALUES(?,?,?)");
    EXPECT_EQ(insert.values, (SqlValues{std::int64_t{9}, L"x", L"c"}));
    const SqlStatement update = itemFields().update(item);
    // Only Typed columns are set and the key is bound last for the WHERE, so code and note keep
    // their stored values.
    EXPECT_EQ(update.sql, L"UPDATE items SET ownerid=?, label=? WHERE id=?");
    EXPECT_EQ(update.values, (SqlValues{std::int64_t{9}, L"x", std::int64_t{3}}));
    // Naming a member sets only that column, even code, which a full update skips.
    const SqlStatement one = itemFields().update(item, {&Item::code});
    EXPECT_EQ(one.sql, L"UPDATE items SET code=? WHERE id=?");
    EXPECT_EQ(one.values, (SqlValues{L"c", std::int64_t{3}}));
}

// Both orders of members store and read back the same row.
TEST_F(RecordTableTest, EachValueLandsInItsOwnColumnWhateverTheMemberOrder) {
    run(itemFields().insert(
        {.ownerid = L"7", .label = L"first", .code = L"A-1", .note = L"not written"}));
    // Taken right after each insert, so it is the id that insert generated.
    const std::int64_t first = Database::lastInsertId();
    run(shuffledFields().insert(
        {.note = L"not written", .label = L"second", .code = L"B-2", .ownerid = L"8"}));
    const std::int64_t second = Database::lastInsertId();
    // note is empty in both rows because an insert never writes a ReadOnly column, whichever
    // member order the record has.
    EXPECT_EQ(rows(L"SELECT id, ownerid, label, code, note FROM items ORDER BY id"),
              (RowSet{{std::to_wstring(first), L"7", L"first", L"A-1", L""},
                      {std::to_wstring(second), L"8", L"second", L"B-2", L""}}));

    EXPECT_EQ(readBack(itemFields(), second),
              (Item{.id = std::to_wstring(second), .ownerid = L"8", .label = L"second",
                    .code = L"B-2", .note = L""}));
    EXPECT_EQ(readBack(shuffledFields(), first),
              (Shuffled{.note = L"", .label = L"first", .id = std::to_wstring(first),
                        .code = L"A-1", .ownerid = L"7"}));
}

TEST_F(RecordTableTest, AnUpdateChangesOnlyItsColumnsOfItsOwnRow) {
    run(itemFields().insert({.ownerid = L"1", .label = L"a", .code = L"keep"}));
    run(itemFields().insert({.ownerid = L"2", .label = L"b", .code = L"other"}));
    // Both rows get a note that no insert writes, so the test can see that the update leaves it
    // alone.
    exec(L"UPDATE items SET note='stored'");
    // The table is created empty in SetUp, so the first insert has id 1.
    Item changed = readBack(itemFields(), 1);
    changed.ownerid = L"5";
    changed.label = L"changed";
    changed.code = L"not updated";
    changed.note = L"not updated";
    run(itemFields().update(changed));
    EXPECT_EQ(rows(L"SELECT ownerid, label, code, note FROM items ORDER BY id"),
              (RowSet{{L"5", L"changed", L"keep", L"stored"}, {L"2", L"b", L"other", L"stored"}}));

    // Naming members changes those alone, even the ones a full update leaves.
    changed.label = L"left as stored";
    run(itemFields().update(changed, {&Item::code}));
    EXPECT_EQ(rows(L"SELECT ownerid, label, code, note FROM items ORDER BY id"),
              (RowSet{{L"5", L"changed", L"not updated", L"stored"},
                      {L"2", L"b", L"other", L"stored"}}));
}

// An id is bound as the number its text reads as ("12abc" as 12), or as NULL when it reads as
// none; any other value as its text, digits included.
TEST_F(RecordTableTest, IdsAreBoundAsNumbersAndTextAsText) {
    struct Case {
        const wchar_t* ownerid;
        const wchar_t* label;
        RowSet stored;
    };
    const Case cases[] = {
        {L"12", L"007", {{L"integer", L"12", L"text", L"007"}}},
        {L"12abc", L"1e3", {{L"integer", L"12", L"text", L"1e3"}}},
        {L"abc", L"", {{L"null", L"", L"text", L""}}},
        {L"", L"-4", {{L"null", L"", L"text", L"-4"}}},
    };
    for (const Case& c : cases) {
        exec(L"DELETE FROM items");
        run(itemFields().insert({.ownerid = c.ownerid, .label = c.label}));
        // typeof shows the storage class SQLite kept, so a number bound as text, or a NULL stored
        // as empty text, fails here.
        EXPECT_EQ(rows(L"SELECT typeof(ownerid), ownerid, typeof(label), label FROM items"),
                  c.stored)
            << toUtf8(c.ownerid);
    }
}

TEST_F(RecordTableTest, ShortRowsAreRefusedAndListsAreReadByColumnName) {
    const Item before{.id = L"1", .label = L"kept"};
    Item item = before;
    // Four cells for a five-column table: read returns false and must leave the record as it was.
    EXPECT_FALSE(itemFields().read(Row{L"2", L"3", L"x", L"y"}, item));
    EXPECT_EQ(item, before);

    // A list whose columns stand in another order than the table's.
    std::map<std::wstring, std::wstring> cells{{L"note", L"n"}, {L"code", L"c"},
                                               {L"label", L"l"}, {L"ownerid", L"4"},
                                               {L"id", L"9"}};
    // readByName asks for each column by name, so the map's order does not matter; cells.at throws
    // if it asks for a column the map lacks.
    itemFields().readByName([&](const wchar_t* column) { return cells.at(column); }, item);
    EXPECT_EQ(item,
              (Item{.id = L"9", .ownerid = L"4", .label = L"l", .code = L"c", .note = L"n"}));
    item.label = L"changed";
    std::map<std::wstring, std::wstring> written;
    // Every column, note and code included, must be reported with its text, because the result
    // must equal cells with the same label change.
    itemFields().writeByName(item, [&](const wchar_t* column, const std::wstring& text) {
        written[column] = text;
    });
    cells[L"label"] = L"changed";
    EXPECT_EQ(written, cells);
}

} // namespace
} // namespace tv::dbtest
