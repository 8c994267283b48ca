#pragma once
// How the invoice screens save an e-invoice: the writers live above billing (src/einvoice), so
// the program hands the screens one saver when its main frame starts; without one the screens
// offer no e-invoice.

#include "base/Clock.h"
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

    // For invoice `invoiceid`, not yet issued: the details an e-invoice of `format` would lack if
    // it were issued now on `clock`'s date, one per line with where to enter each; empty when
    // none is missing (or the saver cannot tell). Asked before issuing, since an issued invoice
    // keeps the details it was issued with.
    virtual std::wstring missingBeforeIssuing(const std::wstring& invoiceid, EInvoiceFormat format,
                                              const Clock& clock) {
        (void)invoiceid;
        (void)format;
        (void)clock;
        return {};
    }
};

// The program's saver, or null (tests that build a screen alone).
EInvoiceSaver* eInvoiceSaver();
void setEInvoiceSaver(EInvoiceSaver* saver);

} // namespace tv
