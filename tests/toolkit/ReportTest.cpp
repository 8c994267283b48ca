// The report: building the document, drawing it (row heights from the fonts, fills, borders,
// shared edges, fill columns), scrolling by keys, wheel and scrollbar, and printing it over
// several pages, scaled to the paper, through the headless print job and a printer of our own.

#include "ToolkitTestSupport.h"

#include "base/Text.h"
#include "platform/Accessibility.h"
#include "toolkit/views/Report.h"

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

namespace tv::test {
namespace {

using platform::Colorref;

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

std::string pdfField(const std::string& file, const std::string& name) {
    const std::string info = "\n" + run("pdfinfo '" + file + "' 2>/dev/null");
    const std::size_t at = info.find("\n" + name + ":");
    if (at == std::string::npos)
        return {};
    std::size_t start = at + name.size() + 2;
    while (start < info.size() && info[start] == ' ')
        ++start;
    return info.substr(start, info.find('\n', start) - start);
}

// The text of each page, in page order (pdftotext separates pages with a form feed).
std::vector<std::string> pdfPages(const std::string& file) {
    const std::string text = run("pdftotext '" + file + "' - 2>/dev/null");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

// The height of one line of Arial at `size` points on a 96 dpi screen, as the report measures.
int lineHeightOf(int size, bool bold = false, bool italic = false) {
    platform::Bitmap bitmap(4, 4);
    platform::Dc dc(bitmap);
    dc.selectFont(createFont(&dc, L"Arial", size, bold, italic));
    return dc.getTextMetrics().height + 8;
}

// A printer whose pages are one big bitmap each (only the last page is kept), at a resolution of
// our choosing; it can refuse to start the n-th page.
class BitmapPrinter : public platform::PrintTarget {
public:
    BitmapPrinter(platform::Size paper, int dpi, int refusePage = -1)
        : paper_(paper), dpi_(dpi), refusePage_(refusePage), bitmap_(paper.width, paper.height) {
        platform::Dc::Target t;
        t.bitmap = bitmap_;
        t.logPixelsY = dpi;
        dc_ = platform::Dc(t);
    }
    platform::Dc& dc() override { return dc_; }
    bool startPage() override {
        if (startedPages == refusePage_)
            return false;
        ++startedPages;
        dc_.fillRect({0, 0, paper_.width, paper_.height}, 0xFFFFFF);
        return true;
    }
    bool endPage() override {
        ++endedPages;
        return true;
    }
    int dpi() const override { return dpi_; }
    platform::Size paperSize() const override { return paper_; }
    platform::Point printableOffset() const override { return {0, 0}; }
    Colorref pixel(int x, int y) const { return bitmap_.pixel(x, y); }

    int startedPages = 0;
    int endedPages = 0;

private:
    platform::Size paper_;
    int dpi_;
    int refusePage_;
    platform::Bitmap bitmap_;
    platform::Dc dc_;
};

class ReportTest : public ToolkitTest {
protected:
    // The report as a 600 x 400 child of a host window (client 598 x 398 inside its border).
    void open(int width = 600, int height = 400) {
        ASSERT_TRUE(host.open(800, 600));
        ASSERT_TRUE(report.create(&host, Bounds::fromSize(10, 10, width, height)));
        driver.pump();
    }
    Colorref pixel(int x, int y) { return driver.pixel(report.getHandle(), {x, y}); }
    // A document of `rows` rows of one default-size cell "Row n" each.
    void addRows(int rows) {
        report.addBand({-1});
        for (int i = 0; i < rows; ++i) {
            report.addRow(-1, L"");
            report.addCell(L"Row " + std::to_wstring(i), Alignment::Left, -1, false, false, L"", 0,
                           0);
        }
    }
    void repaintNow() {
        report.repaint();
        driver.pump();
    }

    Host host;
    Report report;
};

TEST_F(ReportTest, BuildingTheDocumentKeepsCellsWithinTheirBandsColumns) {
    report.addRow(-1, L"");
    report.addCell(L"lost", Alignment::Centre, 0, false, false, L"", 0, 0);
    EXPECT_EQ(report.rowCount(), 0);
    EXPECT_TRUE(report.bands().empty());

    report.addBand({100, -1});
    report.addCell(L"no row yet", Alignment::Centre, 0, false, false, L"", 0, 0);
    EXPECT_TRUE(report.bands()[0].rows.empty());

    report.addRow(30, L"LT");
    report.addCell(L"a", Alignment::Right, 12, true, false, L"B", 0x643200, 0xFFFFFF);
    report.addCell(L"b", Alignment::Left, 0, false, true, L"", 0, 0);
    report.addCell(L"c", Alignment::Centre, 0, false, false, L"", 0, 0); // no third column
    report.addBand({-1});
    report.addRow(-1, L"");
    EXPECT_EQ(report.rowCount(), 2);
    ASSERT_EQ(report.bands()[0].rows[0].cells.size(), 2u);
    const ReportCell& a = report.bands()[0].rows[0].cells[0];
    EXPECT_EQ(a.text, L"a");
    EXPECT_EQ(a.alignment, Alignment::Right);
    EXPECT_EQ(a.size, 12);
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(a.background, 0x643200u);
    EXPECT_EQ(a.textColor, 0xFFFFFFu);
    EXPECT_EQ(a.border, L"B");
    EXPECT_EQ(report.bands()[0].rows[0].height, 30);
    EXPECT_EQ(report.bands()[0].rows[0].border, L"LT");

    report.setScrollFirst(1);
    report.clear();
    EXPECT_EQ(report.rowCount(), 0);
    EXPECT_TRUE(report.bands().empty());
    EXPECT_EQ(report.scrollPosition().first, 1) << "clear keeps the scroll position";
}

TEST_F(ReportTest, AScreenReaderReadsTheDocumentBandByBandRowByRowLeftToRight) {
    report.addBand({100, -1});
    report.addRow(-1, L"");
    report.addCell(L"Invoice", Alignment::Left, 14, true, false, L"", 0, 0);
    report.addCell(L"No. 7", Alignment::Right, -1, false, false, L"", 0, 0);
    report.addRow(-1, L"B"); // an empty row says nothing
    report.addBand({-1, 80, 80});
    report.addRow(-1, L"");
    report.addCell(L"Hours", Alignment::Left, -1, false, false, L"", 0, 0);
    report.addCell(L"", Alignment::Left, -1, false, false, L"", 0, 0);
    report.addCell(L"12.50", Alignment::Right, -1, false, false, L"", 0, 0);
    open();
    platform::AccessibilityProvider* p = platform::accessibilityProvider();
    ASSERT_NE(p, nullptr);
    platform::AccessibleInfo info;
    ASSERT_TRUE(p->describe({report.getHandle(), 0}, info));
    EXPECT_EQ(info.role, platform::AccessibleRole::Document);
    EXPECT_TRUE(info.states & platform::accessibleState::ReadOnly);
    platform::AccessibleText text;
    ASSERT_TRUE(p->text({report.getHandle(), 0}, text));
    EXPECT_EQ(text.text, L"Invoice\tNo. 7\nHours\t12.50\n");
}

TEST_F(ReportTest, ARowIsAsTallAsItsLargestFontOrItsFixedHeight) {
    const int small = lineHeightOf(11);
    const int large = lineHeightOf(20, true);
    ASSERT_GT(large, small);
    struct Case {
        const char* name;
        int rowHeight;
        int secondCellSize; // 0: only one cell
        int expected;
    };
    const Case cases[] = {
        {"default size, automatic", -1, 0, small},
        {"fixed height below the font's", 5, 0, small},
        {"fixed height above the font's", 60, 0, 60},
        {"a larger font in the second cell", -1, 20, large},
    };
    // (A row after a larger font starts at that font's line: see the heading case below.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.destroyWindow();
        report.clear();
        report.addBand({100, 100});
        report.addRow(c.rowHeight, L"");
        report.addCell(L"x", Alignment::Left, -1, false, false, L"B", 0, 0);
        if (c.secondCellSize)
            report.addCell(L"y", Alignment::Left, c.secondCellSize, true, false, L"", 0, 0);
        report.addRow(-1, L"");
        report.addCell(L"next", Alignment::Left, -1, false, false, L"T", 0, 0);
        if (!host.hasWindow()) {
            ASSERT_TRUE(host.open(800, 600));
        }
        ASSERT_TRUE(report.create(&host, Bounds::fromSize(10, 10, 600, 400)));
        driver.pump();
        // The first cell's bottom edge and the second row's top edge are the same line: the
        // first row's top plus its height (the first cell alone spans max(its font, fixed)).
        const int top = report.margin();
        const int firstCellBottom = top + std::max(small, c.rowHeight);
        EXPECT_EQ(pixel(report.margin() + 50, firstCellBottom), borderColor);
        EXPECT_EQ(pixel(report.margin() + 50, top + c.expected), borderColor) << "next row's top";
        EXPECT_NE(pixel(report.margin() + 50, top + c.expected + 1), borderColor);
    }
}

TEST_F(ReportTest, TheLineAfterAHeadingStartsAtTheHeadingsLineHeight) {
    // An automatic row is at least a line of the font the row before it left selected: the
    // first line after a 24-point heading is as tall as the heading's line, the next ones are
    // their own font's.
    const int small = lineHeightOf(11, true, true);
    const int heading = lineHeightOf(24, true, true);
    ASSERT_GT(heading, small);
    report.addBand({100});
    report.addRow(-1, L"");
    report.addCell(L"Heading", Alignment::Left, 24, true, true, L"", 0, 0);
    for (int i = 0; i < 3; ++i) {
        report.addRow(-1, L"");
        report.addCell(L"line", Alignment::Left, -1, true, true, L"T", 0, 0);
    }
    report.addRow(-1, L"");
    report.addCell(L"", Alignment::Left, -1, false, false, L"T", 0, 0);
    open();
    const int lineTops[] = {report.margin() + heading, report.margin() + 2 * heading,
                            report.margin() + 2 * heading + small,
                            report.margin() + 2 * heading + 2 * small};
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(report.margin() + 80, lineTops[i]), borderColor);
        EXPECT_NE(pixel(report.margin() + 80, lineTops[i] - 1), borderColor);
    }
}

TEST_F(ReportTest, CellsAreFilledOnlyWhenTheirColoursDiffer) {
    report.addBand({200, 200});
    report.addRow(60, L"");
    report.addCell(L"SUN", Alignment::Centre, -1, true, false, L"", 0x643200, 0xFFFFFF);
    report.addCell(L"plain", Alignment::Centre, -1, false, false, L"", 0, 0);
    open();
    const int m = report.margin();
    EXPECT_EQ(pixel(m + 3, m + 3), 0x643200u) << "dark blue fill";
    EXPECT_EQ(pixel(m + 196, m + 57), 0x643200u);
    EXPECT_EQ(pixel(m + 199, m + 3), contentBackground) << "the right edge is not filled";
    // White text on the blue: some pixels of the cell's middle are (nearly) white.
    bool white = false;
    for (int x = m + 60; x < m + 140 && !white; ++x)
        for (int y = m + 15; y < m + 45 && !white; ++y)
            white = pixel(x, y) == 0xFFFFFFu;
    EXPECT_TRUE(white);
    // The 0/0 cell keeps the window's background, its text in the content text colour.
    EXPECT_EQ(pixel(m + 203, m + 3), contentBackground);
    EXPECT_EQ(pixel(m + 395, m + 57), contentBackground);
}

TEST_F(ReportTest, BorderLettersDrawTheirEdgesAndNeighboursShareOne) {
    struct Case {
        std::wstring letters;
        bool left, top, right, bottom;
    };
    const Case cases[] = {
        {L"LT", true, true, false, false},   {L"", false, false, false, false},
        {L"RBLT", true, true, true, true},   {L"b r", false, false, false, false},
        {L"xBx", false, false, false, true}, {L"R", false, false, true, false},
    };
    const int m = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.letters));
        report.destroyWindow();
        report.clear();
        report.addBand({100, 100, -1});
        report.addRow(40, L"");
        report.addCell(L"", Alignment::Centre, -1, false, false, c.letters, 0, 0);
        if (!host.hasWindow()) {
            ASSERT_TRUE(host.open(800, 600));
        }
        ASSERT_TRUE(report.create(&host, Bounds::fromSize(10, 10, 600, 400)));
        driver.pump();
        // The cell spans x = m .. m + 99 and y = m .. m + 40 (the bottom edge is the next
        // row's top).
        EXPECT_EQ(pixel(m, m + 20) == borderColor, c.left);
        EXPECT_EQ(pixel(m + 50, m) == borderColor, c.top);
        EXPECT_EQ(pixel(m + 99, m + 20) == borderColor, c.right);
        EXPECT_EQ(pixel(m + 50, m + 40) == borderColor, c.bottom);
        if (c.left && c.top) {
            EXPECT_EQ(pixel(m, m), borderColor) << "edges meet at the corner";
        }
    }

    // Neighbours: the second cell starts on the first one's right edge.
    report.destroyWindow();
    report.clear();
    report.addBand({100, 100, -1});
    report.addRow(40, L"");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    report.addCell(L"", Alignment::Centre, -1, false, false, L"LR", 0x00FFFF, 0);
    ASSERT_TRUE(report.create(&host, Bounds::fromSize(10, 10, 600, 400)));
    driver.pump();
    EXPECT_EQ(pixel(m + 99, m + 20), borderColor) << "shared edge";
    EXPECT_EQ(pixel(m + 100, m + 20), 0x00FFFFu) << "the second cell's fill begins after it";
    EXPECT_EQ(pixel(m + 198, m + 20), borderColor) << "second cell's right edge: 99 + 99";
}

TEST_F(ReportTest, RowBordersRunAcrossTheWholeContentWidth) {
    report.addBand({50});
    report.addRow(40, L"TB");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"", 0, 0);
    open();
    const platform::Rect client = platform::getClientRect(report.getHandle());
    const int m = report.margin();
    EXPECT_EQ(pixel(m, m), borderColor);
    EXPECT_EQ(pixel(client.right - m - 1, m), borderColor);
    EXPECT_EQ(pixel(client.right - m - 1, m + 40), borderColor);
    EXPECT_NE(pixel(client.right - m + 1, m), borderColor);
    EXPECT_NE(pixel(m, m + 20), borderColor) << "no left edge asked for";
}

TEST_F(ReportTest, FillColumnsShareWhatTheFixedOnesLeave) {
    // Content width: 598 - 2 * 10 = 578; fixed 100 leaves 478, 239 for each fill column.
    report.addBand({-1, 100, -1});
    report.addRow(40, L"");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    open();
    const int m = report.margin();
    ASSERT_EQ(platform::getClientRect(report.getHandle()).width(), 598);
    EXPECT_EQ(pixel(m + 238, m + 20), borderColor);
    EXPECT_EQ(pixel(m + 238 + 99, m + 20), borderColor);
    EXPECT_EQ(pixel(m + 238 + 99 + 238, m + 20), borderColor);
}

TEST_F(ReportTest, TheScrollbarAppearsOnlyWhenRowsDoNotFit) {
    addRows(5);
    open();
    EXPECT_EQ(report.scrollPosition().visible, 5);
    EXPECT_EQ(report.scrollPosition().last, 4);
    EXPECT_TRUE(report.drawnScrollbar().bounds().isEmpty());

    report.clear();
    addRows(100);
    driver.pump();
    EXPECT_LT(report.scrollPosition().visible, 100);
    EXPECT_GT(report.scrollPosition().visible, 5);
    EXPECT_EQ(report.scrollPosition().last, report.scrollPosition().visible - 1);
    const platform::Rect bar = report.drawnScrollbar().bounds();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.right, platform::getClientRect(report.getHandle()).right);
    EXPECT_EQ(bar.width(), 10);
    // Rows stop 30 pixels above the content bottom.
    const int line = lineHeightOf(11);
    const int contentBottom = 398 - report.margin();
    EXPECT_LE(report.margin() + report.scrollPosition().visible * line, contentBottom - 30);
    EXPECT_GT(report.margin() + (report.scrollPosition().visible + 1) * line, contentBottom - 30);
}

TEST_F(ReportTest, KeysScrollByWhatTheLastPaintShowed) {
    addRows(100);
    open();
    driver.click(report.getHandle(), {100, 100}); // the focus
    const int shown = report.scrollPosition().visible;
    ASSERT_GT(shown, 2);

    driver.press(platform::VK_NEXT);
    EXPECT_EQ(report.scrollPosition().first, shown) << "Page Down by the rows shown";
    EXPECT_EQ(report.scrollPosition().last, 2 * shown - 1);

    driver.press(platform::VK_DOWN);
    EXPECT_EQ(report.scrollPosition().first, shown + 1);
    driver.press(platform::VK_UP);
    driver.press(platform::VK_UP);
    EXPECT_EQ(report.scrollPosition().first, shown - 1);
    driver.press(platform::VK_PRIOR);
    EXPECT_EQ(report.scrollPosition().first, 0);
    driver.press(platform::VK_PRIOR);
    driver.press(platform::VK_UP);
    EXPECT_EQ(report.scrollPosition().first, 0) << "nothing above the top";

    driver.press(platform::VK_END);
    EXPECT_EQ(report.scrollPosition().first, 100 - shown);
    EXPECT_EQ(report.scrollPosition().last, 99) << "the last row at the bottom";
    driver.press(platform::VK_DOWN);
    driver.press(platform::VK_NEXT);
    EXPECT_EQ(report.scrollPosition().first, 100 - shown) << "nothing below the end";
    EXPECT_EQ(report.drawnScrollbar().position(), 100 - shown);

    driver.press(platform::VK_HOME);
    EXPECT_EQ(report.scrollPosition().first, 0);
    EXPECT_EQ(report.scrollPosition().last, shown - 1);
}

TEST_F(ReportTest, EndShowsTheLastRowAtTheBottomWhateverTheRowsAtTheTop) {
    // Thin rows at the top, tall ones at the end: the rows shown at the top are no measure.
    report.addBand({-1});
    for (int i = 0; i < 30; ++i)
        report.addRow(5, L"");
    for (int i = 0; i < 40; ++i) {
        report.addRow(60, L"");
        report.addCell(L"Tall " + std::to_wstring(i), Alignment::Left, -1, false, false, L"", 0, 0);
    }
    open();
    ASSERT_GT(report.scrollPosition().visible, 30);
    driver.click(report.getHandle(), {100, 100});
    driver.press(platform::VK_END);
    const int line = lineHeightOf(11);
    int fit = 0;
    while (report.margin() + 60 * fit + line <= 398 - report.margin() - 30)
        ++fit;
    EXPECT_EQ(report.scrollPosition().last, 69);
    EXPECT_EQ(report.scrollPosition().first, 70 - fit);
    EXPECT_EQ(report.scrollPosition().visible, fit);

    // Short rows at the end: as many as fit are shown above the last one.
    report.clear();
    report.addBand({-1});
    for (int i = 0; i < 10; ++i) {
        report.addRow(50, L"");
        report.addCell(L"", Alignment::Left, -1, false, false, L"", 0, 0);
    }
    for (int i = 0; i < 10; ++i) {
        report.addRow(-1, L"");
        report.addCell(L"Short", Alignment::Left, -1, false, false, L"", 0, 0);
    }
    report.setScrollFirst(0);
    repaintNow();
    driver.press(platform::VK_END);
    int tallAbove = 0;
    while (report.margin() + 50 * (tallAbove + 1) + 10 * line <= 398 - report.margin() - 30)
        ++tallAbove;
    ASSERT_GT(tallAbove, 0);
    EXPECT_EQ(report.scrollPosition().last, 19);
    EXPECT_EQ(report.scrollPosition().first, 10 - tallAbove) << "the short rows and the tall ones that fit";
}

TEST_F(ReportTest, TheWheelIsHandledOnlyWhenItScrolls) {
    addRows(100);
    open();
    const int shown = report.scrollPosition().visible;
    struct Step {
        int notches;
        bool handled;
        int firstAfter;
    };
    const Step steps[] = {
        {1, false, 0},              // at the top
        {-3, true, 3},              // three rows down
        {2, true, 1},               // two up
        {5, true, 0},               // no further than the top
        {-1000, true, 100 - shown}, // stops with the last row shown
        {-1, false, 100 - shown},   // at the end
        {0, false, 100 - shown},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.notches);
        EXPECT_EQ(report.onPointer(PointerEvent::wheel(s.notches)), s.handled);
        driver.pump();
        EXPECT_EQ(report.scrollPosition().first, s.firstAfter);
    }
    // Through the window: a wheel turn towards the user scrolls down.
    report.setScrollFirst(0);
    repaintNow();
    driver.wheel(report.getHandle(), -120 * 2);
    EXPECT_EQ(report.scrollPosition().first, 2);
}

TEST_F(ReportTest, TheScrollbarAndAResizeMoveTheFirstRow) {
    addRows(100);
    open();
    const platform::Rect down = report.drawnScrollbar().downRect();
    ASSERT_FALSE(down.isEmpty());
    driver.click(report.getHandle(), {(down.left + down.right) / 2, (down.top + down.bottom) / 2});
    EXPECT_EQ(report.scrollPosition().first, 1);
    EXPECT_EQ(platform::getFocus(), report.getHandle()) << "a click gives the report the focus";

    report.setScrollFirst(40);
    report.setBounds(10, 10, 600, 300);
    driver.pump();
    EXPECT_EQ(report.scrollPosition().first, 0);
}

TEST_F(ReportTest, AStartPastAShorterRebuiltDocumentShowsItFromTheTop) {
    addRows(100);
    open();
    report.setScrollFirst(90);
    report.clear();
    addRows(3);
    driver.pump();
    EXPECT_EQ(report.scrollPosition().first, 0);
    EXPECT_EQ(report.scrollPosition().last, 2);
    EXPECT_TRUE(report.drawnScrollbar().bounds().isEmpty());
}

TEST_F(ReportTest, PrintingScalesFixedSizesToThePaperButKeepsFontSizes) {
    // Screen content 578 x 378 (client 598 x 398, margin 10).
    report.addBand({220, -1});
    report.addRow(40, L"");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    report.addCell(L"", Alignment::Centre, -1, false, false, L"", 0, 0);
    report.addRow(-1, L"");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"TB", 0, 0);
    open();
    BitmapPrinter printer({1200, 800}, 300);
    {
        Graphics g(printer.dc());
        ASSERT_TRUE(report.render(g, {0, 0, 1199, 799}, &printer));
    }
    EXPECT_EQ(printer.startedPages, 1);
    EXPECT_EQ(printer.endedPages, 1);
    const int m = 1199 * 10 / 578;     // the margin in proportion
    const int cw = 1199 - 2 * m;       // content width on paper
    const int ch = 799 - 2 * m;        // content height on paper
    const int column = 220 * cw / 578; // the fixed column, scaled
    const int row = 40 * ch / 378;     // the fixed row, scaled
    EXPECT_EQ(printer.pixel(m + column - 1, m + 5), borderColor);
    EXPECT_EQ(printer.pixel(m + column - 1, m + row + 5), 0xFFFFFFu) << "the second row";
    EXPECT_EQ(printer.pixel(m + 5, m + row), borderColor) << "second row's top";
    EXPECT_NE(printer.pixel(m + 5, m + row - 1), borderColor);
    // The automatic row is as tall as 11-point text at the printer's 300 dpi.
    platform::Dc& dc = printer.dc();
    dc.selectFont(createFont(&dc, L"Arial", 11));
    const int line = dc.getTextMetrics().height + 8;
    EXPECT_GT(line, lineHeightOf(11) * 2);
    EXPECT_EQ(printer.pixel(m + 5, m + row + line), borderColor) << "second row's bottom";
    EXPECT_NE(printer.pixel(m + 5, m + row + line - 1), borderColor);
}

TEST_F(ReportTest, WithoutAWindowFixedColumnsKeepTheirSizeInPoints) {
    report.addBand({96, -1});
    report.addRow(40, L"");
    report.addCell(L"", Alignment::Centre, -1, false, false, L"R", 0, 0);
    BitmapPrinter printer({1200, 800}, 300);
    {
        Graphics g(printer.dc());
        ASSERT_TRUE(report.render(g, {0, 0, 1199, 799}, &printer));
    }
    const int m = 2 * report.margin();
    // 96 screen pixels are one inch: 300 printer pixels.
    EXPECT_EQ(printer.pixel(m + 299, m + 5), borderColor);
    EXPECT_NE(printer.pixel(m + 298, m + 5), borderColor);
}

TEST_F(ReportTest, APageThatCannotStartEndsPrinting) {
    addRows(200);
    open();
    for (int refuse : {0, 1}) {
        SCOPED_TRACE(refuse);
        BitmapPrinter printer({1200, 800}, 300, refuse);
        Graphics g(printer.dc());
        EXPECT_FALSE(report.render(g, {0, 0, 1199, 799}, &printer));
        EXPECT_EQ(printer.startedPages, refuse);
        EXPECT_EQ(printer.endedPages, refuse);
    }
}

TEST_F(ReportTest, ATallFixedRowThatWouldRunOffThePageStartsTheNextOne) {
    // Without a window fixed heights are doubled and the margin is 20: the page's content runs
    // from 20 to 779, rows stop at 749.
    report.addBand({-1});
    report.addRow(-1, L"");
    report.addCell(L"first", Alignment::Left, -1, false, false, L"", 0, 0);
    for (int i = 0; i < 4; ++i) {
        report.addRow(100, L"");
        report.addCell(L"", Alignment::Left, -1, false, false, L"T", 0, 0);
    }
    BitmapPrinter printer({1200, 800}, 96);
    {
        Graphics g(printer.dc());
        ASSERT_TRUE(report.render(g, {0, 0, 1199, 799}, &printer));
    }
    // Three 200-pixel rows fit below the first line; the fourth would end past the paper.
    EXPECT_EQ(printer.startedPages, 2);
    EXPECT_EQ(printer.endedPages, 2);
    EXPECT_EQ(printer.pixel(40, 20), borderColor) << "the fourth row at the second page's top";
}

TEST_F(ReportTest, ALongDocumentPrintsOnSeveralLandscapePagesInOrder) {
    driver.backend().setPrintDirectory(dir.path().string());
    addRows(150);
    open();
    std::wstring error;
    ASSERT_TRUE(report.print(error)) << toUtf8(error);
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(driver.backend().printJobs().size(), 1u);
    const auto& job = driver.backend().printJobs()[0];
    EXPECT_EQ(job.documentName, L"Report");
    EXPECT_TRUE(job.proposedLandscape);
    ASSERT_TRUE(job.printed);
    const int pages = std::stoi(pdfField(job.file, "Pages"));
    EXPECT_GT(pages, 1);
    EXPECT_EQ(job.pages, pages);
    EXPECT_NE(pdfField(job.file, "Page size").find("841.92 x 595.2"), std::string::npos)
        << pdfField(job.file, "Page size");

    // Every row once, in order, each page going on where the last one stopped.
    const std::vector<std::string> texts = pdfPages(job.file);
    ASSERT_EQ(static_cast<int>(texts.size()), pages);
    int next = 0;
    for (std::size_t p = 0; p < texts.size(); ++p) {
        std::istringstream lines(texts[p]);
        std::string line;
        int onPage = 0;
        while (std::getline(lines, line)) {
            if (line.empty())
                continue;
            EXPECT_EQ(line, "Row " + std::to_string(next)) << "page " << p + 1;
            ++next;
            ++onPage;
        }
        EXPECT_GT(onPage, 0) << "page " << p + 1;
    }
    EXPECT_EQ(next, 150);
}

TEST_F(ReportTest, PrintReportsWhyAJobFailedAndNothingWhenCancelled) {
    addRows(3);
    open();
    driver.backend().queuePrintChoice(false);
    std::wstring error = L"stale";
    EXPECT_TRUE(report.print(error));
    EXPECT_TRUE(error.empty());

    driver.backend().setPrintDirectory((dir.path() / "missing" / "folder").string());
    EXPECT_FALSE(report.print(error));
    EXPECT_NE(error.find(L"could not be written"), std::wstring::npos) << toUtf8(error);
    EXPECT_NE(error.find(L"missing/folder"), std::wstring::npos) << toUtf8(error);
}

} // namespace
} // namespace tv::test
