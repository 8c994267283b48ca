#pragma once
// GridPanel: lays its children out on a grid of columns and rows. A track's size is fixed in
// pixels, or negative for "fill": fill columns share the width left by the fixed ones, fill rows
// the height (but never less than minFillHeight). Each child sits at the top of its cell,
// stretched to the cell's width; its height is the cell's, or its preferred height when that is
// smaller (a combo box always gets 150, room for its drop-down list). When the content is taller
// than the panel, it scrolls in steps of 20 pixels with the wheel and a drawn scrollbar (not with
// the keys, which belong to its children): scroll.first is the first visible step.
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

    std::vector<Track> columns;
    std::vector<Track> rows;
    int minFillHeight = 30;
    int margin = 10;
    int rowGap = 5;
    int contentHeight = 0; // computed: all rows with margins and gaps
    int scrollUnit = 20;   // pixels per scroll step
    int scrollMax = 0;     // computed: scroll steps of the content (the scrollbar's total)
    // Width of a borderColor band inside each edge, drawn when `border` is off.
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;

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
    std::int64_t scrollTotal() const override { return scrollMax; }
    void scrollTo(std::int64_t step) override;
    bool scrollsWithKeys() const override { return false; }

private:
    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

} // namespace tv
