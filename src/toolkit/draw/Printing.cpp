/*
 * Runs a print job and turns its outcome into a result: cancelling counts as success, while a
 * failed print or a failed page returns false with error text.
 */
#include "toolkit/draw/Printing.h"

namespace tv {

using namespace platform;

bool runPrintRequest(Hwnd owner, PrintRequest& request, const bool& pageFailed,
                     const std::wstring& failedText, const std::wstring& pageFailedText,
                     std::wstring& error) {
    error.clear();
    std::wstring reason;
    request.failureReason = &reason;
    const PrintOutcome outcome = platform::print(owner, request);
    // Cleared before `reason` goes out of scope, so the request keeps no dangling pointer.
    request.failureReason = nullptr;
    if (outcome == PrintOutcome::Cancelled)
        return true;
    if (outcome == PrintOutcome::Failed) {
        error = reason.empty() ? failedText : reason;
        return false;
    }
    // Read through the reference only after printing ends, so it sees any change made while pages
    // were printed.
    if (pageFailed) {
        error = pageFailedText;
        return false;
    }
    return true;
}

} // namespace tv
