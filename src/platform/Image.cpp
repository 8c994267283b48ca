// Images decoded once with gdk-pixbuf and kept as premultiplied Cairo image surfaces.
#include "platform/Image.h"

#include "base/Text.h"
#include "platform/Dc.h"
#include "platform/FontEngine.h"
#include "platform/Resource.h"
#include "platform/internal/Cairo.h"
#include "platform/internal/GObject.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tv::platform {

namespace detail {
struct ImageData {
    SurfacePtr surface;
    int width = 0;
    int height = 0;
};
} // namespace detail

namespace {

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
    GError* raw = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(toUtf8(path).c_str(), &raw));
    GErrorPtr err(raw);
    if (!pixbuf) {
        setError(error, err ? err->message : "cannot read the image");
        return {};
    }
    return Image(fromPixbuf(pixbuf.get(), error));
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
    return fromBytes(resource->bytes, error);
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

} // namespace tv::platform
