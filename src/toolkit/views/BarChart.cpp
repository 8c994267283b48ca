/*
 * Works out a bar chart's geometry from a rectangle, the data and a text height, then paints that
 * geometry into any device context: the window's or a printer page's. layoutBarChart is a free
 * function that both the window and the print path call. currentLayout uses it for hit testing
 * with a font measured without a device context, and render uses it with the context's own text
 * metrics. BarChart keeps the title, series, groups, value formatter and hovered bar. Its setters
 * store a changed value, rebuild the hover tip and repaint. Pointer moves go through barAt to
 * hover, which builds the tip text, and render draws that tip only when asked to. print gives
 * runPrintRequest a render callback, which raises a flag when a page cannot start.
 */
#include "toolkit/views/BarChart.h"

#include "base/Numbers.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"
#include "toolkit/draw/Printing.h"

#include <algorithm>
#include <cmath>

namespace tv {

using namespace platform;

namespace {

// Pixel sizes shared by layout and painting: the outer margin, the strip left of the plot for axis
// labels, the room for each legend entry, and the side of a legend swatch.
constexpr int kPad = 8;
constexpr int kAxisLabelWidth = 80;
constexpr int kLegendEntryWidth = 170;
constexpr int kSwatch = 12;

// Per channel, `amount` of the way from a to b.
Colorref blend(Colorref a, Colorref b, double amount) {
    // Takes the 8-bit channel at `shift` from each colour, interpolates, rounds and shifts it
    // back. For example, a channel of 0 in a and 200 in b with amount 0.3 gives 60; amount 0
    // returns a and amount 1 returns b.
    auto channel = [&](int shift) {
        const double x = double((a >> shift) & 0xFF);
        const double y = double((b >> shift) & 0xFF);
        return Colorref(std::lround(x + (y - x) * amount)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// An axis label: no decimals for whole steps.
std::wstring axisText(double value, double step) {
    // For example, a step of 20 gives labels like "40", while a step of 2.5 or 0.5 keeps two
    // decimals so that 7.5 is not shown rounded.
    return formatFixed(value, step >= 1 && std::floor(step) == step ? 0 : 2);
}

Colorref seriesColor(std::size_t index) {
    // The screen's own colours: the selection colour, and the same lightened towards the
    // background for the second series.
    if (index == 0)
        return selectionColor;
    // Series 1, 2 and 3 get 0.55, 0.8 and 0.3 of the way to the background, and from there the
    // pattern repeats every three series.
    return blend(selectionColor, contentBackground, 0.3 + 0.25 * double(index % 3));
}

} // namespace

// A maximum that is zero, negative, NaN or infinite, or a step count below one, falls back to 1.
// Otherwise raw is the even share, and power is the largest power of ten not above it. The first
// factor whose multiple covers raw wins. For example, 120 in 5 steps gives raw 24 and power 10, so
// 2.5·10 = 25. The 1e-9 slack lets a raw that is exactly a factor times the power still match it
// despite rounding in log10 and pow.
double niceAxisStep(double maxValue, int steps) {
    if (!(maxValue > 0) || !std::isfinite(maxValue) || steps < 1)
        return 1;
    const double raw = maxValue / steps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= factor * power * (1 + 1e-9))
            return factor * power;
    return 10 * power;
}

// Stacks the optional title, the legend and the plot from the top. The plot leaves kAxisLabelWidth
// on the left for value labels and two text lines plus 6 pixels below for the group labels. A text
// height below 1 is treated as 1.
BarChartLayout layoutBarChart(const Rect& area, const std::vector<BarGroup>& groups,
                              std::size_t seriesCount, int textHeight, bool withTitle) {
    BarChartLayout layout;
    const int line = std::max(textHeight, 1);
    int top = area.top + kPad;
    if (withTitle) {
        layout.title = {area.left + kPad, top, area.right - kPad, top + line + 4};
        top = layout.title.bottom;
    }
    layout.legend = {area.left + kPad + kAxisLabelWidth, top, area.right - kPad, top + line + 4};
    // Swatches go left to right kLegendEntryWidth apart and are centred in the legend's height.
    // The series name is drawn to the right of each swatch.
    for (std::size_t s = 0; s < seriesCount; ++s) {
        const int x = layout.legend.left + int(s) * kLegendEntryWidth;
        const int y = layout.legend.top + (layout.legend.height() - kSwatch) / 2;
        layout.legendSwatches.push_back({x, y, x + kSwatch, y + kSwatch});
    }
    top = layout.legend.bottom + line / 2 + 2;
    const int labelsHeight = 2 * line + 6;
    // The bottom is kept at least one pixel below the top, so an area too short for the chart
    // still yields a plot with positive height.
    layout.plot = {area.left + kPad + kAxisLabelWidth, top, area.right - kPad,
                   std::max(top + 1, area.bottom - kPad - labelsHeight)};

    // Both extremes start at 0, so the axis always includes zero. Non-finite values are skipped
    // here and are drawn as 0 by yOf.
    double maxValue = 0;
    double minValue = 0;
    for (const BarGroup& group : groups)
        for (double v : group.values)
            if (std::isfinite(v)) {
                maxValue = std::max(maxValue, v);
                minValue = std::min(minValue, v);
            }
    // The step is chosen for the whole range, then each end is rounded outward to a whole step.
    // For example, values −30 and 70 give range 100 and step 20, so the axis runs from −40 to 80.
    // The −1e-9 keeps an exact multiple such as 60/20 from being pushed up a further step by
    // rounding.
    layout.axisStep = niceAxisStep(maxValue - minValue);
    layout.axisMin =
        minValue < 0 ? -std::ceil(-minValue / layout.axisStep - 1e-9) * layout.axisStep : 0.0;
    layout.axisMax = std::ceil(maxValue / layout.axisStep - 1e-9) * layout.axisStep;
    // With no data or all zeros, the step is 1 and the axis runs 0..1. With all values negative,
    // axisMin is below zero, so axisMax stays 0 and the zero line sits at the top.
    if (layout.axisMax <= 0 && layout.axisMin == 0)
        layout.axisMax = layout.axisStep; // nothing to show: one step
    // The span is always positive: either axisMin < 0 ≤ axisMax, or axisMin is 0 and axisMax was
    // raised to a positive step.
    const double span = layout.axisMax - layout.axisMin;
    const int plotHeight = layout.plot.height();
    // The y of a value, clamped to the axis.
    auto yOf = [&](double v) {
        if (!std::isfinite(v))
            v = 0;
        v = std::clamp(v, layout.axisMin, layout.axisMax);
        // For example, with a plot 200 pixels high and the axis −40..80, the value 0 lands
        // round(40/120·200) = 67 pixels above the bottom, and 80 lands exactly on plot.top.
        return layout.plot.bottom - int(std::lround((v - layout.axisMin) / span * plotHeight));
    };
    layout.zeroY = yOf(0);
    // Ticks run from axisMin to axisMax inclusive. For −40..80 with step 20 that is 7 ticks, the
    // last one at plot.top.
    const int steps = int(std::lround(span / layout.axisStep));
    for (int k = 0; k <= steps; ++k)
        layout.tickY.push_back(yOf(layout.axisMin + k * layout.axisStep));

    const int n = int(groups.size());
    for (int g = 0; g < n; ++g) {
        // Group slots divide the plot width proportionally, with a 64-bit product so that a wide
        // plot times many groups cannot overflow. Each slot's right is the next slot's left, so
        // the slots tile the plot. For example, width 300 and 4 groups give edges 0, 75, 150, 225
        // and 300.
        const int left = layout.plot.left + int(std::int64_t(g) * layout.plot.width() / n);
        const int right = layout.plot.left + int(std::int64_t(g + 1) * layout.plot.width() / n);
        layout.groupLabels.push_back(
            {left, layout.plot.bottom + 3, right, layout.plot.bottom + 3 + labelsHeight});
        std::vector<Rect> bars;
        // Bars share 70% of the slot and are centred in it. For example, a 75-pixel slot with 3
        // series gives inner 52, bars 17 wide covering 51 pixels, and x0 = left + 12. With no
        // series each group gets an empty list of bars.
        const int inner = (right - left) * 7 / 10;
        const int barWidth = seriesCount ? std::max(1, inner / int(seriesCount)) : 0;
        const int x0 = left + ((right - left) - barWidth * int(seriesCount)) / 2;
        for (std::size_t s = 0; s < seriesCount; ++s) {
            // A group with fewer values than series gets 0 for the missing ones, which makes a
            // zero-height bar on the zero line.
            const double v =
                s < groups[std::size_t(g)].values.size() ? groups[std::size_t(g)].values[s] : 0.0;
            const int x = x0 + int(s) * barWidth;
            const int y = yOf(v);
            // The rectangle spans between the value's y and the zero line, so a negative value
            // hangs below the line.
            bars.push_back({x, std::min(y, layout.zeroY), x + barWidth, std::max(y, layout.zeroY)});
        }
        layout.bars.push_back(std::move(bars));
    }
    return layout;
}

BarChart::BarChart() {
    typeName = L"BarChart";
    setBorder(true);
}

void BarChart::setTitle(const std::wstring& value) {
    if (title_ == value)
        return;
    title_ = value;
    repaint();
}

void BarChart::setData(std::vector<BarSeries> newSeries, std::vector<BarGroup> newGroups) {
    // Both vectors are compared before anything is moved, so identical data neither rebuilds the
    // tip nor repaints.
    if (series_ == newSeries && groups_ == newGroups)
        return;
    series_ = std::move(newSeries);
    groups_ = std::move(newGroups);
    refreshHover();
    repaint();
}

void BarChart::setFormatValue(std::function<std::wstring(double)> format) {
    formatValue_ = std::move(format);
    refreshHover();
    repaint();
}

void BarChart::refreshHover() {
    // hover returns early when the indices are unchanged, so resetting to none first forces the
    // tip text to be rebuilt from the current data and formatter. Indices that are now out of
    // range leave the tip cleared.
    const int g = hoverGroup_;
    const int s = hoverSeries_;
    hover(-1, -1);
    hover(g, s); // the same bar shows its new figure
}

std::wstring BarChart::format(double value) const {
    return formatValue_ ? formatValue_(value) : formatTwoDecimals(value);
}

// Measured with a font created without a device context. render instead uses the text height of
// the context it draws into.
BarChartLayout BarChart::currentLayout() const {
    const Rect client = getClientRect(getHandle());
    const Font font = createFont(nullptr, L"Arial", 9);
    return layoutBarChart(client, groups_, series_.size(), font.metrics().height, !title_.empty());
}

// Each bar is widened to its whole column, from the plot's top down to the plot's bottom, so a
// short, zero or negative bar is still easy to hit. The first group and series containing the
// point win. The margins between groups hit nothing.
bool BarChart::barAt(int x, int y, int& group, int& seriesIndex) const {
    const BarChartLayout layout = currentLayout();
    for (std::size_t g = 0; g < layout.bars.size(); ++g)
        for (std::size_t s = 0; s < layout.bars[g].size(); ++s) {
            Rect bar = layout.bars[g][s];
            // A low bar is still easy to point at: its whole column counts.
            bar.top = layout.plot.top;
            bar.bottom = std::max(bar.bottom, layout.plot.bottom);
            if (bar.contains({x, y})) {
                group = int(g);
                seriesIndex = int(s);
                return true;
            }
        }
    return false;
}

void BarChart::hover(int group, int seriesIndex) {
    // Any pair not naming an existing group and series becomes −1,−1, so an invalid request clears
    // the tip. The equality check keeps mouse moves within one bar from repainting.
    const bool valid = group >= 0 && seriesIndex >= 0 && std::size_t(group) < groups_.size() &&
                       std::size_t(seriesIndex) < series_.size();
    if (!valid)
        group = seriesIndex = -1;
    if (group == hoverGroup_ && seriesIndex == hoverSeries_)
        return;
    hoverGroup_ = group;
    hoverSeries_ = seriesIndex;
    hoverText_.clear();
    if (valid) {
        const BarGroup& g = groups_[std::size_t(group)];
        const double v =
            std::size_t(seriesIndex) < g.values.size() ? g.values[std::size_t(seriesIndex)] : 0.0;
        // Example tip: "Sales, March 2024: 12.50". A value missing from the group shows as 0.
        hoverText_ = series_[std::size_t(seriesIndex)].name + L", " + g.label;
        if (!g.secondLabel.empty())
            hoverText_ += L" " + g.secondLabel;
        hoverText_ += L": " + format(v);
    }
    repaint();
}

bool BarChart::onPointer(const PointerEvent& event) {
    // Only moves are handled here; every other pointer event goes to Component.
    if (event.kind == PointerKind::Move) {
        pointerMoved(event);
        return true;
    }
    return Component::onPointer(event);
}

void BarChart::pointerMoved(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    int group = -1;
    int seriesIndex = -1;
    // The outputs are reset on a miss, so moving off every bar hovers none and clears the tip.
    if (!barAt(x, y, group, seriesIndex))
        group = seriesIndex = -1;
    hover(group, seriesIndex);
}

bool BarChart::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                               bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = L"BarChartClass";
    registerClass = true;
    return true;
}

void BarChart::paint(Graphics& graphics) {
    render(graphics, getClientRect(getHandle()), true);
}

// Without a device context nothing is drawn. The area is cleared first, then laid out with this
// context's text height. The text colour is saved and restored, and the font is released at the
// end.
void BarChart::render(Graphics& g, const Rect& area, bool withTip) const {
    Dc* dc = g.dc();
    if (!dc)
        return;
    dc->fillRect(area, contentBackground);
    const Font font = createFont(dc, L"Arial", 9);
    const Font titleFont = createFont(dc, L"Arial", 12, true);
    g.selectFont(font);
    const int textHeight = dc->getTextMetrics().height;
    const BarChartLayout layout =
        layoutBarChart(area, groups_, series_.size(), textHeight, !title_.empty());
    const Colorref oldText = dc->setTextColor(contentText);

    if (!title_.empty()) {
        g.selectFont(titleFont);
        g.drawTextLine(layout.title, title_, -1);
        g.selectFont(font);
    }
    // The layout was made with series_.size() series, so there is one swatch for each series drawn
    // here.
    for (std::size_t s = 0; s < series_.size(); ++s) {
        const Rect swatch = layout.legendSwatches[s];
        dc->fillRect(swatch, seriesColor(s));
        dc->frameRect(swatch, borderColor);
        g.drawTextLine({swatch.right + 6, layout.legend.top, swatch.left + kLegendEntryWidth,
                        layout.legend.bottom},
                       series_[s].name, -1);
    }

    // Grid lines and the axis labels at each step.
    const Colorref gridColor = blend(borderColor, contentBackground, 0.75);
    for (std::size_t k = 0; k < layout.tickY.size(); ++k) {
        const int y = layout.tickY[k];
        // Each step also gets a value label in the strip left of the plot, including the step that
        // falls on the zero line.
        if (y != layout.zeroY) // the axis itself is drawn there
            g.drawLine(layout.plot.left, y, layout.plot.right, y, gridColor);
        g.drawTextLine({area.left + kPad, y - textHeight, layout.plot.left - 6, y + textHeight},
                       axisText(layout.axisMin + double(k) * layout.axisStep, layout.axisStep), 1);
    }
    g.drawLine(layout.plot.left, layout.plot.top, layout.plot.left, layout.plot.bottom,
               borderColor);
    // The zero line runs one pixel past plot.right. Negative bars hang from it.
    g.drawLine(layout.plot.left, layout.zeroY, layout.plot.right + 1, layout.zeroY, borderColor);

    for (std::size_t gi = 0; gi < layout.bars.size(); ++gi) {
        for (std::size_t s = 0; s < layout.bars[gi].size(); ++s) {
            const Rect bar = layout.bars[gi][s];
            // Bars of zero height, such as zero or missing values, are not filled at all.
            if (bar.height() > 0) {
                // The hovered bar is shaded 35% towards the text colour, but only when tips are
                // wanted, so printed charts show plain colours.
                const bool hovered = int(gi) == hoverGroup_ && int(s) == hoverSeries_ && withTip;
                dc->fillRect(bar,
                             hovered ? blend(seriesColor(s), contentText, 0.35) : seriesColor(s));
            }
        }
        const Rect labels = layout.groupLabels[gi];
        // The group's label fills one text line; a second label, when present, goes on the line
        // below it.
        const int mid = labels.top + textHeight + 2;
        g.drawTextLine({labels.left, labels.top, labels.right, mid}, groups_[gi].label, 0);
        if (!groups_[gi].secondLabel.empty())
            g.drawTextLine({labels.left, mid, labels.right, mid + textHeight + 2},
                           groups_[gi].secondLabel, 0);
    }

    if (withTip && !hoverText_.empty() && hoverGroup_ >= 0 &&
        std::size_t(hoverGroup_) < layout.bars.size()) {
        // hover kept hoverSeries_ below series_.size(), and each group holds one bar per series,
        // so this index is in range once the group index is checked.
        const Rect bar = layout.bars[std::size_t(hoverGroup_)][std::size_t(hoverSeries_)];
        const Size extent = dc->getTextExtent(hoverText_);
        const int w = extent.width + 12;
        const int h = textHeight + 8;
        // The tip is centred over the bar and clamped inside the area with a 2-pixel margin. The
        // max keeps clamp's upper bound no lower than its lower bound when the tip is wider than
        // the area.
        int x = std::clamp(bar.left + bar.width() / 2 - w / 2, area.left + 2,
                           std::max(area.left + 2, area.right - 2 - w));
        // The tip sits 4 pixels above the bar, but never above the area's top.
        int y = std::max(area.top + 2, bar.top - h - 4);
        const Rect tip{x, y, x + w, y + h};
        dc->fillRect(tip, panelBackground);
        dc->frameRect(tip, borderColor);
        dc->setTextColor(panelText);
        g.drawTextLine(tip, hoverText_, 0);
    }
    dc->setTextColor(oldText);
    g.releaseFont();
}

// pageFailed is captured by reference in the render callback and passed by reference to
// runPrintRequest, which reads it after the job. An untitled chart prints as "Chart".
bool BarChart::print(std::wstring& error) {
    bool pageFailed = false;
    PrintRequest request;
    request.documentName = title_.empty() ? L"Chart" : title_;
    request.proposeLandscape = true;
    request.render = [&](PrintTarget& target) {
        if (!target.startPage()) {
            pageFailed = true;
            return;
        }
        const Size paper = target.paperSize();
        const Point offset = target.printableOffset();
        // An inch of margin, and the chart no taller than half the page is wide.
        const int inch = target.dpi();
        // Each side's margin is the larger of the printable offset and half an inch. For example,
        // at 600 dpi on 6600×5100 paper with a 100-pixel offset, the margin is 300, the width
        // 6000, and the height min(4500, 3000) = 3000.
        const int width = paper.width - 2 * std::max(offset.x, inch / 2);
        const int height = std::min(paper.height - 2 * std::max(offset.y, inch / 2), width / 2);
        const Rect area = Rect::fromSize(std::max(offset.x, inch / 2), std::max(offset.y, inch / 2),
                                         width, height);
        // Drawn through the printer page's context and without the hover tip.
        Graphics g(target.dc());
        render(g, area, false);
        target.endPage();
    };
    return runPrintRequest(getHandle(), request, pageFailed, L"The chart could not be printed.",
                           L"The printer could not start a page; the chart was not printed.",
                           error);
}

} // namespace tv
