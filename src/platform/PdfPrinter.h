#pragma once
// A printer that is a PDF file: the document is drawn page by page through PrintTarget, in the
// device pixels of a chosen paper size at a chosen resolution, and each page becomes a PDF page
// of the same physical size. The headless backend prints with it; so does the program when it
// writes an invoice's page to a file without showing a window.

#include "base/Owned.h"
#include "platform/Dc.h"
#include "platform/Geometry.h"
#include "platform/NativeTypes.h"
#include "platform/System.h"

#include <functional>
#include <string>
#include <string_view>

namespace tv::platform {

class PdfPrinter final : public PrintTarget {
public:
    // Receives the file's bytes as they are produced; answering false fails the job.
    using Sink = std::function<bool(std::string_view bytes)>;

    // Writes the file at `path` (created at once).
    PdfPrinter(const std::string& path, Size paper, int dpi);
    // Hands the file's bytes to `sink`.
    PdfPrinter(Sink sink, Size paper, int dpi);
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;
    ~PdfPrinter() override; // finishes the file

    // False once anything failed (the file could not be created or written).
    bool ok() const;
    // Why it failed, in words.
    std::wstring status() const;
    int pages() const { return pages_; }
    // Completes the file; nothing can be drawn afterwards. False when it could not be written.
    bool finish();

    Dc& dc() override { return dc_; }
    bool startPage() override;
    bool endPage() override;
    int dpi() const override { return dpi_; }
    Size paperSize() const override { return paper_; }
    Point printableOffset() const override { return {0, 0}; }

private:
    PdfPrinter(Size paper, int dpi);
    void attach(cairo_surface_t* surface);

    Size paper_;
    int dpi_;
    Sink sink_;
    Owned<cairo_surface_t, detail::releaseSurface> surface_;
    Dc dc_;
    bool inPage_ = false;
    int pages_ = 0;
};

} // namespace tv::platform
