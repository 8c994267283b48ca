#pragma once
// BarChart: groups of bars side by side (one bar per series in each group) over a value axis,
// drawn by the toolkit in the theme's colours: a title, a legend of the series, the value axis
// with round steps and their labels (below zero too when a figure is), grid lines, and each
// group's label (and an optional second line, such as a year) under it. Hovering a bar shows
// its figure in a tip beside it.
//
// The geometry is worked out by layoutBarChart from the rectangle, the data and the text height
// alone, so the same chart fits any window size and prints on any page; the window paints what it
// computes, and tests can check each bar's pixels against it.

#include "platform/Geometry.h"
#include "toolkit/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace tv {

struct BarSeries {
    std::wstring name;
    platform::Colorref color = 0;
    friend bool operator==(const BarSeries&, const BarSeries&) = default;
};

struct BarGroup {
    std::wstring label;
    std::wstring secondLabel;   // under the label; empty for none
    std::vector<double> values; // one per series; missing values count as 0
    friend bool operator==(const BarGroup&, const BarGroup&) = default;
};

// Where everything goes. The value axis runs from axisMin (0, or below it when a value is
// negative) at the plot's bottom to axisMax at its top; bars stand on the zero line, a value v
// reaching round((v - axisMin) / (axisMax - axisMin) * plot height) pixels above the bottom, so
// a value below zero hangs below the line.
struct BarChartLayout {
    platform::Rect title;
    platform::Rect legend;
    std::vector<platform::Rect> legendSwatches; // one per series
    platform::Rect plot;                        // inside the axes
    double axisMin = 0;
    double axisMax = 1;
    double axisStep = 1;
    int zeroY = 0;                                 // y of the zero line
    std::vector<int> tickY;                        // y of each axis step, from axisMin up
    std::vector<std::vector<platform::Rect>> bars; // [group][series]
    std::vector<platform::Rect> groupLabels;
};

// A round step for an axis from 0 to `maxValue` in about `steps` steps (1, 2, 2.5 or 5 times a
// power of ten); 1 when there is nothing to show.
double niceAxisStep(double maxValue, int steps = 5);

// The chart's geometry in `area` for text lines `textHeight` high.
BarChartLayout layoutBarChart(const platform::Rect& area, const std::vector<BarGroup>& groups,
                              std::size_t seriesCount, int textHeight, bool withTitle);

class BarChart : public Component {
public:
    BarChart();

    // What is drawn. Each setter repaints a window that exists when the value changes; the same
    // value again changes nothing.
    const std::wstring& title() const { return title_; } // none: no title line
    void setTitle(const std::wstring& value);
    const std::vector<BarSeries>& series() const { return series_; }
    const std::vector<BarGroup>& groups() const { return groups_; }
    // Replaces the data; a bar hovered keeps its tip, with its new figure.
    void setData(std::vector<BarSeries> newSeries, std::vector<BarGroup> newGroups);
    void clearData() { setData({}, {}); }
    // How values are written in the tip and on the axis (none: two decimals). A function cannot
    // be compared, so setting one always repaints.
    void setFormatValue(std::function<std::wstring(double)> format);
    // The geometry of the window as it is now.
    BarChartLayout currentLayout() const;
    // The bar under a point of the window: its group and series, or false.
    bool barAt(int x, int y, int& group, int& seriesIndex) const;
    // The tip shown for the bar under the mouse: "<series>, <label> <second label>: <figure>";
    // empty when none is hovered.
    const std::wstring& hoverText() const { return hoverText_; }
    // Hovers a bar as the mouse does (-1: none).
    void hover(int group, int seriesIndex);

    // Draws the chart into `area` of a context (the window, or a printer's page).
    void render(Graphics& graphics, const platform::Rect& area, bool withTip) const;
    // The print dialog, then the chart on one landscape page. True when printed or cancelled;
    // false with the reason when the job failed.
    bool print(std::wstring& error);

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;

private:
    std::wstring format(double value) const;
    // Works the hovered bar's tip out again from the data.
    void refreshHover();
    std::wstring title_;
    std::vector<BarSeries> series_;
    std::vector<BarGroup> groups_;
    std::function<std::wstring(double)> formatValue_;
    int hoverGroup_ = -1;
    int hoverSeries_ = -1;
    std::wstring hoverText_;

    // The parts of onPointer.
    void pointerMoved(const PointerEvent& event);
};

} // namespace tv
