#pragma once
// GridPanel: lays its children out on a grid of columns and rows. A track's size is fixed in
// pixels, or negative for "fill": fill columns share the width left by the fixed ones, fill rows
// the height (but never less than minFillHeight). Each child sits at the top of its cell,
// stretched to the cell's width; its height is the cell's, or its preferred height when that is
// smaller (a combo box always gets 150, room for its drop-down list). When the content is taller
// than the panel, it scrolls in steps of 20 pixels with the wheel and a drawn scrollbar (not with
// the keys, which belong to its children): scroll.first is the first visible step. A change of
// the spacing (margin, gaps, units, insets) lays a panel whose window exists out again.
//
// Screens derive from it and fill it in buildContent, in this order: removeAll(), add() for
// every child, setColumns(), setRows(), onSize().

#include "toolkit/controls/ScrollView.h"
#include "toolkit/core/PanelBase.h"

#include <initializer_list>
#include <vector>

namespace tv {

// One column or row: spec >= 0 is a size in pixels, negative means fill.
struct Track {
    int spec = -1;
    int size = -1; // computed by layout()
};

class GridPanel : public ScrollView<PanelBase> {
public:
    static constexpr int columnGap = 5;

    GridPanel();

    // The tracks as set, with the sizes the last layout() gave them.
    const std::vector<Track>& columns() const { return columns_; }
    const std::vector<Track>& rows() const { return rows_; }
    // Pixels between the panel's edge and its cells, on every side.
    int margin() const { return margin_; }
    void setMargin(int value);
    int rowGap() const { return rowGap_; }
    void setRowGap(int value);
    int minFillHeight() const { return minFillHeight_; }
    void setMinFillHeight(int value);
    int scrollUnit() const { return scrollUnit_; } // pixels per scroll step
    void setScrollUnit(int value);
    // Width of a borderColor band inside each edge (left, top, right, bottom), drawn when the
    // border is off.
    const platform::Rect& insets() const { return insets_; }
    void setInsets(const platform::Rect& value);
    // Computed by layout(): all rows with margins and gaps, and the scroll steps of the content
    // (the scrollbar's total).
    int contentHeight() const { return contentHeight_; }
    int scrollMax() const { return scrollMax_; }

    // Adds a child in the cell (column, row) spanning the given tracks; a null child is
    // ignored. The child's window is created at once when the panel's exists.
    void add(Component* component, int column, int row, int columnSpan = 1, int rowSpan = 1);
    void setColumns(std::initializer_list<int> specs);
    void setColumns(const std::vector<int>& specs);
    void setRows(std::initializer_list<int> specs);
    void setRows(const std::vector<int>& specs);
    // Destroys every child's window (not the child objects) and forgets children, columns and
    // rows.
    void removeAll();
    // Computes track sizes, cells and scroll figures and places the children.
    void layout();

    std::wstring getWindowClassName() override { return L"GridPanel"; }
    // Fills the panel; empty here.
    virtual void buildContent() {}

    void onCreated() override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    bool onPointer(const PointerEvent& event) override;

protected:
    std::int64_t scrollTotal() const override { return scrollMax_; }
    void scrollTo(std::int64_t step) override;
    bool scrollsWithKeys() const override { return false; }

private:
    // Stores a spacing figure and lays the panel out again when it changed.
    void respace(int& field, int value);

    std::vector<Track> columns_;
    std::vector<Track> rows_;
    int margin_ = 10;
    int rowGap_ = 5;
    int minFillHeight_ = 30;
    int scrollUnit_ = 20;
    platform::Rect insets_{};
    int contentHeight_ = 0;
    int scrollMax_ = 0;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

} // namespace tv
