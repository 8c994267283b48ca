/*
 * Writes a PDF through Cairo for PrintTarget. A private constructor settles the paper size and
 * resolution, and the public ones create a PDF surface aimed at a file or at a sink. They hand
 * that surface to attach, which takes ownership and builds the Dc that jobs draw on. Pages are
 * bracketed by startPage and endPage, and finish, which the destructor also runs, completes the
 * surface.
 */
#include "platform/PdfPrinter.h"

#include "base/Text.h"
#include "platform/internal/Cairo.h"

#include <cairo-pdf.h>

namespace tv::platform {

namespace detail {
void releaseSurface(cairo_surface_t* surface) noexcept {
    cairo_surface_destroy(surface);
}
} // namespace detail

// Jobs draw in device pixels while a PDF measures in points, so each pixel covers 72/dpi points:
// at 300 dpi that is 0.24.
Dc::Target printerTarget(cairo_surface_t* page, int dpi) {
    Dc::Target t;
    t.surface = page;
    t.logPixelsY = dpi;
    t.unitsPerPixel = 72.0 / dpi;
    return t;
}

// A dpi of zero or below falls back to 300, so the divisions by dpi_ in the constructors cannot
// divide by zero.
PdfPrinter::PdfPrinter(Size paper, int dpi) : paper_(paper), dpi_(dpi > 0 ? dpi : 300) {}

PdfPrinter::PdfPrinter(const std::string& path, Size paper, int dpi) : PdfPrinter(paper, dpi) {
    const double unit = 72.0 / dpi_;
    attach(cairo_pdf_surface_create(path.c_str(), paper_.width * unit, paper_.height * unit));
}

// sink_ is set before the surface is created because Cairo keeps its address as the write closure;
// the object cannot be copied or moved, so that address stays valid. An empty sink or a false
// answer reports a write error, which ok() then sees.
PdfPrinter::PdfPrinter(Sink sink, Size paper, int dpi) : PdfPrinter(paper, dpi) {
    sink_ = std::move(sink);
    const double unit = 72.0 / dpi_;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        const Sink& to = *static_cast<const Sink*>(closure);
        return to && to(std::string_view(reinterpret_cast<const char*>(data), length))
                   ? CAIRO_STATUS_SUCCESS
                   : CAIRO_STATUS_WRITE_ERROR;
    };
    attach(cairo_pdf_surface_create_for_stream(write, &sink_, paper_.width * unit,
                                               paper_.height * unit));
}

void PdfPrinter::attach(cairo_surface_t* surface) {
    surface_.reset(surface);
    dc_ = Dc(printerTarget(surface, dpi_));
}

PdfPrinter::~PdfPrinter() {
    finish();
}

bool PdfPrinter::ok() const {
    return surface_ && cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

std::wstring PdfPrinter::status() const {
    return fromUtf8(cairo_status_to_string(surface_ ? cairo_surface_status(surface_.get())
                                                    : CAIRO_STATUS_NULL_POINTER));
}

bool PdfPrinter::finish() {
    dc_ = Dc();
    if (surface_)
        cairo_surface_finish(surface_.get());
    return ok();
}

bool PdfPrinter::startPage() {
    if (inPage_ || !ok())
        return false;
    inPage_ = true;
    return true;
}

bool PdfPrinter::endPage() {
    if (!inPage_)
        return false;
    inPage_ = false;
    ++pages_;
    // When the Dc offers no Cairo context, the page is ended on the surface itself.
    if (cairo_t* cr = cairoOf(dc_))
        cairo_show_page(cr);
    else
        cairo_surface_show_page(surface_.get());
    return true;
}

} // namespace tv::platform
