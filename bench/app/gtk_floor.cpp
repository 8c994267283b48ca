// The floor of start-up on this stack: a bare GTK 3 window of the main window's size that
// paints one small table with Cairo and Pango, and nothing else. The start-up benchmark times
// it next to tallyvane.

#include <gtk/gtk.h>

namespace {

gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer) {
    const int width = gtk_widget_get_allocated_width(widget);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    // A header strip, then a table of 8 rows by 4 columns.
    cairo_set_source_rgb(cr, 0.0, 0.25, 0.40);
    cairo_rectangle(cr, 0, 0, width, 40);
    cairo_fill(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Arial 11");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    const char* headers[] = {"Client", "Period", "Hours", "Amount"};
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 4; ++col) {
            const double x = 20 + col * 200, y = 60 + row * 26;
            cairo_set_source_rgb(cr, row == 0 ? 0.85 : 1.0, row == 0 ? 0.85 : 1.0,
                                 row == 0 ? 0.85 : 1.0);
            cairo_rectangle(cr, x, y, 200, 26);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            char text[32];
            if (row == 0)
                g_snprintf(text, sizeof text, "%s", headers[col]);
            else
                g_snprintf(text, sizeof text, "Cell %d.%d", row, col);
            pango_layout_set_text(layout, text, -1);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x + 6, y + 4);
            pango_cairo_show_layout(cr, layout);
        }
    }
    g_object_unref(layout);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "gtk-floor");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 5, 5);
    gtk_window_set_default_size(GTK_WINDOW(window), 1905, 1025);
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(draw), nullptr);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
