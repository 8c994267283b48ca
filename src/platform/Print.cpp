// PDF printer context: a Dc over a Cairo PDF surface, in device pixels at the job's resolution.

#include "platform/Print.h"

#include "data/Text.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tv::platform {

namespace {

// Points are 1/72 inch, rounded to the nearest pixel: 595.28 points at 300 dpi give 2480.33, so
// 2480.
int toPixels(double points, int dpi) {
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

} // namespace

PdfPrintTarget::PdfPrintTarget(const std::string& path, const PaperSetup& setup) {
    dpi_ = std::clamp(setup.dpi, 36, 2400);
    double w = setup.widthPoints > 0 ? setup.widthPoints : 595.28;
    double h = setup.heightPoints > 0 ? setup.heightPoints : 841.89;
    // The sides are swapped when their order disagrees with landscape: the default A4 with
    // landscape set becomes 841.89 by 595.28. The margin is limited to a quarter of the shorter
    // side; 18 points at 300 dpi give 75 pixels.
    if ((w > h) != setup.landscape)
        std::swap(w, h);
    paper_ = {toPixels(w, dpi_), toPixels(h, dpi_)};
    const int margin = toPixels(std::clamp(setup.marginPoints, 0.0, std::min(w, h) / 4), dpi_);
    offset_ = {margin, margin};

    // The surface is sized in points, and the Dc's unitsPerPixel of 72/dpi scales the job's pixels
    // onto it. On failure dc_ stays a default Dc and ok() is false.
    surface_.reset(cairo_pdf_surface_create(path.c_str(), w, h));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        fail("cannot create the PDF file");
        return;
    }
    Dc::Target target;
    target.surface = surface_.get();
    target.logPixelsY = dpi_;
    target.unitsPerPixel = 72.0 / dpi_;
    dc_ = Dc(target);
}

PdfPrintTarget::~PdfPrintTarget() {
    finish();
}

// Keeps only the first failure, with Cairo's reason appended when the surface reports one, so
// later errors do not hide the cause.
void PdfPrintTarget::fail(const char* what) {
    if (!error_.empty())
        return;
    error_ = what;
    if (surface_ && cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        error_ += ": ";
        error_ += cairo_status_to_string(cairo_surface_status(surface_.get()));
    }
}

// The title can only be set while the surface is alive, before finish.
void PdfPrintTarget::setDocumentName(std::wstring_view name) {
    if (ok() && !finished_)
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE,
                                       toUtf8(name).c_str());
}

bool PdfPrintTarget::startPage() {
    if (!ok() || finished_ || pageOpen_)
        return false;
    pageOpen_ = true;
    return true;
}

// A page is counted only after Cairo has accepted it. A failed page fails the whole target, since
// ok() reads error_.
bool PdfPrintTarget::endPage() {
    if (!ok() || finished_ || !pageOpen_)
        return false;
    pageOpen_ = false;
    cairo_show_page(dc_.cairo());
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        fail("cannot write the page");
        return false;
    }
    ++pages_;
    return true;
}

// A second call only repeats ok(). An open page is ended first so its drawing reaches the file.
// dc_ is dropped before the surface is finished, and resetting surface_ closes it, so nothing can
// draw afterwards.
bool PdfPrintTarget::finish() {
    if (finished_)
        return ok();
    if (pageOpen_)
        endPage();
    finished_ = true;
    dc_ = Dc();
    if (surface_) {
        cairo_surface_finish(surface_.get());
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
            fail("cannot complete the PDF file");
        surface_.reset();
    }
    return ok();
}

PrintOutcome printToPdf(const std::string& path, const PrintRequest& request,
                        const PaperSetup& setup, std::string* error) {
    std::string problem;
    {
        // The inner scope destroys the target, closing the file, before the file may be removed
        // below. A target that failed to open never runs render.
        PdfPrintTarget target(path, setup);
        target.setDocumentName(request.documentName);
        if (target.ok() && request.render)
            request.render(target);
        const bool written = target.finish();
        if (!written)
            problem = target.error();
        else if (target.pageCount() == 0)
            problem = "the document has no page";
    }
    if (problem.empty())
        return PrintOutcome::Printed;
    // Removal errors are ignored: the job has failed either way, and the error reported is the one
    // from printing.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (error)
        *error = problem;
    return PrintOutcome::Failed;
}

std::string pdfPathFor(const std::string& directory, std::wstring_view documentName) {
    // Separators and control characters are replaced first, then a leading dot so the file is not
    // hidden: ".notes/a" becomes "_notes_a".
    std::wstring name(documentName);
    for (wchar_t& c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F)
            c = L'_';
    if (!name.empty() && name.front() == L'.')
        name.front() = L'_';
    if (name.empty())
        name = L"document";
    // Room for a counter and the extension within the usual 255-byte limit of a file name.
    while (toUtf8(name).size() > 200)
        name.pop_back();
    const std::string base = toUtf8(name);
    const std::filesystem::path dir(directory);
    std::error_code ec;
    std::filesystem::path candidate = dir / (base + ".pdf");
    // Counts up from 2 until a name is free: with "Invoice.pdf" present the result is
    // "Invoice-2.pdf". If exists cannot check, it answers false and that candidate is taken.
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n)
        candidate = dir / (base + "-" + std::to_string(n) + ".pdf");
    return candidate.string();
}

} // namespace tv::platform
