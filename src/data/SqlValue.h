#pragma once
// Values that travel beside a statement's text and are bound to its "?" parameters, so that no
// typed or stored value is ever spliced into SQL.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tv {

// NULL, an integer, a real or a text, as SQLite stores them. A text is bound as text and a number
// as a number, so a value compares and sorts exactly as the literal it stands for would.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::wstring>;
using SqlValues = std::vector<SqlValue>;

// One statement and the values of its "?" parameters, in the order they appear.
struct SqlStatement {
    SqlStatement(std::wstring text, SqlValues bound = {})
        : sql(std::move(text)), values(std::move(bound)) {}
    SqlStatement(const wchar_t* text) : sql(text) {}

    std::wstring sql;
    SqlValues values;
};

} // namespace tv
