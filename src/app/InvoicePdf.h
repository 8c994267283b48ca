#pragma once
// The invoice page as a PDF file without a display: the invoice page dialog is opened on the
// headless backend over a hidden frame, composes its page as it does on the screen, and its
// report prints through the same rendering path as its Print button - onto a PDF file of the
// locale's paper (Letter where LC_PAPER says so, else A4), in landscape as the dialog proposes.

#include "platform/Geometry.h"

#include <string>

namespace tv {

// Paper of the locale in printer pixels at 300 dpi, portrait: Letter (2550 x 3300) when the
// locale's paper is 216 x 279 mm, A4 (2480 x 3508) for every other.
platform::Size paperForLocaleSize(int widthMm, int heightMm);
// The paper of the process's LC_PAPER locale (read from the environment).
platform::Size localePaper();

enum class InvoicePdfResult { Written, NoDatabase, NoInvoice, Failed };

// Writes the page of invoice `invoiceId` (digits) of the database file `database` to `file`
// (the system's bytes; "-" is the standard output), readable by the user only and never over
// the database (data/PendingFile.h). The database is only read. The file appears complete or
// not at all; `pages` receives the number of pages printed. Installs the headless backend for
// the time of the job: call it only where no other backend is in use.
InvoicePdfResult writeInvoicePdf(const std::wstring& database, const std::string& invoiceId,
                                 const std::string& file, platform::Size paper, std::wstring& error,
                                 int* pages = nullptr);

// The same page as writeInvoicePdf writes, composed and printed the same way, as PDF bytes in
// memory (for files that carry the page inside another, such as a Factur-X e-invoice).
InvoicePdfResult renderInvoicePdf(const std::wstring& database, const std::string& invoiceId,
                                  platform::Size paper, std::string& pdf, std::wstring& error);

} // namespace tv
