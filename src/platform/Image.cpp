// Images decoded once with gdk-pixbuf and kept as premultiplied Cairo image surfaces, with the
// copies scaled for the screen kept beside them. Pictures are loaded and drawn on the UI thread,
// like all drawing, so the caches here take no locks.
#include "platform/Image.h"

#include "base/Text.h"
#include "platform/Dc.h"
#include "platform/FontEngine.h"
#include "platform/Resource.h"
#include "platform/internal/Cairo.h"
#include "platform/internal/GObject.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <list>
#include <map>
#include <vector>

namespace tv::platform {

namespace detail {

// A part of the picture scaled to a size in device pixels, ready to be copied to the screen.
struct ScaledCopy {
    Rect part;
    int width = 0;
    int height = 0;
    SurfacePtr surface; // premultiplied ARGB32, width x height device pixels
};

struct ImageData {
    SurfacePtr surface;
    int width = 0;
    int height = 0;
    // Copies made for drawing, most recently used first; all of one device scale (a copy for
    // another scale is never asked for again once the screen's scale has changed).
    mutable std::vector<ScaledCopy> copies;
    mutable int copiesScale = 0;
};

namespace {
std::uint64_t gRescales = 0;
} // namespace

std::uint64_t imageRescaleCount() {
    return gRescales;
}

} // namespace detail

namespace {

// Copies kept per picture (a picture shown at two sizes at once keeps both), and the largest
// copy kept: a picture blown up beyond this is scaled on every draw instead of held in memory.
constexpr std::size_t kCopiesPerImage = 2;
constexpr long kMaxCopyPixels = 4L << 20; // 16 MiB

// Pictures read from files, by name: read again only when the file changed.
struct FileKey {
    std::string path;
    long long modified = 0; // ns
    long long size = 0;
    bool operator==(const FileKey&) const = default;
};
constexpr std::size_t kFilesKept = 16;

void setError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// Cairo wants premultiplied native-endian ARGB; gdk-pixbuf gives straight RGB(A) bytes.
std::shared_ptr<const detail::ImageData> fromPixbuf(GdkPixbuf* pixbuf, std::string* error) {
    const int w = gdk_pixbuf_get_width(pixbuf);
    const int h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (w <= 0 || h <= 0 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || channels < (alpha ? 4 : 3)) {
        setError(error, "unsupported pixel layout");
        return nullptr;
    }
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        setError(error, "image too large");
        return nullptr;
    }
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface.get());
    const int dstStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<long>(y) * srcStride;
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<long>(y) * dstStride);
        for (int x = 0; x < w; ++x, s += channels) {
            const unsigned a = alpha ? s[3] : 255u;
            const unsigned r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255,
                           b = (s[2] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    auto data = std::make_shared<detail::ImageData>();
    data->surface = std::move(surface);
    data->width = w;
    data->height = h;
    return data;
}

} // namespace

std::string_view imageResourceType(int format) {
    return format == 2 ? "GIF" : format == 3 ? "JPG" : "PNG";
}

Image Image::fromFile(const std::wstring& path, std::string* error) {
    if (path.empty()) {
        setError(error, "no file name");
        return {};
    }
    // The toolkit asks for the same few files on every paint: decoded (and scaled) once, and
    // read again when the file has changed since.
    static std::list<std::pair<FileKey, std::shared_ptr<const detail::ImageData>>> kept;
    FileKey key{toUtf8(path)};
    struct stat st {};
    const bool known = ::stat(key.path.c_str(), &st) == 0;
    if (known) {
        key.modified =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        key.size = static_cast<long long>(st.st_size);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == key) {
                kept.splice(kept.begin(), kept, it);
                return Image(it->second);
            }
    }
    GError* raw = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(key.path.c_str(), &raw));
    GErrorPtr err(raw);
    if (!pixbuf) {
        setError(error, err ? err->message : "cannot read the image");
        return {};
    }
    auto data = fromPixbuf(pixbuf.get(), error);
    if (data && known) {
        std::erase_if(kept, [&](const auto& e) { return e.first.path == key.path; });
        kept.emplace_front(std::move(key), data);
        if (kept.size() > kFilesKept)
            kept.pop_back();
    }
    return Image(std::move(data));
}

Image Image::fromBytes(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        setError(error, "no image data");
        return {};
    }
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GError* raw = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw);
    GErrorPtr writeError(raw);
    raw = nullptr;
    // A loader must always be closed, even after a failed write.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &raw);
    GErrorPtr closeError(raw);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()); // owned by the loader
    if (!written || !closed || !pixbuf) {
        const GError* e = writeError ? writeError.get() : closeError.get();
        setError(error, e ? e->message : "cannot decode the image");
        return {};
    }
    return Image(fromPixbuf(pixbuf, error));
}

Image Image::fromResource(int id, std::string_view type, std::string* error) {
    const std::optional<ResourceData> resource = findResource(id, type);
    if (!resource) {
        setError(error, "no such resource");
        return {};
    }
    // Resource bytes live as long as the program and are never changed in place (a new
    // registration brings new bytes): each is decoded once, and there are only as many as the
    // program carries.
    static std::map<std::pair<const std::uint8_t*, std::size_t>, Image> decoded;
    const auto key = std::make_pair(resource->bytes.data(), resource->bytes.size());
    if (auto it = decoded.find(key); it != decoded.end())
        return it->second;
    Image image = fromBytes(resource->bytes, error);
    if (image)
        decoded.emplace(key, image);
    return image;
}

int Image::width() const {
    return data_ ? data_->width : 0;
}
int Image::height() const {
    return data_ ? data_->height : 0;
}
cairo_surface_t* Image::surface() const {
    return data_ ? data_->surface.get() : nullptr;
}

namespace {

// The part of `pixels` scaled to width x height device pixels, smoothed as drawImage always
// has: a sub-surface so that the part's edges do not pull in neighbours, padded edges.
SurfacePtr scalePart(cairo_surface_t* pixels, const Rect& part, int width, int height,
                     int imageWidth, int imageHeight) {
    SurfacePtr sub;
    if (part != Rect{0, 0, imageWidth, imageHeight}) {
        sub.reset(cairo_surface_create_for_rectangle(pixels, part.left, part.top, part.width(),
                                                     part.height()));
        pixels = sub.get();
    }
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    CairoPtr cr(cairo_create(copy.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr.get(), static_cast<double>(width) / part.width(),
                static_cast<double>(height) / part.height());
    cairo_set_source_surface(cr.get(), pixels, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cr.reset();
    ++detail::gRescales;
    return copy;
}

} // namespace

cairo_surface_t* detail::CairoAccess::scaled(const Image& image, const Rect& part, int width,
                                             int height, int scale) {
    const ImageData* data = image.data_.get();
    if (!data || part.isEmpty() || width <= 0 || height <= 0 ||
        static_cast<long>(width) * height > kMaxCopyPixels)
        return nullptr;
    auto& copies = data->copies;
    if (data->copiesScale != scale) {
        copies.clear(); // made for another screen
        data->copiesScale = scale;
    }
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if (it->part == part && it->width == width && it->height == height) {
            std::rotate(copies.begin(), it, it + 1);
            return copies.front().surface.get();
        }
    SurfacePtr made =
        scalePart(data->surface.get(), part, width, height, data->width, data->height);
    if (!made)
        return nullptr;
    if (copies.size() >= kCopiesPerImage)
        copies.pop_back();
    copies.insert(copies.begin(), ScaledCopy{part, width, height, std::move(made)});
    return copies.front().surface.get();
}

void detail::countImageRescale() {
    ++gRescales;
}

} // namespace tv::platform
