#pragma once
// Fonts for the device context: a face, a pixel height, weight, slant and underline, resolved
// through fontconfig and laid out with Pango.
//
// Heights follow the classic font-creation rule, in device pixels:
//   height < 0   the em size is -height pixels (what point sizes turn into:
//                -mulDiv(points, logPixelsY, 72));
//   height > 0   the cell height (ascent + descent) is height pixels;
//   height == 0  a 12-pixel em.
// "Arial" resolves to a metric-compatible face (Liberation Sans) where Arial itself is missing.
//
// Fonts are cheap shared handles: copying one shares the resolved face and its metrics, and
// creating a font with the same spec again returns the same resolved font (so creating fonts at
// every paint, as the toolkit does, costs a lookup). All font and text work runs on the UI thread.

#include <memory>
#include <string>
#include <string_view>

namespace tv::platform {

// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0 or the result does
// not fit an int (the classic contract that point-to-pixel conversions are written against).
int mulDiv(int a, int b, int c);

struct FontSpec {
    std::wstring face = L"Arial";
    int height = 0;   // see the rule above
    int weight = 400; // 100..900; 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The classic text metrics of a font, in device pixels.
struct TextMetrics {
    int height = 0;          // ascent + descent: the height of one line of text
    int ascent = 0;          // cell top to baseline
    int descent = 0;         // baseline to cell bottom
    int internalLeading = 0; // height - em size (room for accents inside the cell)
    int externalLeading = 0; // extra gap the face suggests between lines
    int aveCharWidth = 0;    // average advance of the face's characters
    int maxCharWidth = 0;    // widest advance in the face
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

namespace detail {
struct FontData;
}

class Font {
public:
    // A null font; selecting it into a device context selects the context's default font.
    Font() = default;

    // Creates a font like the classic createFont; never fails (an unknown face falls back to the
    // fontconfig default sans face).
    static Font create(const FontSpec& spec);
    static Font create(std::wstring_view face, int height, int weight = 400, bool italic = false,
                       bool underline = false);

    // The toolkit's point-size rule: height = -mulDiv(points, logPixelsY, 72).
    static Font fromPoints(std::wstring_view face, int points, int logPixelsY, int weight = 400,
                           bool italic = false, bool underline = false);

    bool isNull() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }

    // What the font was created with (a default-constructed spec for a null font).
    const FontSpec& spec() const;
    // The em size in device pixels the height resolved to (0 for a null font).
    int emPixels() const;
    // Metrics of the font (all zero for a null font).
    const TextMetrics& metrics() const;
    // The family fontconfig picked for the face, e.g. "Liberation Sans" for "Arial".
    std::string resolvedFamily() const;

    // Two handles are equal when they share one resolved font (fonts created with equal specs do).
    friend bool operator==(const Font& a, const Font& b) { return a.data_ == b.data_; }

    const detail::FontData* data() const { return data_.get(); }

private:
    explicit Font(std::shared_ptr<const detail::FontData> data) : data_(std::move(data)) {}
    std::shared_ptr<const detail::FontData> data_;
};

} // namespace tv::platform
