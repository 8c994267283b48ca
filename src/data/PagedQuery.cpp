#include "data/Database.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "data/SqliteOwners.h"
#include "data/StoredText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Paged lists: the count of a list and its pages, walked by the sort key from the nearest row
// whose position is known, with the count taken in slices when it is long.

namespace tv {

namespace {

using Statement = sqlite::Statement;
using Value = sqlite::Value;
using sqlite::run;

sqlite3* connection() {
    return sqlite::sharedConnection();
}

// A row of a paged list whose position is known. Pages near it are found by seeking its sort
// key and row id in the index instead of walking the list from one of its ends.
struct Anchor {
    std::int64_t position = 0;
    Value key;
    std::int64_t rowid = 0;
};

// Every so many rows of a paged list, a row whose position is known. A far jump seeks the nearest
// mark in the index and walks at most a spacing of rows from there, instead of walking from an
// end.
using Mark = Anchor;

// What the file looked like when a list was counted: the pager's version moves with every
// commit, ours or another process's; our own changes count before they are committed.
struct DataVersion {
    unsigned file = 0;
    sqlite3_int64 ownChanges = 0;
    bool operator==(const DataVersion&) const = default;
};

// One paged statement (with its order) as last seen: its count and the rows whose positions
// are known, both good while the data version stays the same.
struct PagedList {
    std::string columns, table, condition; // columns joined by commas
    SqlValues values;                      // bound to the condition's "?"
    std::string orderBy;
    bool descending = false;
    DataVersion version;
    std::int64_t total = 0;
    // Plain names for the table, every column and the order: only such lists are walked by key;
    // any other runs with its offset as written.
    bool keyed = false;
    int columnCount = 0;
    bool counted = false;  // total and nullKeys are known for `version`
    bool nullKeys = false; // NULL sorts apart from every comparison, so anchors are not used
    std::vector<Anchor> anchors;
    // Marks from the start of the list onwards, by position, `markSpacing` apart; like the
    // anchors, good for one data version only.
    std::vector<Mark> marks;
    std::int64_t markSpacing = 0;
    // Compiled once per list: [walk against the list's order][Walk::From...].
    Statement walks[2][2];
    // A step of `markSpacing` rows to the next mark: [Walk::From...].
    Statement hops[2];
    // A count too long to take at once goes on in slices of row ids, one range after another,
    // so that the first page need not wait for it; like the rest, good for `version` only.
    bool counting = false;        // a count in slices is under way; `total` is not known yet
    std::int64_t countedRows = 0; // rows of the list among the row ids counted so far
    std::int64_t nextRowid = 0;   // the first row id not counted yet
    std::int64_t lastRowid = 0;   // the table's highest row id when the count began
    std::int64_t sliceWidth = 0;  // row ids in the next slice, fitted to the budget
    std::int64_t shown = 0;       // rows the pages fetched prove to be there
    Statement slice;              // COUNT(*) of the list between row ids ?1 and ?2
    // When the count reads a covering index of the sort key, the slices are ranges of keys
    // instead, every row of a key in one slice: the count then reads the index, not the table.
    bool byKey = false;
    bool nullKeysCounted = false; // rows without a key, which no range holds
    Value lowKey;                 // rows with keys up to this one are counted; null: none yet
    Statement keyBounds[2];       // [after lowKey]: the key ?2 rows on
    Statement keyCounts[2][2];    // [after lowKey][up to a bound]: COUNT(*) of the range
    Statement nullKeyCount;
};

// The lists remembered for the shared connection. Made after the connection is opened, so at
// exit their statements are finalized before it closes; Database::close forgets them first.
struct Shared {
    std::vector<std::unique_ptr<PagedList>> lists; // most recently used first
    std::int64_t countSliceSteps = Database::defaultCountSliceSteps;
};

Shared& shared() {
    static Shared state;
    return state;
}

// Leading decimal integer of `text`, read as a 32-bit number.
std::int64_t leadingInt32(std::wstring_view text) {
    return readLeadingInt(text);
}

// Where a walk starts: at an end of the list, or at an anchor (:key its key, :rowid its row id;
// the anchor itself included).
enum Walk { FromEnd = 0, FromAnchor = 1 };

// The text of a walk over `list` that selects `what`: in the list's own order or against it,
// from where `from` says, :limit rows after skipping :skip. Ties in the sort column go by row id in
// the same direction, which is the order an index on the column gives them, so pages never share or
// lose a row.
//
// A walk from an anchor is two seeks run one after the other: the rest of the anchor's run of
// equal keys (by row id), then the keys beyond it. SQLite cannot seek a comparison of the pair
// (key, row id) in an index on the key alone; it would test every row of the run before the
// anchor, and runs of equal keys can be thousands of rows long.
std::string walkText(const PagedList& list, const std::string& what, bool against, Walk from) {
    const bool descending = list.descending != against;
    const char* direction = descending ? " DESC" : " ASC";
    const std::string where =
        " WHERE " + (list.condition.empty() ? "" : "(" + list.condition + ") AND ");
    if (from == FromAnchor) {
        const char* beyond = descending ? "<" : ">";
        return "SELECT * FROM (SELECT " + what + " FROM " + list.table + where + list.orderBy +
               "=:key AND rowid" + beyond + "=:rowid ORDER BY rowid" + direction +
               ") UNION ALL SELECT * FROM (SELECT " + what + " FROM " + list.table + where +
               list.orderBy + beyond + ":key ORDER BY " + list.orderBy + direction + ",rowid" +
               direction + ") LIMIT :limit OFFSET :skip";
    }
    std::string sql = "SELECT " + what + " FROM " + list.table;
    if (!list.condition.empty())
        sql += " WHERE " + list.condition;
    sql += " ORDER BY " + list.orderBy + direction + ",rowid" + direction;
    sql += " LIMIT :limit OFFSET :skip";
    return sql;
}

// `slot`, compiled from `sql` on first use with the list's condition values bound; null when
// SQLite refuses it.
sqlite3_stmt* prepared(Statement& slot, const std::string& sql, const PagedList& list) {
    if (!slot) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v3(connection(), sql.c_str(), static_cast<int>(sql.size() + 1),
                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        slot.reset(raw);
        if (raw)
            sqlite::bindValues(raw, list.values);
    }
    return slot.get();
}

// Binds an integer to the named parameter `name` of `statement`.
void bindNamed(sqlite3_stmt* statement, const char* name, std::int64_t value) {
    sqlite3_bind_int64(statement, sqlite3_bind_parameter_index(statement, name), value);
}

void bindNamed(sqlite3_stmt* statement, const char* name, const sqlite3_value* value) {
    sqlite3_bind_value(statement, sqlite3_bind_parameter_index(statement, name), value);
}

// Clears what the last use bound, keeping the condition's values.
void unbind(sqlite3_stmt* statement, const PagedList& list) {
    sqlite3_clear_bindings(statement);
    sqlite::bindValues(statement, list.values);
}

// The compiled walk for a page, prepared on first use; null when SQLite refuses it.
sqlite3_stmt* walkStatement(PagedList& list, bool against, Walk from) {
    Statement& slot = list.walks[against][from];
    return slot ? slot.get()
                : prepared(
                      slot,
                      walkText(list, list.columns + "," + list.orderBy + ",rowid", against, from),
                      list);
}

// The compiled hop to a row: its key and row id, nothing else, so the index alone answers it.
sqlite3_stmt* hopStatement(PagedList& list, Walk from) {
    Statement& slot = list.hops[from];
    return slot ? slot.get()
                : prepared(slot, walkText(list, list.orderBy + ",rowid", false, from), list);
}

// Whether any row of the list has a NULL sort key.
bool listHasNullKeys(const PagedList& list) {
    std::string sql = "SELECT 1 FROM " + list.table + " WHERE ";
    if (!list.condition.empty())
        sql += "(" + list.condition + ") AND ";
    sql += list.orderBy + " IS NULL LIMIT 1";
    RowSet found;
    // Unknown counts as present: the walks then only start from the ends.
    return !sqlite::runBound(sql, list.values, &found, nullptr) || !found.empty();
}

DataVersion currentVersion() {
    sqlite3* db = connection();
    DataVersion version;
    // Reading the pragma makes the pager look at the file, so its version is current.
    run("PRAGMA data_version", nullptr, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version.file);
    version.ownChanges = sqlite3_total_changes64(db);
    return version;
}

// The remembered list for this query, moved to the front; a new one (with nothing known) when
// there is none.
PagedList& findList(const PagedList& wanted) {
    auto& lists = shared().lists;
    auto it = std::find_if(lists.begin(), lists.end(), [&](const auto& list) {
        return list->table == wanted.table && list->columns == wanted.columns &&
               list->condition == wanted.condition && list->values == wanted.values &&
               list->orderBy == wanted.orderBy && list->descending == wanted.descending;
    });
    if (it == lists.end()) {
        constexpr size_t remembered = 8; // a screen's grid and its pickers, and then some
        if (lists.size() >= remembered)
            lists.pop_back();
        auto list = std::make_unique<PagedList>();
        list->table = wanted.table;
        list->columns = wanted.columns;
        list->condition = wanted.condition;
        list->values = wanted.values;
        list->orderBy = wanted.orderBy;
        list->descending = wanted.descending;
        list->keyed = wanted.keyed;
        list->columnCount = wanted.columnCount;
        lists.insert(lists.begin(), std::move(list));
        return *lists.front();
    }
    std::rotate(lists.begin(), it, it + 1);
    return *lists.front();
}

// Keeps `row` (at `position`) as an anchor, replacing the oldest when there are enough.
void remember(PagedList& list, std::int64_t position, sqlite3_stmt* row) {
    sqlite3_value* key = sqlite3_column_value(row, list.columnCount);
    if (sqlite3_value_type(key) == SQLITE_NULL)
        return;
    Anchor anchor;
    anchor.position = position;
    anchor.key.reset(sqlite3_value_dup(key));
    anchor.rowid = sqlite3_column_int64(row, list.columnCount + 1);
    if (!anchor.key)
        return;
    auto& anchors = list.anchors;
    std::erase_if(anchors, [&](const Anchor& a) { return a.position == position; });
    constexpr size_t kept = 16;
    if (anchors.size() >= kept)
        anchors.erase(anchors.begin());
    anchors.push_back(std::move(anchor));
}

// A walk from an anchor seeks twice and walks on as a walk from an end does: it costs a few
// rows more than the rows it skips.
std::int64_t anchoredCost(std::int64_t skipped) {
    return skipped + 4;
}

// The mark at or before `position`, or null.
const Mark* markBefore(const PagedList& list, std::int64_t position) {
    auto after =
        std::upper_bound(list.marks.begin(), list.marks.end(), position,
                         [](std::int64_t at, const Mark& mark) { return at < mark.position; });
    return after == list.marks.begin() ? nullptr : &*(after - 1);
}

// Steps one hop: runs `hop` (already bound to where it starts), which yields the row `skip` rows
// on, and keeps that row as a mark at `position`. False at the end of the list or when SQLite
// fails.
bool hopTo(PagedList& list, sqlite3_stmt* hop, std::int64_t skip, std::int64_t position) {
    bindNamed(hop, ":limit", 1);
    bindNamed(hop, ":skip", skip);
    Mark mark;
    mark.position = position;
    if (sqlite3_step(hop) == SQLITE_ROW) {
        mark.key.reset(sqlite3_value_dup(sqlite3_column_value(hop, 0)));
        mark.rowid = sqlite3_column_int64(hop, 1);
    }
    sqlite3_reset(hop);
    if (!mark.key || sqlite3_value_type(mark.key.get()) == SQLITE_NULL)
        return false;
    list.marks.push_back(std::move(mark));
    return true;
}

// Lays marks from the last one (or the start of the list) on to `position`, hop by hop from the
// last mark: about what walking the rows once costs.
void extendMarks(PagedList& list, std::int64_t position) {
    const std::int64_t spacing = list.markSpacing;
    if (list.marks.empty()) {
        sqlite3_stmt* first = hopStatement(list, FromEnd);
        if (!first)
            return;
        sqlite3_reset(first);
        if (!hopTo(list, first, 0, 0))
            return;
    }
    sqlite3_stmt* hop = hopStatement(list, FromAnchor);
    if (!hop)
        return;
    while (list.marks.back().position + spacing <= position &&
           list.marks.back().position + spacing < list.total) {
        const Mark& last = list.marks.back();
        sqlite3_reset(hop);
        bindNamed(hop, ":key", last.key.get());
        bindNamed(hop, ":rowid", last.rowid);
        if (!hopTo(list, hop, spacing, last.position + spacing))
            return;
    }
}

// Fetches rows [offset, offset + count) of a keyed list by the shortest walk: from its start,
// from its end (when counted), from the nearest anchor or from the mark before it (laying marks
// up to it first when nothing is near). False when SQLite fails; `rows` may then hold part of
// the page.
bool walkPage(PagedList& list, std::int64_t offset, std::int64_t count, RowSet& rows) {
    bool against = false;
    Walk walk = FromEnd;
    const Anchor* anchor = nullptr;
    std::int64_t skip = offset;
    std::int64_t cost = offset;
    if (list.total != Database::uncountedTotal) {
        const std::int64_t fromEnd = list.total - (offset + count);
        if (fromEnd < cost) {
            against = true;
            skip = cost = fromEnd;
        }
    }
    if (!list.nullKeys) {
        // Steps to the next or previous page skip no rows from the current page's edges.
        for (const Anchor& a : list.anchors) {
            if (offset >= a.position && anchoredCost(offset - a.position) < cost) {
                against = false;
                walk = FromAnchor;
                anchor = &a;
                skip = offset - a.position;
                cost = anchoredCost(skip);
            }
            const std::int64_t last = offset + count - 1;
            if (last <= a.position && anchoredCost(a.position - last) < cost) {
                against = true;
                walk = FromAnchor;
                anchor = &a;
                skip = a.position - last;
                cost = anchoredCost(skip);
            }
        }
        // A far jump: marks up to the page first, unless they are there already or laying them
        // would cost much more than this one walk (then a later jump, nearer the marks, lays
        // them).
        if (list.markSpacing > 0 && cost > 2 * list.markSpacing) {
            const Mark* near = markBefore(list, offset);
            const std::int64_t from = near ? near->position : 0;
            if (offset - from >= list.markSpacing && offset - from <= 2 * cost)
                extendMarks(list, offset);
        }
        if (const Mark* m = markBefore(list, offset)) {
            const std::int64_t past = offset - m->position;
            if (anchoredCost(past) < cost) {
                against = false;
                walk = FromAnchor;
                anchor = m;
                skip = past;
                cost = anchoredCost(skip);
            }
        }
    }
    sqlite3_stmt* statement = walkStatement(list, against, walk);
    if (!statement) {
        // SQLite will not walk this statement by key (a view, a table without row ids...):
        // it runs as written from now on.
        list.keyed = false;
        return false;
    }
    sqlite3_reset(statement);
    unbind(statement, list);
    if (anchor) {
        bindNamed(statement, ":key", anchor->key.get());
        bindNamed(statement, ":rowid", anchor->rowid);
    }
    bindNamed(statement, ":limit", count);
    bindNamed(statement, ":skip", skip);

    // Rows arrive in walking order: row i stands at offset + i, or (against the list's order)
    // at offset + count - 1 - i. The page's two edges become anchors for the next steps.
    const std::int64_t firstPosition = against ? offset + count - 1 : offset;
    const std::int64_t step = against ? -1 : 1;
    std::int64_t stepped = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        row.reserve(static_cast<size_t>(list.columnCount));
        for (int i = 0; i < list.columnCount; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.push_back(text ? fromStoredText(text) : std::wstring());
        }
        rows.push_back(std::move(row));
        if (stepped == 0 || stepped == count - 1)
            remember(list, firstPosition + step * stepped, statement);
        ++stepped;
    }
    const bool ok = rc == SQLITE_DONE;
    sqlite3_reset(statement);
    if (!ok)
        return false;
    if (against)
        std::reverse(rows.begin(), rows.end());
    return true;
}

// SQLite's work on a count, in virtual machine steps, stopped once it reaches `limit`.
struct StepBudget {
    std::int64_t limit = 0;
    std::int64_t used = 0;
    bool exhausted() const { return used >= limit; }
};

// How often SQLite reports its steps to the budget: finer costs more calls, coarser overshoots.
constexpr int stepsPerReport = 256;

int spendSteps(void* budget) {
    auto* b = static_cast<StepBudget*>(budget);
    b->used += stepsPerReport;
    return b->exhausted() ? 1 : 0; // non-zero interrupts the statement
}

// Holds SQLite to `budget` while it lives (none when null).
class BudgetScope {
public:
    BudgetScope(sqlite3* db, StepBudget* budget) : db_(db) {
        if (budget)
            sqlite3_progress_handler(db_, stepsPerReport, spendSteps, budget);
    }
    ~BudgetScope() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    sqlite3* db_;
};

// The list's count is known: `total` rows.
void settleCount(PagedList& list, std::int64_t total) {
    list.counting = false;
    list.counted = true;
    list.total = total;
    // Marks 1/250 of the list apart, within bounds: a jump then walks at most a few thousand
    // rows (well under a millisecond), and laying every mark costs about one walk through the
    // list, each hop's seek adding little.
    list.markSpacing = std::clamp<std::int64_t>(total / 250, 32, 4000);
}

// The text that counts the list's rows with keys after :low (`after`; else from the first key)
// and up to :high (`bounded`; else to the last key).
std::string keyCountText(const PagedList& list, bool after, bool bounded) {
    std::string sql = "SELECT COUNT(*) FROM " + list.table + " WHERE " + list.orderBy +
                      (after ? ">:low" : " IS NOT NULL");
    if (bounded)
        sql += " AND " + list.orderBy + "<=:high";
    if (!list.condition.empty())
        sql += " AND (" + list.condition + ")";
    return sql;
}

// The text that finds the key :width rows of the table after key :low (`after`) or after the first
// row with a key, by the index alone.
std::string keyBoundText(const PagedList& list, bool after) {
    return "SELECT " + list.orderBy + " FROM " + list.table + " WHERE " + list.orderBy +
           (after ? ">:low" : " IS NOT NULL") + " ORDER BY " + list.orderBy +
           " LIMIT 1 OFFSET :width";
}

// Sets up a count of `list` in slices of row ids, from its table's lowest to its highest.
// False when the table cannot be counted that way (no row ids, say).
bool beginSlices(PagedList& list) {
    // Each in a query of its own: SQLite finds a lone min() or max() of the row id at an end of
    // the table, but both in one query cost a scan of it.
    const std::string sql = "SELECT (SELECT min(rowid) FROM " + list.table +
                            "),(SELECT max(rowid) FROM " + list.table + ")";
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(connection(), sql.c_str(), -1, &raw, nullptr);
    const Statement ends(raw);
    if (!ends || sqlite3_step(ends.get()) != SQLITE_ROW)
        return false;
    list.counting = true;
    list.countedRows = 0;
    list.shown = 0;
    if (sqlite3_column_type(ends.get(), 0) == SQLITE_NULL) { // no rows at all
        list.nextRowid = 1;
        list.lastRowid = 0;
    } else {
        list.nextRowid = sqlite3_column_int64(ends.get(), 0);
        list.lastRowid = sqlite3_column_int64(ends.get(), 1);
    }
    list.sliceWidth = 1024;
    list.byKey = false;
    list.nullKeysCounted = false;
    list.lowKey.reset();
    // Ranges of keys pay only when SQLite counts one from an index alone and finds their ends
    // in the index of the key (not by sorting the table).
    RowSet plan;
    if (sqlite::runBound("EXPLAIN QUERY PLAN " + keyCountText(list, true, true), list.values, &plan,
                         nullptr))
        for (const Row& step : plan)
            if (!step.empty() && step.back().find(L"COVERING INDEX") != std::wstring::npos)
                list.byKey = true;
    plan.clear();
    if (list.byKey && (!run("EXPLAIN QUERY PLAN " + keyBoundText(list, true), &plan, nullptr) ||
                       std::any_of(plan.begin(), plan.end(), [](const Row& step) {
                           return step.empty() ||
                                  step.back().find(L"TEMP B-TREE") != std::wstring::npos;
                       })))
        list.byKey = false;
    return true;
}

// Runs `statement` (bound) to its first row under `steps` (no limit when null): SQLITE_ROW with
// `value` holding a copy of its first column, SQLITE_DONE without a row, or SQLite's error
// (SQLITE_INTERRUPT when the budget ran out).
int firstValue(sqlite3_stmt* statement, StepBudget* steps, Value& value) {
    const BudgetScope scope(connection(), steps);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        value.reset(sqlite3_value_dup(sqlite3_column_value(statement, 0)));
        if (!value) {
            sqlite3_reset(statement);
            return SQLITE_NOMEM;
        }
    }
    sqlite3_reset(statement);
    return rc;
}

// What is left of a budget of `budget` steps (no limit when 0) once `spent` are spent.
StepBudget stepsLeft(std::int64_t budget, std::int64_t spent) {
    return StepBudget{budget > 0 ? budget - spent : std::numeric_limits<std::int64_t>::max()};
}

// Widens the next slice (up to `cap`) after one that took well under `aim` steps, narrows it
// after one that took well over.
void fitSliceWidth(PagedList& list, std::int64_t used, std::int64_t aim, std::int64_t cap) {
    if (used * 2 < aim && list.sliceWidth < cap)
        list.sliceWidth *= 2;
    else if (used > 2 * aim)
        list.sliceWidth = std::max<std::int64_t>(1, list.sliceWidth / 2);
}

// As countSlices, by ranges of row ids from the next one on.
bool countRowidSlices(PagedList& list, std::int64_t budget) {
    std::string sql = "SELECT COUNT(*) FROM " + list.table + " WHERE rowid>=:from AND rowid<=:to";
    if (!list.condition.empty())
        sql += " AND (" + list.condition + ")";
    sqlite3_stmt* slice = prepared(list.slice, sql, list);
    if (!slice)
        return false;
    // A slice is fitted to take about a quarter of a budget, so one call counts several.
    const std::int64_t aim = std::max<std::int64_t>(budget / 4, stepsPerReport);
    std::int64_t spent = 0;
    while (list.nextRowid <= list.lastRowid) {
        if (budget > 0 && spent >= budget)
            return true;
        // Row ids after the next, as an unsigned difference: ids may span the whole 64-bit range.
        const std::uint64_t left =
            static_cast<std::uint64_t>(list.lastRowid) - static_cast<std::uint64_t>(list.nextRowid);
        const std::int64_t to = budget == 0 || left < static_cast<std::uint64_t>(list.sliceWidth)
                                    ? list.lastRowid
                                    : list.nextRowid + list.sliceWidth;
        StepBudget steps = stepsLeft(budget, spent);
        bindNamed(slice, ":from", list.nextRowid);
        bindNamed(slice, ":to", to);
        Value counted;
        const int rc = firstValue(slice, budget > 0 ? &steps : nullptr, counted);
        spent += steps.used;
        if (rc != SQLITE_ROW) {
            if (budget > 0 && steps.exhausted()) {
                list.sliceWidth = std::max<std::int64_t>(1, list.sliceWidth / 4);
                return true;
            }
            return false;
        }
        list.countedRows += sqlite3_value_int64(counted.get());
        if (to == list.lastRowid)
            break;
        list.nextRowid = to + 1;
        fitSliceWidth(list, steps.used, aim, std::int64_t{1} << 62);
    }
    settleCount(list, list.countedRows);
    return true;
}

// As countRowidSlices, by ranges of keys: each slice finds the key a slice's width of rows on
// in the index, then counts the list's rows after the last slice's key up to that one.
bool countKeySlices(PagedList& list, std::int64_t budget) {
    const std::int64_t aim = std::max<std::int64_t>(budget / 4, stepsPerReport);
    std::int64_t spent = 0;
    for (;;) {
        if (budget > 0 && spent >= budget)
            return true;
        StepBudget steps = stepsLeft(budget, spent);
        StepBudget* limit = budget > 0 ? &steps : nullptr;
        Value counted;
        int rc = SQLITE_OK;
        bool last = false;
        if (!list.nullKeysCounted) {
            std::string sql =
                "SELECT COUNT(*) FROM " + list.table + " WHERE " + list.orderBy + " IS NULL";
            if (!list.condition.empty())
                sql += " AND (" + list.condition + ")";
            sqlite3_stmt* nulls = prepared(list.nullKeyCount, sql, list);
            if (!nulls)
                return false;
            rc = firstValue(nulls, limit, counted);
            if (rc == SQLITE_ROW)
                list.nullKeysCounted = true;
        } else {
            const bool after = static_cast<bool>(list.lowKey);
            Value high;
            last = budget == 0;
            if (!last) {
                sqlite3_stmt* bound =
                    prepared(list.keyBounds[after], keyBoundText(list, after), list);
                if (!bound)
                    return false;
                unbind(bound, list);
                if (after)
                    bindNamed(bound, ":low", list.lowKey.get());
                bindNamed(bound, ":width", list.sliceWidth);
                rc = firstValue(bound, limit, high);
                last = rc == SQLITE_DONE; // fewer rows than a width left: count to the end
            }
            if (last || rc == SQLITE_ROW) {
                sqlite3_stmt* count =
                    prepared(list.keyCounts[after][!last], keyCountText(list, after, !last), list);
                if (!count)
                    return false;
                unbind(count, list);
                if (after)
                    bindNamed(count, ":low", list.lowKey.get());
                if (!last)
                    bindNamed(count, ":high", high.get());
                rc = firstValue(count, limit, counted);
                if (rc == SQLITE_ROW && !last)
                    list.lowKey = std::move(high);
            }
        }
        spent += steps.used;
        if (rc != SQLITE_ROW) {
            if (!(limit && steps.exhausted()))
                return false;
            if (list.sliceWidth > 1) {
                list.sliceWidth = std::max<std::int64_t>(1, list.sliceWidth / 4);
                return true;
            }
            // A single key holds more rows than a budget counts: its range cannot be cut
            // smaller, row ids can. Counted again from the start that way.
            list.byKey = false;
            list.shown = std::max(list.shown, list.countedRows); // still true of the list
            list.countedRows = 0;
            list.sliceWidth = 1024;
            return true;
        }
        list.countedRows += sqlite3_value_int64(counted.get());
        if (last)
            break;
        fitSliceWidth(list, steps.used, aim, std::int64_t{1} << 40);
    }
    settleCount(list, list.countedRows);
    return true;
}

// Counts the list on, slice by slice, until `budget` steps of SQLite's work are spent or the
// list is counted (no limit when `budget` is 0); a slice the budget cut short is counted again,
// narrower, next time. Settles the count when the list is done. False when SQLite fails.
bool countSlices(PagedList& list, std::int64_t budget) {
    return list.byKey ? countKeySlices(list, budget) : countRowidSlices(list, budget);
}

// `query` as the engine keeps it: UTF-8 pieces, and whether it can be walked by key.
PagedList describe(const PageQuery& query) {
    PagedList list;
    list.table = toUtf8(query.table);
    list.condition = toUtf8(query.condition);
    list.values = query.values;
    list.orderBy = toUtf8(query.orderBy);
    list.descending = query.descending;
    list.keyed = isPlainName(list.table) && isPlainName(list.orderBy) && !query.columns.empty();
    for (const std::wstring& column : query.columns) {
        const std::string name = toUtf8(column);
        list.keyed = list.keyed && isPlainName(name);
        list.columns += (list.columns.empty() ? "" : ",") + name;
    }
    list.columnCount = static_cast<int>(query.columns.size());
    return list;
}

} // namespace

namespace sqlite {

void forgetPagedLists() {
    shared().lists.clear();
}

} // namespace sqlite

bool Database::queryPage(const PageQuery& query, std::int32_t pageSize, std::int64_t offset,
                         std::wstring& error, RowSet& rows, std::int64_t& total,
                         bool* provisional) {
    if (provisional)
        *provisional = false;
    if (!connection())
        return false;
    total = uncountedTotal;
    rows.clear();
    rows.reserve(static_cast<size_t>(std::clamp(pageSize, 0, 1000)));
    const PagedList wanted = describe(query);
    const std::string from =
        " FROM " + wanted.table + (wanted.condition.empty() ? "" : " WHERE " + wanted.condition);

    // Count and page are read from one snapshot of the file, so the positions of the
    // remembered rows agree with the count. Inside a caller's transaction they already are.
    sqlite3* db = connection();
    const bool ownTransaction =
        sqlite3_get_autocommit(db) != 0 && sqlite::run("BEGIN", nullptr, nullptr);
    struct EndRead {
        bool active;
        ~EndRead() {
            if (active && !sqlite::run("COMMIT", nullptr, nullptr))
                sqlite::run("ROLLBACK", nullptr, nullptr);
        }
    } endRead{ownTransaction};
    // A count in slices spans several reads, which the data version ties together; inside the
    // caller's transaction a rollback would leave no trace in it, so there it is finished at once.
    const std::int64_t budget = provisional && ownTransaction ? shared().countSliceSteps : 0;

    PagedList& list = findList(wanted);
    const DataVersion version = currentVersion();
    if ((!list.counted && !list.counting) || list.version != version) {
        // Nothing known yet, or the file changed since: count again and forget every position.
        list.version = version;
        list.anchors.clear();
        list.marks.clear();
        list.total = uncountedTotal;
        list.markSpacing = 0;
        list.counting = false;
        bool countFailed = false;
        // Only a list that can be counted in slices is held to the budget.
        StepBudget steps{budget};
        RowSet counted;
        bool ok = false;
        {
            const BudgetScope scope(db, budget > 0 && list.keyed ? &steps : nullptr);
            ok = sqlite::runBound("SELECT COUNT(*)" + from, list.values, &counted, nullptr);
        }
        if (ok && !counted.empty() && !counted.front().empty())
            list.total = leadingInt32(counted.front().front());
        else if (!(budget > 0 && list.keyed && steps.exhausted() && beginSlices(list)))
            countFailed = true;
        // Over the budget, the count goes on in slices from the next call: this one's budget
        // is spent.
        if (list.keyed)
            list.nullKeys = listHasNullKeys(list);
        if (!list.counting && !countFailed)
            settleCount(list, list.total);
        // A count that failed (the file busy, a statement that cannot be counted) is tried
        // again next time rather than kept.
        list.counted = !countFailed && !list.counting;
    } else if (list.counting && !countSlices(list, budget)) {
        // SQLite failed half-way: count afresh next time.
        list.counting = false;
        list.counted = false;
    }
    // Inside a caller's transaction the count may include rows a rollback takes away again,
    // and a rollback leaves no trace in the versions: such a count is used once only.
    if (sqlite3_get_autocommit(db) == 0 && !ownTransaction)
        list.counted = false;
    total = list.counting ? uncountedTotal : list.total;

    bool ok = false;
    bool paged = false;
    if (list.keyed && pageSize > 0 && offset >= 0) {
        std::int64_t count = pageSize;
        if (total != uncountedTotal)
            count = std::min<std::int64_t>(count, std::max<std::int64_t>(0, total - offset));
        if (count == 0)
            return true; // past the end: no rows, as the statement would give
        if (walkPage(list, offset, count, rows)) {
            ok = paged = true;
        } else {
            // The walk failed: this page runs as written, and its message is the statement's
            // own.
            rows.clear();
            list.anchors.clear();
            list.marks.clear();
        }
    }
    if (!paged) {
        const std::string statement = "SELECT " + list.columns + from + " ORDER BY " +
                                      list.orderBy + (list.descending ? " DESC" : " ASC") +
                                      " LIMIT " + std::to_string(pageSize) + " OFFSET " +
                                      std::to_string(offset);
        ok = sqlite::runBound(statement, list.values, &rows, &error);
    }
    if (!list.counting)
        return ok;

    // Still counting: what the page shows is known for certain.
    const auto got = static_cast<std::int64_t>(rows.size());
    if (ok && pageSize > 0 && offset >= 0) {
        if (got < pageSize && (got > 0 || offset == 0)) {
            // The list ends within this page.
            settleCount(list, offset + got);
        } else if (got == 0) {
            // A page past the end: where the end is, only the rest of the count can tell.
            if (!countSlices(list, 0)) {
                list.counting = false;
                list.counted = false;
                return ok;
            }
        } else {
            list.shown = std::max(list.shown, offset + got + 1);
        }
    }
    if (!list.counting) {
        total = list.total;
        return ok;
    }
    total = std::max(list.countedRows, list.shown);
    if (provisional)
        *provisional = true;
    return ok;
}

std::int64_t Database::countSliceSteps() {
    return shared().countSliceSteps;
}

void Database::setCountSliceSteps(std::int64_t steps) {
    shared().countSliceSteps = std::max<std::int64_t>(1, steps);
}

} // namespace tv
