#pragma once
// E-invoice files of issued invoices (einvoice/EInvoice.h), from the command line and from the
// window. Only an issued invoice that has every detail its format needs gets a file; otherwise
// one message lists every missing detail and where to enter it. Files are written like every
// other file (data/PendingFile.h): readable by the user only, never over the database, complete
// or absent.

#include "billing/EInvoiceSaver.h"
#include "billing/IssuedInvoice.h"
#include "platform/Geometry.h"

#include <string>

namespace tv {

enum class EInvoiceFileResult { Written, NoDatabase, NoInvoice, NotReady, Failed };

// Writes invoice `invoiceId` (digits) of the database file `database` to `file` (the system's
// bytes; "-" is the standard output) as an e-invoice of `format`. The database is only read.
// A Factur-X file's page is the one writeInvoicePdf writes on `paper` (app/InvoicePdf.h),
// composed the same way without a display. NotReady: the invoice is not issued or misses
// details (all named in `error`). Installs the headless backend for the time of the job: call
// it only where no other backend is in use.
EInvoiceFileResult writeEInvoice(const std::wstring& database, const std::string& invoiceId,
                                 const std::string& file, EInvoiceFormat format,
                                 platform::Size paper, std::wstring& error);

// The message for an invoice that was never issued.
std::wstring notIssuedMessage(const std::wstring& invoiceId);

// The saver the window's screens call (billing/EInvoiceSaver.h), on the program's open database.
// A Factur-X page is composed on the running backend by the invoice page dialog, never shown,
// and rendered as its Print button renders it, on the locale's paper.
EInvoiceSaver& windowEInvoiceSaver();

} // namespace tv
