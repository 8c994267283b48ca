// Build tool: renders the application icon's SVG to a square PNG of the given size, through
// gdk-pixbuf (whose SVG loader comes with librsvg).
//   tv_render_icon ICON.svg SIZE OUT.png

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>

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
    GdkPixbuf* image = gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error);
    if (!image) {
        std::fprintf(stderr, "tv_render_icon: %s: %s\n", argv[1],
                     error ? error->message : "cannot load");
        if (error)
            g_error_free(error);
        return 1;
    }
    const bool saved = gdk_pixbuf_save(image, argv[3], "png", &error, nullptr);
    g_object_unref(image);
    if (!saved) {
        std::fprintf(stderr, "tv_render_icon: %s: %s\n", argv[3],
                     error ? error->message : "cannot write");
        if (error)
            g_error_free(error);
        return 1;
    }
    return 0;
}
