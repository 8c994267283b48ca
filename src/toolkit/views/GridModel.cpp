/*
 * Keeps the grid's cells behind bounds checks, pads rows to the column count before writing, and
 * reworks a row's computed columns after each store and each bulk assign. Column keys match
 * without regard to case, both in find and in expressions, since compute lowers the keys and the
 * formula text alike.
 */
#include "toolkit/views/GridModel.h"

#include "base/Evaluator.h"
#include "base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <unordered_map>

namespace tv {

namespace {

std::wstring lowered(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// Compares two keys without regard to case, without building lower-cased copies.
bool sameKey(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal code units skip the case folding; only differing ones are lowered, so L"Qty" and
        // L"QTY" match.
        if (a[i] != b[i] &&
            std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

} // namespace

bool isCheckedText(const std::wstring& text) {
    return lowered(text) == L"true";
}

bool GridModel::holds(std::int64_t index, int column) const {
    return index >= 0 && index < size() && column >= 0 && column < static_cast<int>(columns.size());
}

std::wstring GridModel::cell(std::int64_t index, int column) const {
    if (!holds(index, column))
        return {};
    const GridRow& row = rows[static_cast<std::size_t>(index)];
    // A row shorter than the column list reads its missing cells as empty.
    if (column >= static_cast<int>(row.cells.size()))
        return {};
    return row.cells[static_cast<std::size_t>(column)];
}

void GridModel::store(std::int64_t index, int column, const std::wstring& text) {
    if (!holds(index, column))
        return;
    GridRow& row = rows[static_cast<std::size_t>(index)];
    // Padding first keeps the write in range even for a row shorter than the column list.
    pad(row);
    row.cells[static_cast<std::size_t>(column)] = text;
    compute(row);
}

int GridModel::find(const std::wstring& sqlName) const {
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (sameKey(columns[k].sqlName, sqlName))
            return static_cast<int>(k);
    }
    return -1;
}

std::vector<std::wstring> GridModel::keys() const {
    std::vector<std::wstring> names;
    names.reserve(columns.size());
    for (const GridColumn& column : columns)
        names.push_back(column.sqlName);
    return names;
}

std::int64_t GridModel::append() {
    GridRow row;
    pad(row);
    rows.push_back(std::move(row));
    // The new row is last, so its index is the new size less one: the first append to an empty
    // model answers 0.
    return size() - 1;
}

void GridModel::assign(std::vector<std::vector<std::wstring>>&& values) {
    rows.clear();
    rows.reserve(values.size());
    for (auto& fetched : values) {
        GridRow row;
        row.cells.resize(columns.size());
        const std::size_t n = std::min(fetched.size(), columns.size());
        for (std::size_t k = 0; k < n; ++k) {
            // Computed cells stay empty here and are filled by compute below, so fetched values
            // for them are dropped.
            if (columns[k].type != cellType::Computed)
                row.cells[k] = std::move(fetched[k]);
        }
        rows.push_back(std::move(row));
    }
    if (hasComputedColumns()) {
        for (GridRow& row : rows)
            compute(row);
    }
}

void GridModel::pad(GridRow& row) const {
    if (row.cells.size() < columns.size())
        row.cells.resize(columns.size());
}

bool GridModel::hasComputedColumns() const {
    return std::any_of(columns.begin(), columns.end(),
                       [](const GridColumn& c) { return c.type == cellType::Computed; });
}

void GridModel::compute(GridRow& row) const {
    if (!hasComputedColumns())
        return;
    std::unordered_map<std::wstring, double> variables;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].type == cellType::Computed)
            continue;
        // Per the header's rule, a cell counts as its leading number, and a cell past the row's
        // end counts as 0.
        double value = k < row.cells.size() ? readLeadingNumber(row.cells[k]) : 0.0;
        // Lowered keys let an expression name a column in any case, matching the lowered formula
        // text below.
        variables[lowered(columns[k].sqlName)] = value;
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const GridColumn& column = columns[k];
        if (column.type != cellType::Computed || column.expression.empty())
            continue;
        Evaluator evaluator;
        evaluator.text = lowered(column.expression);
        evaluator.variables = variables;
        evaluator.error.clear();
        double value = 0.0;
        // nextToken reads the first token before parsing; a failure of either step, or an error
        // the evaluator records, leaves the cell as it was.
        bool ok = evaluator.nextToken() && evaluator.parseExpression(value);
        if (ok && evaluator.error.empty()) {
            // A computed column past the row's end grows the row to reach it.
            if (row.cells.size() <= k)
                row.cells.resize(k + 1);
            row.cells[k] = formatFixed(value, 2);
        }
    }
}

} // namespace tv
