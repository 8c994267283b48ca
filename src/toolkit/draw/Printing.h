#pragma once
// Printing a view: the print dialog and the job behind it, answered the way every view's print
// answers.

#include "platform/Handle.h"
#include "platform/System.h"

#include <string>

namespace tv {

// Runs `request` for the window `owner` (the platform's reason for a failure is collected here).
// True when it printed or the user cancelled. False with `error` set when the job failed (the
// platform's reason, else `failedText`) or when the request's render reported a page it could
// not start through `pageFailed` (then `pageFailedText`).
bool runPrintRequest(platform::Hwnd owner, platform::PrintRequest& request, const bool& pageFailed,
                     const std::wstring& failedText, const std::wstring& pageFailedText,
                     std::wstring& error);

} // namespace tv
