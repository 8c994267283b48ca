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

struct FontData {
    std::uint64_t id = 0; // unique per creation; keys the layout cache
    FontSpec spec;
    int em = 0;
    TextMetrics metrics;
    std::string family;
    FontDescriptionPtr description;
};

// Text shaped for one font and one set of layout options, ready to draw line by line.
struct TextLayout {
    GObjectPtr<PangoLayout> layout;
    std::vector<int> lineWidths;  // logical width of each line, pixels
    std::vector<int> lineOffsets; // logical x of each line inside the layout, pixels
    int width = 0;                // widest line
};

// Options that change how text is shaped; the drawText formats map onto these.
namespace layout {
constexpr unsigned SingleLine = 1u << 0; // line breaks shown as spaces
constexpr unsigned Wrap = 1u << 1;       // wrap at word boundaries within the width
constexpr unsigned Ellipsis = 1u << 2;   // shorten with "…" to the width
constexpr unsigned Prefix = 1u << 3;     // '&' marks the next character (underlined)
constexpr unsigned HidePrefix = 1u << 4; // with Prefix: drop the '&' but do not underline
} // namespace layout

// The shaped layout of text in a font. `width` limits lines for Wrap and Ellipsis (ignored
// otherwise). The reference stays valid until the next call.
const TextLayout& layoutFor(const FontData& font, std::wstring_view text, unsigned options,
                            int width);

// x offsets of each caret position of text in a font (text.size() + 1 values).
std::vector<int> caretOffsetsFor(const FontData& font, std::wstring_view text);

// Drops every cached layout (tests and memory pressure).
void clearLayoutCache();

} // namespace tv::platform::detail
