// Prints the clipboard's text as UTF-8 (nothing when it holds none), or with --targets the
// names of the forms its owner offers, one a line: what another program on the desktop sees.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct GFree {
    void operator()(gpointer p) const noexcept { g_free(p); }
};

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (argc > 1 && std::strcmp(argv[1], "--targets") == 0) {
        GdkAtom* raw = nullptr;
        gint count = 0;
        if (!gtk_clipboard_wait_for_targets(clipboard, &raw, &count))
            return 0;
        const std::unique_ptr<GdkAtom, GFree> targets(raw);
        for (gint i = 0; i < count; ++i) {
            const std::unique_ptr<gchar, GFree> name(gdk_atom_name(targets.get()[i]));
            std::printf("%s\n", name.get());
        }
        return 0;
    }
    const std::unique_ptr<gchar, GFree> text(gtk_clipboard_wait_for_text(clipboard));
    if (text)
        std::fputs(text.get(), stdout);
    return 0;
}
