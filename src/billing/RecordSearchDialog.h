#pragma once
// RecordSearchDialog: a searchable, paged list of the rows of one table from which the user
// picks one. It does not know the table: the caller describes the grid's columns, the columns
// one may search by, the id column and the values to hand back, and answers the page requests
// through its own Pager (they arrive with the caller's chosen sourceId and, once the user
// searched, one "contains" FilterTerm).

#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/views/Grid.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tv {

// One column of the search dialog's grid.
struct SearchColumn {
    std::wstring name; // the column's SQL name
    std::wstring caption;
    int weight = 1;
};

// (column name, value) pairs: the caller names the columns, a pick fills the values.
using SearchValues = std::vector<std::pair<std::wstring, std::wstring>>;

class RecordSearchDialog : public Dialog,
                           public Pager,
                           public ActionListener,
                           public RowDoubleClickListener {
public:
    RecordSearchDialog(const std::wstring& title, const std::vector<std::wstring>& searchColumns,
                       Pager* outerPager, int identity, const std::wstring& idColumn);

    Pager* outerPager = nullptr;
    int identity = 0; // the sourceId the outer pager sees
    std::wstring idColumn;
    std::wstring selectedId; // empty until a row is picked
    SearchValues values;

    Label searchByCaption{L"Search By:"};
    ComboBox searchColumn;
    TextField searchText;
    Button searchButton{L"Search"};
    Button selectButton{L"Select"};
    Button cancelButton{L"Cancel"};
    Grid grid;

    // Adds a visible, left-aligned text column to the grid.
    void addColumn(const SearchColumn& column);

    bool buildContent() override;
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override;
    void onAction(ActionEvent& event) override;
    void onRowDoubleClick(RowEvent& event) override;

private:
    void pick(std::int64_t row);
    void select();
    void error(const std::wstring& text);

    // The filter of the rows on show, as the last page request read it.
    std::vector<FilterTerm> shownFilters_;
};

// Shows the search dialog over `owner` and answers whether the user picked a row; then
// `selectedId` holds the row's id and each pair of `values` the row's cell of its column.
// Cancelling leaves both as they were.
bool runRecordSearch(Component* owner, const std::wstring& title,
                     const std::vector<std::wstring>& searchColumns,
                     const std::vector<SearchColumn>& gridColumns, Pager* outerPager, int identity,
                     const std::wstring& idColumn, SearchValues& values, std::wstring& selectedId);

// The client picker: "Select Client", searchable by name and telephone, its pages answered by
// its own ClientPickerPager (billing/ClientPicker.h). On a pick, `clientId` and `clientName` take
// the client's id and name; otherwise both stay as they were.
bool runClientPicker(Component* owner, std::wstring& clientId, std::wstring& clientName);

} // namespace tv
