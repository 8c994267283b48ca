#pragma once
// RAII owners for the GLib, GObject and GTK objects the gtk backend holds.

#include <gtk/gtk.h>

#include <memory>

namespace tv::platform::gtkb {

struct GObjectUnref {
    void operator()(gpointer p) const noexcept {
        if (p)
            g_object_unref(p);
    }
};
struct GFree {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
struct GErrorFree {
    void operator()(GError* e) const noexcept {
        if (e)
            g_error_free(e);
    }
};
// Top-level widgets belong to GTK's list of top-levels; destroying them is how they are freed.
struct WidgetDestroy {
    void operator()(GtkWidget* w) const noexcept {
        if (w)
            gtk_widget_destroy(w);
    }
};

template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using TopLevelPtr = std::unique_ptr<GtkWidget, WidgetDestroy>;

// Takes the reference a "transfer full" call handed over.
template <class T> GObjectPtr<T> adopt(T* p) {
    return GObjectPtr<T>(p);
}
// Takes a new reference to an object someone else owns.
template <class T> GObjectPtr<T> retain(T* p) {
    return GObjectPtr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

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
