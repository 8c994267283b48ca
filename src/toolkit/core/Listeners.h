#pragma once
// The interfaces through which components tell their owners what happened, and the event records
// they pass. A screen implements the interfaces it needs and stores its own address in a
// component's listener field; a null field means nobody is told. Event records are built by the
// sending component and live only during the call.

#include "toolkit/core/Styles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// A component was activated: a button clicked, a menu item chosen, a frame command.
struct ActionEvent {
    int sourceId = 0;  // id of the sending component
    int commandId = 0; // the sender's command number (-1 when it has none)
    std::wstring text; // a button's caption, a menu item's text; empty for frame commands
};

// A selection moved: a list item, a grid row.
struct SelectionEvent {
    int sourceId = 0;
    int index = -1;    // list index or grid row
    std::wstring text; // the selected item's text
};

// A component's text changed.
struct DataChangeEvent {
    int sourceId = 0;
    std::wstring oldText;
    std::wstring newText;
};

// A grid row was double-clicked.
struct RowEvent {
    int sourceId = 0;
    std::int64_t row = -1; // absolute row number
};

class ActionListener {
public:
    virtual ~ActionListener() = default;
    virtual void onAction(ActionEvent& event) = 0;
};

class SelectionChangeListener {
public:
    virtual ~SelectionChangeListener() = default;
    virtual void onSelectionChange(SelectionEvent& event) = 0;
};

class DataChangeListener {
public:
    virtual ~DataChangeListener() = default;
    virtual void onDataChange(DataChangeEvent& event) = 0;
};

class RowDoubleClickListener {
public:
    virtual ~RowDoubleClickListener() = default;
    virtual void onRowDoubleClick(RowEvent& event) = 0;
};

// The owner of a drawn scrollbar: told the new first visible unit, and asked to repaint when the
// bar's look changes (an arrow pressed or released).
class ScrollbarListener {
public:
    virtual ~ScrollbarListener() = default;
    virtual void onScroll(int position) = 0;
    virtual void onScrollbarRepaint() = 0;
};

// One condition of a grid's page request, set by a search dialog.
struct FilterTerm {
    std::wstring column; // a column's SQL name
    FilterKind kind = FilterKind::Contains;
    std::wstring value;
};

// The window of rows a grid wants from its pager.
struct PageRequest {
    int sourceId = 0; // the grid's id: one pager may serve several grids
    int pageSize = 0;
    std::int64_t pageStart = 0;
    std::wstring sortColumn; // SQL name of the sort column; empty for none
    SortDirection sortDirection = SortDirection::None;
    std::vector<FilterTerm> filters;
    // A long list may be counted a little at a time, so that its first page need not wait for
    // the count. A pager that does so says, by setting `totalProvisional`, that the total it
    // answered is only a lower bound and that asking again counts on; the grid then asks again
    // (with pageSize 0: the count only) while it is idle. `exactTotal` asks the pager to finish
    // the count before it answers, for moves that need the true end. Pagers that always count
    // at once ignore both.
    bool exactTotal = false;
    mutable bool totalProvisional = false; // the pager's answer, on a request it gets as const
};

// Supplies a grid's rows one window at a time.
class Pager {
public:
    virtual ~Pager() = default;
    // Fills rowsOut with the requested rows, each holding the values of columnNames in that
    // order, and totalOut with the number of rows of the whole query. False, delivering nothing,
    // when request.pageStart is negative or the pager does not serve that grid.
    virtual bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut,
                           std::int64_t& totalOut) = 0;
};

} // namespace tv
