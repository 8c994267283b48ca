/*
 * Holds the program-wide saver pointer: setEInvoiceSaver replaces it, null included, and
 * eInvoiceSaver returns it.
 */
#include "billing/EInvoiceSaver.h"

namespace tv {

namespace {
EInvoiceSaver* theSaver = nullptr;
} // namespace

EInvoiceSaver* eInvoiceSaver() {
    return theSaver;
}

void setEInvoiceSaver(EInvoiceSaver* saver) {
    theSaver = saver;
}

} // namespace tv
