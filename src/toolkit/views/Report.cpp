#include "toolkit/views/Report.h"

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"
#include "toolkit/draw/Printing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tv {

using namespace platform;

namespace {

// Rows stop this far above the content bottom, so the last one never touches the margin.
constexpr int kBottomReserve = 30;
// The line height assumed when there is no device context to measure a font with.
constexpr int kLineHeightWithoutDc = 30;

int scaled(int value, int numerator, int denominator) {
    return static_cast<int>(static_cast<std::int64_t>(value) * numerator / denominator);
}

// One-pixel line including both end points, so that the edges of a box meet at its corners.
void edgeLine(Graphics& g, int x1, int y1, int x2, int y2) {
    g.drawLine(x1, y1, x2 + (x1 == x2 ? 0 : 1), y2 + (y1 == y2 ? 0 : 1), borderColor);
}

// Each letter draws one edge: L and R the left and right, T and B the top and bottom.
void drawBorders(Graphics& g, const std::wstring& letters, int left, int top, int right,
                 int bottom) {
    for (wchar_t c : letters) {
        if (c != L'L' && c != L'T' && c != L'R' && c != L'B')
            continue;
        edgeLine(g, c == L'R' ? right : left, c == L'B' ? bottom : top, c == L'L' ? left : right,
                 c == L'T' ? top : bottom);
    }
}

// The row's line height from the font now selected: its text height plus 8.
int lineHeight(const Dc* dc) {
    return dc ? dc->getTextMetrics().height + 8 : kLineHeightWithoutDc;
}

} // namespace

Report::Report() {
    typeName = L"Report";
    scroll.visible = 20; // a page key before the first paint moves by a screenful
}

void Report::clear() {
    bands_.clear();
    rowCount_ = 0;
    repaint();
}

void Report::setMargin(int value) {
    if (margin_ == value)
        return;
    margin_ = value;
    repaint();
}

void Report::addBand(const std::vector<int>& widths) {
    ReportBand band;
    band.widths = widths;
    bands_.push_back(std::move(band));
}

void Report::addRow(int height, const std::wstring& border) {
    if (bands_.empty())
        return;
    ReportRow row;
    row.height = height;
    row.border = border;
    bands_.back().rows.push_back(std::move(row));
    ++rowCount_;
}

void Report::addCell(const std::wstring& text, Alignment alignment, int size, bool bold,
                     bool italic, const std::wstring& border, Colorref background,
                     Colorref textColor) {
    if (bands_.empty() || bands_.back().rows.empty())
        return;
    ReportBand& band = bands_.back();
    ReportRow& row = band.rows.back();
    if (row.cells.size() >= band.widths.size())
        return;
    row.cells.push_back({text, alignment, size, bold, italic, background, textColor, border});
}

bool Report::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                             bool& registerClass) {
    viewCreateParams(text, style, className, registerClass, L"PLReportClassName");
    return true;
}

bool Report::render(Graphics& g, const Rect& target, PrintTarget* printer) {
    Dc* dc = g.dc();
    const bool printing = printer != nullptr;

    // Content box and the scale from the window's content to the target.
    int m = margin_;
    int screenWidth = 0;
    int screenHeight = 0;
    if (printing) {
        const Rect client = hasWindow() ? getClientRect(getHandle()) : Rect{};
        screenWidth = client.width() - 2 * margin_;
        screenHeight = client.height() - 2 * margin_;
        m = screenWidth > 0 ? scaled(target.width(), margin_, screenWidth) : 2 * margin_;
    }
    const Rect content{target.left + m, target.top + m, target.right - m, target.bottom - m};
    const int contentWidth = content.width();
    const int contentHeight = content.height();
    const int dpi = dc ? dc->logPixelsY() : 96;
    auto columnWidth = [&](int w) {
        if (!printing)
            return w;
        // Without a window to measure, a fixed column keeps its size in points on paper.
        return screenWidth > 0 ? scaled(w, contentWidth, screenWidth) : scaled(w, dpi, 96);
    };
    auto rowHeight = [&](int h) {
        if (!printing || h <= 0)
            return h;
        return screenHeight > 0 ? scaled(h, contentHeight, screenHeight) : 2 * h;
    };

    int start = printing ? 0 : static_cast<int>(scroll.first);
    if (printing && !printer->startPage())
        return false;

    if (!printing) {
        scroll.visible = 0;
        scroll.last = scroll.first - 1;
    }
    // A start past the document (it was rebuilt shorter) shows it from the top.
    if (start < 0 || start >= rowCount_) {
        start = 0;
        if (!printing) {
            scroll.first = 0;
            scroll.last = -1;
        }
    }
    std::size_t startBand = 0;
    std::size_t startRow = 0;
    {
        int index = start;
        while (startBand < bands_.size() &&
               index >= static_cast<int>(bands_[startBand].rows.size())) {
            index -= static_cast<int>(bands_[startBand].rows.size());
            ++startBand;
        }
        startRow = static_cast<std::size_t>(std::max(0, index));
    }

    const BkMode previousMode = dc ? dc->setBkMode(BkMode::Transparent) : BkMode::Transparent;
    Font font;
    bool haveFont = false;
    int fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    bool ok = true;
    bool stop = false;
    int y = content.top;
    int global = start;

    for (std::size_t b = startBand; b < bands_.size() && !stop; ++b) {
        const ReportBand& band = bands_[b];
        // Fixed columns first; the fill columns share what is left equally (negative when the
        // fixed ones are wider than the content: nothing is clamped).
        std::vector<int> widths(band.widths.size());
        int fixedTotal = 0;
        int fillCount = 0;
        for (std::size_t i = 0; i < band.widths.size(); ++i) {
            if (band.widths[i] < 0) {
                ++fillCount;
            } else {
                widths[i] = columnWidth(band.widths[i]);
                fixedTotal += widths[i];
            }
        }
        if (fillCount > 0) {
            const int share = (contentWidth - fixedTotal) / fillCount;
            for (std::size_t i = 0; i < band.widths.size(); ++i)
                if (band.widths[i] < 0)
                    widths[i] = share;
        }

        for (std::size_t r = b == startBand ? startRow : 0; r < band.rows.size(); ++r, ++global) {
            const ReportRow& row = band.rows[r];
            const int l = lineHeight(dc);
            const int h = rowHeight(row.height);
            // On paper a fixed row taller than a line (the totals, scaled up from a small
            // window) must fit whole, or it would run past the margin and off the sheet.
            const int needed = printing ? std::max(l, h) : l;
            if (y + needed > content.bottom - kBottomReserve) {
                if (!printing) {
                    stop = true;
                    break;
                }
                printer->endPage();
                if (!printer->startPage()) {
                    ok = false;
                    stop = true;
                    break;
                }
                y = content.top;
            }

            const int top = y;
            // An automatic row is at least a line of the font the row before left selected: the
            // line after a heading keeps the heading's spacing, as the printed page always had.
            int bottom = h > 0 ? y + h : y + l;
            int x = content.left;
            for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
                const ReportCell& cell = row.cells[c];
                const int w = widths[c];
                const int size = cell.size <= 0 ? 11 : cell.size;
                if (!haveFont || size != fontSize || cell.bold != fontBold ||
                    cell.italic != fontItalic) {
                    font = createFont(dc, L"Arial", size, cell.bold, cell.italic, false);
                    g.selectFont(font);
                    haveFont = true;
                    fontSize = size;
                    fontBold = cell.bold;
                    fontItalic = cell.italic;
                }
                const int f = lineHeight(dc);
                const Rect cellRect{x, top, x + w - 1, top + std::max(f, h)};
                if (dc && cell.background != cell.textColor) {
                    dc->fillRect(cellRect, cell.background);
                    const Colorref previousText = dc->setTextColor(cell.textColor);
                    g.drawText(cellRect, cell.text, static_cast<int>(cell.alignment));
                    dc->setTextColor(previousText);
                } else {
                    g.drawText(cellRect, cell.text, static_cast<int>(cell.alignment));
                }
                drawBorders(g, cell.border, cellRect.left, cellRect.top, cellRect.right,
                            cellRect.bottom);
                // Adjacent cells share their edge pixel.
                x += w - 1;
                bottom = std::max(bottom, cellRect.bottom);
            }
            drawBorders(g, row.border, content.left, top, content.right - 1, bottom);
            y = bottom;
            if (!printing) {
                scroll.last = global;
                ++scroll.visible;
            }
        }
    }

    if (dc)
        dc->setBkMode(previousMode);
    g.releaseFont();
    if (printing && ok)
        printer->endPage();
    return ok;
}

void Report::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    dc->fillRect(client, contentBackground);
    const Colorref previousText = dc->setTextColor(contentText);
    render(g, client);
    dc->setTextColor(previousText);

    paintScrollbar(g, client, scroll.first > 0 || scroll.last < rowCount_ - 1);
}

bool Report::print(std::wstring& error) {
    bool pageFailed = false;
    PrintRequest request;
    request.documentName = L"Report";
    request.fileName = printFileName_;
    request.proposeLandscape = true;
    request.render = [&](PrintTarget& target) {
        const Size paper = target.paperSize();
        const Point offset = target.printableOffset();
        const Rect area{offset.x, offset.y, paper.width - offset.x - 1,
                        paper.height - offset.y - 1};
        Graphics g(target.dc());
        if (!render(g, area, &target))
            pageFailed = true;
    };
    return runPrintRequest(
        getHandle(), request, pageFailed, L"The document could not be printed.",
        L"The printer could not start a new page; the document was not printed whole.", error);
}

void Report::scrollTo(std::int64_t row) {
    if (row == scroll.first)
        return;
    scroll.first = row;
    repaint();
}

void Report::onSize() {
    scroll.first = 0;
}

bool Report::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return ScrollView::onPointer(event);
}

void Report::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    pressScrollbar(x, y);
}

std::optional<std::int64_t> Report::endPosition() {
    if (scroll.last >= rowCount_ - 1)
        return std::nullopt;
    // Lay the window out (off screen) from candidate first rows until the last row is shown
    // with as many rows above it as fit.
    const std::int64_t guess =
        std::clamp<std::int64_t>(rowCount_ - pageStep(), 0, std::max(0, rowCount_ - 1));
    if (!hasWindow() || rowCount_ <= 0)
        return guess;
    const Rect client = getClientRect(getHandle());
    Bitmap scratch(1, 1);
    Dc dc(scratch);
    const ScrollPosition saved = scroll;
    auto showsTheEnd = [&](std::int64_t first) {
        scroll.first = first;
        Graphics g(dc);
        render(g, client);
        return scroll.last >= rowCount_ - 1;
    };
    std::int64_t first = guess;
    if (showsTheEnd(first)) {
        while (first > 0 && showsTheEnd(first - 1))
            --first;
    } else {
        do {
            ++first;
        } while (first < rowCount_ - 1 && !showsTheEnd(first));
    }
    scroll = saved;
    return first;
}

void Report::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Document;
    info.states |= accessibleState::ReadOnly | accessibleState::MultiLine;
}

std::wstring Report::readingText() const {
    std::wstring out;
    for (const ReportBand& band : bands_) {
        for (const ReportRow& row : band.rows) {
            std::wstring line;
            for (const ReportCell& cell : row.cells) {
                if (cell.text.empty())
                    continue;
                if (!line.empty())
                    line += L'\t';
                line += cell.text;
            }
            if (!line.empty())
                out += line + L'\n';
        }
    }
    return out;
}

bool Report::partText(std::uint64_t part, AccessibleText& out) {
    if (part != 0)
        return false;
    out.text = readingText();
    return true;
}

} // namespace tv
