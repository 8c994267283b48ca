#pragma once
// How the invoice screens save an e-invoice: the writers live above billing (src/einvoice), so
// the program hands the screens one saver when its main frame starts; without one the screens
// offer no e-invoice.

#include "billing/IssuedInvoice.h"

#include <string>

namespace tv {

class EInvoiceSaver {
public:
    virtual ~EInvoiceSaver() = default;
    // Writes invoice `invoiceid` as an e-invoice of `format` to `file` (the system's bytes),
    // complete or not at all. False with the message to show in `error`: for an invoice that is
    // not issued, or that misses details the format needs, every missing detail and where to
    // enter it.
    virtual bool saveEInvoice(const std::wstring& invoiceid, EInvoiceFormat format,
                              const std::string& file, std::wstring& error) = 0;
};

// The program's saver, or null (tests that build a screen alone).
EInvoiceSaver* eInvoiceSaver();
void setEInvoiceSaver(EInvoiceSaver* saver);

} // namespace tv
