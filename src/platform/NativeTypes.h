#pragma once
// Cairo's object types, named but not defined. Public headers of the layer pass them across the
// backend seam (a surface to draw on, a window's backing picture) without including Cairo, so
// nothing above the layer can draw with Cairo directly; only the layer's own sources and its
// backends (through platform/internal/Cairo.h) can do anything with one.

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace tv::platform::detail {
// The release functions of the owners that public types hold (defined beside Cairo).
void releaseCairo(cairo_t* cr) noexcept;
void releaseRegion(cairo_region_t* region) noexcept;
void releaseSurface(cairo_surface_t* surface) noexcept;
} // namespace tv::platform::detail
