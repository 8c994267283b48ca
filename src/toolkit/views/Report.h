#pragma once
// Report: a page-like document of bands, rows and cells, drawn in a window that scrolls by whole
// rows and printed on the printer the user picks, over as many pages as it needs.
//
// The document is built by code (clear, addBand, addRow, addCell); the user views, scrolls and
// prints. A band owns its column widths (a negative width is a fill column sharing what the
// fixed ones leave) and its rows; the n-th cell of a row lies in the n-th column of its band.
// A row of height 0 or less takes the height of its fonts. Border letters "L", "T", "R" and "B"
// each draw one edge (any order; other characters are ignored).
//
// The same rendering serves the screen and the printer: on paper the margin, fixed column widths
// and fixed row heights are scaled from the window's content size to the page, while fonts keep
// their point sizes (they are made at the printer's resolution).

#include "platform/Geometry.h"
#include "toolkit/controls/ScrollView.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Styles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

namespace platform {
class PrintTarget;
}

struct ReportCell {
    std::wstring text;
    Alignment alignment = Alignment::Left;
    int size = -1;      // points; 0 or less draws at 11, 1 to 7 at 14
    bool bold = false;
    bool italic = false;
    platform::Colorref background = 0; // filled only when it differs from textColor
    platform::Colorref textColor = 0;
    std::wstring border; // edge letters
};

struct ReportRow {
    int height = -1;     // pixels; 0 or less: as tall as the fonts of its cells
    std::wstring border; // edges drawn across the whole content width
    std::vector<ReportCell> cells;
};

struct ReportBand {
    std::vector<int> widths; // pixels; negative: a fill column
    std::vector<ReportRow> rows;
};

// Scrolls by rows: scroll.first is the global index of the first row on screen, scroll.last and
// scroll.visible the last row and the number of rows the last screen paint drew.
class Report : public ScrollView<Component>, public AccessibleParts {
public:
    // To assistive technology a document whose text is the cells' in reading order: band by
    // band, row by row, the cells of a row left to right.
    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override {
        (void)part, (void)out;
    }
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override {
        (void)part, (void)info;
        return false;
    }
    bool partText(std::uint64_t part, platform::AccessibleText& out) override;
    std::wstring readingText() const;
    Report();

    const std::vector<ReportBand>& bands() const { return bands_; }
    // Rows added since the last clear, over all bands.
    int rowCount() const { return rowCount_; }
    // Screen pixels between the window edge and the content, on every side; a change repaints a
    // window that exists.
    int margin() const { return margin_; }
    void setMargin(int value);
    // The name proposed when the document is printed to a file; "Report" when empty.
    const std::wstring& printFileName() const { return printFileName_; }
    void setPrintFileName(const std::wstring& value) { printFileName_ = value; }

    // ---- The document (none of these repaints except clear) ----
    // Removes every band; keeps the scroll position (a document built before the first paint starts
    // at the top anyway, and a longer rebuilt one keeps its place).
    void clear();
    // The first row shown from the next paint on (a rebuilt document may start elsewhere).
    using ScrollView<Component>::setScrollFirst;
    void addBand(const std::vector<int>& widths);
    // Appends a row to the last band; nothing without a band.
    void addRow(int height, const std::wstring& border);
    // Appends a cell to the last row of the last band; nothing without one, nor when the row
    // already has a cell in every column of its band.
    void addCell(const std::wstring& text, Alignment alignment, int size, bool bold, bool italic,
                 const std::wstring& border, platform::Colorref background,
                 platform::Colorref textColor);

    // Shows the print dialog (proposing landscape) and prints the whole document when the user
    // confirms. True when it printed or the user cancelled; false with the reason in `error`
    // when the job failed (no printer, the file cannot be written, a page cannot be started).
    bool print(std::wstring& error);

    // Draws the document in `target` (screen pixels of this window, or device pixels of the
    // printer when `printer` is given: then every page is started and ended here). Answers
    // false only when printing and a page could not be started.
    bool render(Graphics& graphics, const platform::Rect& target,
                platform::PrintTarget* printer = nullptr);

    // Component
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    void paint(Graphics& graphics) override;
    void onSize() override;
    bool onPointer(const PointerEvent& event) override;

protected:
    std::int64_t scrollTotal() const override { return rowCount_; }
    void scrollTo(std::int64_t row) override;
    // The rows shown at the top are no measure for the end, where rows may be taller or
    // shorter: the first row from which the document's last row is shown at the bottom.
    std::optional<std::int64_t> endPosition() override;

private:
    std::vector<ReportBand> bands_;
    int margin_ = 10;
    int rowCount_ = 0;
    std::wstring printFileName_;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

} // namespace tv
