// Build tool: renders the application icon's SVG to a square PNG of the given size, through
// gdk-pixbuf (whose SVG loader comes with librsvg).
//   tv_render_icon ICON.svg SIZE OUT.png

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct ObjectUnref {
    void operator()(GdkPixbuf* image) const noexcept { g_object_unref(image); }
};
struct ErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};

int fail(const char* file, GError* raw, const char* fallback) {
    const std::unique_ptr<GError, ErrorFree> error(raw);
    std::fprintf(stderr, "tv_render_icon: %s: %s\n", file, error ? error->message : fallback);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tv_render_icon ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "tv_render_icon: bad size %s\n", argv[2]);
        return 2;
    }
    GError* error = nullptr;
    const std::unique_ptr<GdkPixbuf, ObjectUnref> image(
        gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error));
    if (!image)
        return fail(argv[1], error, "cannot load");
    if (gdk_pixbuf_get_width(image.get()) != size || gdk_pixbuf_get_height(image.get()) != size) {
        std::fprintf(stderr, "tv_render_icon: %s is not square\n", argv[1]);
        return 1;
    }
    if (!gdk_pixbuf_save(image.get(), argv[3], "png", &error, nullptr))
        return fail(argv[3], error, "cannot write");
    return 0;
}
