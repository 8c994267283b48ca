#pragma once
// RAII owners for the GTK objects the gtk backend holds (GLib and GObject ones:
// internal/GObject.h).

#include "platform/internal/GObject.h"

#include <gtk/gtk.h>

namespace tv::platform::gtkb {

// Top-level widgets belong to GTK's list of top-levels; destroying them is how they are freed.
using TopLevelPtr = Owned<GtkWidget, gtk_widget_destroy>;
// A GList whose elements belong to someone else.
using ListPtr = Owned<GList, g_list_free>;

// A GLib source (timeout, idle) removed when the owner goes.
class SourceGuard {
public:
    SourceGuard() = default;
    explicit SourceGuard(guint id) : id_(id) {}
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
    ~SourceGuard() { reset(); }
    // The source ended by itself (its callback answered G_SOURCE_REMOVE): forget it.
    void release() { id_ = 0; }
    void reset(guint id = 0) {
        if (id_)
            g_source_remove(id_);
        id_ = id;
    }

private:
    guint id_ = 0;
};

} // namespace tv::platform::gtkb
