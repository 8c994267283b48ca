#pragma once
// Laying out a dialog's form on its content panel: rows of a caption with its field to the right,
// captions stacked above their fields, and the OK/Cancel pair most dialogs close with. Components
// are added in reading order, which is also the order the keyboard moves through them.

#include <initializer_list>
#include <vector>

namespace tv {

class ActionListener;
class Button;
class Component;
class GridPanel;

// One row of a form: `caption` in column 0 (none when null) and `field` from column 1 over
// `span` columns.
struct FormRow {
    Component* caption;
    Component* field;
    int span = 1;
};

// Adds the rows one grid row each, from `firstRow` down, each caption before its field.
void addFormRows(GridPanel& panel, std::initializer_list<FormRow> rows, int firstRow = 0);

// Adds the components one grid row each, from `firstRow` down, each over columns 0 .. span-1:
// for forms whose captions stand above their fields.
void addStacked(GridPanel& panel, std::initializer_list<Component*> components, int firstRow,
                int span);

// Makes `listener` hear both buttons; `coloured` gives them the colours of the program's record
// dialogs (OK green, Cancel red).
void wireOkCancel(Button& ok, Button& cancel, ActionListener* listener, bool coloured);

// Adds OK at (`column`, `row`) and Cancel in the next column.
void addOkCancel(GridPanel& panel, Button& ok, Button& cancel, int column, int row);

// The column widths of most record dialogs' forms.
inline const std::vector<int> recordFormColumns{160, 150, -1, 100, 100};

// Lays out a record dialog's form within a margin of 20: `rows` from the top in `formRows` rows
// of 25 (rows left over stay empty), a gap of 5, then OK and Cancel in columns 3 and 4 of a row of
// 35; `columns` gives the five columns' widths.
void layOutRecordForm(GridPanel& panel, std::initializer_list<FormRow> rows, int formRows,
                      Button& ok, Button& cancel,
                      const std::vector<int>& columns = recordFormColumns);

} // namespace tv
