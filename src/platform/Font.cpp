// Font resolution (fontconfig through Pango), classic text metrics read from the face's own
// tables, and the process-wide cache of shaped layouts.
#include "platform/FontEngine.h"

#include "base/Text.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>

namespace tv::platform {

int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const long long ac = std::llabs(static_cast<long long>(c));
    const long long q = (std::llabs(p) + ac / 2) / ac;
    const long long r = negative ? -q : q;
    if (r > INT_MAX || r < INT_MIN)
        return -1;
    return static_cast<int>(r);
}

namespace detail {
namespace {

using BlobPtr = Owned<hb_blob_t, hb_blob_destroy>;
using FontOptionsPtr = Owned<cairo_font_options_t, cairo_font_options_destroy>;

constexpr int kDefaultEm = 12;
constexpr int kMaxEm = 16384;
constexpr std::size_t kLayoutCacheCapacity = 2048;
constexpr std::size_t kFontCacheCapacity = 256;

// The one Pango context all text is shaped in. Fonts are sized in device pixels, so the context
// is the same for the screen and for a printer; only the target's scale differs.
class Engine {
public:
    Engine() {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        context_.reset(pango_font_map_create_context(map));
        // Grey antialiasing (no subpixel colours) and metrics hinted to whole pixels, like the
        // integer text extents the toolkit computes its layouts with.
        FontOptionsPtr options(cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(options.get(), CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(context_.get(), options.get());
        pango_cairo_context_set_resolution(context_.get(), 96.0);
        pango_context_set_language(context_.get(), pango_language_from_string("en-us"));
        pango_context_set_base_dir(context_.get(), PANGO_DIRECTION_LTR);
        pango_context_set_round_glyph_positions(context_.get(), TRUE);
    }

    PangoContext* context() const { return context_.get(); }
    std::uint64_t nextFontId() { return ++fontIds_; }

    // The cached layout for a key, made the most recently used; null when there is none.
    TextLayout* find(std::string_view key) {
        const std::size_t hash = std::hash<std::string_view>()(key);
        for (std::size_t i = hash & kSlotMask;; i = (i + 1) & kSlotMask) {
            const Slot& slot = slots_[i];
            if (!slot.entry)
                return nullptr;
            if (slot.hash == hash && slot.entry->key == key) {
                entries_.splice(entries_.begin(), entries_, slot.entry->self);
                return &slot.entry->value;
            }
        }
    }

    // Adds a layout the cache does not hold, dropping the least recently used one when full.
    TextLayout& insert(std::string_view key, TextLayout value) {
        if (entries_.size() >= kLayoutCacheCapacity) {
            unindex(entries_.back());
            entries_.pop_back();
        }
        entries_.push_front(
            Entry{std::string(key), std::hash<std::string_view>()(key), std::move(value), {}});
        Entry& entry = entries_.front();
        entry.self = entries_.begin();
        std::size_t i = entry.hash & kSlotMask;
        while (slots_[i].entry)
            i = (i + 1) & kSlotMask;
        slots_[i] = Slot{entry.hash, &entry};
        return entry.value;
    }

    void clear() {
        slots_.fill(Slot{});
        entries_.clear();
    }

    // Fonts already resolved, by what they were created with: the toolkit creates the same few
    // fonts at every paint, and resolving one (fontconfig, face tables) costs far more than
    // drawing with it. Shared data also keeps the layout cache warm across paints.
    std::shared_ptr<const FontData>& font(const FontSpec& spec) {
        if (fonts_.size() >= kFontCacheCapacity)
            fonts_.clear();
        return fonts_[spec];
    }

private:
    struct SpecHash {
        std::size_t operator()(const FontSpec& s) const noexcept {
            std::size_t h = std::hash<std::wstring>()(s.face);
            for (int v : {s.height, s.weight, int(s.italic), int(s.underline), int(s.strikeOut)})
                h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    std::unordered_map<FontSpec, std::shared_ptr<const FontData>, SpecHash> fonts_;
    // The layouts, most recently used first, and an open-addressed index of them (linear
    // probing, twice as many slots as entries): one probe of a compact array finds most keys,
    // where a node-based map chased several pointers through memory that a page of new text
    // has just pushed out of the caches.
    struct Entry {
        std::string key;
        std::size_t hash = 0;
        TextLayout value;
        std::list<Entry>::iterator self;
    };
    struct Slot {
        std::size_t hash = 0;
        Entry* entry = nullptr;
    };
    static constexpr std::size_t kSlots = 2 * kLayoutCacheCapacity;
    static constexpr std::size_t kSlotMask = kSlots - 1;
    static_assert((kSlots & kSlotMask) == 0, "a power of two");

    // Removes an entry from the index, moving later entries of its probe run back so that
    // every key stays reachable from its home slot without gaps.
    void unindex(const Entry& entry) {
        std::size_t hole = entry.hash & kSlotMask;
        while (slots_[hole].entry != &entry)
            hole = (hole + 1) & kSlotMask;
        for (std::size_t j = (hole + 1) & kSlotMask; slots_[j].entry; j = (j + 1) & kSlotMask) {
            const std::size_t home = slots_[j].hash & kSlotMask;
            // The entry at j may fill the hole when its home is not cyclically within (hole, j].
            const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (!stays) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = Slot{};
    }

    GObjectPtr<PangoContext> context_;
    std::uint64_t fontIds_ = 0;
    std::list<Entry> entries_;
    std::array<Slot, kSlots> slots_{};
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// Pango takes only valid UTF-8 without NULs; anything else shows as a replacement mark, one
// character for one, so caret positions still line up.
void appendPangoChar(std::string& out, char32_t c) {
    appendUtf8(out, c == 0 ? U'\uFFFD' : c);
}

bool isLineBreak(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029;
}

struct EncodedText {
    std::string utf8;
    int underlineStart = -1; // byte range of the character a prefix marks
    int underlineEnd = -1;
};

// Turns wide text into what Pango shapes: line breaks become spaces on a single line, and a
// '&' prefix marks the next character ("&&" is one '&').
EncodedText encode(std::wstring_view text, unsigned options, std::vector<int>* byteOffsets) {
    EncodedText out;
    out.utf8.reserve(text.size() + 8);
    if (byteOffsets)
        byteOffsets->reserve(text.size() + 1);
    const bool prefix = (options & layout::Prefix) != 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (byteOffsets)
            byteOffsets->push_back(static_cast<int>(out.utf8.size()));
        if (prefix && c == L'&') {
            if (i + 1 >= text.size())
                break;
            ++i;
            c = text[i];
            if (c != L'&' && out.underlineStart < 0 && !(options & layout::HidePrefix)) {
                out.underlineStart = static_cast<int>(out.utf8.size());
                appendPangoChar(out.utf8, (options & layout::SingleLine) && isLineBreak(c)
                                              ? U' '
                                              : static_cast<char32_t>(c));
                out.underlineEnd = static_cast<int>(out.utf8.size());
                continue;
            }
        }
        if ((options & layout::SingleLine) && isLineBreak(c))
            c = L' ';
        appendPangoChar(out.utf8, static_cast<char32_t>(c));
    }
    if (byteOffsets)
        byteOffsets->push_back(static_cast<int>(out.utf8.size()));
    return out;
}

int toPixels(int pangoUnits) {
    return PANGO_PIXELS(pangoUnits);
}

// Whether text can be shaped as a plain line: no option that needs the layout's line handling,
// no attribute, and only characters the layout treats like any other: no tabs (it expands them
// to tab stops), no control characters, no line breaks it would keep, and no invisible
// formatting or direction marks. (Right-to-left runs are found by itemizing; see shapePlain.)
bool isPlain(const FontData& font, std::wstring_view text, unsigned options) {
    if ((options & ~layout::SingleLine) != 0 || font.spec.underline || font.spec.strikeOut)
        return false;
    const bool singleLine = (options & layout::SingleLine) != 0;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F)
            continue;
        if (singleLine && isLineBreak(c))
            continue; // shown as a space
        if (c < 0xA0 || c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
            (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFC) ||
            c > 0x10FFFF)
            return false;
    }
    return true;
}

void freeItems(GList* items) {
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
}
using ItemListPtr = Owned<GList, freeItems>;

ItemListPtr itemize(const FontData& font, const std::string& utf8) {
    AttrListPtr attrs(pango_attr_list_new());
    pango_attr_list_insert(attrs.get(), pango_attr_font_desc_new(font.description.get()));
    return ItemListPtr(pango_itemize(engine().context(), utf8.data(), 0,
                                     static_cast<int>(utf8.size()), attrs.get(), nullptr));
}

// The one item a text becomes when itemizing gives a single left-to-right item; else null.
ItemPtr singleItem(const FontData& font, const std::string& utf8, PangoScript script) {
    ItemListPtr items = itemize(font, utf8);
    if (!items || items->next)
        return nullptr;
    const auto* item = static_cast<const PangoItem*>(items->data);
    if (item->analysis.level != 0 || !item->analysis.font || item->analysis.script != script)
        return nullptr;
    return ItemPtr(pango_item_copy(const_cast<PangoItem*>(item)));
}

// Printable ASCII needs no itemizing: every character of it is in the Latin script or in none
// (digits, punctuation, spaces; those join the Latin run when the text has a letter), runs left
// to right and, when one face covers them all, takes that face. So a font's item for all
// printable ASCII, and the one for all of it but the letters, stand for any ASCII text: the
// first for a text with a letter, the second for one without. They stay null when itemizing gave
// more than one item (a face without some character): such fonts itemize every text.
bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void makeAsciiItems(const FontData& font) {
    if (font.asciiItemsMade)
        return;
    font.asciiItemsMade = true;
    std::string all, noLetters;
    for (char c = 0x20; c < 0x7F; ++c) {
        all += c;
        if (!isAsciiLetter(static_cast<unsigned char>(c)))
            noLetters += c;
    }
    font.asciiWithLetters = singleItem(font, all, PANGO_SCRIPT_LATIN);
    font.asciiWithoutLetters = singleItem(font, noLetters, PANGO_SCRIPT_COMMON);
}

// The items of a text: copied from the font's ASCII items for printable ASCII, else itemized.
ItemListPtr itemsFor(const FontData& font, const std::string& utf8) {
    bool ascii = !utf8.empty();
    bool letter = false;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        ascii = ascii && u >= 0x20 && u < 0x7F;
        letter = letter || isAsciiLetter(u);
    }
    if (ascii) {
        makeAsciiItems(font);
        const ItemPtr& model = letter ? font.asciiWithLetters : font.asciiWithoutLetters;
        if (model) {
            PangoItem* item = pango_item_copy(model.get());
            item->offset = 0;
            item->length = static_cast<int>(utf8.size());
            item->num_chars = static_cast<int>(utf8.size());
            return ItemListPtr(g_list_prepend(nullptr, item));
        }
    }
    return itemize(font, utf8);
}

// The one line of plain text: itemized (fonts chosen, falling back per character as the layout
// does) and shaped with the same flags. False when an item turns out not to run left to right.
bool shapePlain(const FontData& font, const std::string& utf8, TextLayout& result) {
    PangoContext* context = engine().context();
    ItemListPtr items = itemsFor(font, utf8);
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context)
                                      ? PANGO_SHAPE_ROUND_POSITIONS
                                      : PANGO_SHAPE_NONE;
    int x = 0;
    for (GList* it = items.get(); it; it = it->next) {
        auto* item = static_cast<PangoItem*>(it->data);
        if (item->analysis.level % 2 != 0 || !item->analysis.font)
            return false;
        GlyphRun run;
        run.font = retain(item->analysis.font);
        run.glyphs.reset(pango_glyph_string_new());
        pango_shape_item(item, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                         run.glyphs.get(), flags);
        run.x = x;
        x += pango_glyph_string_get_width(run.glyphs.get());
        result.runs.push_back(std::move(run));
    }
    const int w = toPixels(x);
    result.lineWidths.assign(1, w);
    result.lineOffsets.assign(1, 0);
    result.width = w;
    return true;
}

TextLayout shape(const FontData& font, std::wstring_view text, unsigned options, int width) {
    const EncodedText encoded = encode(text, options, nullptr);
    if (isPlain(font, text, options)) {
        TextLayout plain;
        if (shapePlain(font, encoded.utf8, plain))
            return plain;
    }
    TextLayout result;
    result.layout.reset(pango_layout_new(engine().context()));
    PangoLayout* l = result.layout.get();
    pango_layout_set_font_description(l, font.description.get());

    AttrListPtr attrs(pango_attr_list_new());
    bool anyAttr = false;
    if (font.spec.underline) {
        pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        anyAttr = true;
    }
    if (font.spec.strikeOut) {
        pango_attr_list_insert(attrs.get(), pango_attr_strikethrough_new(TRUE));
        anyAttr = true;
    }
    if (encoded.underlineStart >= 0) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(encoded.underlineStart);
        a->end_index = static_cast<guint>(encoded.underlineEnd);
        pango_attr_list_insert(attrs.get(), a);
        anyAttr = true;
    }
    if (anyAttr)
        pango_layout_set_attributes(l, attrs.get());
    pango_layout_set_text(l, encoded.utf8.data(), static_cast<int>(encoded.utf8.size()));
    if (options & (layout::Wrap | layout::Ellipsis)) {
        pango_layout_set_width(l, std::max(0, width) * PANGO_SCALE);
        if (options & layout::Wrap)
            pango_layout_set_wrap(l, PANGO_WRAP_WORD);
        if (options & layout::Ellipsis)
            pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    }

    for (GSList* it = pango_layout_get_lines_readonly(l); it; it = it->next) {
        auto* line = static_cast<PangoLayoutLine*>(it->data);
        PangoRectangle logical{};
        pango_layout_line_get_extents(line, nullptr, &logical);
        const int w = toPixels(logical.width);
        result.lineWidths.push_back(w);
        result.lineOffsets.push_back(toPixels(logical.x));
        result.width = std::max(result.width, w);
    }
    return result;
}

std::uint16_t readU16(const hb_blob_t* blob, unsigned offset) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(const_cast<hb_blob_t*>(blob), &length);
    if (!data || offset + 2 > length)
        return 0;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                      static_cast<unsigned char>(data[offset + 1]));
}
std::int16_t readS16(const hb_blob_t* blob, unsigned offset) {
    return static_cast<std::int16_t>(readU16(blob, offset));
}

// The face's design metrics in font units, as a classic renderer scales them.
struct FaceMetrics {
    int unitsPerEm = 2048;
    int ascent = 0;   // usWinAscent (hhea ascender when the face has no OS/2 table)
    int descent = 0;  // usWinDescent (-hhea descender)
    int lineGap = 0;  // extra leading: hhea line height beyond ascent + descent
    int avgWidth = 0; // xAvgCharWidth
    int maxWidth = 0; // advanceWidthMax
    std::string family;
};

FaceMetrics readFaceMetrics(const PangoFontDescription* description) {
    FaceMetrics m;
    GObjectPtr<PangoFont> font(pango_context_load_font(engine().context(), description));
    if (!font)
        return m;
    FontDescriptionPtr described(pango_font_describe(font.get()));
    if (described && pango_font_description_get_family(described.get()))
        m.family = pango_font_description_get_family(described.get());
    hb_font_t* hbFont = pango_font_get_hb_font(font.get());
    if (!hbFont)
        return m;
    hb_face_t* face = hb_font_get_face(hbFont);
    m.unitsPerEm = static_cast<int>(hb_face_get_upem(face));
    BlobPtr os2(hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2')));
    BlobPtr hhea(hb_face_reference_table(face, HB_TAG('h', 'h', 'e', 'a')));
    const int hheaAscent = readS16(hhea.get(), 4);
    const int hheaDescent = -readS16(hhea.get(), 6);
    const int hheaGap = readS16(hhea.get(), 8);
    m.maxWidth = readU16(hhea.get(), 10);
    if (hb_blob_get_length(os2.get()) >= 78) {
        m.avgWidth = readS16(os2.get(), 2);
        m.ascent = readU16(os2.get(), 74);
        m.descent = readU16(os2.get(), 76);
    }
    if (m.ascent + m.descent <= 0) {
        m.ascent = hheaAscent;
        m.descent = hheaDescent;
    }
    m.lineGap = std::max(0, hheaAscent + hheaDescent + hheaGap - (m.ascent + m.descent));
    if (m.unitsPerEm <= 0)
        m.unitsPerEm = 2048;
    return m;
}

int scaleUnits(int units, int em, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}

} // namespace

const TextLayout& layoutFor(const FontData& font, std::wstring_view text, unsigned options,
                            int width) {
    Engine& e = engine();
    if (!(options & (layout::Wrap | layout::Ellipsis)))
        width = 0;
    // The key is the raw wide text plus what shapes it: no conversion on a cache hit.
    thread_local std::string key;
    key.clear();
    key.append(reinterpret_cast<const char*>(&font.id), sizeof font.id);
    key.append(reinterpret_cast<const char*>(&options), sizeof options);
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    key.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    if (TextLayout* hit = e.find(key))
        return *hit;
    return e.insert(key, shape(font, text, options, width));
}

void drawLine(cairo_t* cr, const TextLayout& shaped, int index) {
    if (shaped.layout) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(shaped.layout.get(), index);
        if (line)
            pango_cairo_show_layout_line(cr, line);
        return;
    }
    if (index != 0)
        return;
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr, &x0, &y0);
    // The glyphs go straight to Cairo, where the layout's renderer would put them: each at the
    // line's origin plus its run's offset, its advance so far and its own offset, in Pango
    // units (exact in binary, so the sums are the same doubles).
    thread_local std::vector<cairo_glyph_t> glyphs;
    for (const GlyphRun& run : shaped.runs) {
        const PangoGlyphString* g = run.glyphs.get();
        bool unknown = false;
        for (int i = 0; i < g->num_glyphs; ++i)
            unknown = unknown || (g->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
        cairo_scaled_font_t* font =
            unknown ? nullptr : pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font.get()));
        if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
            // Boxes for missing glyphs and fonts Cairo cannot use: Pango draws those.
            cairo_move_to(cr, x0 + static_cast<double>(run.x) / PANGO_SCALE, y0);
            pango_cairo_show_glyph_string(cr, run.font.get(), run.glyphs.get());
            continue;
        }
        glyphs.clear();
        const double baseX = x0 + static_cast<double>(run.x) / PANGO_SCALE;
        int position = 0;
        for (int i = 0; i < g->num_glyphs; ++i) {
            const PangoGlyphInfo& info = g->glyphs[i];
            if (info.glyph != PANGO_GLYPH_EMPTY) {
                const double y =
                    info.geometry.y_offset == 0
                        ? y0
                        : y0 + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
                glyphs.push_back(
                    {info.glyph,
                     baseX + static_cast<double>(position + info.geometry.x_offset) / PANGO_SCALE,
                     y});
            }
            position += info.geometry.width;
        }
        if (glyphs.empty())
            continue;
        cairo_set_scaled_font(cr, font);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    cairo_move_to(cr, x0, y0);
}

std::vector<int> caretOffsetsFor(const FontData& font, std::wstring_view text) {
    std::vector<int> bytes;
    const EncodedText encoded = encode(text, layout::SingleLine, &bytes);
    const TextLayout& shaped = layoutFor(font, text, layout::SingleLine | layout::FullLayout, 0);
    PangoLayout* l = shaped.layout.get();

    // Where each cluster starts, in one pass over the line's glyphs: the widths of the runs
    // before it and of the glyphs before it in its run, from the line's left edge, as Pango
    // places an index at a cluster's start (its right edge in a right-to-left run). Anything else
    // (a character inside a cluster) is asked of Pango one index at a time; asking for every
    // index made long texts quadratic, since each answer walks the text from its start.
    constexpr int kUnknown = INT_MIN;
    std::vector<int> clusterX(encoded.utf8.size() + 1, kUnknown);
    // Which character starts at each byte, and where the graphemes start (for right-to-left
    // runs).
    std::vector<int> charOf(encoded.utf8.size() + 1, -1);
    for (std::size_t c = 0; c < bytes.size(); ++c)
        if (static_cast<std::size_t>(bytes[c]) < charOf.size())
            charOf[static_cast<std::size_t>(bytes[c])] = static_cast<int>(c);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &attrCount);
    PangoLayoutLine* line = pango_layout_get_line_readonly(l, 0);
    if (line && pango_layout_get_line_count(l) == 1) {
        PangoRectangle lineRect{};
        Owned<PangoLayoutIter, pango_layout_iter_free> iter(pango_layout_get_iter(l));
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &lineRect);
        int x = lineRect.x;
        for (GSList* it = line->runs; it; it = it->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(it->data);
            const PangoGlyphString* g = run->glyphs;
            if (run->item->analysis.level % 2 == 0) {
                int inRun = 0;
                for (int i = 0; i < g->num_glyphs; ++i) {
                    const bool starts = i == 0 || g->log_clusters[i] != g->log_clusters[i - 1];
                    const auto byte =
                        static_cast<std::size_t>(run->item->offset + g->log_clusters[i]);
                    if (starts && byte < clusterX.size())
                        clusterX[byte] = x + inRun;
                    inRun += g->glyphs[i].geometry.width;
                }
                x += inRun;
                continue;
            }
            // A right-to-left run's glyphs come in visual order, its clusters from the logical
            // last to the first; the caret stands before a cluster at its right edge. Only a
            // cluster that is one character and one grapheme is placed here (a character among
            // marks or inside a ligature is asked of Pango, which splits the cluster).
            int inRun = 0;
            int logicalEnd = run->item->offset + run->item->length;
            for (int i = 0; i < g->num_glyphs;) {
                int end = i + 1;
                int width = g->glyphs[i].geometry.width;
                while (end < g->num_glyphs && g->log_clusters[end] == g->log_clusters[i])
                    width += g->glyphs[end++].geometry.width;
                const int byte = run->item->offset + g->log_clusters[i];
                const auto b = static_cast<std::size_t>(byte);
                if (b < charOf.size() && charOf[b] >= 0) {
                    const auto c = static_cast<std::size_t>(charOf[b]);
                    const int next =
                        c + 1 < bytes.size() ? bytes[c + 1] : static_cast<int>(encoded.utf8.size());
                    const bool oneGrapheme = attrs && c + 1 < static_cast<std::size_t>(attrCount) &&
                                             attrs[c].is_cursor_position &&
                                             attrs[c + 1].is_cursor_position;
                    if (next == logicalEnd && oneGrapheme)
                        clusterX[b] = x + inRun + width;
                }
                logicalEnd = byte;
                inRun += width;
                i = end;
            }
            x += inRun;
        }
    }

    std::vector<int> offsets;
    offsets.reserve(bytes.size());
    for (int index : bytes) {
        int x = clusterX[static_cast<std::size_t>(index)];
        if (x == kUnknown) {
            PangoRectangle pos{};
            pango_layout_index_to_pos(l, index, &pos);
            x = pos.x;
        }
        offsets.push_back(toPixels(x));
    }
    if (!offsets.empty())
        offsets.back() = shaped.width;
    return offsets;
}

void clearLayoutCache() {
    engine().clear();
}

} // namespace detail

Font Font::create(const FontSpec& spec) {
    using namespace detail;
    std::shared_ptr<const FontData>& cached = engine().font(spec);
    if (cached)
        return Font(cached);
    auto data = std::make_shared<FontData>();
    data->id = engine().nextFontId();
    data->spec = spec;

    FontDescriptionPtr description(pango_font_description_new());
    const std::string face = spec.face.empty() ? std::string("Sans") : toUtf8(spec.face);
    pango_font_description_set_family(description.get(), face.c_str());
    const int weight = spec.weight <= 0 ? 400 : std::clamp(spec.weight, 100, 1000);
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description.get(),
                                     spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Any size will do to find the face; the em is fixed below from the face's own metrics.
    pango_font_description_set_absolute_size(description.get(), 100.0 * PANGO_SCALE);
    const FaceMetrics face_ = readFaceMetrics(description.get());

    int em = kDefaultEm;
    if (spec.height < 0) {
        em = spec.height == INT_MIN ? kMaxEm : -spec.height;
    } else if (spec.height > 0) {
        // A positive height asks for the cell (ascent + descent) rather than the em.
        const int cell = face_.ascent + face_.descent;
        em = cell > 0 ? static_cast<int>(
                            std::lround(static_cast<double>(spec.height) * face_.unitsPerEm / cell))
                      : spec.height;
    }
    em = std::clamp(em, 1, kMaxEm);
    data->em = em;
    pango_font_description_set_absolute_size(description.get(),
                                             static_cast<double>(em) * PANGO_SCALE);

    TextMetrics& m = data->metrics;
    m.ascent = scaleUnits(face_.ascent, em, face_.unitsPerEm);
    m.descent = scaleUnits(face_.descent, em, face_.unitsPerEm);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - em);
    m.externalLeading = scaleUnits(face_.lineGap, em, face_.unitsPerEm);
    m.aveCharWidth = scaleUnits(face_.avgWidth, em, face_.unitsPerEm);
    m.maxCharWidth = scaleUnits(face_.maxWidth, em, face_.unitsPerEm);
    if (m.height <= 0 || m.aveCharWidth <= 0) {
        // A face without usable tables: ask Pango.
        const Owned<PangoFontMetrics, pango_font_metrics_unref> pm(
            pango_context_get_metrics(engine().context(), description.get(), nullptr));
        if (m.height <= 0) {
            m.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(pm.get()));
            m.descent = PANGO_PIXELS(pango_font_metrics_get_descent(pm.get()));
            m.height = m.ascent + m.descent;
        }
        if (m.aveCharWidth <= 0)
            m.aveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(pm.get()));
    }
    if (m.maxCharWidth < m.aveCharWidth)
        m.maxCharWidth = m.aveCharWidth;
    data->family = face_.family;
    data->description = std::move(description);
    cached = data;
    return Font(std::move(data));
}

Font Font::create(std::wstring_view face, int height, int weight, bool italic, bool underline) {
    FontSpec spec;
    spec.face = std::wstring(face);
    spec.height = height;
    spec.weight = weight;
    spec.italic = italic;
    spec.underline = underline;
    return create(spec);
}

Font Font::fromPoints(std::wstring_view face, int points, int logPixelsY, int weight, bool italic,
                      bool underline) {
    return create(face, -mulDiv(points, logPixelsY, 72), weight, italic, underline);
}

const FontSpec& Font::spec() const {
    static const FontSpec none;
    return data_ ? data_->spec : none;
}

int Font::emPixels() const {
    return data_ ? data_->em : 0;
}

const TextMetrics& Font::metrics() const {
    static const TextMetrics none;
    return data_ ? data_->metrics : none;
}

std::string Font::resolvedFamily() const {
    return data_ ? data_->family : std::string();
}

} // namespace tv::platform
