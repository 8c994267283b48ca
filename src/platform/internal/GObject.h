#pragma once
// For the windowing layer's own sources and backends only: owners for GLib and GObject objects
// (fonts, layouts, pixbufs, GTK's objects), shared by the layer and the gtk backend.

#include "base/Owned.h"

#include <glib-object.h>

namespace tv::platform {

template <class T> using GObjectPtr = Owned<T, g_object_unref>;
using GCharPtr = Owned<gchar, g_free>;
using GErrorPtr = Owned<GError, g_error_free>;

// Takes the reference a "transfer full" call handed over.
template <class T> GObjectPtr<T> adopt(T* p) {
    return GObjectPtr<T>(p);
}
// Takes a new reference to an object someone else owns.
template <class T> GObjectPtr<T> retain(T* p) {
    return GObjectPtr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

} // namespace tv::platform
