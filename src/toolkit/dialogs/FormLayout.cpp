/*
 * Places form components on a GridPanel one row at a time and wires the OK/Cancel pair to a
 * listener; layOutRecordForm combines these into a whole record form.
 */
#include "toolkit/dialogs/FormLayout.h"

#include "toolkit/controls/Button.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/views/GridPanel.h"

namespace tv {

void addFormRows(GridPanel& panel, std::initializer_list<FormRow> rows, int firstRow) {
    int row = firstRow;
    // The row advances for every entry, so a null caption leaves column 0 of that row empty.
    for (const FormRow& r : rows) {
        if (r.caption)
            panel.add(r.caption, 0, row);
        panel.add(r.field, 1, row, r.span, 1);
        ++row;
    }
}

void addStacked(GridPanel& panel, std::initializer_list<Component*> components, int firstRow,
                int span) {
    int row = firstRow;
    for (Component* component : components)
        panel.add(component, 0, row++, span, 1);
}

void wireOkCancel(Button& ok, Button& cancel, ActionListener* listener, bool coloured) {
    if (coloured) {
        ok.setColorStyle(ButtonStyle::DarkBlue);
        cancel.setColorStyle(ButtonStyle::Red);
    }
    ok.setActionListener(listener);
    cancel.setActionListener(listener);
    // Only a listener that is a Dialog gets OK as its Enter button; for any other listener, no
    // default button is set.
    if (auto* dialog = dynamic_cast<Dialog*>(listener))
        dialog->defaultButton = &ok;
}

void addOkCancel(GridPanel& panel, Button& ok, Button& cancel, int column, int row) {
    panel.add(&ok, column, row);
    panel.add(&cancel, column + 1, row);
}

void layOutRecordForm(GridPanel& panel, std::initializer_list<FormRow> rows, int formRows,
                      Button& ok, Button& cancel, const std::vector<int>& columns) {
    panel.setMargin(20);
    addFormRows(panel, rows);
    addOkCancel(panel, ok, cancel, 3, formRows + 1);
    panel.setColumns(columns);
    // For formRows 3 the heights are 25, 25, 25, 5, 35; the buttons go in row 4, below the gap
    // row.
    std::vector<int> heights(std::size_t(formRows), 25);
    heights.push_back(5);
    heights.push_back(35);
    panel.setRows(heights);
    // Lays the components out again now that the columns and rows are set.
    panel.onSize();
}

} // namespace tv
