#pragma once
// The drawing context every self-drawn control paints through: lines, gradients, aligned and
// word-wrapped text, header cells, check boxes, sort markers, rounded rectangles, drop-down
// arrows, button faces, drawn icons and images. Also the toolkit's one rule for turning a point
// size into a font.
//
// A Graphics borrows a device context for the length of one paint. Every operation does nothing
// when it has none. Operations that change the context's colours, pen, brush or background mode
// put them back before they return; a font, pen or brush selected "for the rest of the paint"
// through selectFont/selectPen/selectBrush is put back when the Graphics is destroyed.
//
// A Graphics knows only the device context: the component that paints knows its own window and
// client rectangle, and no drawing operation needs them.
//
// Coordinates are client pixels; rectangles exclude their right and bottom edges; colours are
// 0x00BBGGRR; alignment below 0 is left, 0 centre, above 0 right.

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "toolkit/core/Styles.h"
#include "toolkit/draw/Icons.h"

#include <optional>
#include <string>
#include <string_view>

namespace tv {

using platform::Colorref;
using platform::Rect;

// Where an image smaller than its rectangle is put. Any other value behaves as TopLeft.
namespace placement {
constexpr int TopLeft = 1;
constexpr int TopCenter = 2;
constexpr int TopRight = 3;
constexpr int MiddleLeft = 4;
constexpr int Center = 5;
constexpr int MiddleRight = 6;
constexpr int BottomLeft = 7;
constexpr int BottomCenter = 8;
constexpr int BottomRight = 9;
} // namespace placement

// The toolkit's font rule: an em of mulDiv(size, logPixelsY, 72) pixels, where a size below 8
// becomes 14; weight 700 when bold, else 400. A null or dead context counts as 96 dpi.
platform::Font createFont(const platform::Dc* dc, std::wstring_view face, int size,
                          bool bold = false, bool italic = false, bool underline = false);

// An image compiled into the program by number (low 16 bits) and format (2 GIF, 3 JPG, anything
// else PNG); a null image when there is none or it cannot be decoded.
platform::Image loadImageResource(int resourceId, int format);

// The three colours of a button colour style. Styles 1 and 19 and the captions of 8 and 17 come
// from the theme; 20 is the caller's own fill and caption colour; unknown styles behave as 1.
struct ButtonColors {
    Colorref top = 0;
    Colorref bottom = 0;
    Colorref caption = 0;
    friend bool operator==(const ButtonColors&, const ButtonColors&) = default;
};
ButtonColors buttonStyleColors(ButtonStyle colorStyle, Colorref customFillColor = 0,
                               Colorref customTextColor = 0);

// The square box a drawn icon occupies in `rect`: the rectangle's side, kept between 17 and
// maxSize - 1, less 2 pixels on each side, centred (it may overflow a very small rectangle).
Rect iconBox(const Rect& rect, int maxSize);

// Where drawImage puts an image of imageWidth x imageHeight in `rect`: scaled down only, aspect
// kept, at the placement, snapped to whole pixels. Empty when either has no area.
Rect placeImage(const Rect& rect, int imageWidth, int imageHeight, int placement);

class Graphics {
public:
    // Paints on `dc`; a null pointer (or a dead context) makes every operation do nothing.
    explicit Graphics(platform::Dc* dc);
    explicit Graphics(platform::Dc& dc) : Graphics(&dc) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // Puts back the font, pen and brush that were selected before this object selected its own.
    virtual ~Graphics();

    // The context, or null when there is nothing to draw on.
    platform::Dc* dc() const { return dc_; }

    // --- objects selected for the rest of the paint ---
    // Selects `font` (replacing any font selected through this object before); the context's
    // original font comes back with releaseFont or at destruction.
    void selectFont(const platform::Font& font);
    void releaseFont();
    void selectPen(const platform::Pen& pen);
    void selectBrush(const platform::Brush& brush);

    // --- drawing ---
    // One-pixel solid line; the end point is not drawn.
    void drawLine(int x1, int y1, int x2, int y2, Colorref color);
    // Linear gradient in one-pixel strips, column by column when `horizontal`, else row by row:
    // strip i of n has, per channel, from + (to - from) * i / n.
    void fillGradient(const Rect& rect, Colorref fromColor, Colorref toColor, bool horizontal);
    // One line of text, vertically centred, in the current text colour; with `underline` a line
    // under it about as wide as the text plus 10 pixels.
    void drawTextLine(const Rect& rect, std::wstring_view text, int alignment,
                      bool underline = false);
    // Text on one centred line when it fits the width, else wrapped at spaces into lines that
    // start at the top; lines that would pass the bottom are not drawn.
    void drawText(const Rect& rect, std::wstring_view text, int alignment, bool underline = false);
    // A column header: headerBottomColor fill, the text centred in headerTextColor and a
    // borderColor line along the bottom edge.
    void drawHeaderCell(const Rect& rect, std::wstring_view text);
    void drawCheckBox(const Rect& rect, bool checked);
    // Ascending: pointing down; Descending: pointing up; None: the two-headed "unsorted" arrow.
    void drawSortMarker(const Rect& rect, SortDirection direction);
    // A rounded rectangle filled with fillColor and outlined in the theme's borderColor.
    void roundRect(const Rect& rect, int cornerWidth, int cornerHeight, Colorref fillColor);
    // A small filled downward triangle centred in the rectangle.
    void drawDropDownArrow(const Rect& rect, Colorref color);
    // A button face: gradient or flat, colour style, caption and icon, pressed and disabled
    // looks, optional shadow and border.
    void drawButton(const Rect& rect, std::wstring_view caption, ButtonStyle colorStyle,
                    bool pressed, bool disabled, const IconSpec& icon, IconPosition iconPosition,
                    bool shadow, bool border, bool gradient, Colorref customFillColor,
                    Colorref customTextColor);
    // A drawn icon by number into its icon box (see iconBox). Numbers without a pictogram draw
    // nothing.
    void drawIcon(const IconStyle& style, int iconNumber, const Rect& rect, Colorref fillColor);
    // Fills the rectangle with windowBackground and draws the image scaled down (never up) to
    // fit, keeping its aspect ratio, at the placement. A null image draws nothing.
    void drawImage(const Rect& rect, const platform::Image& image, int placement);
    // Loads the image file and draws it as drawImage; nothing when it cannot be read.
    void drawImageFile(const Rect& rect, const std::wstring& path, int placement);

private:
    platform::Dc* dc_ = nullptr;
    std::optional<platform::Font> previousFont_;
    std::optional<platform::Pen> previousPen_;
    std::optional<platform::Brush> previousBrush_;
};

} // namespace tv
