/*
 * Sends every print job, with no dialog, as PDF to one sink and keeps the page count, whether a
 * job printed and the latest failure message. print builds a PdfPrinter on the set paper, lets the
 * request render and then finishes it. A failure at creation or at finish goes through fail.
 */
#include "platform/backends/headless/PdfPrintBackend.h"

#include <utility>

namespace tv::platform {

PdfPrintBackend::PdfPrintBackend(PdfPrinter::Sink sink, std::function<std::wstring()> sinkError,
                                 Size paper, int dpi)
    : sink_(std::move(sink)), sinkError_(std::move(sinkError)), paper_(paper), dpi_(dpi) {}

// The sink's own reason wins when it is not empty; otherwise the writer's status follows a fixed
// prefix. The message is kept in failure_ and copied to the request when it asks for one.
PrintOutcome PdfPrintBackend::fail(const PrintRequest& request, const PdfPrinter& printer) {
    const std::wstring sinkError = sinkError_ ? sinkError_() : std::wstring();
    failure_ = sinkError.empty() ? L"cannot write the PDF file: " + printer.status() : sinkError;
    if (request.failureReason)
        *request.failureReason = failure_;
    return PrintOutcome::Failed;
}

PrintOutcome PdfPrintBackend::print(SurfaceId, const PrintRequest& request) {
    // Landscape swaps width and height: 2480x3508 becomes 3508x2480.
    const Size paper = request.proposeLandscape ? Size{paper_.height, paper_.width} : paper_;
    PdfPrinter printer(sink_, paper, dpi_);
    if (!printer.ok())
        return fail(request, printer);
    if (request.render)
        request.render(printer);
    // Pages are stored before finish, so a job that fails at finish still reports how many pages
    // it rendered.
    pages_ = printer.pages();
    if (!printer.finish())
        return fail(request, printer);
    printed_ = true;
    return PrintOutcome::Printed;
}

} // namespace tv::platform
