#pragma once
// Printing into PDF files: the printer context a print job draws on when its pages go to a PDF
// (the headless backend's print job; a backend may also hand such a file to the system's print
// service).
//
// The job draws in device pixels at dpi() through dc(), whose logPixelsY is dpi(), so fonts made
// with the point-size rule keep their size on paper. Page k of the file is what was drawn between
// the k-th startPage and endPage.

#include "platform/Dc.h"
#include "platform/Geometry.h"
#include "platform/System.h"

#include <string>
#include <string_view>

namespace tv::platform {

// The paper and the device resolution of a print job.
struct PaperSetup {
    double widthPoints = 595.28; // paper size in 1/72 inch, portrait (A4)
    double heightPoints = 841.89;
    bool landscape = false;     // long side across: the paper is turned
    int dpi = 300;              // device pixels per inch
    double marginPoints = 18.0; // border the printer cannot reach, on every side
};

class PdfPrintTarget final : public PrintTarget {
public:
    // Creates the file; ok() tells whether that worked.
    PdfPrintTarget(const std::string& path, const PaperSetup& setup);
    ~PdfPrintTarget() override;
    PdfPrintTarget(const PdfPrintTarget&) = delete;
    PdfPrintTarget& operator=(const PdfPrintTarget&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    Dc& dc() override { return dc_; }
    bool startPage() override; // false when a page is open already or the file failed
    bool endPage() override;   // false when no page is open or the file failed
    int dpi() const override { return dpi_; }
    Size paperSize() const override { return paper_; }
    Point printableOffset() const override { return offset_; }

    // The title the PDF carries in its document information.
    void setDocumentName(std::wstring_view name);
    int pageCount() const { return pages_; } // pages ended so far
    // Ends a page left open, completes the document and closes the file. False (with error())
    // when the file could not be written. Called by the destructor when the job did not.
    bool finish();

private:
    void fail(const char* what);

    SurfacePtr surface_;
    Dc dc_;
    int dpi_ = 300;
    Size paper_;
    Point offset_;
    bool pageOpen_ = false;
    bool finished_ = false;
    int pages_ = 0;
    std::string error_;
};

// Runs request.render on a PdfPrintTarget writing `path` (replacing an older file). Answers
// Printed; or Failed, with *error set and no file left behind, when the file cannot be written
// or the job printed no page.
PrintOutcome printToPdf(const std::string& path, const PrintRequest& request,
                        const PaperSetup& setup, std::string* error = nullptr);

// A path in `directory` for a new PDF named after the document: "<name>.pdf", or
// "<name>-2.pdf" and so on when that exists. Characters that cannot stand in a file name (path
// separators, control characters, a leading dot) become '_'; an empty name becomes "document".
std::string pdfPathFor(const std::string& directory, std::wstring_view documentName);

} // namespace tv::platform
