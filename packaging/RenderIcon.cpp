// Build tool: renders the application icon's SVG, through gdk-pixbuf (whose SVG loader comes
// with librsvg), either to a square PNG of one size (the installed icons) or to the window icons
// the program compiles in, drawn in advance so that no start of the program decodes the SVG:
//   tv_render_icon ICON.svg SIZE OUT.png
//   tv_render_icon ICON.svg --pixels OUT SIZE...
// The --pixels file: "TVIC", the number of pictures, then for each its width and height and its
// pixels row by row as RGBA (not premultiplied), every number 32-bit little-endian.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ObjectUnref {
    void operator()(GdkPixbuf* image) const noexcept { g_object_unref(image); }
};
struct ErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, ObjectUnref>;

int fail(const char* file, GError* raw, const char* fallback) {
    const std::unique_ptr<GError, ErrorFree> error(raw);
    std::fprintf(stderr, "tv_render_icon: %s: %s\n", file, error ? error->message : fallback);
    return 1;
}

int sizeOf(const char* text) {
    const int size = std::atoi(text);
    if (size <= 0 || size > 1024) {
        std::fprintf(stderr, "tv_render_icon: bad size %s\n", text);
        return 0;
    }
    return size;
}

// The SVG drawn at size x size; null (after a message) when it cannot be.
PixbufPtr render(const char* svg, int size) {
    GError* error = nullptr;
    PixbufPtr image(gdk_pixbuf_new_from_file_at_size(svg, size, size, &error));
    if (!image) {
        fail(svg, error, "cannot load");
        return nullptr;
    }
    if (gdk_pixbuf_get_width(image.get()) != size || gdk_pixbuf_get_height(image.get()) != size) {
        std::fprintf(stderr, "tv_render_icon: %s is not square\n", svg);
        return nullptr;
    }
    if (!gdk_pixbuf_get_has_alpha(image.get()))
        image.reset(gdk_pixbuf_add_alpha(image.get(), FALSE, 0, 0, 0));
    return image;
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int writePixels(const char* svg, const char* outFile, const std::vector<int>& sizes) {
    std::string out = "TVIC";
    put32(out, static_cast<std::uint32_t>(sizes.size()));
    for (int size : sizes) {
        const PixbufPtr image = render(svg, size);
        if (!image)
            return 1;
        put32(out, static_cast<std::uint32_t>(size));
        put32(out, static_cast<std::uint32_t>(size));
        const guchar* pixels = gdk_pixbuf_read_pixels(image.get());
        const int stride = gdk_pixbuf_get_rowstride(image.get());
        for (int y = 0; y < size; ++y)
            out.append(reinterpret_cast<const char*>(pixels + static_cast<std::size_t>(y) * stride),
                       static_cast<std::size_t>(size) * 4);
    }
    // Written beside and renamed: a build stopped halfway leaves no short file behind.
    const std::string temporary = std::string(outFile) + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "tv_render_icon: %s: cannot write\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outFile) != 0) {
        std::fprintf(stderr, "tv_render_icon: %s: cannot write\n", outFile);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[2]) == "--pixels") {
        std::vector<int> sizes;
        for (int i = 4; i < argc; ++i) {
            const int size = sizeOf(argv[i]);
            if (!size)
                return 2;
            sizes.push_back(size);
        }
        return writePixels(argv[1], argv[3], sizes);
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: tv_render_icon ICON.svg SIZE OUT.png\n"
                             "       tv_render_icon ICON.svg --pixels OUT SIZE...\n");
        return 2;
    }
    const int size = sizeOf(argv[2]);
    if (!size)
        return 2;
    const PixbufPtr image = render(argv[1], size);
    if (!image)
        return 1;
    GError* error = nullptr;
    if (!gdk_pixbuf_save(image.get(), argv[3], "png", &error, nullptr))
        return fail(argv[3], error, "cannot write");
    return 0;
}
