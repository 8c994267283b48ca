#pragma once
// The off-screen backend the program itself renders on when it prints without a display (the
// command line's invoice page): windows are drawn in memory as on the headless backend, and every
// print job goes, without a dialog, as PDF pages of a fixed paper size to one byte sink.

#include "platform/PdfPrinter.h"
#include "platform/backends/headless/HeadlessBackend.h"

#include <functional>
#include <string>

namespace tv::platform {

class PdfPrintBackend : public HeadlessBackend {
public:
    // `sinkError` names why the sink refused bytes (empty when it did not); a job that fails
    // reports it, or else the PDF writer's own status.
    PdfPrintBackend(PdfPrinter::Sink sink, std::function<std::wstring()> sinkError, Size paper,
                    int dpi);

    // Prints the job on the paper (turned when the job proposes landscape), never asking.
    PrintOutcome print(SurfaceId owner, const PrintRequest& request) override;

    int pages() const { return pages_; }
    bool printed() const { return printed_; }
    const std::wstring& failure() const { return failure_; }

private:
    PrintOutcome fail(const PrintRequest& request, const PdfPrinter& printer);

    PdfPrinter::Sink sink_;
    std::function<std::wstring()> sinkError_;
    Size paper_;
    int dpi_;
    int pages_ = 0;
    bool printed_ = false;
    std::wstring failure_;
};

} // namespace tv::platform
