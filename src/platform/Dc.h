#pragma once
// The device context: classic immediate-mode drawing over a Cairo surface.
//
// A Dc draws into any Cairo surface — a top-level window's backing image, an off-screen Bitmap,
// a PDF page of a print job — in integer device pixels. It keeps the classic drawing state the
// toolkit is written against: text colour, background colour and mode, the selected font, pen
// and brush, the current position, a clip region and a viewport origin.
//
// Rules the toolkit relies on:
// - Rectangles exclude their right and bottom edges (fillRect({0,0,10,10}) paints 100 pixels).
// - Shapes and lines are rasterised by us on the pixel grid, without antialiasing, so every pixel
//   is predictable; lineTo excludes its end point; rectangle/ellipse/roundRect draw their outline
//   with the pen inside the bounding rectangle and fill the inside with the brush (with a null pen
//   the filled area is one pixel smaller on the right and bottom).
// - Text is antialiased; its cell top is the given y and its baseline lies `ascent` pixels below.
// - Every operation that takes a Rect accepts empty or inverted rectangles and draws nothing.
//
// All drawing happens on the UI thread. Pango layouts are cached process-wide by font and text,
// so repainting the same labels does not shape them again.

#include "base/Owned.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/NativeTypes.h"
#include "platform/Region.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

class Image;
namespace detail {
struct CairoAccess;
struct TextLayout;
// Draws a fill that a Dc has held back (see Dc::fillDevice), so that whoever reads or draws on a
// picture next finds it as if the fill had happened at once. Every Dc operation and every way to
// a picture's pixels calls it; the layer's own direct drawing on a backing picture does too.
void settleDeferredFill() noexcept;
} // namespace detail

// ---- Colours the system supplies ----------------------------------------------------------

enum class SysColor {
    Window,           // white: edit fields, unchecked check boxes
    WindowText,       // black
    ButtonFace,       // neutral grey face of 3-D elements
    ButtonHighlight,  // white: lit inner edge of a raised element
    ButtonLight,      // light grey: lit outer edge
    ButtonShadow,     // mid grey: shaded inner edge
    ButtonDarkShadow, // dark grey: shaded outer edge
    Highlight,        // selected item background
    HighlightText,    // selected item text
    GrayText,         // disabled text
};
Colorref sysColor(SysColor which);

// What getPixel answers outside the target or on a surface that cannot be read back.
constexpr Colorref invalidColor = 0xFFFFFFFFu;

// ---- Pens and brushes ---------------------------------------------------------------------

enum class PenStyle {
    Solid,
    Dash,    // 18 on, 6 off (width 1)
    Dot,     // 3 on, 3 off
    DashDot, // 9 on, 6 off, 3 on, 6 off
    Null,    // draws nothing
};

struct Pen {
    PenStyle style = PenStyle::Solid;
    // Pixels; 0 counts as 1. A wide pen thickens lines across their direction (centred, end
    // point still excluded) and the outlines of rectangles, ellipses and round rectangles inwards.
    int width = 1;
    Colorref color = 0;

    static Pen solid(Colorref c, int width = 1) { return {PenStyle::Solid, width, c}; }
    static Pen null() { return {PenStyle::Null, 1, 0}; }
    bool isNull() const { return style == PenStyle::Null; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool hollow = false; // a null brush: shapes are outlined only
    Colorref color = 0xFFFFFF;

    static Brush solid(Colorref c) { return {false, c}; }
    static Brush null() { return {true, 0}; }
    bool isNull() const { return hollow; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum class BkMode {
    Transparent, // text is drawn over what is there
    Opaque,      // text first fills its line boxes with the background colour
};

// ---- drawText formats (combine with |) ----------------------------------------------------

namespace dt {
constexpr unsigned Left = 0;
constexpr unsigned Center = 1u << 0;
constexpr unsigned Right = 1u << 1;
constexpr unsigned Top = 0;
constexpr unsigned VCenter = 1u << 2;     // single-line only
constexpr unsigned Bottom = 1u << 3;      // single-line only
constexpr unsigned SingleLine = 1u << 4;  // line breaks are shown as spaces
constexpr unsigned WordBreak = 1u << 5;   // wrap between words at the rectangle's width
constexpr unsigned NoPrefix = 1u << 6;    // '&' is an ordinary character
constexpr unsigned EndEllipsis = 1u << 7; // text too wide ends in "…"
constexpr unsigned NoClip = 1u << 8;      // do not clip to the rectangle
constexpr unsigned HidePrefix = 1u << 9;  // process '&' but draw no underline
} // namespace dt

// ---- drawEdge -----------------------------------------------------------------------------

enum class EdgeKind {
    Raised, // light outer and inner top-left, dark bottom-right: a button at rest
    Sunken, // the reverse: a pressed button or an input well
    Etched, // sunken outer ring, raised inner ring: a groove
    Bump,   // raised outer ring, sunken inner ring: a ridge
    RaisedOuter,
    RaisedInner,
    SunkenOuter,
    SunkenInner,
};

namespace edge {
constexpr unsigned Top = 1u << 0;
constexpr unsigned Right = 1u << 1;
constexpr unsigned Bottom = 1u << 2;
constexpr unsigned Left = 1u << 3;
constexpr unsigned All = Top | Right | Bottom | Left;
constexpr unsigned FillMiddle = 1u << 4; // also fill the inside with the button face colour
} // namespace edge

// ---- Bitmaps ------------------------------------------------------------------------------

// An off-screen picture of w×h pixels (24-bit colour, no alpha), shared by handle. Select it
// into a memory Dc to draw on it; blit it elsewhere with bitBlt.
class Bitmap {
public:
    Bitmap() = default; // null bitmap
    // Black; null when a side is not positive or too large. With a scale above 1 every pixel is
    // scale x scale device pixels (a picture for a high-resolution screen): sizes and positions
    // stay in pixels, what is drawn on it is drawn at the device's resolution.
    Bitmap(int width, int height, int scale = 1);

    bool isNull() const { return !surface_; }
    explicit operator bool() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    int scale() const; // device pixels per pixel (1 for a null bitmap)

    // The colour at (x, y) (the top-left device pixel of the pixel), or invalidColor outside.
    Colorref pixel(int x, int y) const;
    // The colour of one device pixel, (0, 0) to (width * scale - 1, height * scale - 1).
    Colorref devicePixel(int x, int y) const;
    // Writes the bitmap as a PNG file at its device resolution; false with *error on failure.
    bool writePng(const std::string& path, std::string* error = nullptr) const;

private:
    friend struct detail::CairoAccess; // the layer reaches the picture through it

    std::shared_ptr<cairo_surface_t> surface_;
};

// ---- The device context -------------------------------------------------------------------

class Dc {
public:
    // Where a Dc draws.
    struct Target {
        cairo_surface_t* surface = nullptr; // borrowed; the Dc takes its own reference
        // Without a surface: draws into this bitmap (as Dc(bitmap) does, but with the origin,
        // clip and resolution given here).
        Bitmap bitmap;
        // Where the Dc's (0, 0) lies on the surface, in device pixels. Moves with
        // setViewportOrigin later.
        Point origin;
        // The pixels the Dc may touch, in the Dc's coordinates (i.e. relative to origin); nothing
        // means the whole surface. The window tree passes a window's visible area here.
        std::optional<Region> clip;
        // Vertical resolution reported by logPixelsY(): 96 on screen, the printer's value when
        // printing.
        int logPixelsY = 96;
        // Surface units per device pixel: 1 on image surfaces, 72 / dpi on a PDF page so that the
        // toolkit can draw in printer pixels.
        double unitsPerPixel = 1.0;
    };

    Dc(); // a dead Dc: every operation does nothing and queries answer zero
    explicit Dc(const Target& target);
    // Draws into the bitmap (origin 0, clipped to the bitmap, 96 dpi).
    explicit Dc(const Bitmap& bitmap);
    Dc(Dc&&) noexcept;
    Dc& operator=(Dc&&) noexcept;
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;
    ~Dc();

    bool isNull() const { return cr_ == nullptr && !memory_; }
    explicit operator bool() const { return !isNull(); }

    // --- memory device contexts ---
    // A memory Dc like this one (same logPixelsY), holding no bitmap until one is selected: until
    // then it draws nothing. Off-screen painting: createCompatibleDc, createCompatibleBitmap,
    // selectBitmap, draw, bitBlt into the window's Dc.
    Dc createCompatibleDc() const;
    // At this Dc's device scale, so what is drawn off-screen stays as sharp as on the window.
    Bitmap createCompatibleBitmap(int width, int height) const;
    // Selects a bitmap into a memory Dc, resetting its clip to the bitmap; returns the previous
    // one (null the first time). Does nothing on a Dc that is not a memory Dc.
    Bitmap selectBitmap(const Bitmap& bitmap);
    const Bitmap& selectedBitmap() const { return bitmap_; }

    // Copies a w×h block from src at (sx, sy) to (x, y) here, through this Dc's clip. False when
    // either Dc has nothing to draw on.
    bool bitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy);

    // --- device capabilities ---
    int logPixelsY() const { return logPixelsY_; }
    int logPixelsX() const { return logPixelsY_; }

    // --- state: each setter returns the previous value ---
    Colorref setTextColor(Colorref c);
    Colorref textColor() const { return state_.textColor; }
    Colorref setBkColor(Colorref c);
    Colorref bkColor() const { return state_.bkColor; }
    BkMode setBkMode(BkMode m);
    BkMode bkMode() const { return state_.bkMode; }
    Pen selectPen(const Pen& p);
    const Pen& pen() const { return state_.pen; }
    Brush selectBrush(const Brush& b);
    const Brush& brush() const { return state_.brush; }
    // Selecting a null font selects the default font (Arial, 11 points at this logPixelsY).
    Font selectFont(const Font& f);
    const Font& font() const { return state_.font; }

    // Where the Dc's (0, 0) lies on the surface; the clip stays where it is on the surface.
    Point setViewportOrigin(Point origin);
    Point viewportOrigin() const { return state_.origin; }

    // Pushes the whole state (colours, modes, objects, position, origin, clip); returns the new
    // depth (1 for the first save).
    int save();
    // Pops to the state saved at `level` (negative: that many saves back, -1 the latest).
    // False when there is no such level.
    bool restore(int level = -1);

    // --- clipping (rectangles and regions in the Dc's coordinates) ---
    // Each returns false when nothing is left visible.
    bool intersectClipRect(const Rect& r);
    bool excludeClipRect(const Rect& r);
    // Replaces the drawing clip by r or by a region, always within the target's own clip;
    // selectClipRegion(nullptr) removes the drawing clip.
    bool selectClipRect(const Rect& r);
    bool selectClipRegion(const Region* region);
    Rect clipBox() const;                  // bounds of what may be drawn
    Region clipRegion() const;             // what may be drawn
    bool rectVisible(const Rect& r) const; // whether any pixel of r may be drawn
    bool ptVisible(Point p) const;

    // --- pixels ---
    void setPixel(int x, int y, Colorref c);
    Colorref getPixel(int x, int y) const; // invalidColor when outside or unreadable

    // --- filled and framed rectangles (explicit colours; pen and brush are not used) ---
    void fillRect(const Rect& r, Colorref c);
    void fillRect(const Rect& r, const Brush& b);
    // One-pixel frame just inside r.
    void frameRect(const Rect& r, Colorref c);
    // Linear gradient in strips of one pixel: column by column when `horizontal`, else row by
    // row. Strip i of n has, per channel, from + (to - from) * i / n (integer division), so the
    // first strip is exactly `from` and the colour never quite reaches `to`.
    void gradientFill(const Rect& r, Colorref from, Colorref to, bool horizontal);
    // Two-tone 3-D edge inside r on the chosen sides; returns the rectangle left inside it.
    Rect drawEdge(const Rect& r, EdgeKind kind, unsigned sides = edge::All);
    // Dotted focus frame just inside r (each other pixel in the text colour).
    void drawFocusRect(const Rect& r);

    // --- shapes with the current pen and brush ---
    void rectangle(const Rect& r);
    void roundRect(const Rect& r, int cornerWidth, int cornerHeight);
    void ellipse(const Rect& r);
    // Closed polygon (even-odd fill); the outline passes through every vertex.
    void polygon(std::span<const Point> points);
    // Joined segments with the pen; the very last point is not drawn. Does not move the current
    // position.
    void polyline(std::span<const Point> points);
    // Returns the previous current position.
    Point moveTo(int x, int y);
    Point currentPosition() const { return state_.position; }
    // Line from the current position to (x, y), end point excluded; (x, y) becomes current.
    void lineTo(int x, int y);

    // --- text with the selected font ---
    // Draws text in r; returns the height of the text drawn (0 when nothing). With dt::VCenter
    // a single line is placed at top + (height - lineHeight) / 2. Clipped to r unless dt::NoClip.
    int drawText(std::wstring_view text, const Rect& r, unsigned format);
    // The rectangle drawText would cover, anchored at r's top-left: for a single line, the text's
    // width and one line's height; with dt::WordBreak, r's width wrapped to as many lines as
    // needed (right edge moved to the widest line).
    Rect calcTextRect(std::wstring_view text, const Rect& r, unsigned format) const;
    // Draws one line with its cell's top-left at (x, y); no prefix processing.
    void textOut(int x, int y, std::wstring_view text);
    // Width of the text and height of one line of the selected font.
    Size getTextExtent(std::wstring_view text) const;
    // Offsets from the text's start of each caret position: text.size() + 1 values, the first
    // 0 and the last the text's width. For caret placement and mouse hit testing in text.
    std::vector<int> caretOffsets(std::wstring_view text) const;
    TextMetrics getTextMetrics() const;

    // --- images ---
    // Draws the image scaled (smoothly) into r, through the clip.
    void drawImage(const Image& image, const Rect& r);
    // Draws the part src of the image scaled into r.
    void drawImage(const Image& image, const Rect& r, const Rect& src);

    // Writes the whole target surface as PNG (image surfaces only).
    bool writePng(const std::string& path, std::string* error = nullptr) const;

private:
    friend struct detail::CairoAccess; // the layer reaches the Cairo context through it
    friend void detail::settleDeferredFill() noexcept;

    // Draws a held-back fill before any member of a Dc is moved (it is the first member, so it
    // moves first), so a fill is never left with a Dc that no longer has its surface.
    struct SettleOnMove {
        SettleOnMove() = default;
        SettleOnMove(SettleOnMove&&) noexcept { detail::settleDeferredFill(); }
        SettleOnMove& operator=(SettleOnMove&&) noexcept {
            detail::settleDeferredFill();
            return *this;
        }
    };

    struct State {
        Colorref textColor = 0;
        Colorref bkColor = 0xFFFFFF;
        BkMode bkMode = BkMode::Opaque;
        Pen pen;
        Brush brush;
        Font font;
        Point position;
        Point origin;
        std::optional<Region> userClip; // drawing clip in surface pixels; none = no extra clip
    };

    void attach(cairo_surface_t* surface);
    cairo_surface_t* surface() const; // the target (null for a dead Dc)
    void applyClip();
    Rect toDevice(const Rect& r) const;
    bool visibleDevice(const Rect& d) const;
    cairo_t* drawingIn(const Rect& r, Rect& d);
    void addDeviceRect(int x, int y, int w, int h);
    void fillDevice(const Rect& d, Colorref c);
    void drawDeferredFill() noexcept;
    void fillVisible(const Rect& d, Colorref c); // d in surface pixels, through the clip
    void penLine(Point a, Point b, bool includeEnd, int& phase);
    void roundBox(const Rect& d, int cw, int ch);
    void showLine(const detail::TextLayout& shaped, int index, int x, int y, int width, int ascent,
                  int height);
    unsigned drawOptions(unsigned layoutOptions) const;
    const Font& effectiveFont() const;

    SettleOnMove settleOnMove_;
    Owned<cairo_t, detail::releaseCairo> cr_;
    // A fill covering everything the clip lets through, not drawn yet: when the next operation
    // covers it all again (a panel cleared, then its content background) it is never drawn.
    std::optional<Colorref> deferredFill_;
    bool imageTarget_ = false; // an image at one surface unit per pixel (never a printed page)
    Bitmap bitmap_;
    bool memory_ = false;
    int logPixelsY_ = 96;
    double unitsPerPixel_ = 1.0;
    int deviceScale_ = 1;            // device pixels per pixel of the target
    Rect extent_;                    // the surface's pixels
    std::optional<Region> baseClip_; // target clip in surface pixels; none = whole surface
    Region effective_;               // extent, base clip and drawing clip together
    Rect effectiveBounds_;
    bool effectiveIsRect_ = true;
    State state_;
    std::vector<State> saved_;
    mutable Font defaultFont_;
    mutable int defaultFontDpi_ = 0;
};

} // namespace tv::platform
