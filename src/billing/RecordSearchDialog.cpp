/*
 * Shows a paged, searchable list and hands its page requests to the caller's pager, adding the
 * caller's sourceId and the search filter read from the combo box and text field. Search reloads
 * the grid from the top. Select or a double-click copies the row's id and the cells named in
 * `values`, then closes with result 1; Cancel closes with 0. runRecordSearch wraps one modal run
 * and copies results back only on a pick, and runClientPicker uses it for clients.
 */
#include "billing/RecordSearchDialog.h"

#include "billing/ClientPicker.h"
#include "billing/ClientsComponent.h"
#include "toolkit/dialogs/MessageBox.h"

namespace tv {

RecordSearchDialog::RecordSearchDialog(const std::wstring& title,
                                       const std::vector<std::wstring>& searchColumns, Pager* outer,
                                       int id, const std::wstring& idColumnName)
    : outerPager(outer), identity(id), idColumn(idColumnName) {
    typeName = L"RecordSearchDialog";
    setTitle(title);
    width = 1200;
    height = 700;
    searchByCaption.setTextAlignment(1);
    for (const std::wstring& column : searchColumns)
        searchColumn.addItem(column);
    for (Button* button : {&searchButton, &selectButton, &cancelButton})
        button->setActionListener(this);
    // The grid pages through this dialog only when an outer pager exists; fetchPage would answer
    // false without one.
    if (outerPager)
        grid.setPager(this);
    grid.setRowDoubleClickListener(this);
}

void RecordSearchDialog::addColumn(const SearchColumn& column) {
    grid.addColumn(column.name, column.caption, true, column.weight, Alignment::Left,
                   cellType::Text);
}

bool RecordSearchDialog::buildContent() {
    contentPanel.setMargin(20);
    contentPanel.add(&searchByCaption, 1, 0);
    contentPanel.add(&searchColumn, 2, 0);
    contentPanel.add(&searchText, 3, 0, 2, 1);
    contentPanel.add(&searchButton, 5, 0);
    contentPanel.add(&grid, 0, 1, 6, 1);
    contentPanel.add(&selectButton, 4, 2);
    contentPanel.add(&cancelButton, 5, 2);
    contentPanel.setColumns({-1, 100, 200, 100, 100, 100});
    contentPanel.setRows({25, -1, 35});
    contentPanel.onSize();
    // The first page, unfiltered: no search column is chosen yet.
    grid.refresh();
    return true;
}

bool RecordSearchDialog::fetchPage(const PageRequest& request,
                                   const std::vector<std::wstring>& columnNames,
                                   std::vector<std::vector<std::wstring>>& rowsOut,
                                   std::int64_t& totalOut) {
    if (!outerPager)
        return false;
    // The request is copied so the sourceId and filter are added without touching the grid's own
    // request.
    PageRequest outer = request;
    outer.sourceId = identity;
    // The filter is read at every request, so it also holds while the user scrolls.
    // A request for the count alone (the grid counting on while idle) counts the list the grid
    // shows, not one for a text typed since.
    if (request.pageSize > 0) {
        const std::wstring column = searchColumn.getSelectedText();
        const std::wstring text = searchText.getText();
        // Cleared before refilling, so an unchosen column or an emptied text drops the earlier
        // filter.
        shownFilters_.clear();
        if (!column.empty() && !text.empty())
            shownFilters_.push_back(FilterTerm{column, FilterKind::Contains, text});
    }
    // Appended after whatever filters the grid's request already carried.
    outer.filters.insert(outer.filters.end(), shownFilters_.begin(), shownFilters_.end());
    const bool answered = outerPager->fetchPage(outer, columnNames, rowsOut, totalOut);
    request.totalProvisional = outer.totalProvisional;
    return answered;
}

void RecordSearchDialog::onAction(ActionEvent& event) {
    if (event.sourceId == searchButton.id) {
        // Scrolling to the top before the reload makes the first page under the new filter the one
        // fetched.
        grid.onScroll(0);
        grid.reload();
    } else if (event.sourceId == selectButton.id) {
        select();
    } else if (event.sourceId == cancelButton.id) {
        endModal(0);
    }
}

void RecordSearchDialog::onRowDoubleClick(RowEvent& event) {
    // Events from other grids, and rows below zero, are ignored.
    if (event.sourceId != grid.id || event.row < 0)
        return;
    pick(event.row);
}

void RecordSearchDialog::error(const std::wstring& text) {
    showMessageBox(*this, text, MessageKind::Error);
}

void RecordSearchDialog::select() {
    // pick reads the id from this column, so select refuses while it is unset.
    if (idColumn.empty()) {
        error(L"id column name not set");
        return;
    }
    const std::int64_t row = grid.selectedRow();
    // A negative row means nothing is selected; a row past the loaded count is refused too.
    if (row < 0 || row >= grid.rowCount()) {
        error(L"No record is selected");
        return;
    }
    pick(row);
}

void RecordSearchDialog::pick(std::int64_t row) {
    grid.bringRowIntoView(row);
    const std::wstring id = grid.getCellByName(row, idColumn);
    // An empty id cell is refused, so selectedId only ever takes a non-empty id.
    if (id.empty()) {
        error(L"Unable to retrieve the selected record id");
        return;
    }
    selectedId = id;
    // Only the columns the caller listed in `values` are filled, e.g. runClientPicker's single
    // "name" pair.
    for (auto& [column, value] : values)
        value = grid.getCellByName(row, column);
    endModal(1);
}

bool runRecordSearch(Component* owner, const std::wstring& title,
                     const std::vector<std::wstring>& searchColumns,
                     const std::vector<SearchColumn>& gridColumns, Pager* outerPager, int identity,
                     const std::wstring& idColumn, SearchValues& values, std::wstring& selectedId) {
    RecordSearchDialog dialog(title, searchColumns, outerPager, identity, idColumn);
    // The caller's pairs tell pick which cells to copy; they go back to the caller only on result
    // 1.
    dialog.values = values;
    for (const SearchColumn& column : gridColumns)
        dialog.addColumn(column);
    dialog.showModal(owner);
    // Any result but 1 leaves `selectedId` and `values` as they were.
    if (dialog.result != 1)
        return false;
    selectedId = dialog.selectedId;
    values = dialog.values;
    return true;
}

bool runClientPicker(Component* owner, std::wstring& clientId, std::wstring& clientName) {
    // The pager lives in this frame, which outlasts the modal dialog that calls it.
    ClientPickerPager pager;
    SearchValues values = {{L"name", L""}};
    std::wstring id;
    if (!runRecordSearch(
            owner, L"Select Client", {L"name", L"telephone"},
            {{L"name", L"Name", 2}, {L"telephone", L"Telephone", 1}, {L"id", L"ID", 0}}, &pager,
            clientPickerSourceId, L"id", values, id))
        return false;
    clientId = id;
    // The front pair is the "name" pair set above, now holding the picked row's name.
    clientName = values.front().second;
    return true;
}

} // namespace tv
