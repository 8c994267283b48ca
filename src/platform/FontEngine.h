#pragma once
// Inside the platform layer only: the resolved font behind a Font handle and the process-wide
// cache of shaped Pango layouts the device context draws and measures with.

#include "platform/Font.h"
#include "platform/internal/GObject.h"

#include <pango/pangocairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tv::platform::detail {

using FontDescriptionPtr = Owned<PangoFontDescription, pango_font_description_free>;
using AttrListPtr = Owned<PangoAttrList, pango_attr_list_unref>;
using ItemPtr = Owned<PangoItem, pango_item_free>;

struct FontData {
    std::uint64_t id = 0; // unique per creation; keys the layout cache
    FontSpec spec;
    int em = 0;
    TextMetrics metrics;
    std::string family;
    FontDescriptionPtr description;
    // What itemizing printable ASCII gives in this font, with and without letters (made on first
    // use; see Font.cpp): any such text is one item like these.
    mutable bool asciiItemsMade = false;
    mutable ItemPtr asciiWithLetters;
    mutable ItemPtr asciiWithoutLetters;
};

using GlyphStringPtr = Owned<PangoGlyphString, pango_glyph_string_free>;

// One run of a plain line: glyphs of one font, placed from `x` (Pango units from the line's
// start).
struct GlyphRun {
    GObjectPtr<PangoFont> font;
    GlyphStringPtr glyphs;
    int x = 0;
};

// Text shaped for one font and one set of layout options, ready to draw line by line.
//
// Plain text (one left-to-right line without tabs, control characters, invisible formatting
// characters or attributes, as most labels and cells are) is itemized and shaped without a
// PangoLayout: `layout` is null and `runs` hold the one line. Building a layout costs several times
// more (line breaking, log attributes, run lists), and a grid page brings a hundred new strings at
// every step. The glyphs and their positions are the ones the layout would give, and drawLine()
// places them as the layout's renderer does, so the pixels are the same.
struct TextLayout {
    GObjectPtr<PangoLayout> layout;
    std::vector<GlyphRun> runs;   // a plain line (layout is null)
    std::vector<int> lineWidths;  // logical width of each line, pixels
    std::vector<int> lineOffsets; // logical x of each line inside the layout, pixels
    int width = 0;                // widest line
    int lineCount() const { return static_cast<int>(lineWidths.size()); }
};

// Options that change how text is shaped; the drawText formats map onto these.
namespace layout {
constexpr unsigned SingleLine = 1u << 0; // line breaks shown as spaces
constexpr unsigned Wrap = 1u << 1;       // wrap at word boundaries within the width
constexpr unsigned Ellipsis = 1u << 2;   // shorten with "…" to the width
constexpr unsigned Prefix = 1u << 3;     // '&' marks the next character (underlined)
constexpr unsigned HidePrefix = 1u << 4; // with Prefix: drop the '&' but do not underline
// Always a PangoLayout, even for plain text: caret positions, and targets that keep the text
// beside the glyphs (a PDF page stays searchable).
constexpr unsigned FullLayout = 1u << 5;
} // namespace layout

// The shaped layout of text in a font. `width` limits lines for Wrap and Ellipsis (ignored
// otherwise). The reference stays valid until the next call.
const TextLayout& layoutFor(const FontData& font, std::wstring_view text, unsigned options,
                            int width);

// Draws line `index` of shaped text with its logical left edge at the current point of `cr`
// (x) and its baseline at the current point's y, in the source colour of `cr`.
void drawLine(cairo_t* cr, const TextLayout& shaped, int index);

// x offsets of each caret position of text in a font (text.size() + 1 values).
std::vector<int> caretOffsetsFor(const FontData& font, std::wstring_view text);

// Drops every cached layout (tests and memory pressure).
void clearLayoutCache();

} // namespace tv::platform::detail
