// The window's e-invoice saver on the GTK backend, without a person: builds Tallyvane.db in the
// folder it is given with one issued invoice, opens the display, saves that invoice as Factur-X
// through the saver the screens call, and says how it went ("saved" or "failed: ...").

#include "app/EInvoiceFile.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "billing/ContractorProfile.h"
#include "billing/Issuing.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/backends/gtk/GtkBackend.h"
#include "toolkit/core/Theme.h"

#include <cstdio>
#include <string>

namespace {

using namespace tv;

bool prepare(std::wstring& error) {
    createSchema();
    for (const wchar_t* sql :
         {L"INSERT INTO clients(name, realclientname, addressline1, addressline2) VALUES"
          L"('Stadtwerke', 'Stadtwerke Musterstadt GmbH', 'Am Markt 1', '20095 Hamburg')",
          L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, overtimerate,"
          L" paid) VALUES(1, '2026-02-20', '2026-03-05', 'Hourly', '95', '120', 'N')",
          L"INSERT INTO timesheet(workdate, regularhours, overtimehours, clientid, invoiceid)"
          L" VALUES('2026-02-23', '8', '2', 1, 1), ('2026-03-02', '7.25', '', 1, 1)"})
        if (!Database::execute(sql, error))
            return false;
    if (!saveContractorProfile({L"Anna Schmidt IT-Beratung", L"Anna Schmidt", L"Lindenstraße 12",
                                L"10115 Berlin", L"14"},
                               error))
        return false;
    VendorTaxDetails vendor;
    vendor.country = L"DE";
    vendor.vatid = L"DE123456789";
    vendor.currency = L"EUR";
    vendor.vatrate = L"19";
    if (!saveVendorTaxDetails(vendor, error))
        return false;
    ClientTaxDetails buyer;
    buyer.country = L"DE";
    if (!saveClientTaxDetails(L"1", buyer, error))
        return false;
    return issueInvoice(L"1", FixedClock{2026, 3, 6}, error) == IssueResult::Issued;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tv_einvoice_window_probe FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::wstring error;
    if (!Database::open(fromUtf8(folder + "/Tallyvane.db")) || !prepare(error)) {
        std::printf("failed: cannot prepare the database: %s\n", toUtf8(error).c_str());
        return 1;
    }
    std::string displayError;
    if (!platform::installGtkBackend(&displayError)) {
        std::printf("failed: no display: %s\n", displayError.c_str());
        return 1;
    }
    // The colour scheme, as the program's frame loads it when its window is made.
    theme().load();
    const bool saved = windowEInvoiceSaver().saveEInvoice(L"1", EInvoiceFormat::FacturX,
                                                          folder + "/window.pdf", error);
    Database::close();
    std::printf(saved ? "saved\n" : "failed: %s\n", toUtf8(error).c_str());
    std::fflush(stdout);
    return saved ? 0 : 1;
}
