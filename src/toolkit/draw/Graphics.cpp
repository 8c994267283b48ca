/*
 * Draws the toolkit's controls on a platform device context: single-line or wrapped text, header
 * cells, check boxes, sort markers, drop-down arrows, buttons with an optional icon, pictograms
 * and scaled images. A Graphics wraps one Dc and does nothing when given none. Fonts, pens and
 * brushes it selects for a caller are undone in its destructor, while the drawing methods put back
 * the pen, brush, text colour or background mode they change. The free functions only compute
 * fonts, colours and rectangles, so drawButton, drawIcon and drawImage share the same geometry.
 */
#include "toolkit/draw/Graphics.h"

#include "toolkit/core/Theme.h"
#include "toolkit/draw/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tv {

using platform::Brush;
using platform::Dc;
using platform::Font;
using platform::Image;
using platform::Pen;
using platform::Point;

namespace {

// Negative alignment means left, zero centred and positive right; drawTextLine uses the same
// convention to place the underline.
unsigned horizontalFormat(int alignment) {
    if (alignment < 0)
        return platform::dt::Left;
    return alignment == 0 ? platform::dt::Center : platform::dt::Right;
}

// Puts back the pen, brush and current position an operation changed.
class PenBrushGuard {
public:
    // Captures the state at construction, so it must be created before the method selects anything
    // of its own.
    explicit PenBrushGuard(Dc& dc)
        : dc_(dc), pen_(dc.pen()), brush_(dc.brush()), position_(dc.currentPosition()) {}
    // Not copyable: a copy would restore the same state a second time when it went out of scope.
    PenBrushGuard(const PenBrushGuard&) = delete;
    PenBrushGuard& operator=(const PenBrushGuard&) = delete;
    ~PenBrushGuard() {
        dc_.selectPen(pen_);
        dc_.selectBrush(brush_);
        dc_.moveTo(position_.x, position_.y);
    }

private:
    Dc& dc_;
    Pen pen_;
    Brush brush_;
    Point position_;
};

} // namespace

// ---- free functions -----------------------------------------------------------------------

Font createFont(const Dc* dc, std::wstring_view face, int size, bool bold, bool italic,
                bool underline) {
    // Without a usable context, 96 dots per inch is assumed; a size below 8 points becomes 14, and
    // bold maps to weight 700, otherwise 400.
    const int logPixelsY = dc && !dc->isNull() ? dc->logPixelsY() : 96;
    if (size < 8)
        size = 14;
    return Font::fromPoints(face, size, logPixelsY, bold ? 700 : 400, italic, underline);
}

Image loadImageResource(int resourceId, int format) {
    // Only the low 16 bits of the id are used.
    return Image::fromResource(resourceId & 0xFFFF, platform::imageResourceType(format));
}

ButtonColors buttonStyleColors(ButtonStyle style, Colorref customFillColor,
                               Colorref customTextColor) {
    const int colorStyle = static_cast<int>(style); // a row of the table below
    // Styles 2 to 18: fixed top, bottom and caption colours.
    static constexpr std::array<ButtonColors, 17> fixedStyles{{
        {0x804000, 0x4E0E00, 0xFFFFFF}, // 2 dark blue: Add, Create
        {0xD09000, 0x9E5E00, 0xFFFFFF}, // 3
        {0x241CED, 0x0000BB, 0xFFFFFF}, // 4 red: Delete, Cancel
        {0x4AA445, 0x187213, 0xFFFFFF}, // 5 green: Edit
        {0x0094FF, 0x0062CD, 0xFFFFFF}, // 6
        {0x8C8C8C, 0x6E6E6E, 0xFFFFFF}, // 7
        {0xBEBEBE, 0x969696, 0},        // 8 (caption from the theme)
        {0xE9821B, 0xB75000, 0xFFFFFF}, // 9
        {0xEDA101, 0xBB6F00, 0xFFFFFF}, // 10
        {0x7D8C00, 0x4B5A00, 0xFFFFFF}, // 11
        {0xC1AC00, 0x8F7A00, 0xFFFFFF}, // 12
        {0x601AD8, 0x2E00A6, 0xFFFFFF}, // 13
        {0xB04C3A, 0x7E1A08, 0xFFFFFF}, // 14
        {0x1D52F6, 0x0020C4, 0xFFFFFF}, // 15
        {0x435073, 0x111E41, 0xFFFFFF}, // 16
        {0xF3F3F3, 0xC1C1C1, 0},        // 17 (caption from the theme)
        {0x3440F2, 0x020EC0, 0xFFFFFF}, // 18
    }};
    // Style 20 uses the caller's fill colour at both ends and the caller's text colour, style 19
    // takes the window's colours, and any style outside 2 to 20 falls back to the theme's button
    // colours.
    if (colorStyle == 20)
        return {customFillColor, customFillColor, customTextColor};
    if (colorStyle == 19)
        return {windowBackground, windowBackground, windowText};
    if (colorStyle >= 2 && colorStyle <= 18) {
        // The row index is the style minus 2, so style 4 reads the third row; styles 8 and 17 then
        // replace the caption colour with the theme's.
        ButtonColors c = fixedStyles[static_cast<std::size_t>(colorStyle - 2)];
        if (colorStyle == 8)
            c.caption = style8TextColor;
        else if (colorStyle == 17)
            c.caption = style17TextColor;
        return c;
    }
    return {buttonTopColor, buttonBottomColor, buttonTextColor};
}

Rect iconBox(const Rect& rect, int maxSize) {
    // A side below 18 is treated as 17, one above maxSize as maxSize - 1, and then 4 is taken off.
    // A 30 x 20 rect with maxSize 48 gives a 26 x 16 box offset by 2 on each axis; the box is not
    // forced square.
    auto side = [maxSize](int n) {
        const int working = n < 18 ? 17 : (n > maxSize ? maxSize - 1 : n);
        return working - 4;
    };
    const int w = rect.width();
    const int h = rect.height();
    const int bw = side(w);
    const int bh = side(h);
    // Reachable only when maxSize is 5 or less; the empty rect tells callers to draw nothing.
    if (bw <= 0 || bh <= 0)
        return {};
    const int left = rect.left + (w - bw) / 2;
    const int top = rect.top + (h - bh) / 2;
    return {left, top, left + bw, top + bh};
}

Rect placeImage(const Rect& rect, int imageWidth, int imageHeight, int placement) {
    // 64-bit products keep a large image side multiplied by a rect side from overflowing.
    const std::int64_t W = rect.width();
    const std::int64_t H = rect.height();
    if (W <= 0 || H <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return {};
    // Scale down only, keeping the aspect ratio; integer arithmetic so that an exact ratio is
    // not lost to rounding (a third of 3 pixels is 1, not 0.999…).
    std::int64_t w = imageWidth;
    std::int64_t h = imageHeight;
    // Width is fitted first, then height, so an image that is both too wide and too tall ends up
    // within both. For a 100 x 50 rect and a 200 x 80 image: w 100, h 80 * 100 / 200 = 40, which
    // already fits; Center then puts it at left + 0, top + 5.
    if (W < w) {
        w = W;
        h = std::int64_t{imageHeight} * w / imageWidth;
    }
    if (H < h) {
        h = H;
        w = std::int64_t{imageWidth} * h / imageHeight;
    }
    // A very flat or very thin image can scale to zero in one direction.
    if (w <= 0 || h <= 0)
        return {};
    double x = rect.left;
    double y = rect.top;
    // Left-column placements and any unknown value keep x at rect.left; the second switch does the
    // same for y with the top row.
    switch (placement) {
    case placement::TopCenter:
    case placement::Center:
    case placement::BottomCenter:
        x = rect.left + static_cast<double>(W - w) / 2.0;
        break;
    case placement::TopRight:
    case placement::MiddleRight:
    case placement::BottomRight:
        x = static_cast<double>(rect.left + W - w);
        break;
    default:
        break;
    }
    switch (placement) {
    case placement::MiddleLeft:
    case placement::Center:
    case placement::MiddleRight:
        y = rect.top + static_cast<double>(H - h) / 2.0;
        break;
    case placement::BottomLeft:
    case placement::BottomCenter:
    case placement::BottomRight:
        y = static_cast<double>(rect.top + H - h);
        break;
    default:
        break;
    }
    // Whole pixels keep the picture sharp; a half-pixel offset would only blur its edges.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    return {left, top, left + static_cast<int>(w), top + static_cast<int>(h)};
}

// ---- Graphics -----------------------------------------------------------------------------

Graphics::Graphics(Dc* dc) : dc_(dc && !dc->isNull() ? dc : nullptr) {}

// Puts back what was selected before the first selectFont, selectPen and selectBrush call.
Graphics::~Graphics() {
    if (!dc_)
        return;
    releaseFont();
    if (previousPen_)
        dc_->selectPen(*previousPen_);
    if (previousBrush_)
        dc_->selectBrush(*previousBrush_);
}

void Graphics::selectFont(const Font& font) {
    if (!dc_)
        return;
    Font previous = dc_->selectFont(font);
    // Only the first previous font is kept, so after several selectFont calls, release restores
    // the font that was in place before any of them.
    if (!previousFont_)
        previousFont_ = std::move(previous);
}

void Graphics::releaseFont() {
    if (!dc_ || !previousFont_)
        return;
    dc_->selectFont(*previousFont_);
    // Cleared so the next selectFont records the font current at that time.
    previousFont_.reset();
}

void Graphics::selectPen(const Pen& pen) {
    if (!dc_)
        return;
    Pen previous = dc_->selectPen(pen);
    if (!previousPen_)
        previousPen_ = previous;
}

void Graphics::selectBrush(const Brush& brush) {
    if (!dc_)
        return;
    Brush previous = dc_->selectBrush(brush);
    if (!previousBrush_)
        previousBrush_ = previous;
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, Colorref color) {
    if (!dc_)
        return;
    // The guard puts back the caller's pen and the current position that moveTo and lineTo change.
    PenBrushGuard guard(*dc_);
    dc_->selectPen(Pen::solid(color));
    dc_->moveTo(x1, y1);
    dc_->lineTo(x2, y2);
}

void Graphics::fillGradient(const Rect& rect, Colorref fromColor, Colorref toColor,
                            bool horizontal) {
    // An empty or inverted rectangle has no strips (and nothing to divide by).
    if (!dc_ || rect.isEmpty())
        return;
    dc_->gradientFill(rect, fromColor, toColor, horizontal);
}

void Graphics::drawTextLine(const Rect& rect, std::wstring_view text, int alignment,
                            bool underline) {
    if (!dc_ || text.empty())
        return;
    // Transparent so the text leaves whatever is drawn beneath it; the old mode is put back at the
    // end.
    const platform::BkMode previousMode = dc_->setBkMode(platform::BkMode::Transparent);
    // '&' is shown as typed: the texts drawn here are names, addresses and captions, never
    // keyboard mnemonics.
    dc_->drawText(text, rect,
                  platform::dt::SingleLine | platform::dt::VCenter | platform::dt::NoPrefix |
                      horizontalFormat(alignment));
    if (underline) {
        // The underline sits at the bottom of a band of text height + 8, centred in the rect. It
        // is 10 pixels longer than the text but never wider than the rect. With a rect 30 high and
        // text 16 high: band 24, y = top + 3 + 24 = top + 27.
        const int band = dc_->getTextMetrics().height + 8;
        const int width = rect.width();
        const int length = std::min(width, dc_->getTextExtent(text).width + 10);
        if (length > 0) {
            int x = rect.left;
            if (alignment == 0)
                x = rect.left + (width - length) / 2;
            else if (alignment > 0)
                x = rect.right - length;
            const int y = rect.top + (rect.height() - band) / 2 + band;
            drawLine(x, y, x + length, y, dc_->textColor());
        }
    }
    dc_->setBkMode(previousMode);
}

void Graphics::drawText(const Rect& rect, std::wstring_view text, int alignment, bool underline) {
    if (!dc_ || text.empty())
        return;
    const int width = rect.width();
    // Text that fits the width is drawn as one line centred vertically in the whole rect, not from
    // its top.
    if (dc_->getTextExtent(text).width <= width) {
        drawTextLine(rect, text, alignment, underline);
        return;
    }

    // Wrap at spaces. Every word is placed on the current line or starts the next one, so this
    // ends after one pass even when not a single character fits the width.
    const int lineHeight = dc_->getTextMetrics().height + 8;
    int y = rect.top;
    std::wstring line;
    std::wstring candidate;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L' ', start);
        const bool last = end == std::wstring_view::npos;
        if (last)
            end = text.size();
        const std::wstring_view word = text.substr(start, end - start);
        start = end + 1;
        // The empty remainder after a final space is no word.
        if (last && word.empty())
            break;

        candidate.assign(line);
        candidate += L' ';
        candidate += word;
        // A word always joins an empty line, so a word wider than the rect gets a line to itself
        // and is clipped rather than split. For "aaa bbb" where only one word fits a line, "aaa"
        // is drawn when "bbb" arrives, and "bbb" starts the next line.
        if (line.empty() || dc_->getTextExtent(candidate).width <= width) {
            if (!line.empty())
                line += L' ';
            line += word;
        } else {
            // Once a line would pass the rect's bottom, nothing more is drawn, including the words
            // still left.
            if (y + lineHeight > rect.bottom)
                return;
            drawTextLine({rect.left, y, rect.right, y + lineHeight}, line, alignment, underline);
            line.assign(word);
            y += lineHeight;
        }
        if (last)
            break;
    }
    // The last collected line is drawn only when it fits entirely.
    if (!line.empty() && y + lineHeight <= rect.bottom)
        drawTextLine({rect.left, y, rect.right, y + lineHeight}, line, alignment, underline);
}

void Graphics::drawHeaderCell(const Rect& rect, std::wstring_view text) {
    if (!dc_)
        return;
    // A flat fill in the header colour, centred text, and a border line along the bottom edge.
    dc_->fillRect(rect, headerBottomColor);
    const Colorref previousText = dc_->setTextColor(headerTextColor);
    drawText(rect, text, 0, false);
    dc_->setTextColor(previousText);
    drawLine(rect.left, rect.bottom, rect.right, rect.bottom, borderColor);
}

void Graphics::drawCheckBox(const Rect& rect, bool checked) {
    if (!dc_)
        return;
    PenBrushGuard guard(*dc_);
    dc_->selectPen(Pen::solid(borderColor));
    Rect box = rect;
    const int w = rect.width();
    const int h = rect.height();
    // The box is made roughly square: a tall rect is cut to its width and centred vertically, and
    // a wide one keeps only its left part, as wide as its height.
    if (h > w) {
        box.top = rect.top + (h - w) / 2;
        box.bottom = box.top + w - 1;
    } else if (w > h) {
        box.right = rect.left + h - 1;
    }
    if (checked) {
        roundRect(box, 3, 3, selectionColor);
        // The cross uses a 2-pixel pen inset 3 and 4 pixels from the box edges; roundRect's own
        // guard has already restored the border pen, and the outer guard restores the caller's
        // pen.
        dc_->selectPen(Pen::solid(selectionTextColor, 2));
        dc_->moveTo(box.left + 3, box.top + 3);
        dc_->lineTo(box.right - 4, box.bottom - 4);
        dc_->moveTo(box.left + 3, box.bottom - 4);
        dc_->lineTo(box.right - 4, box.top + 3);
    } else {
        roundRect(box, 3, 3, platform::sysColor(platform::SysColor::Window));
    }
}

void Graphics::drawSortMarker(const Rect& rect, SortDirection direction) {
    if (!dc_)
        return;
    PenBrushGuard guard(*dc_);
    dc_->selectPen(Pen::solid(headerTextColor));
    const int x = rect.left;
    const int top = rect.top;
    const int bottom = rect.bottom;
    // Ascending is an arrow pointing down with bars to its right that shorten by 2 pixels for each
    // 3 pixels upward; descending mirrors this from the top. For left 0, right 30, top 0, bottom
    // 12, the bars are at y 9, 6 and 3, ending at 25, 23 and 21.
    if (direction == SortDirection::Ascending) {
        const std::array<Point, 8> arrow{{{x + 2, top},
                                          {x + 2, bottom - 4},
                                          {x, bottom - 4},
                                          {x + 3, bottom},
                                          {x + 6, bottom - 4},
                                          {x + 4, bottom - 4},
                                          {x + 4, top},
                                          {x + 2, top}}};
        dc_->polyline(arrow);
        int end = rect.right - 5;
        for (int y = bottom - 3; y > top && end > x + 9; y -= 3, end -= 2) {
            dc_->moveTo(x + 9, y);
            dc_->lineTo(end, y);
        }
    } else if (direction == SortDirection::Descending) {
        const std::array<Point, 8> arrow{{{x + 2, bottom},
                                          {x + 2, top + 4},
                                          {x, top + 4},
                                          {x + 3, top},
                                          {x + 6, top + 4},
                                          {x + 4, top + 4},
                                          {x + 4, bottom},
                                          {x + 2, bottom}}};
        dc_->polyline(arrow);
        int end = rect.right - 5;
        for (int y = top + 3; y < bottom && end > x + 9; y += 3, end -= 2) {
            dc_->moveTo(x + 9, y);
            dc_->lineTo(end, y);
        }
    } else {
        // With no direction, a double-headed arrow is drawn and no bars.
        const std::array<Point, 11> arrow{{{x + 3, top},
                                           {x + 6, top + 4},
                                           {x + 4, top + 4},
                                           {x + 4, bottom - 4},
                                           {x + 6, bottom - 4},
                                           {x + 3, bottom},
                                           {x, bottom - 4},
                                           {x + 2, bottom - 4},
                                           {x + 2, top + 4},
                                           {x, top + 4},
                                           {x + 3, top}}};
        dc_->polyline(arrow);
    }
}

void Graphics::roundRect(const Rect& rect, int cornerWidth, int cornerHeight, Colorref fillColor) {
    if (!dc_)
        return;
    PenBrushGuard guard(*dc_);
    dc_->selectPen(Pen::solid(borderColor));
    dc_->selectBrush(Brush::solid(fillColor));
    dc_->roundRect(rect, cornerWidth, cornerHeight);
}

void Graphics::drawDropDownArrow(const Rect& rect, Colorref color) {
    const int h = rect.height();
    const int w = rect.width();
    if (!dc_ || h <= 0 || w <= 0)
        return;
    // The triangle's side is the shorter rect side less a third (up to 20) or a quarter, made odd,
    // and at most 12. For 16 x 16: 16 - 5 = 11, left inset (16 - 11) / 2 = 2, top edge at top + 4,
    // apex at top + 11.
    int e = std::min(h, w);
    e = e <= 20 ? e - e / 3 : e - e / 4;
    if (e % 2 == 0)
        e += 1;
    const int s = std::min(e, 12);
    int left = rect.left;
    int right = rect.right;
    // When the rect is no wider than the arrow, the arrow spans it from edge to edge.
    if (s < w) {
        left = rect.left + (w - s) / 2;
        right = left + s;
    }
    const bool narrower = s < h;
    const int topY = narrower ? rect.top + (h - s) / 2 + 2 : rect.top + 2;
    const int bottomY = narrower ? rect.top + (h - s) / 2 + s - 2 : rect.bottom - 2;
    PenBrushGuard guard(*dc_);
    dc_->selectPen(Pen::solid(color));
    dc_->selectBrush(Brush::solid(color));
    const std::array<Point, 3> triangle{
        {{left + 2, topY}, {right - 2, topY}, {left + (right - left) / 2, bottomY}}};
    dc_->polygon(triangle);
}

void Graphics::drawButton(const Rect& rect, std::wstring_view caption, ButtonStyle colorStyle,
                          bool pressed, bool disabled, const IconSpec& icon,
                          IconPosition iconPosition, bool shadow, bool border, bool gradient,
                          Colorref customFillColor, Colorref customTextColor) {
    if (!dc_)
        return;
    const ButtonColors colors = buttonStyleColors(colorStyle, customFillColor, customTextColor);
    const int L = rect.left;
    const int T = rect.top;
    const int R = rect.right;
    const int B = rect.bottom;

    // Caption and icon rectangles; the icon's is always a square.
    const bool hasIcon = icon.present();
    const bool hasCaption = !caption.empty();
    Rect captionRect{L + 2, T + 2, R - 2, B - 2};
    Rect iconRect;
    if (hasIcon && hasCaption) {
        const int h = dc_->getTextMetrics().height;
        switch (iconPosition) {
        // The caption takes a strip text height + 8 high at the bottom, and the icon a centred
        // square filling the rest. For rect 0,0,80,60 and text height 16: caption 2,34 to 78,58;
        // side 30; icon 25,2 to 55,32.
        case IconPosition::Above: {
            captionRect = {L + 2, B - h - 10, R - 2, B - 2};
            const int s = (B - h - 12) - (T + 2);
            const int left = L + 2 + ((R - 2) - (L + 2) - s) / 2;
            iconRect = {left, T + 2, left + s, B - h - 12};
            break;
        }
        case IconPosition::Below: {
            captionRect = {L + 2, T + 2, R - 2, T + h + 10};
            const int s = (B - 2) - (T + h + 12);
            const int left = L + 2 + ((R - 2) - (L + 2) - s) / 2;
            iconRect = {left, T + h + 12, left + s, B - 2};
            break;
        }
        case IconPosition::Right: {
            const int s = (B - 4) - (T + 4);
            iconRect = {R - 2 - s, T + 4, R - 2, B - 4};
            captionRect = {L + 2, T + 4, R - 2 - s - 2, B - 4};
            break;
        }
        case IconPosition::Left:
        default: {
            // The icon is a square as tall as the face less 4 pixels at top and bottom; the
            // caption takes what is left beside it, after a 2-pixel gap.
            const int s = (B - 4) - (T + 4);
            iconRect = {L + 2, T + 4, L + 2 + s, B - 4};
            captionRect = {L + 2 + s + 2, T + 4, R - 2, B - 4};
            break;
        }
        }
    } else if (hasIcon) {
        const int s = (B - 4) - (T + 4);
        const int left = L + 2 + ((R - L - 4) - s) / 2;
        iconRect = {left, T + 4, left + s, B - 4};
    }

    // Face.
    if (gradient) {
        // Pressed reverses the gradient's direction.
        if (pressed)
            fillGradient(rect, colors.bottom, colors.top, false);
        else
            fillGradient(rect, colors.top, colors.bottom, false);
    } else {
        PenBrushGuard guard(*dc_);
        dc_->selectPen(Pen::solid(border ? borderColor : colors.bottom));
        dc_->selectBrush(Brush::solid(colors.bottom));
        // The shadow is filled 3 pixels down and right, beyond the face, and the face shrinks by
        // one pixel so the shadow shows at its right and bottom.
        if (shadow && !pressed) {
            dc_->fillRect({L + 3, T + 3, R + 2, B + 2}, shadowColor);
            dc_->rectangle({L, T, R - 1, B - 1});
        } else if (shadow) {
            // Pressed: the face moves over its shadow.
            dc_->rectangle({L, T, R + 2, B + 2});
        } else {
            dc_->rectangle(rect);
            if (pressed)
                dc_->drawEdge(rect, platform::EdgeKind::Sunken, platform::edge::All);
        }
    }

    // A disabled caption takes the theme's disabled colour instead of the style's.
    if (hasCaption) {
        const Colorref previousText =
            dc_->setTextColor(disabled ? disabledTextColor : colors.caption);
        drawText(captionRect, caption, 0, false);
        dc_->setTextColor(previousText);
    }

    // A face too small for its icon shows none.
    if (hasIcon && !iconRect.isEmpty()) {
        switch (icon.kind) {
        case IconSpec::File:
            drawImageFile(iconRect, icon.path, placement::Center);
            break;
        case IconSpec::Resource:
            drawImage(iconRect, loadImageResource(icon.resourceId, icon.resourceFormat),
                      placement::Center);
            break;
        case IconSpec::Drawn: {
            IconStyle style;
            style.outlineColor = borderColor;
            // Drawn pictograms go through iconBox with a limit of 48 pixels and take the caption
            // colour as their fill.
            style.maxSize = 48;
            drawIcon(style, icon.iconNumber, iconRect, colors.caption);
            break;
        }
        default:
            break;
        }
    }

    // The frame is skipped for a flat face with a shadow, whose outline pen has already drawn the
    // border colour.
    if (border && (gradient || !shadow))
        dc_->frameRect(rect, borderColor);
}

void Graphics::drawIcon(const IconStyle& style, int iconNumber, const Rect& rect,
                        Colorref fillColor) {
    // Numbers with no pictogram draw nothing.
    if (!dc_ || !icons::hasPictogram(iconNumber))
        return;
    const Rect box = iconBox(rect, style.maxSize);
    if (box.isEmpty())
        return;
    // Whatever the pictogram selects or changes is undone here.
    dc_->save();
    icons::drawPictogram(*dc_, iconNumber, box, style, fillColor);
    dc_->restore();
}

void Graphics::drawImage(const Rect& rect, const Image& image, int placement) {
    if (!dc_ || image.isNull())
        return;
    // The whole rect is cleared first, so the areas beside a scaled-down image show the window
    // background.
    dc_->fillRect(rect, windowBackground);
    const Rect target = placeImage(rect, image.width(), image.height(), placement);
    if (!target.isEmpty())
        dc_->drawImage(image, target);
}

void Graphics::drawImageFile(const Rect& rect, const std::wstring& path, int placement) {
    if (!dc_ || rect.isEmpty())
        return;
    // The file is loaded on every call; a file that fails to load leaves the rect untouched.
    const Image image = Image::fromFile(path);
    if (image)
        drawImage(rect, image, placement);
}

} // namespace tv
