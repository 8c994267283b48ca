#pragma once
// A record's stored columns, named once. The select list a record is read with, the reading of
// a row into the record, and its insert and update are made from its field table, field by field
// through the member each column belongs to, so the order of a struct's members never matters.

#include "data/Database.h"
#include "data/SqlValue.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace tv {

// What a column takes part in besides being read.
enum FieldUse : unsigned {
    ReadOnly = 0,
    Inserted = 1, // written by the record's insert
    Updated = 2,  // written by the record's update
    Key = 4,      // the row id: names the row an update changes
    Number = 8,   // an id held as text, bound as the number it reads as
    Typed = Inserted | Updated, // what a dialog edits
};

// A record whose members are all stored columns declares them once, in a list macro of
// FIELD(column, use) entries: TV_RECORD_MEMBER turns the list into the struct's members and
// TV_RECORD_FIELD (with `Record` naming the struct) into its field table, so a column is added
// to both by one line.
#define TV_RECORD_MEMBER(column, use) std::wstring column{};
#define TV_RECORD_FIELD(column, use) RecordField<Record>{L"" #column, &Record::column, (use)},

// Defines `const RecordTable<RecordType>& function()`: the table `tableName` with the fields of
// the list macro `FIELDS`, built on first use.
#define TV_DEFINE_RECORD_TABLE(function, RecordType, tableName, FIELDS)                            \
    const RecordTable<RecordType>& function() {                                                    \
        using Record = RecordType;                                                                 \
        static constexpr RecordField<Record> fields[] = {FIELDS(TV_RECORD_FIELD)};                 \
        static const RecordTable<Record> table{tableName, fields};                                 \
        return table;                                                                              \
    }

template <class Record> struct RecordField {
    const wchar_t* column;
    std::wstring Record::*member;
    unsigned use = ReadOnly;
};

template <class Record> struct RecordTable {
    const wchar_t* table;
    std::span<const RecordField<Record>> fields;

    // "id, clientid, ...": every field's column, in the table's order.
    std::wstring selectList() const {
        std::wstring list;
        for (const RecordField<Record>& field : fields)
            list += (list.empty() ? L"" : L", ") + std::wstring(field.column);
        return list;
    }

    // "SELECT <selectList> FROM <table>", for a condition to follow.
    std::wstring select() const { return L"SELECT " + selectList() + L" FROM " + table; }

    // "INSERT INTO <table>(<Inserted columns>) VALUES(?,...)" with the record's values.
    SqlStatement insert(const Record& record) const {
        std::wstring columns, marks;
        SqlValues values;
        for (const RecordField<Record>& field : fields) {
            if (!(field.use & Inserted))
                continue;
            columns += (columns.empty() ? L"" : L", ") + std::wstring(field.column);
            marks += marks.empty() ? L"?" : L",?";
            values.push_back(valueOf(field, record));
        }
        return {L"INSERT INTO " + std::wstring(table) + L"(" + columns + L") VALUES(" + marks +
                    L")",
                std::move(values)};
    }

    // "UPDATE <table> SET <Updated column>=?, ... WHERE <Key column>=?" with the record's values.
    SqlStatement update(const Record& record) const {
        return updateWhere(record, [](const RecordField<Record>& field) {
            return (field.use & Updated) != 0;
        });
    }

    // The same for the named members only ("UPDATE <table> SET password=? WHERE id=?"), for a
    // change that must leave the row's other columns exactly as they are stored.
    SqlStatement update(const Record& record,
                        std::initializer_list<std::wstring Record::*> members) const {
        return updateWhere(record, [members](const RecordField<Record>& field) {
            for (std::wstring Record::*member : members)
                if (field.member == member)
                    return true;
            return false;
        });
    }

    // Copies a row read with selectList() into `record`; false (touching nothing) when the row
    // is short.
    bool read(const Row& row, Record& record) const {
        if (row.size() < fields.size())
            return false;
        for (std::size_t i = 0; i < fields.size(); ++i)
            record.*(fields[i].member) = row[i];
        return true;
    }

    // Fills every member from `cellOf(column)`: the text a list holds under that column's name.
    template <class CellOf> void readByName(CellOf&& cellOf, Record& record) const {
        for (const RecordField<Record>& field : fields)
            record.*(field.member) = cellOf(field.column);
    }

    // Calls `setCell(column, text)` with every member's text under its column's name.
    template <class SetCell> void writeByName(const Record& record, SetCell&& setCell) const {
        for (const RecordField<Record>& field : fields)
            setCell(field.column, record.*(field.member));
    }

private:
    template <class Chosen>
    SqlStatement updateWhere(const Record& record, const Chosen& chosen) const {
        std::wstring sets;
        SqlValues values;
        const RecordField<Record>* key = nullptr;
        for (const RecordField<Record>& field : fields) {
            if (field.use & Key)
                key = &field;
            if (!chosen(field))
                continue;
            sets += (sets.empty() ? L"" : L", ") + std::wstring(field.column) + L"=?";
            values.push_back(valueOf(field, record));
        }
        if (key)
            values.push_back(valueOf(*key, record));
        return {L"UPDATE " + std::wstring(table) + L" SET " + sets + L" WHERE " +
                    (key ? std::wstring(key->column) : L"0") + L"=?",
                std::move(values)};
    }

    // The value a field is bound as: an id as the number its text reads as (NULL when it reads
    // as none; callers refuse such ids first), anything else as the text itself.
    static SqlValue valueOf(const RecordField<Record>& field, const Record& record) {
        const std::wstring& text = record.*(field.member);
        if (field.use & Number) {
            if (const std::optional<std::int64_t> id = readId(text))
                return *id;
            return {};
        }
        return text;
    }
};

} // namespace tv
