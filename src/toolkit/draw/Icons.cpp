/*
 * Draws the toolkit's numbered pictograms into a box on a device context. drawPictogram rejects
 * numbers without a design and empty boxes, builds a Pic over the box, and then either calls one
 * of six routines that place pixels directly or drawLibrary, whose switch describes each other
 * design on a 0..16 grid. Pic clips the context to the box, maps grid points to mirrored pixel
 * positions, and selects a fresh pen and brush for each shape. In monochrome styles Pic swaps the
 * fixed palette for the theme's icon colours. Captions come from kEntries through iconCaption,
 * which drawPictogram resolves for the box width and hands to drawLibrary; Pic draws a caption
 * only when it fits. iconName reads names from the same table.
 */
#include "toolkit/draw/Icons.h"

#include "platform/Font.h"
#include "toolkit/core/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <vector>

namespace tv::icons {

using platform::Brush;
using platform::Colorref;
using platform::Dc;
using platform::Font;
using platform::Pen;
using platform::Point;
using platform::Rect;
using platform::rgb;

namespace {

// The library's palette. The fixed pictograms bring a few exact colours of their own.
constexpr Colorref kWhite = rgb(0xFF, 0xFF, 0xFF);
// Pictograms pass these colours through Pic::fill or Pic::ink. In a monochrome style those return
// iconBackground or iconForeground instead, so only the shapes and outlines tell the icons apart.
constexpr Colorref kBlack = rgb(0x00, 0x00, 0x00);
constexpr Colorref kRed = rgb(0xED, 0x1C, 0x24);
constexpr Colorref kGreen = rgb(0x22, 0xB1, 0x4C);
constexpr Colorref kBlue = rgb(0x00, 0x54, 0xA8);
constexpr Colorref kSky = rgb(0x4A, 0x9B, 0xE8);
constexpr Colorref kPaleSky = rgb(0xC6, 0xE2, 0xFF);
constexpr Colorref kOrange = rgb(0xFF, 0x8C, 0x1A);
constexpr Colorref kGold = rgb(0xFF, 0xC8, 0x1E);
constexpr Colorref kPaleGold = rgb(0xFF, 0xE0, 0x8A);
constexpr Colorref kTan = rgb(0xE0, 0xB0, 0x78);
constexpr Colorref kBrown = rgb(0x9A, 0x62, 0x30);
constexpr Colorref kPurple = rgb(0x8E, 0x44, 0xAD);
constexpr Colorref kGrey = rgb(0xC8, 0xC8, 0xC8);
constexpr Colorref kDarkGrey = rgb(0x5E, 0x5E, 0x5E);
constexpr Colorref kPaleGreen = rgb(0xC8, 0xF0, 0xC8);
constexpr Colorref kNote = rgb(0xFF, 0xF0, 0x80);
constexpr Colorref kNoteFold = rgb(0xE8, 0xC8, 0x40);

// A point on the design grid: every pictogram is drawn on 0..16 in both directions, mapped onto
// the pixels of its box.
struct G {
    // The horizontal grid position: 0 is the box's left pixel and 16 its right one. Fractions are
    // allowed, and values outside 0..16 land outside the box, where the clip set in Pic's
    // constructor cuts them off.
    double u;
    // The vertical grid position, growing downward like pixels; person sends a body down to 22 so
    // that only its shoulders remain inside the box.
    double v;
};

// A pictogram being drawn: the box, the style and the primitives on the design grid. Outlines
// are one pixel in the style's outline colour.
class Pic {
public:
    // caller_ is fixed here: it is the caller's fill colour when the style asks for it, otherwise
    // the context's background colour read at this moment. Pictograms drawn with caller() then
    // blend into the background unless a fill colour was requested.
    Pic(Dc& dc, const Rect& box, const IconStyle& style, Colorref callerFill)
        : L(box.left), T(box.top), R(box.right), B(box.bottom), W(box.width()), H(box.height()),
          dc_(dc), style_(style), caller_(style.useFillColor ? callerFill : dc.bkColor()) {
        // Every later primitive is clipped to the box, so shapes that deliberately overhang the
        // grid, and rounded or widened pens at the edges, never paint outside it.
        dc_.intersectClipRect(box);
        // Transparent mode lets captions drawn with drawText keep the strip or plate colour under
        // them instead of painting a background block.
        dc_.setBkMode(platform::BkMode::Transparent);
    }

    // The six fixed pictograms and a few library cases draw with this directly in pixels,
    // bypassing the grid mapping.
    Dc& dc() { return dc_; }
    const IconStyle& style() const { return style_; }

    // Grid to pixels, mirrored about the centre so that symmetric designs stay symmetric.
    int x(double u) const { return map(L, W, u); }
    // Uses the same mirrored rounding as x, against the box's top and height.
    int y(double v) const { return map(T, H, v); }
    Point p(double u, double v) const { return {x(u), y(v)}; }
    // A rectangle whose corners are the pixels of the two grid points (both included).
    Rect r(double u1, double v1, double u2, double v2) const {
        // The +1 turns the second grid point's pixel into an exclusive edge, so both end pixels
        // are covered. For a 16-pixel box at left 0, r(0, 0, 16, 16) gives x(0) = 0 and x(16) =
        // 15, so the right edge is 16 and all 16 columns are covered.
        return {x(u1), y(v1), x(u2) + 1, y(v2) + 1};
    }
    // Grid units to a pixel length.
    int len(double units) const {
        // Scales by the box width only, never the height, and rounds to the nearest pixel with a
        // floor of 1. For W = 33, len(1.5) = lround(1.5 * 32 / 16) = 3, and len(0.1) still gives
        // 1.
        return std::max(1, static_cast<int>(std::lround(units * (W - 1) / 16.0)));
    }

    // Colours: fixed fills and inks give way to the theme's icon colours in monochrome.
    Colorref fill(Colorref c) const { return style_.monochrome ? iconBackground : c; }
    // fill and ink differ only in what they become in monochrome: areas turn to iconBackground,
    // marks drawn on top turn to iconForeground.
    Colorref ink(Colorref c) const { return style_.monochrome ? iconForeground : c; }
    // Unlike fill and ink, the outline colour is never swapped; it comes straight from the style
    // in every mode.
    Colorref outline() const { return style_.outlineColor; }
    // Used by "done" (16) and the sign-out arrow, so these two follow the caller's colour, or the
    // background colour, rather than the palette.
    Colorref caller() const { return caller_; }

    // Weight of strokes that carry the picture (arrows, hands, marks).
    int stroke() const { return W >= 40 ? 3 : (W >= 24 ? 2 : 1); }
    // True from 36 pixels wide; selectCaptionFont switches from 5 to 6 points at the same width.
    bool large() const { return W >= 36; }

    // Each call builds a new pen and brush and selects them, so every shape carries its own
    // colours. With no fill colour, the null brush leaves the interior as already drawn, which
    // gives hollow shapes.
    void use(std::optional<Colorref> fillColor, Colorref penColor, int penWidth = 1) {
        dc_.selectPen(Pen::solid(penColor, penWidth));
        dc_.selectBrush(fillColor ? Brush::solid(*fillColor) : Brush::null());
    }

    // Outlined shapes; no fill colour means hollow.
    void box(double u1, double v1, double u2, double v2, std::optional<Colorref> f) {
        // The outline is a one-pixel pen in the style's outline colour, drawn around the pixels of
        // r().
        use(f, outline());
        dc_.rectangle(r(u1, v1, u2, v2));
    }
    void rounded(double u1, double v1, double u2, double v2, double radius,
                 std::optional<Colorref> f) {
        use(f, outline());
        // roundRect takes the corner ellipse's size, so the grid radius is doubled. For W = 33 and
        // radius 1.5, len gives 3, so the corner ellipse is 6 by 6 pixels.
        const int d = 2 * len(radius);
        dc_.roundRect(r(u1, v1, u2, v2), d, d);
    }
    void oval(double u1, double v1, double u2, double v2, std::optional<Colorref> f) {
        use(f, outline());
        dc_.ellipse(r(u1, v1, u2, v2));
    }
    // Maps each grid point through p(); the polygon closes itself back to the first point.
    void poly(std::initializer_list<G> points, std::optional<Colorref> f) {
        std::vector<Point> px;
        px.reserve(points.size());
        for (const G& g : points)
            px.push_back(p(g.u, g.v));
        polyPx(px, f);
    }
    // The entry point for shapes computed in pixels, such as arcs, stars and gears.
    void polyPx(const std::vector<Point>& px, std::optional<Colorref> f) {
        use(f, outline());
        dc_.polygon(px);
    }
    // A filled rectangle without outline.
    void solid(double u1, double v1, double u2, double v2, Colorref c) {
        // A plain fill with no pen, so it covers exactly the pixels of r(), end points included.
        // It ignores the selected pen and brush.
        dc_.fillRect(r(u1, v1, u2, v2), c);
    }
    // A grid of cols x rows filled cells in the grid rectangle, at least a pixel apart however
    // small the box.
    void cells(double u1, double v1, double u2, double v2, int cols, int rows, double gapUnits,
               Colorref c) {
        // Worked case for W = 33 with the calculator keys (3.5, 7.5, 12.5, 14.5, 3 x 3, gap 1.4):
        // a spans x 7..25 (width 19) and y 15..29 (height 15), gap = 3, cw = (19 - 6) / 3 = 4, ch
        // = (15 - 6) / 3 = 3, and both remainders are 0, so the grid starts at (7, 15).
        const Rect a = r(u1, v1, u2, v2);
        const int gap = len(gapUnits);
        const int cw = (a.width() - gap * (cols - 1)) / cols;
        const int ch = (a.height() - gap * (rows - 1)) / rows;
        // When even one-pixel cells cannot fit with their gaps, no cells are drawn at all rather
        // than a partial grid.
        if (cw < 1 || ch < 1)
            return;
        // The pixels lost to integer division are split on both sides, which keeps the grid
        // centred in its rectangle.
        const int x0 = a.left + (a.width() - (cw * cols + gap * (cols - 1))) / 2;
        const int y0 = a.top + (a.height() - (ch * rows + gap * (rows - 1))) / 2;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                const int x = x0 + col * (cw + gap);
                const int y = y0 + row * (ch + gap);
                dc_.fillRect({x, y, x + cw, y + ch}, c);
            }
    }
    // A line with both end points drawn.
    void line(double u1, double v1, double u2, double v2, Colorref c, int width = 1) {
        // Each pixel end point is drawn, because linePx strokes in both directions.
        linePx(p(u1, v1), p(u2, v2), c, width);
    }
    // lineTo leaves out its end point, so the segment is drawn a to b and then b to a. Each end
    // then gets its pixel, and the look does not depend on which way the caller listed the points.
    void linePx(Point a, Point b, Colorref c, int width = 1) {
        dc_.selectPen(Pen::solid(c, width));
        dc_.moveTo(a.x, a.y);
        dc_.lineTo(b.x, b.y);
        dc_.moveTo(b.x, b.y);
        dc_.lineTo(a.x, a.y);
    }
    // Joined lines through the points, the last one included.
    void path(std::initializer_list<G> points, Colorref c, int width = 1) {
        std::vector<Point> px;
        for (const G& g : points)
            px.push_back(p(g.u, g.v));
        pathPx(px, c, width);
    }
    void pathPx(const std::vector<Point>& px, Colorref c, int width = 1) {
        // Fewer than two points draws nothing. Shared joints are painted by both neighbouring
        // segments, which has no visible effect with a solid pen.
        for (std::size_t i = 1; i < px.size(); ++i)
            linePx(px[i - 1], px[i], c, width);
    }
    // Points on an elliptic arc (degrees, counter-clockwise from the right, as on paper).
    std::vector<Point> arc(double cu, double cv, double ru, double rv, double from, double to,
                           int steps = 0) const {
        // By default one step per 10 degrees of sweep, and never fewer than 8: a 240-degree sweep
        // gets 24 steps and a 60-degree one gets 8.
        if (steps <= 0)
            steps = std::max(8, static_cast<int>(std::abs(to - from) / 10.0));
        std::vector<Point> px;
        for (int i = 0; i <= steps; ++i) {
            // The angle runs from `from` to `to` in the order given, so a falling range such as
            // 150 down to 30 travels clockwise on screen; callers rely on that order when joining
            // arcs into polygons.
            const double a = (from + (to - from) * i / steps) * std::numbers::pi / 180.0;
            // The sine is subtracted because grid v grows downward, so 90 degrees is the top of
            // the ellipse, as on paper.
            const Point q = p(cu + ru * std::cos(a), cv - rv * std::sin(a));
            // Consecutive duplicate pixels are dropped, so a small box yields fewer points; a
            // pixel repeated later in the arc is still kept.
            if (px.empty() || px.back().x != q.x || px.back().y != q.y)
                px.push_back(q);
        }
        return px;
    }

    // A caption in the icon caption font, centred in the grid rectangle; drawn only when it
    // fits (a cut-off word reads worse than none). Returns whether it was drawn.
    bool text(double u1, double v1, double u2, double v2, std::wstring_view s, Colorref c) {
        return textPx(r(u1, v1, u2, v2), s, c);
    }
    bool textPx(const Rect& rect, std::wstring_view s, Colorref c) {
        // An empty caption returns false without drawing, and pictograms such as payment and
        // vendor use that false to draw a picture in its place.
        if (s.empty() || !fits(rect, s))
            return false;
        dc_.setTextColor(c);
        // NoClip does not widen anything: fits has already proved the text fits, and the box clip
        // from the constructor still applies.
        dc_.drawText(s, rect,
                     platform::dt::SingleLine | platform::dt::VCenter | platform::dt::Center |
                         platform::dt::NoPrefix | platform::dt::NoClip);
        return true;
    }
    bool fits(double u1, double v1, double u2, double v2, std::wstring_view s) {
        return fits(r(u1, v1, u2, v2), s);
    }
    bool fits(const Rect& rect, std::wstring_view s) {
        // The caption font is selected before measuring, so the extent matches what textPx will
        // draw. The font then stays selected for that draw.
        selectCaptionFont();
        const platform::TextMetrics& tm = dc_.getTextMetrics();
        // Captions are capitals and digits: the cap height must fit, the descent may not.
        const int capHeight = tm.ascent - tm.internalLeading;
        return dc_.getTextExtent(s).width <= rect.width() && capHeight <= rect.height();
    }
    // A two-line caption ("TOP\nBOTTOM") in the upper and lower half of the rectangle; both
    // lines or neither.
    bool text2(double u1, double v1, double u2, double v2, std::wstring_view s, Colorref c) {
        // Only the first newline splits the caption. Everything after it becomes the second line,
        // and a caption without a newline is drawn as one line over the whole rectangle.
        const std::size_t nl = s.find(L'\n');
        if (nl == std::wstring_view::npos)
            return text(u1, v1, u2, v2, s, c);
        const double mid = (v1 + v2) / 2.0;
        const std::wstring_view a = s.substr(0, nl);
        const std::wstring_view b = s.substr(nl + 1);
        const Rect ra = r(u1, v1, u2, mid);
        // The lower half starts at the upper half's exclusive bottom and ends one past y(v2), so
        // the two halves share no row and together span the full grid rectangle.
        const Rect rb{ra.left, ra.bottom, ra.right, y(v2) + 1};
        // Both lines are measured before either is drawn, which keeps the all-or-nothing rule: a
        // lone first line never appears.
        if (!fits(ra, a) || !fits(rb, b))
            return false;
        textPx(ra, a, c);
        textPx(rb, b, c);
        return true;
    }

    // The box edges as given (R and B exclusive) and its size. The fixed pictograms compute their
    // pixels from these directly.
    const int L, T, R, B, W, H;

private:
    // Values up to 8 are measured from the origin and larger ones from the far edge, so rounding
    // mirrors about the centre. For size 32 (span 31), u = 4 gives 8 and u = 12 gives 31 - 8 = 23,
    // and 8 + 23 = 31 keeps the design symmetric.
    static int map(int origin, int size, double u) {
        // The span is size - 1 because u = 16 must land on the last pixel, origin + size - 1, not
        // past it.
        const double span = size - 1;
        if (u <= 8.0)
            return origin + static_cast<int>(std::floor(u * span / 16.0 + 0.5));
        return origin + (size - 1) - static_cast<int>(std::floor((16.0 - u) * span / 16.0 + 0.5));
    }
    // A 5-point Arial at weight 600 below 36 pixels of width, and a 6-point one otherwise, sized
    // for the context's vertical dpi. The font is only rebuilt when the size changes.
    void selectCaptionFont() {
        const int points = W < 36 ? 5 : 6;
        if (captionPoints_ != points) {
            // The cache only tracks fonts selected here. A font selected directly on the context
            // in between, as password does, is not noticed.
            dc_.selectFont(Font::fromPoints(L"Arial", points, dc_.logPixelsY(), 600));
            captionPoints_ = points;
        }
    }

    Dc& dc_;
    // Held by reference, so the caller's IconStyle must outlive the Pic; drawPictogram keeps both
    // for the length of one call.
    const IconStyle& style_;
    Colorref caller_;
    // 0 means no caption font has been selected yet, so the first measurement always selects one.
    int captionPoints_ = 0;
};

// ---- shared pieces ------------------------------------------------------------------------

// A sheet of paper with a folded corner.
void document(Pic& p) {
    // The page outline with its top-right corner cut off between (11, 0) and (15, 4).
    p.poly({{2, 0}, {11, 0}, {15, 4}, {15, 16}, {2, 16}}, p.fill(kWhite));
    // The fold: a two-segment line drawn from the cut's top end down and across to its lower end.
    p.path({{11, 0}, {11, 4}, {15, 4}}, p.outline());
}

// A coloured label across a picture, with its caption in white.
void labelStrip(Pic& p, double v1, double v2, Colorref color, std::wstring_view caption) {
    // The strip spans the full width whether or not its caption fits; when text2 declines, the
    // strip stays plain.
    p.box(0, v1, 16, v2, p.fill(color));
    p.text2(0, v1, 16, v2, caption, p.ink(kWhite));
}

// Text lines on paper.
void ruled(Pic& p, double u1, double u2, std::initializer_list<double> rows) {
    // Every row is a one-pixel line in the outline colour, so in monochrome the lines keep the
    // style's outline colour.
    for (double v : rows)
        p.line(u1, v, u2, v, p.outline());
}

// A document carrying a coloured label with its caption.
void labelledDocument(Pic& p, Colorref color, std::wstring_view caption) {
    // The order matters: the page first, then one text line above the strip, the strip across
    // 5..11, and a last text line below it. Used by terms, invoice, purchase order and tax.
    document(p);
    ruled(p, 4.5, 9.5, {2.5});
    labelStrip(p, 5, 11, color, caption);
    ruled(p, 4.5, 12.5, {13.5});
}

// A till receipt with a torn lower edge.
void receipt(Pic& p) {
    // The bottom edge zigzags between v = 16 and v = 14.5 every two grid units, which gives the
    // torn look.
    p.poly(
        {{2, 0}, {14, 0}, {14, 16}, {12, 14.5}, {10, 16}, {8, 14.5}, {6, 16}, {4, 14.5}, {2, 16}},
        p.fill(kWhite));
}

// A round badge with something on it.
void disc(Pic& p, Colorref color) {
    // The disc fills the whole grid, so its outline touches all four sides of the box.
    p.oval(0, 0, 16, 16, p.fill(color));
}

// A person seen from the front: head and shoulders (cut by the box below).
void person(Pic& p, double u1, double u2, double top, Colorref color) {
    // The head is half the span wide and centred on it; the body starts 0.8 units under the head
    // and runs to v = 22, so the clip leaves only shoulders. For person(p, 0, 10, 3.5): headW = 5,
    // the head covers (2.5, 3.5)-(7.5, 8.5) and the body starts at 9.3.
    const double w = u2 - u1;
    const double headW = w * 0.5;
    const double hu = u1 + (w - headW) / 2.0;
    p.oval(hu, top, hu + headW, top + headW, p.fill(color));
    p.rounded(u1, top + headW + 0.8, u2, 22, w / 2.2, p.fill(color));
}

// A tray with an arrow into it (down) or out of it (up).
void trayArrow(Pic& p, bool down, Colorref color) {
    // Both arrows fill the grid's top 10.5 units, with shafts between u 6 and 10 and heads 11
    // units wide. Down has its tip at v = 10.5 and up has it at v = 0.
    if (down)
        p.poly({{6, 0}, {10, 0}, {10, 5}, {13.5, 5}, {8, 10.5}, {2.5, 5}, {6, 5}}, p.fill(color));
    else
        p.poly({{8, 0}, {13.5, 5.5}, {10, 5.5}, {10, 10.5}, {6, 10.5}, {6, 5.5}, {2.5, 5.5}},
               p.fill(color));
    // The tray is an open U in the outline colour at stroke weight, drawn after the arrow.
    p.path({{0.5, 9}, {0.5, 15.5}, {15.5, 15.5}, {15.5, 9}}, p.outline(), p.stroke());
}

// An arrowhead at the end of a stroke: `tip` is where it points, `dir` the unit direction.
void arrowHead(Pic& p, double tu, double tv, double du, double dv, double size, Colorref color) {
    // (nu, nv) is the direction turned by 90 degrees, and the head's base sits `size` back from
    // the tip. For refresh's (13, 3) pointing along (1, 0) with size 5, the base is at u = 8 and
    // its corners are (8, 6.75) and (8, -0.75).
    const double nu = -dv;
    const double nv = du;
    const double bu = tu - du * size;
    const double bv = tv - dv * size;
    // Filled in the stroke colour and outlined in the outline colour like every other poly.
    p.poly({{tu, tv},
            {bu + nu * size * 0.75, bv + nv * size * 0.75},
            {bu - nu * size * 0.75, bv - nv * size * 0.75}},
           color);
}

// Horizontal bars of text: each row is (start, end) on the grid.
void lineRows(Pic& p, std::initializer_list<std::array<double, 2>> rows, double weight) {
    // Each of the n rows gets a band of 16 / n units and its bar is centred in it. For 4 rows of
    // weight 2, the bands are 4 units high and bar i runs from v = 4i + 1 to 4i + 2.5; the 0.5 is
    // taken off because r() includes both end pixels.
    const int n = static_cast<int>(rows.size());
    const double pitch = 16.0 / n;
    int i = 0;
    for (const auto& row : rows) {
        const double v = pitch * i + (pitch - weight) / 2.0;
        p.solid(row[0], v, row[1], v + weight - 0.5, p.outline());
        ++i;
    }
}

// A star with `n` points.
std::vector<Point> starPoints(const Pic& p, double cu, double cv, double outer, double inner,
                              int n) {
    // 2n points alternate between the outer and inner radius, starting straight up at 90 degrees
    // and stepping 180 / n degrees. For five points that is 36 degrees per step.
    std::vector<Point> px;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = (90.0 + 180.0 * i / n) * std::numbers::pi / 180.0;
        const double rr = i % 2 == 0 ? outer : inner;
        px.push_back(p.p(cu + rr * std::cos(a), cv - rr * std::sin(a)));
    }
    return px;
}

// Each tooth gives four points: inner at plus or minus 0.36 of a step, outer at plus or minus 0.2.
// With 8 teeth, a step is 45 degrees, so a tooth top spans 18 degrees, and straight edges between
// the inner points close the gaps between teeth.
std::vector<Point> gearPoints(const Pic& p, double cu, double cv, double outer, double inner,
                              int teeth) {
    std::vector<Point> px;
    const double step = 360.0 / teeth;
    for (int k = 0; k < teeth; ++k) {
        const double a = step * k;
        for (auto [da, rr] : {std::pair{-step * 0.36, inner},
                              {-step * 0.2, outer},
                              {step * 0.2, outer},
                              {step * 0.36, inner}}) {
            const double rad = (a + da) * std::numbers::pi / 180.0;
            px.push_back(p.p(cu + rr * std::cos(rad), cv - rr * std::sin(rad)));
        }
    }
    return px;
}

// ---- the pictograms whose shape is fixed ----------------------------------------------------

// The theme switch: a 2 x 2 grid of coloured cells.
void themeCells(Pic& p) {
    Dc& dc = p.dc();
    // The cells are computed in pixels, not on the grid. For a 20-pixel box, cw = (20 - 3) / 2 =
    // 8, the second column starts 9 pixels after the first, and since rectangle() excludes its
    // right edge each cell is 7 pixels across, outline included.
    const int cw = (p.R - p.L - 3) / 2;
    const int ch = (p.B - p.T - 3) / 2;
    // The four cell colours still go through p.fill, so in monochrome all four cells take
    // iconBackground.
    const std::array<Colorref, 4> colors{0x241CED, 0x4CB122, 0xA85400, 0x00FFFF};
    for (int i = 0; i < 4; ++i) {
        const int x = p.L + 1 + (i % 2) * (cw + 1);
        const int y = p.T + 1 + (i / 2) * (ch + 1);
        p.use(p.fill(colors[static_cast<std::size_t>(i)]), p.outline());
        dc.rectangle({x, y, x + cw - 1, y + ch - 1});
    }
}

// Signing out: a door leaf in its frame and an arrow leaving through the gap.
void signOut(Pic& p) {
    Dc& dc = p.dc();
    const int L = p.L, T = p.T, R = p.R, B = p.B;
    const int W = R - L;
    const int h = B - T;
    // Sizes for a 24-pixel box: d = 8 for the leaf width, x1 = L + 10 and x2 = L + 17 for the
    // frame, e = 8 for the gap height, yA = T + 7 and yB = T + 15 for the gap, ym = T + 12 for the
    // middle, and t = 2 for the leaf's slant.
    const int d = 2 * (W / 6);
    const int x1 = L + d + (W / 6) / 2;
    const int x2 = x1 + d - 1;
    // The gap in the frame's right side is a third of the height but never more than 8 pixels, so
    // large boxes keep a slim opening.
    const int e = std::min(h / 3, 8);
    const int yA = T + (h - e) / 2 - 1;
    const int yB = yA + e;
    const int ym = T + h / 2;
    const int t = h / 10;
    // The leaf is a quadrilateral that is shorter at its left edge than at its right, which gives
    // perspective. Its fill colour still gives way to iconBackground in monochrome.
    p.polyPx({{L, T + t}, {L, B - 1 - t}, {L + d, B - 1}, {L + d, T}, {L, T + t}},
             p.fill(0x5151E6));
    // The frame is drawn as open lines: top, right side down to the gap, then from the gap down
    // and along the bottom. lineTo leaves out each end pixel.
    dc.selectPen(Pen::solid(p.outline()));
    dc.moveTo(x1, T + t);
    dc.lineTo(x2, T + t);
    dc.lineTo(x2, yA);
    dc.moveTo(x2, yB);
    dc.lineTo(x2, B - 1 - t);
    dc.lineTo(x1, B - 1 - t);
    // One polygon gives a shaft 2 pixels high from x1 + 2 to x2 + 2 and a head from x2 + 2 to its
    // tip at (R - 1, ym - 1), filled in the caller's colour.
    p.polyPx({{x2 + 2, yA},
              {R - 1, ym - 1},
              {x2 + 2, yB},
              {x2 + 2, ym},
              {x1 + 2, ym},
              {x1 + 2, ym - 2},
              {x2 + 2, ym - 2},
              {x2 + 2, yA}},
             p.caller());
}

// The password: a key over a starred field.
void password(Pic& p) {
    Dc& dc = p.dc();
    const int L = p.L, T = p.T;
    const int R1 = p.R - 1;
    const int B1 = p.B - 1;
    // Pixel sizes for a 24-pixel box: d = 4, and e = 12 for the half height, so the field starts
    // at the middle row.
    const int d = (B1 - T + 1) / 6;
    const int e = (B1 - T + 1) / 2;
    // The field is capped at 11 pixels below its top, so in tall boxes the key keeps the upper
    // half and the field does not grow.
    const Rect field{L, T + e, R1, std::min(B1, T + e + 11)};
    p.use(p.fill(0x00F2FF), p.outline());
    dc.rectangle(field);
    // Draws its own four asterisks in a fixed 6-point font rather than the table caption, and
    // bypasses Pic's caption font cache.
    dc.selectFont(Font::fromPoints(L"Arial", 6, dc.logPixelsY(), 600));
    dc.setTextColor(p.ink(kBlack));
    dc.drawText(L"****", field,
                platform::dt::SingleLine | platform::dt::VCenter | platform::dt::Center |
                    platform::dt::NoPrefix);

    // For a 24-pixel box: x = L + 3, xr = L + 20, y = T + 6, the shaft runs to L + 13 and the bow
    // is {L + 13, T + 2, L + 20, T + 10}. The two bit lines drop from y to T + 8, four rows above
    // the field.
    const int x = L + d - 1;
    const int xr = R1 - d + 1;
    const int f = (e + 1) / 2;
    const int y = T + f;
    dc.selectPen(Pen::solid(p.outline()));
    dc.moveTo(x, T + e - 4);
    dc.lineTo(x, y);
    dc.lineTo(xr - 2 * d + 1, y);
    dc.moveTo(x + 7, T + e - 4);
    dc.lineTo(x + 7, y);
    p.use(p.fill(0x00FF00), p.outline());
    dc.ellipse({xr - 2 * d + 1, y - d, xr, y + d});
}

// The title bar's default picture: two overlapping sheets.
void twoSheets(Pic& p) {
    Dc& dc = p.dc();
    // One fifth of the box in each direction. These locals hide Pic's own H for the rest of the
    // function.
    const int G = (p.R - p.L) / 5;
    const int H = (p.B - p.T) / 5;
    p.use(p.fill(kWhite), p.outline());
    // The back sheet sits top right and the front sheet bottom left; the front one is drawn
    // second, so its white fill covers the overlap.
    dc.rectangle({p.L + G, p.T, p.R - 1, p.B - 1 - H});
    dc.rectangle({p.L, p.T + H, p.R - 1 - G, p.B - 1});
}

// Maximise: a single window frame.
void singleWindow(Pic& p) {
    // The right and bottom are 3 in because frameRect excludes those edges, which leaves the same
    // 2-pixel margin on every side.
    p.dc().frameRect({p.L + 2, p.T + 2, p.R - 3, p.B - 3}, p.outline());
}

// Restore: a window in front of another.
void twoWindows(Pic& p) {
    Dc& dc = p.dc();
    const int L = p.L, T = p.T, B = p.B;
    const int R1 = p.R - 1;
    // The front window: its frame runs from T + 3 to the bottom, with its right edge 2 pixels in
    // from the back window's.
    dc.frameRect({L, T + 3, R1 - 2, B}, p.outline());
    dc.selectPen(Pen::solid(p.outline()));
    auto segment = [&](int ax, int ay, int bx, int by) {
        dc.moveTo(ax, ay);
        dc.lineTo(bx, by);
    };
    // A second row just under the frame's top gives the front window a 2-pixel title bar.
    segment(L, T + 4, R1 - 2, T + 4);
    // The visible parts of the back window follow: a stub up from the front window's top, a
    // doubled top edge, the right side down to B - 3 and a short stub back along the bottom. Each
    // lineTo leaves out its end pixel.
    segment(L + 2, T + 3, L + 2, T);
    segment(L + 2, T, R1, T);
    segment(L + 2, T + 1, R1, T + 1);
    segment(R1, T, R1, B - 3);
    segment(R1, B - 3, R1 - 3, B - 3);
}

// ---- the library ----------------------------------------------------------------------------

struct Entry {
    // Returned by iconName; an empty name marks a number with no pictogram.
    const wchar_t* name;
    // Used by iconCaption, except for number 2, whose caption depends on the box width.
    const wchar_t* caption; // nullptr: none
};

// Names and captions by number (index 0 unused).
constexpr std::array<Entry, lastIconNumber + 1> kEntries{{
    {L"", nullptr},                    // 0
    {L"add", nullptr},                 // 1
    {L"add-ons", L"ADD"},              // 2 (wide boxes: ADD-ONS)
    {L"archive", nullptr},             // 3
    {L"", nullptr},                    // 4
    {L"bank", nullptr},                // 5
    {L"barcode", nullptr},             // 6
    {L"alerts", nullptr},              // 7
    {L"business type", L"BIZ\nTYPE"},  // 8
    {L"book", nullptr},                // 9
    {L"bookmark", nullptr},            // 10
    {L"calculator", nullptr},          // 11
    {L"calendar", nullptr},            // 12
    {L"camera", nullptr},              // 13
    {L"cart", nullptr},                // 14
    {L"coins", nullptr},               // 15
    {L"done", nullptr},                // 16
    {L"clipboard", nullptr},           // 17
    {L"theme", nullptr},               // 18
    {L"clock", nullptr},               // 19
    {L"cancel", nullptr},              // 20
    {L"terms", L"TERMS"},              // 21
    {L"documents", nullptr},           // 22
    {L"customers", nullptr},           // 23
    {L"database", nullptr},            // 24
    {L"delete", nullptr},              // 25
    {L"discount", nullptr},            // 26
    {L"download", nullptr},            // 27
    {L"", nullptr},                    // 28
    {L"edit", nullptr},                // 29
    {L"e-mail", nullptr},              // 30
    {L"employee", nullptr},            // 31
    {L"folder", nullptr},              // 32
    {L"error", nullptr},               // 33
    {L"spreadsheet", nullptr},         // 34
    {L"sign out", nullptr},            // 35
    {L"expenses", L"EXP"},             // 36
    {L"view", nullptr},                // 37
    {L"filter", nullptr},              // 38
    {L"find", nullptr},                // 39
    {L"flag", nullptr},                // 40
    {L"save", nullptr},                // 41
    {L"forward", nullptr},             // 42
    {L"fuel", nullptr},                // 43 (grades drawn inside)
    {L"gift card", L"GIFT\nCARD"},     // 44
    {L"gift", nullptr},                // 45
    {L"web", nullptr},                 // 46
    {L"chart", nullptr},               // 47
    {L"help", nullptr},                // 48
    {L"home", nullptr},                // 49
    {L"invoice", L"INV"},              // 50
    {L"job", L"JOB"},                  // 51
    {L"layaway", L"LWY"},              // 52
    {L"price tag", nullptr},           // 53
    {L"layers", nullptr},              // 54
    {L"link", nullptr},                // 55
    {L"list", nullptr},                // 56
    {L"lock", nullptr},                // 57
    {L"location", nullptr},            // 58
    {L"remove", nullptr},              // 59
    {L"folder", nullptr},              // 60
    {L"done (green)", nullptr},        // 61
    {L"", nullptr},                    // 62
    {L"password", L"****"},            // 63
    {L"note", nullptr},                // 64
    {L"telephone", nullptr},           // 65
    {L"pie chart", nullptr},           // 66
    {L"payment", L"PAY"},              // 67
    {L"print", nullptr},               // 68
    {L"purchase order", L"PO"},        // 69
    {L"power", nullptr},               // 70
    {L"product", L"PROD"},             // 71
    {L"user", nullptr},                // 72
    {L"card", nullptr},                // 73
    {L"quote", L"QTE"},                // 74
    {L"home", nullptr},                // 75
    {L"receipt", nullptr},             // 76
    {L"refresh", nullptr},             // 77
    {L"rent", L"RENT"},                // 78
    {L"report", nullptr},              // 79
    {L"undo", nullptr},                // 80
    {L"trend", nullptr},               // 81
    {L"barcode", nullptr},             // 82
    {L"service", L"SERVICE"},          // 83
    {L"admin setup", L"ADMIN\nSETUP"}, // 84
    {L"settings", nullptr},            // 85
    {L"security", nullptr},            // 86
    {L"text message", L"SMS"},         // 87
    {L"vendor", L"VENDOR"},            // 88
    {L"favourite", nullptr},           // 89
    {L"tax", L"TAX"},                  // 90
    {L"to do", L"TODO"},               // 91
    {L"delivery", nullptr},            // 92
    {L"upload", nullptr},              // 93
    {L"warning", nullptr},             // 94
    {L"align left", nullptr},          // 95
    {L"centre", nullptr},              // 96
    {L"align right", nullptr},         // 97
    {L"justify", nullptr},             // 98
    {L"menu", nullptr},                // 99
    {L"indent", nullptr},              // 100
    {L"maximise", nullptr},            // 101
    {L"restore", nullptr},             // 102
    {L"minimise", nullptr},            // 103
    {L"close", nullptr},               // 104
    {L"information", nullptr},         // 105
}};

// Draws each design in painting order: whatever is listed later covers what came before. `caption`
// is what iconCaption gave for this box, and it may be empty; designs that show a caption fall
// back to plain artwork or nothing when it does not fit.
void drawLibrary(Pic& p, int number, std::wstring_view caption) {
    switch (number) {
    case 1: // add
        disc(p, kGreen);
        // Two white bars 2 units thick crossing at the centre form the plus.
        p.solid(3.5, 7, 12.5, 9, p.ink(kWhite));
        p.solid(7, 3.5, 9, 12.5, p.ink(kWhite));
        break;
    case 2: // add-ons: a plate with a plus badge
        // The plate sits below v = 4 so that the plus badge, drawn last, can overlap its corner
        // without covering the caption.
        p.rounded(0, 4, 16, 16, 1.5, p.fill(kWhite));
        p.text(0.5, 7, 15.5, 15, caption, p.ink(kBlack));
        p.oval(9.5, 0, 16, 6.5, p.fill(kGreen));
        p.solid(11, 2.75, 14.5, 3.75, p.ink(kWhite));
        p.solid(12.25, 1.5, 13.25, 5, p.ink(kWhite));
        break;
    case 3: // archive box
        // The body is drawn before the lid, so the wider lid's outline lies over the body's top
        // edge.
        p.box(1, 6, 15, 16, p.fill(kTan));
        p.box(0, 2.5, 16, 6, p.fill(kTan));
        p.box(5.5, 8.5, 10.5, 11, p.fill(kBrown));
        break;
    case 5: // bank
        p.poly({{8, 0}, {16, 5}, {0, 5}}, p.fill(kGrey));
        p.box(2, 6, 4.5, 13, p.fill(kWhite));
        p.box(6.75, 6, 9.25, 13, p.fill(kWhite));
        p.box(11.5, 6, 14, 13, p.fill(kWhite));
        p.box(0, 13.5, 16, 16, p.fill(kGrey));
        break;
    case 6:
    case 82: { // barcode
        // The white label is framed in the outline colour, and the bars sit between v 4 and 12
        // inside it.
        p.box(0, 1.5, 16, 14.5, p.fill(kWhite));
        static constexpr std::array<int, 15> modules{2, 1, 1, 1, 3, 1, 1, 2, 2, 1, 1, 1, 3, 1, 2};
        int total = 0;
        for (int m : modules)
            total += m;
        const int inner = p.x(14) - p.x(2) + 1;
        // One bar unit is the whole-pixel share of the inner width per module, at least 1. The
        // remainder is split to centre the bars; in boxes too narrow for one pixel per module the
        // bars run past the inner span on both sides.
        const int unit = std::max(1, inner / total);
        int x = p.x(2) + (inner - unit * total) / 2;
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const int w = modules[i] * unit;
            // Even entries are bars and odd ones spaces, so the sequence starts and ends with a
            // bar.
            if (i % 2 == 0)
                p.dc().fillRect({x, p.y(4), x + w, p.y(12) + 1}, p.ink(kBlack));
            x += w;
        }
        break;
    }
    case 7: // alerts: a bell
        // The clapper is drawn first, so the bell's body covers its upper half.
        p.oval(6.5, 13, 9.5, 16, p.fill(kGold));
        p.poly({{8, 0.5},
                {10.5, 1.5},
                {12, 4.5},
                {12, 9.5},
                {15.5, 13.5},
                {0.5, 13.5},
                {4, 9.5},
                {4, 4.5},
                {5.5, 1.5}},
               p.fill(kGold));
        break;
    case 8: // business type: a briefcase
        // The handle is hollow and drawn first, so the case body covers its lower part.
        p.rounded(5, 0, 11, 5, 1.5, std::nullopt);
        p.rounded(0, 3, 16, 16, 1.5, p.fill(kBrown));
        // The two-line caption is drawn only when both lines fit; otherwise the case stays plain.
        p.text2(0, 4, 16, 15.5, caption, p.ink(kWhite));
        break;
    case 9: // book
        p.box(3, 1, 15, 16, p.fill(kWhite));
        p.box(1, 0, 13, 15, p.fill(kBlue));
        // A pale line along the front cover's left edge stands for the spine.
        p.line(3, 1, 3, 14, p.ink(kPaleSky));
        p.solid(5, 3, 11, 5, p.ink(kWhite));
        break;
    case 10: // bookmark
        p.poly({{3, 0}, {13, 0}, {13, 16}, {8, 11}, {3, 16}}, p.fill(kRed));
        break;
    case 11: // calculator
        p.rounded(1.5, 0, 14.5, 16, 1.5, p.fill(kDarkGrey));
        p.box(3.5, 2, 12.5, 5.5, p.fill(kPaleGreen));
        p.cells(3.5, 7.5, 12.5, 14.5, 3, 3, 1.4, p.ink(kWhite));
        break;
    case 12: // calendar
        p.box(0, 2, 16, 16, p.fill(kWhite));
        p.box(0, 2, 16, 6, p.fill(kRed));
        // The binder rings use the stroke weight, so they thicken as the box grows.
        p.line(4, 0, 4, 3.5, p.outline(), p.stroke());
        p.line(12, 0, 12, 3.5, p.outline(), p.stroke());
        // Four columns by two rows of day cells under the header strip.
        p.cells(2.5, 8, 13.5, 14, 4, 2, 1.5, p.ink(kDarkGrey));
        break;
    case 13: // camera
        p.box(5, 2, 11, 4.5, p.fill(kDarkGrey));
        p.rounded(0, 4, 16, 15, 1.5, p.fill(kDarkGrey));
        p.oval(4.5, 5.5, 11.5, 12.5, p.fill(kPaleSky));
        p.oval(6.5, 7.5, 9.5, 10.5, p.fill(kBlue));
        // A small patch at the top right stands for the flash.
        p.solid(12.5, 6, 14, 7.5, p.ink(kGold));
        break;
    case 14: // cart
        p.poly({{3, 3}, {16, 3}, {14.5, 10}, {4.5, 10}}, p.fill(kSky));
        // The handle and the frame under the basket are one path at stroke weight.
        p.path({{0, 1}, {2.5, 1}, {4.5, 12}, {14.5, 12}}, p.outline(), p.stroke());
        p.oval(3.5, 12.5, 6.5, 15.5, p.fill(kDarkGrey));
        p.oval(11.5, 12.5, 14.5, 15.5, p.fill(kDarkGrey));
        break;
    case 15: // coins
        for (int i = 0; i < 4; ++i)
            p.oval(1, 11 - 3.2 * i, 15, 16 - 3.2 * i, p.fill(kGold));
        break;
    case 16: // done
    case 61: // done, always green
        // 16 takes the caller's colour, while 61 uses a fixed fill that still turns to
        // iconBackground in monochrome. The tick is in the outline colour for both.
        disc(p, number == 16 ? p.caller() : p.fill(0x00FF00));
        p.path({{4, 8.5}, {7, 11.5}, {12.5, 5}}, p.outline(), p.stroke());
        break;
    case 17: // clipboard
        p.rounded(1, 1, 15, 16, 1, p.fill(kBrown));
        p.box(3, 3, 13, 14.5, p.fill(kWhite));
        p.box(5, 0, 11, 3.5, p.fill(kGrey));
        // Three text lines on the sheet, below the clip drawn at the top.
        ruled(p, 5, 11, {6.5, 9, 11.5});
        break;
    case 19: // clock
        disc(p, kWhite);
        // Both hands start at the centre (8, 8) and use the stroke weight.
        p.line(8, 8, 8, 3, p.ink(kBlack), p.stroke());
        p.line(8, 8, 11.5, 9.5, p.ink(kBlack), p.stroke());
        break;
    case 20: // cancel
        disc(p, kRed);
        // The two diagonals of a square from 5 to 11 cross at the disc's centre.
        p.line(5, 5, 11, 11, p.ink(kWhite), p.stroke());
        p.line(5, 11, 11, 5, p.ink(kWhite), p.stroke());
        break;
    case 21: // terms
        labelledDocument(p, kSky, caption);
        break;
    case 23: // customers
        // The back figure is drawn first, so the front one overlaps it.
        person(p, 7, 16, 1, kPaleSky);
        person(p, 0, 10, 3.5, kSky);
        break;
    case 24: // database
        // The bottom ellipse goes first, then an unoutlined fill covers its upper half, two side
        // lines close the body, and the top ellipse caps it.
        p.oval(1, 10, 15, 16, p.fill(kSky));
        p.solid(1, 3, 15, 13, p.fill(kSky));
        p.line(1, 3, 1, 13, p.outline());
        p.line(15, 3, 15, 13, p.outline());
        p.oval(1, 0, 15, 6, p.fill(kPaleSky));
        break;
    case 25: // delete: a bin
        p.box(6, 0, 10, 2.5, p.fill(kGrey));
        // The body goes before the rim so the rim's outline stays on top.
        p.poly({{2.5, 4}, {13.5, 4}, {12.5, 16}, {3.5, 16}}, p.fill(kGrey));
        p.box(1, 2, 15, 4, p.fill(kGrey));
        p.line(6, 6.5, 6, 13.5, p.outline());
        p.line(8, 6.5, 8, 13.5, p.outline());
        p.line(10, 6.5, 10, 13.5, p.outline());
        break;
    case 26: // discount
        disc(p, kRed);
        // The two rings are filled with the ink colour but still outlined in the outline colour.
        p.oval(3.5, 3.5, 7, 7, p.ink(kWhite));
        p.oval(9, 9, 12.5, 12.5, p.ink(kWhite));
        p.line(11.5, 4, 4.5, 12, p.ink(kWhite), p.stroke());
        break;
    case 27: // download
        trayArrow(p, true, kGreen);
        break;
    case 29: // edit: a pencil
        // Body, tip and eraser are three polygons sharing edges along the pencil's axis.
        p.poly({{2, 11}, {11, 2}, {14, 5}, {5, 14}}, p.fill(kGold));
        p.poly({{2, 11}, {5, 14}, {0, 16}}, p.fill(kTan));
        p.poly({{11, 2}, {13, 0}, {16, 3}, {14, 5}}, p.fill(kRed));
        break;
    case 30: // e-mail
        p.box(0, 3, 16, 13, p.fill(kWhite));
        // The flap is a V from the top corners to the envelope's middle.
        p.path({{0, 3}, {8, 9}, {16, 3}}, p.outline());
        break;
    case 31: // employee: an identity card
        p.rounded(0, 2, 16, 14, 1, p.fill(kWhite));
        // The blue band over the card's top, with a photo box and three text lines under it.
        p.box(0, 2, 16, 5, p.fill(kBlue));
        p.box(2, 6.5, 6.5, 12, p.fill(kPaleSky));
        ruled(p, 8.5, 14, {7.5, 9.5, 11.5});
        break;
    case 32: // folder
    case 60:
        // The back outline with its tab is drawn first; the lighter front panel covers its lower
        // part.
        p.poly({{0, 2}, {6, 2}, {8, 4}, {16, 4}, {16, 15}, {0, 15}}, p.fill(kGold));
        p.box(0, 6, 16, 15, p.fill(kPaleGold));
        break;
    case 33: // error
        // The octagon's corners are cut 5 units in from each side.
        p.poly({{5, 0}, {11, 0}, {16, 5}, {16, 11}, {11, 16}, {5, 16}, {0, 11}, {0, 5}},
               p.fill(kRed));
        p.solid(7, 3, 9, 9.5, p.ink(kWhite));
        p.solid(7, 11, 9, 13, p.ink(kWhite));
        break;
    case 34: // spreadsheet
        p.box(0, 0, 16, 16, p.fill(kWhite));
        // The header band is drawn before the grid lines, which start at v = 4 below it.
        p.box(0, 0, 16, 4, p.fill(kGreen));
        p.line(5.5, 4, 5.5, 16, p.outline());
        p.line(10.5, 4, 10.5, 16, p.outline());
        p.line(0, 8, 16, 8, p.outline());
        p.line(0, 12, 16, 12, p.outline());
        break;
    case 36: // expenses
        // The receipt gets one line above a red strip that shows "EXP" when it fits.
        receipt(p);
        ruled(p, 4, 12, {2.5});
        labelStrip(p, 5, 11, kRed, caption);
        break;
    case 37: { // view: an eye
        // The upper arc is centred low (v = 14) and the lower one high (v = 2). Appending the
        // lower arc to the upper gives a single polygon around the eye's outline.
        std::vector<Point> lens = p.arc(8, 14, 9.2, 8.5, 150, 30);
        const std::vector<Point> lower = p.arc(8, 2, 9.2, 8.5, -30, -150);
        lens.insert(lens.end(), lower.begin(), lower.end());
        p.polyPx(lens, p.fill(kWhite));
        // The iris and then the pupil are drawn over the white.
        p.oval(5, 4.5, 11, 10.5, p.fill(kSky));
        p.oval(6.75, 6.25, 9.25, 8.75, p.ink(kBlack));
        break;
    }
    case 38: // filter
        // The spout has a slanted end from (10, 15) up to (6, 13).
        p.poly({{0, 1}, {16, 1}, {10, 8}, {10, 15}, {6, 13}, {6, 8}}, p.fill(kSky));
        break;
    case 39: // find
        // The handle is drawn first, so the lens covers its inner end.
        p.poly({{9, 10.5}, {10.5, 9}, {16, 14.5}, {14.5, 16}}, p.fill(kDarkGrey));
        p.oval(0, 0, 11.5, 11.5, p.fill(kPaleSky));
        break;
    case 40: // flag
        p.poly({{3, 1}, {15.5, 1}, {12.5, 5}, {15.5, 9}, {3, 9}}, p.fill(kRed));
        // The pole is drawn after the cloth, so the cloth's left edge stays under it.
        p.line(2, 0, 2, 16, p.outline(), p.stroke());
        break;
    case 41: // save
        p.poly({{0, 0}, {13, 0}, {16, 3}, {16, 16}, {0, 16}}, p.fill(kBlue));
        p.box(4, 0, 12, 5, p.fill(kGrey));
        // An unoutlined fill inside the shutter.
        p.solid(9, 1, 10.5, 4, p.fill(kBlue));
        // The label area at the bottom of the disk.
        p.box(2.5, 8.5, 13.5, 16, p.fill(kWhite));
        break;
    case 42: // forward
        // One polygon for shaft and head, with its tip at (16, 8).
        p.poly({{0, 5}, {8, 5}, {8, 1}, {16, 8}, {8, 15}, {8, 11}, {0, 11}}, p.fill(kSky));
        break;
    case 43: { // fuel: a pump showing its three grades
        p.rounded(0, 0, 12.5, 16, 1, p.fill(kRed));
        p.box(1.2, 1.2, 11.3, 14.8, p.fill(kWhite));
        static constexpr std::array<const wchar_t*, 3> letters{L"R", L"P", L"S"};
        static constexpr std::array<const wchar_t*, 3> octanes{L"87", L"89", L"93"};
        const std::array<Colorref, 3> grades{kGreen, kSky, kOrange};
        for (std::size_t i = 0; i < 3; ++i) {
            // The grade rows start at v = 2.2, 6.4 and 10.6, each 3.4 units high.
            const double v = 2.2 + 4.2 * static_cast<double>(i);
            p.box(2, v, 5.6, v + 3.4, p.fill(grades[i]));
            p.text(2, v, 5.6, v + 3.4, letters[i], p.ink(kWhite));
            // When the number text does not fit, a short line stands in its place, so each row
            // still shows something.
            if (!p.text(6, v, 11.3, v + 3.4, octanes[i], p.ink(kBlack)))
                p.line(6.8, v + 1.7, 10, v + 1.7, p.outline());
        }
        // The hose leaves the body's right side and curls down outside it.
        p.path({{12.5, 3}, {15, 4.5}, {15, 13}, {13.5, 14.5}}, p.outline(), p.stroke());
        break;
    }
    case 44: // gift card
        p.rounded(0, 2, 16, 14, 1.5, p.fill(kPurple));
        // An unoutlined stripe; the caption is centred in the area to its right.
        p.solid(2.5, 2.5, 4, 13.5, p.fill(kGold));
        p.text2(4.5, 3, 16, 13, caption, p.ink(kWhite));
        break;
    case 45: // gift
        // The bows go first, so the lid covers their lower halves.
        p.oval(3, 0, 8, 4, p.fill(kGold));
        p.oval(8, 0, 13, 4, p.fill(kGold));
        p.box(1, 6, 15, 16, p.fill(kRed));
        p.box(0, 3, 16, 6, p.fill(kRed));
        // The ribbon is drawn last, over both the lid and the body.
        p.box(6.75, 3, 9.25, 16, p.fill(kGold));
        break;
    case 46: // web: a globe
        disc(p, kSky);
        // A hollow, narrow oval stands for the meridian.
        p.oval(4.5, 0, 11.5, 16, std::nullopt);
        p.line(0, 8, 16, 8, p.outline());
        p.line(2, 4, 14, 4, p.outline());
        p.line(2, 12, 14, 12, p.outline());
        break;
    case 47: // chart
        // Three bars rising from left to right, then the axes drawn over their left and bottom
        // edges.
        p.box(1.5, 9, 4.5, 15, p.fill(kSky));
        p.box(6.5, 5, 9.5, 15, p.fill(kGreen));
        p.box(11.5, 1.5, 14.5, 15, p.fill(kOrange));
        p.path({{0, 0}, {0, 15.5}, {16, 15.5}}, p.outline());
        break;
    case 48: // help
        disc(p, kBlue);
        // A 220-degree arc from 160 down to -60 degrees forms the hook; the stem and dot continue
        // it downward.
        p.pathPx(p.arc(8, 6, 3, 3, 160, -60), p.ink(kWhite), p.stroke());
        p.line(8, 8.8, 8, 10.2, p.ink(kWhite), p.stroke());
        p.solid(7, 11.8, 9, 13.5, p.ink(kWhite));
        break;
    case 49: // home
    case 75:
        // The wall goes first and the roof polygon last, so the roof's base covers the wall's top.
        p.box(2, 7, 14, 16, p.fill(kWhite));
        p.box(6.5, 10, 9.5, 16, p.fill(kBrown));
        p.poly({{8, 0}, {16, 7.5}, {0, 7.5}}, p.fill(kRed));
        break;
    case 50: // invoice
        labelledDocument(p, kBlue, caption);
        break;
    case 51: // job
        // The same board as the clipboard, with an orange "JOB" strip across it in place of lines.
        p.rounded(1, 1, 15, 16, 1, p.fill(kBrown));
        p.box(2.5, 3, 13.5, 15, p.fill(kWhite));
        p.box(5, 0, 11, 3.5, p.fill(kGrey));
        labelStrip(p, 6, 12, kOrange, caption);
        break;
    case 52: // layaway: a shopping bag
        // The handle is a hollow rounded rectangle drawn first; the bag body covers its lower
        // half.
        p.rounded(4.5, 0, 11.5, 8, 3, std::nullopt);
        p.poly({{1, 4}, {15, 4}, {16, 16}, {0, 16}}, p.fill(kTan));
        p.text(0.5, 6.5, 15.5, 15, caption, p.ink(kBlack));
        break;
    case 53: // price tag
        // The point at the left, with the hole and two text lines on the body.
        p.poly({{0, 8}, {5.5, 2}, {16, 2}, {16, 14}, {5.5, 14}}, p.fill(kGold));
        p.oval(3, 6.5, 6, 9.5, p.fill(kWhite));
        ruled(p, 8.5, 13.5, {6, 10});
        break;
    case 54: // layers
        for (int i = 2; i >= 0; --i) {
            // The loop runs from i = 2 down to 0, so the lowest diamond (centre 11.5) is drawn
            // first and the top one (centre 4.5) covers it.
            const double c = 4.5 + 3.5 * i;
            const Colorref colors[] = {kPaleSky, kSky, kBlue};
            p.poly({{0, c}, {8, c - 4}, {16, c}, {8, c + 4}}, p.fill(colors[i]));
        }
        break;
    case 55: // link
        // A pen one step heavier than the stroke weight and a null brush make two hollow links.
        p.use(std::nullopt, p.outline(), p.stroke() + 1);
        // A corner ellipse of len(8) on each side makes the ends fully round; with W = 33 that is
        // 16 pixels.
        p.dc().roundRect(p.r(0, 4, 10, 12), p.len(8), p.len(8));
        p.dc().roundRect(p.r(6, 4, 16, 12), p.len(8), p.len(8));
        break;
    case 56: // list
        for (int i = 0; i < 3; ++i) {
            const double v = 1 + 5.5 * i;
            // Each row gets a bullet box and a bar, 5.5 units apart.
            p.box(0, v, 3, v + 3, p.fill(kSky));
            p.solid(5, v + 0.75, 16, v + 2.25, p.outline());
        }
        break;
    case 57: // lock
        // The shackle is drawn first at the heavier weight, so the body covers its lower part.
        p.use(std::nullopt, p.outline(), p.stroke() + 1);
        p.dc().roundRect(p.r(3.5, 0, 12.5, 11), p.len(9), p.len(9));
        p.box(1, 7, 15, 16, p.fill(kGold));
        p.oval(7, 9.5, 9, 11.5, p.ink(kBlack));
        p.solid(7.5, 11, 8.5, 14, p.ink(kBlack));
        break;
    case 58: { // location: a map pin
        // A 260-degree arc over the top from -40 to 220 degrees; adding the tip at (8, 16) closes
        // the pin's point as the polygon returns to the start.
        std::vector<Point> pin = p.arc(8, 6, 6, 6, -40, 220);
        pin.push_back(p.p(8, 16));
        p.polyPx(pin, p.fill(kRed));
        p.oval(6, 4, 10, 8, p.fill(kWhite));
        break;
    }
    case 59: // remove
        disc(p, kRed);
        p.solid(3.5, 7, 12.5, 9, p.ink(kWhite));
        break;
    case 64: // note
        p.poly({{0, 0}, {16, 0}, {16, 11}, {11, 16}, {0, 16}}, p.fill(kNote));
        // The folded corner fills the cut left by the note's first polygon.
        p.poly({{11, 16}, {11, 11}, {16, 11}}, p.fill(kNoteFold));
        ruled(p, 3, 13, {4, 7});
        ruled(p, 3, 8.5, {10});
        break;
    case 65: // telephone
        p.poly({{1, 9}, {4, 6}, {12, 6}, {15, 9}, {15, 16}, {1, 16}}, p.fill(kDarkGrey));
        p.rounded(0, 1, 16, 5, 1.5, p.fill(kDarkGrey));
        // Three by two keys on the phone's body.
        p.cells(4, 9.5, 12, 14.5, 3, 2, 1.5, p.ink(kWhite));
        break;
    case 66: { // pie chart
        disc(p, kSky);
        std::vector<Point> slice{p.p(8, 8)};
        // The slice runs from the centre along the rim, clockwise from the top (90 degrees) to -20
        // degrees, and closes back at the centre.
        const std::vector<Point> edge = p.arc(8, 8, 8, 8, 90, -20);
        slice.insert(slice.end(), edge.begin(), edge.end());
        p.polyPx(slice, p.fill(kOrange));
        break;
    }
    case 67: // payment: a bank note
        p.box(0, 3, 16, 13, p.fill(kGreen));
        p.box(1.5, 4.5, 14.5, 11.5, std::nullopt);
        // When "PAY" does not fit, a plain oval takes the caption's place.
        if (!p.text(2, 4.5, 14, 11.5, caption, p.ink(kWhite)))
            p.oval(5.5, 5.5, 10.5, 10.5, p.fill(kPaleGreen));
        break;
    case 68: // print
        p.box(4, 0, 12, 5, p.fill(kWhite));
        p.rounded(0, 4, 16, 12, 1, p.fill(kGrey));
        p.box(3, 9.5, 13, 16, p.fill(kWhite));
        ruled(p, 5, 11, {12, 14});
        // A small green patch on the body stands for the status light.
        p.solid(12.5, 6, 14, 7.5, p.ink(kGreen));
        break;
    case 69: // purchase order
        labelledDocument(p, kPurple, caption);
        break;
    case 70: // power
        disc(p, kDarkGrey);
        // A 300-degree arc clockwise from 60 to -240 degrees leaves the gap at the top, where the
        // line from v 2.5 to 8 goes.
        p.pathPx(p.arc(8, 8.8, 4.8, 4.8, 60, -240), p.ink(kWhite), p.stroke());
        p.line(8, 2.5, 8, 8, p.ink(kWhite), p.stroke());
        break;
    case 71: // product: a carton
        // The body goes before the flaps, so the flaps' lower edge sits on the body's top.
        p.box(0, 5, 16, 16, p.fill(kTan));
        p.poly({{0, 5}, {2.5, 1.5}, {13.5, 1.5}, {16, 5}}, p.fill(kPaleGold));
        p.text(0.5, 7, 15.5, 15, caption, p.ink(kBlack));
        break;
    case 72: // user
        // A single figure over nearly the full width, cut off at the box's bottom.
        person(p, 1.5, 14.5, 0, kSky);
        break;
    case 73: // card
        p.rounded(0, 2.5, 16, 13.5, 1.5, p.fill(kBlue));
        p.box(2, 5.5, 6, 8.5, p.fill(kGold));
        // A white stripe under the chip.
        p.solid(2, 10.5, 14, 11.5, p.ink(kWhite));
        break;
    case 74: { // quote: a speech bubble
        p.rounded(0, 0, 16, 12, 3, p.fill(kWhite));
        p.poly({{3.5, 12}, {8, 12}, {2, 16}}, p.fill(kWhite));
        // Open the bubble's edge into the tail.
        const int yEdge = p.y(12);
        // The fill starts one pixel inside the tail's left end and stops before x(8), which erases
        // the bubble's bottom outline between the tail's two sides and keeps the tail's own
        // outline pixels.
        p.dc().fillRect({p.x(3.5) + 1, yEdge, p.x(8), yEdge + 1}, p.fill(kWhite));
        p.text(0.5, 1, 15.5, 11, caption, p.ink(kBlack));
        break;
    }
    case 76: // receipt
        receipt(p);
        // Three lines of text and a heavier total line under them.
        ruled(p, 4, 12, {3, 5.5, 8});
        p.line(4, 11, 12, 11, p.outline(), p.stroke());
        break;
    case 77: { // refresh: a circle arrow whose head at the top points into the gap
        const Colorref c = p.ink(kGreen);
        // A 240-degree arc counter-clockwise from the top through the left and the bottom to 330
        // degrees, leaving the upper right open.
        p.pathPx(p.arc(8, 9.2, 6.2, 6.2, 90, 330), c, p.stroke() + 1);
        // The head's base sits at u = 8, the arc's top point, so the head grows out of the arc's
        // start and points right into the gap.
        arrowHead(p, 13, 3, 1, 0, 5, c);
        break;
    }
    case 78: // rent: a house with a sign
        p.box(2, 7, 14, 16, p.fill(kWhite));
        // The roof is drawn after the wall, and the sign goes over the lower wall.
        p.poly({{8, 0}, {16, 7.5}, {0, 7.5}}, p.fill(kBlue));
        p.box(0, 9.5, 16, 15, p.fill(kGold));
        p.text(0.5, 9.5, 15.5, 15, caption, p.ink(kBlack));
        break;
    case 79: // report
        document(p);
        ruled(p, 4.5, 9.5, {2.5});
        // Three bars standing on a common baseline at v = 14, under the document's first text
        // line.
        p.box(4, 9, 6.5, 14, p.fill(kSky));
        p.box(7.25, 6, 9.75, 14, p.fill(kGreen));
        p.box(10.5, 8, 13, 14, p.fill(kOrange));
        break;
    case 80: { // undo
        const Colorref c = p.ink(kBlue);
        std::vector<Point> body{p.p(5, 5)};
        // The bend goes clockwise from the top of the ellipse at (9.5, 5) round the right to its
        // bottom at (9.5, 15), between a start at (5, 5) and an end at (4, 15).
        const std::vector<Point> bend = p.arc(9.5, 10, 5.5, 5, 90, -90);
        body.insert(body.end(), bend.begin(), bend.end());
        body.push_back(p.p(4, 15));
        p.pathPx(body, c, p.stroke() + 1);
        // The head points left, with its tip at (0, 5) on the line's start and its base at u = 6.
        p.poly({{0, 5}, {6, 0.5}, {6, 9.5}}, c);
        break;
    }
    case 81: // trend
        p.path({{0, 0}, {0, 15.5}, {16, 15.5}}, p.outline());
        p.path({{1.5, 12.5}, {5.5, 8}, {8.5, 10.5}, {13, 4.5}}, p.ink(kGreen), p.stroke() + 1);
        // The direction (0.6, -0.8) has length 1, as arrowHead needs, and points up and to the
        // right.
        arrowHead(p, 15.5, 1.5, 0.6, -0.8, 4, p.ink(kGreen));
        break;
    case 83: { // service: a counter bell over its caption
        // The layout depends on whether the caption fits its band. With a caption, the bell sits
        // on a base at 9.5; without one, the base is at 14 and the bell grows to fill the space.
        const bool captioned = p.fits(0, 11, 16, 16, caption);
        const double base = captioned ? 9.5 : 14;
        // A half ellipse over the top from 180 to 0 degrees. Its height is base - 3.5, so the
        // dome's top stays at v = 3.5 for either base, just under the knob.
        std::vector<Point> dome = p.arc(8, base, 7, base - 3.5, 180, 0);
        p.polyPx(dome, p.fill(kGold));
        p.oval(6.5, 0.5, 9.5, 3, p.fill(kGold));
        p.box(0, base, 16, base + 2, p.fill(kDarkGrey));
        if (captioned) {
            p.box(0, 11.5, 16, 16, p.fill(kBlue));
            p.text(0, 11.5, 16, 16, caption, p.ink(kWhite));
        }
        break;
    }
    case 84: // admin setup: a settings panel
        p.rounded(0, 0, 16, 16, 1.5, p.fill(kBlue));
        p.box(0, 0, 16, 3.5, p.fill(kGrey));
        // When both lines of "ADMIN\nSETUP" cannot fit, a gear is drawn in their place.
        if (!p.text2(0, 3.5, 16, 15.5, caption, p.ink(kWhite))) {
            std::vector<Point> gear = gearPoints(p, 8, 9.75, 5, 3.5, 8);
            p.polyPx(gear, p.fill(kGrey));
        }
        break;
    case 85: // settings: a gear
        // Eight teeth with an outer radius of 8 fill the grid; the white hub covers the middle.
        p.polyPx(gearPoints(p, 8, 8, 8, 5.8, 8), p.fill(kGrey));
        p.oval(5.25, 5.25, 10.75, 10.75, p.fill(kWhite));
        break;
    case 86: // security: a shield
        p.poly({{8, 0}, {16, 2.5}, {15, 9}, {8, 16}, {1, 9}, {0, 2.5}}, p.fill(kBlue));
        // The tick uses the stroke weight inside the shield.
        p.path({{4.5, 8}, {7, 10.5}, {11.5, 5}}, p.ink(kWhite), p.stroke());
        break;
    case 87: // text message: a mobile phone
        p.rounded(1.5, 0, 14.5, 16, 2, p.fill(kDarkGrey));
        p.box(3, 2, 13, 13, p.fill(kWhite));
        // When "SMS" does not fit on the screen area, two text lines are drawn instead.
        if (!p.text(3, 2, 13, 13, caption, p.ink(kBlack)))
            ruled(p, 5, 11, {5, 8});
        p.solid(7, 14, 9, 15, p.ink(kWhite));
        break;
    case 88: { // vendor: a shop front
        p.box(1, 5, 15, 16, p.fill(kWhite));
        for (int i = 0; i < 4; ++i)
            p.box(4 * i, 1, 4 * i + 4, 5, p.fill(i % 2 == 0 ? kRed : kWhite));
        // With a caption, there is a sign and a central door; without one, a window and a taller
        // door at the right take the space.
        if (p.fits(0, 6.5, 16, 11.5, caption)) {
            p.box(0, 6.5, 16, 11.5, p.fill(kGold));
            p.text(0, 6.5, 16, 11.5, caption, p.ink(kBlack));
            p.box(6, 12, 10, 16, p.fill(kBrown));
        } else {
            p.box(3, 7.5, 7, 11.5, p.fill(kPaleSky));
            p.box(9, 7.5, 13, 16, p.fill(kBrown));
        }
        break;
    }
    case 89: // favourite: a star
        // Centred at 8.8 because a five-point star reaches less far downward than upward: the top
        // point lands at v = 0.4 and the lower points at about v = 15.6.
        p.polyPx(starPoints(p, 8, 8.8, 8.4, 3.4, 5), p.fill(kGold));
        break;
    case 90: // tax
        labelledDocument(p, kGreen, caption);
        break;
    case 91: // to do: a note pad with ticks
        p.box(1, 1, 15, 16, p.fill(kWhite));
        labelStrip(p, 0, 5.5, kGreen, caption);
        for (int i = 0; i < 2; ++i) {
            // Two tick boxes at v = 7.5 and 11.5, each followed by a line.
            const double v = 7.5 + 4 * i;
            p.box(3, v, 5.5, v + 2.5, p.fill(kWhite));
            p.line(7, v + 1.25, 13, v + 1.25, p.outline());
        }
        // The tick is drawn only over the first box.
        p.path({{3.5, 8.5}, {4.25, 9.5}, {6, 6.5}}, p.ink(kGreen), p.stroke());
        break;
    case 92: // delivery: a lorry
        p.box(0, 2, 10, 12, p.fill(kSky));
        // The cab sits to the right of the cargo box, with its window drawn inside it.
        p.poly({{10, 5}, {13.5, 5}, {16, 8.5}, {16, 12}, {10, 12}}, p.fill(kRed));
        p.poly({{11, 6}, {13, 6}, {14.8, 8.5}, {11, 8.5}}, p.fill(kPaleSky));
        p.oval(1.5, 10.5, 5.5, 14.5, p.fill(kDarkGrey));
        p.oval(10.5, 10.5, 14.5, 14.5, p.fill(kDarkGrey));
        break;
    case 93: // upload
        trayArrow(p, false, kBlue);
        break;
    case 94: // warning
        p.poly({{8, 0}, {16, 15}, {0, 15}}, p.fill(kGold));
        p.solid(7, 5, 9, 10, p.ink(kBlack));
        p.solid(7, 11.5, 9, 13, p.ink(kBlack));
        break;
    // Six patterns of horizontal lines.
    case 95:
        // Bars alternate between full width and ending at 10, all starting at the left.
        lineRows(p, {{0, 16}, {0, 10}, {0, 16}, {0, 10}}, 2);
        break;
    case 96:
        // Bars alternate between full width and inset 3 on both sides.
        lineRows(p, {{0, 16}, {3, 13}, {0, 16}, {3, 13}}, 2);
        break;
    case 97:
        // Bars alternate between full width and starting at 6, all ending at the right.
        lineRows(p, {{0, 16}, {6, 16}, {0, 16}, {6, 16}}, 2);
        break;
    case 98:
        // Three full bars and a shorter last one.
        lineRows(p, {{0, 16}, {0, 16}, {0, 16}, {0, 10}}, 2);
        break;
    case 99:
        // Three equal, thicker bars inset by 1 on each side.
        lineRows(p, {{1, 15}, {1, 15}, {1, 15}}, 2.6);
        break;
    case 100:
        // Five thinner bars; the second, third and fifth start at 5.
        lineRows(p, {{0, 16}, {5, 16}, {5, 16}, {0, 16}, {5, 16}}, 1.6);
        break;
    case 103: // minimise
        // A single bar near the bottom in the outline colour.
        p.solid(3, 11, 13, 12.5, p.outline());
        break;
    case 104: // close
        // Two diagonals at the stroke weight, inset 3 from each edge.
        p.line(3, 3, 13, 13, p.outline(), p.stroke());
        p.line(3, 13, 13, 3, p.outline(), p.stroke());
        break;
    case 105: // information
        disc(p, kSky);
        // The dot above and then the stem of the "i".
        p.solid(7, 3, 9, 5, p.ink(kWhite));
        p.solid(7, 6.5, 9, 13, p.ink(kWhite));
        break;
    // Reached only by numbers with no design in this switch, which then draw nothing.
    default:
        break;
    }
}

} // namespace

bool hasPictogram(int number) {
    // Valid numbers run from 1 to lastIconNumber, except 4, 28 and 62, the rows with empty names
    // in kEntries.
    return number >= 1 && number <= lastIconNumber && number != 4 && number != 28 && number != 62;
}

std::wstring_view iconName(int number) {
    if (!hasPictogram(number))
        return {};
    // The view points into the static table, so it stays valid after the call.
    return kEntries[static_cast<std::size_t>(number)].name;
}

std::wstring_view iconCaption(int number, int boxWidth) {
    if (!hasPictogram(number))
        return {};
    if (number == 2)
        return boxWidth < 42 ? L"ADD" : L"ADD-ONS";
    const wchar_t* caption = kEntries[static_cast<std::size_t>(number)].caption;
    // A row without a caption gives an empty view, which Pic's text draws as nothing.
    return caption ? caption : L"";
}

void drawPictogram(Dc& dc, int number, const Rect& box, const IconStyle& style,
                   Colorref fillColor) {
    // Returning before the Pic is built leaves the context's clip and background mode untouched
    // for invalid numbers and empty boxes.
    if (!hasPictogram(number) || box.isEmpty())
        return;
    Pic p(dc, box, style, fillColor);
    // These six are drawn in pixels rather than on the grid; every other valid number goes to
    // drawLibrary, with its caption chosen for this box's width.
    switch (number) {
    case 18:
        themeCells(p);
        break;
    case 22:
        twoSheets(p);
        break;
    case 35:
        signOut(p);
        break;
    case 63:
        password(p);
        break;
    case 101:
        singleWindow(p);
        break;
    case 102:
        twoWindows(p);
        break;
    default:
        drawLibrary(p, number, iconCaption(number, box.width()));
        break;
    }
}

} // namespace tv::icons
