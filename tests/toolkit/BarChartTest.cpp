// The bar chart: each bar's height in pixels follows from its figure over the axis' round ends,
// drawn in its series' colour from the zero line up, or down for a figure below zero (a month
// with receipts but nothing invoiced has only its second bar, an empty year none); the tip names
// the bar under the mouse; the chart lays itself out again at another size.

#include "ToolkitTestSupport.h"

#include "base/Text.h"
#include "toolkit/core/Theme.h"
#include "toolkit/views/BarChart.h"

#include <cmath>

namespace tv::test {
namespace {

using namespace platform;

class BarChartTest : public ToolkitTest {
protected:
    void SetUp() override { ASSERT_TRUE(host.open(1000, 700)); }

    void show(BarChart& chart, int width, int height) {
        chart.setTitle(L"Invoiced and received");
        ASSERT_TRUE(chart.create(&host, Bounds::fromSize(10, 10, width, height)));
        driver.pump();
    }
    static Point middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Every bar as tall as its figure says, in its series' colour (read off the legend).
    void expectBars(BarChart& chart) {
        const BarChartLayout layout = chart.currentLayout();
        ASSERT_EQ(layout.bars.size(), chart.groups().size());
        Colorref colors[2];
        for (int s = 0; s < 2; ++s)
            colors[s] =
                driver.pixel(chart.getHandle(), middle(layout.legendSwatches[std::size_t(s)]));
        EXPECT_EQ(colors[0], selectionColor);
        EXPECT_NE(colors[0], colors[1]);
        for (std::size_t g = 0; g < layout.bars.size(); ++g)
            for (std::size_t s = 0; s < 2; ++s) {
                SCOPED_TRACE("group " + std::to_string(g) + " series " + std::to_string(s));
                const Rect bar = layout.bars[g][s];
                const double figure = chart.groups()[g].values[s];
                const int expected =
                    int(std::lround(figure / layout.axisMax * layout.plot.height()));
                EXPECT_EQ(bar.height(), expected);
                EXPECT_EQ(bar.bottom, layout.plot.bottom);
                const int x = (bar.left + bar.right) / 2;
                if (expected > 0) {
                    EXPECT_EQ(driver.pixel(chart.getHandle(), {x, bar.bottom - 1}), colors[s]);
                    EXPECT_EQ(driver.pixel(chart.getHandle(), {x, bar.top}), colors[s]);
                    EXPECT_NE(driver.pixel(chart.getHandle(), {x, bar.top - 1}), colors[s]);
                } else {
                    const Colorref at =
                        driver.pixel(chart.getHandle(), {x, layout.plot.bottom - 1});
                    EXPECT_NE(at, colors[0]);
                    EXPECT_NE(at, colors[1]);
                }
            }
    }

    Host host;
};

TEST_F(BarChartTest, BarHeightsFollowTheirFigures) {
    BarChart chart;
    show(chart, 800, 400);
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}},
                  {{L"Jan", L"2026", {100, 50}},
                   {L"Feb", L"", {0, 250}}, // receipts, nothing invoiced
                   {L"Mar", L"", {400, 0}},
                   {L"Apr", L"", {333.33, 12.5}}});
    driver.pump();
    const BarChartLayout layout = chart.currentLayout();
    EXPECT_EQ(layout.axisStep, 100);
    EXPECT_EQ(layout.axisMax, 400);
    ASSERT_EQ(layout.tickY.size(), 5u);
    EXPECT_EQ(layout.tickY.front(), layout.plot.bottom);
    EXPECT_EQ(layout.tickY.back(), layout.plot.top);
    expectBars(chart);

    // At another size the same figures give other pixels, in the same proportion.
    chart.setBounds(10, 10, 950, 600);
    driver.pump();
    const BarChartLayout larger = chart.currentLayout();
    EXPECT_GT(larger.plot.height(), layout.plot.height());
    EXPECT_GT(larger.plot.width(), layout.plot.width());
    expectBars(chart);

    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path shots =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(driver.screenshot(host.getHandle(), (shots / "bar-chart.png").string()));
}

TEST_F(BarChartTest, AnEmptyYearDrawsNoBars) {
    BarChart chart;
    show(chart, 800, 400);
    std::vector<BarGroup> year;
    for (const wchar_t* month : {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug",
                                 L"Sep", L"Oct", L"Nov", L"Dec"})
        year.push_back({month, L"", {0, 0}});
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}}, year);
    driver.pump();
    const BarChartLayout layout = chart.currentLayout();
    EXPECT_EQ(layout.axisMax, 1);
    expectBars(chart);
}

// A month can come out below zero (a refund, a credit note): its bar hangs below the zero line
// as far as its figure says, never left out; the axis reaches down to a round step below it.
TEST_F(BarChartTest, AFigureBelowZeroHangsBelowTheZeroLine) {
    BarChart chart;
    show(chart, 800, 400);
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}},
                  {{L"Jan", L"2026", {300, -100}}, {L"Feb", L"", {-250, 50}}});
    driver.pump();
    const BarChartLayout layout = chart.currentLayout();
    // From -250 to 300: steps of 200 (as for a chart of 550 above zero), -400 to 400.
    EXPECT_EQ(layout.axisStep, 200);
    EXPECT_EQ(layout.axisMin, -400);
    EXPECT_EQ(layout.axisMax, 400);
    ASSERT_EQ(layout.tickY.size(), 5u);
    EXPECT_EQ(layout.tickY.front(), layout.plot.bottom);
    EXPECT_EQ(layout.tickY.back(), layout.plot.top);
    EXPECT_EQ(layout.zeroY, layout.tickY[2]);
    const double span = layout.axisMax - layout.axisMin;
    const Colorref invoiced = driver.pixel(chart.getHandle(), middle(layout.legendSwatches[0]));
    const Colorref received = driver.pixel(chart.getHandle(), middle(layout.legendSwatches[1]));
    const struct {
        std::size_t group, series;
        double figure;
        Colorref color;
    } cases[] = {{0, 0, 300, invoiced},
                 {0, 1, -100, received},
                 {1, 0, -250, invoiced},
                 {1, 1, 50, received}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const Rect bar = layout.bars[c.group][c.series];
        // From the zero line to the figure's place on the axis.
        const int y = layout.plot.bottom -
                      int(std::lround((c.figure - layout.axisMin) / span * layout.plot.height()));
        EXPECT_EQ(c.figure < 0 ? bar.bottom : bar.top, y);
        EXPECT_EQ(c.figure < 0 ? bar.top : bar.bottom, layout.zeroY);
        const int x = (bar.left + bar.right) / 2;
        EXPECT_EQ(driver.pixel(chart.getHandle(), {x, bar.top}), c.color);
        EXPECT_EQ(driver.pixel(chart.getHandle(), {x, bar.bottom - 1}), c.color);
        const int beyond = c.figure < 0 ? bar.bottom : bar.top - 1;
        EXPECT_NE(driver.pixel(chart.getHandle(), {x, beyond}), c.color);
    }
    driver.moveMouse(chart.getHandle(), middle(layout.bars[1][0]));
    EXPECT_EQ(chart.hoverText(), L"Invoiced, Feb: -250.00");
}

TEST_F(BarChartTest, TheTipNamesTheBarUnderTheMouse) {
    BarChart chart;
    show(chart, 800, 400);
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}},
                  {{L"Jan", L"2026", {100, 50}}, {L"Feb", L"", {0, 250}}});
    driver.pump();
    const BarChartLayout layout = chart.currentLayout();
    driver.moveMouse(chart.getHandle(), middle(layout.bars[1][1]));
    EXPECT_EQ(chart.hoverText(), L"Received, Feb: 250.00");
    driver.moveMouse(chart.getHandle(), middle(layout.bars[0][0]));
    EXPECT_EQ(chart.hoverText(), L"Invoiced, Jan 2026: 100.00");
    // A bar without height is still pointed at over its column.
    driver.moveMouse(chart.getHandle(), {middle(layout.bars[1][0]).x, layout.plot.bottom - 20});
    EXPECT_EQ(chart.hoverText(), L"Invoiced, Feb: 0.00");
    driver.moveMouse(chart.getHandle(), {2, 2});
    EXPECT_EQ(chart.hoverText(), L"");
}

TEST_F(BarChartTest, ItPrintsOnAPageAtThePrintersResolution) {
    BarChart chart;
    show(chart, 800, 400);
    chart.setData({{L"Invoiced", 0}, {L"Received", 0}},
                  {{L"Jan", L"2026", {100, 50}}, {L"Feb", L"", {0, 250}}});
    driver.pump();

    // Drawn at 300 dpi: the same rules, fonts at the printer's size.
    const platform::Size page{3300, 2550};
    platform::Bitmap bitmap(page.width, page.height);
    platform::Dc::Target target;
    target.bitmap = bitmap;
    target.logPixelsY = 300;
    platform::Dc dc(target);
    const Rect area{150, 150, 3150, 1650};
    {
        Graphics g(dc);
        chart.render(g, area, false);
    }
    dc.selectFont(createFont(&dc, L"Arial", 9));
    const BarChartLayout layout =
        layoutBarChart(area, chart.groups(), 2, dc.getTextMetrics().height, true);
    const Rect received = layout.bars[1][1];
    EXPECT_EQ(received.height(), int(std::lround(250 / layout.axisMax * layout.plot.height())));
    const int x = (received.left + received.right) / 2;
    const Colorref color = bitmap.pixel(x, received.bottom - 1);
    EXPECT_EQ(bitmap.pixel(x, received.top), color);
    EXPECT_NE(bitmap.pixel(x, received.top - 1), color);
    EXPECT_EQ(bitmap.pixel((layout.bars[0][0].left + layout.bars[0][0].right) / 2,
                           layout.bars[0][0].bottom - 1),
              selectionColor);

    // Through the print dialog: a PDF when confirmed, nothing when cancelled.
    driver.backend().setPrintDirectory(dir.path().string());
    driver.backend().queuePrintChoice(true);
    std::wstring error;
    EXPECT_TRUE(chart.print(error)) << toUtf8(error);
    ASSERT_EQ(driver.backend().printJobs().size(), 1u);
    EXPECT_TRUE(driver.backend().printJobs()[0].printed);
    EXPECT_EQ(driver.backend().printJobs()[0].pages, 1);
    EXPECT_GT(std::filesystem::file_size(driver.backend().printJobs()[0].file), 1000u);
    driver.backend().queuePrintChoice(false);
    EXPECT_TRUE(chart.print(error));
    ASSERT_EQ(driver.backend().printJobs().size(), 2u);
    EXPECT_FALSE(driver.backend().printJobs()[1].printed);
}

TEST(BarChartAxis, RoundSteps) {
    const struct {
        double max;
        double step;
    } cases[] = {{0, 1},      {-5, 1},      {1, 0.2},     {400, 100}, {1000, 200},
                 {1234, 250}, {9000, 2000}, {0.04, 0.01}, {1e9, 2e8}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(niceAxisStep(c.max), c.step) << c.max;
}

} // namespace
} // namespace tv::test
