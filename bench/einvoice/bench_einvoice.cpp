// E-invoices of one issued invoice in a generated file of about 10^4 invoices (834 clients,
// 1.5 * 10^5 timesheet days):
//   - Job/<format>: the whole --einvoice job: open the file, read the issued invoice, write the
//     XML (and for Factur-X compose and render the invoice page and assemble the PDF/A-3), write
//     the file;
//   - Writer/<format>: the XML writer alone on the invoice read once.
// A job's wall time includes the flush to the disk that makes its file complete or absent
// (data/PendingFile.h): on a busy disk most of an XML job's time; TMPDIR=/dev/shm leaves it out.
// The generated file is cached (TV_BENCH_CACHE or <build>/bench-cache); a copy of it gets the tax
// details and has its first invoice issued, once.

#include "BenchSupport.h"

#include "app/EInvoiceFile.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "billing/ContractorProfile.h"
#include "billing/Issuing.h"
#include "billing/TaxDetails.h"
#include "einvoice/EInvoice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tv;

gen::GeneratorOptions options() {
    gen::GeneratorOptions o;
    o.clients = 834;
    o.invoicesPerClient = 12;
    return o;
}

// Adds the vendor's and the first invoice's client's tax details and issues that invoice.
bool prepare(std::wstring& error) {
    createSchema();
    if (!saveContractorProfile({L"Anna Schmidt IT-Beratung", L"Anna Schmidt", L"Lindenstraße 12",
                                L"10115 Berlin", L"30"},
                               error))
        return false;
    VendorTaxDetails vendor;
    vendor.street = L"Lindenstraße 12";
    vendor.postcode = L"10115";
    vendor.city = L"Berlin";
    vendor.country = L"DE";
    vendor.vatid = L"DE123456789";
    vendor.contactname = L"Anna Schmidt";
    vendor.telephone = L"+49 30 1234567";
    vendor.email = L"anna@schmidt-it.example";
    vendor.einvoiceemail = L"rechnung@schmidt-it.example";
    vendor.iban = L"DE02120300000000202051";
    vendor.bic = L"BYLADEM1001";
    vendor.accountholder = L"Anna Schmidt";
    vendor.currency = L"EUR";
    vendor.vatrate = L"19";
    if (!saveVendorTaxDetails(vendor, error))
        return false;
    RowSet rows;
    if (!Database::query(L"SELECT clientid FROM invoices WHERE id=1", error, rows) || rows.empty())
        return false;
    ClientTaxDetails buyer;
    buyer.street = L"Am Markt 1";
    buyer.postcode = L"20095";
    buyer.city = L"Hamburg";
    buyer.country = L"DE";
    buyer.buyerreference = L"04011000-12345-03";
    buyer.einvoiceemail = L"eingang@example.org";
    if (!saveClientTaxDetails(rows.front().front(), buyer, error))
        return false;
    const IssueResult issued = issueInvoice(L"1", FixedClock{2025, 7, 1}, error);
    return issued == IssueResult::Issued || issued == IssueResult::AlreadyIssued;
}

// The generated file with its first invoice issued, made on first use; empty with the run
// skipped when it cannot be.
fs::path database(benchmark::State& state) {
    fs::path generated;
    if (!bench::generatedFile(options(), generated, state))
        return {};
    const fs::path path = bench::cacheDir() / ("einvoice-" + generated.filename().string());
    if (fs::exists(path))
        return path;
    const fs::path pending = path.string() + ".pending";
    std::error_code ec;
    fs::copy_file(generated, pending, fs::copy_options::overwrite_existing, ec);
    std::wstring error = ec ? fromUtf8(ec.message()) : L"";
    bool ok = !ec && Database::open(fromUtf8(pending.string())) && prepare(error);
    Database::close();
    if (ok)
        fs::rename(pending, path, ec);
    if (!ok || ec) {
        fs::remove(pending, ec);
        state.SkipWithError(("cannot prepare " + path.string() + ": " + toUtf8(error)).c_str());
        return {};
    }
    return path;
}

fs::path outputFile(const std::string& name) {
    return fs::temp_directory_path() /
           ("tv-bench-einvoice-" + std::to_string(::getpid()) + "-" + name);
}

void Job(benchmark::State& state, EInvoiceFormat format) {
    const fs::path source = database(state);
    if (source.empty())
        return;
    const fs::path target = outputFile("invoice" + eInvoiceFileExtension(format));
    for (auto _ : state) {
        std::wstring error;
        if (writeEInvoice(fromUtf8(source.string()), "1", target.string(), format, {2480, 3508},
                          error) != EInvoiceFileResult::Written) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(target, ec));
    fs::remove(target, ec);
}
BENCHMARK_CAPTURE(Job, xrechnung_cii, EInvoiceFormat::XRechnungCii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Job, xrechnung_ubl, EInvoiceFormat::XRechnungUbl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Job, factur_x, EInvoiceFormat::FacturX)->Unit(benchmark::kMillisecond);

void Writer(benchmark::State& state, EInvoiceFormat format) {
    const fs::path source = database(state);
    if (source.empty())
        return;
    IssuedInvoice invoice;
    const bool read = Database::open(fromUtf8(source.string())) && loadIssuedInvoice(L"1", invoice);
    Database::close();
    if (!read) {
        state.SkipWithError("cannot read the issued invoice");
        return;
    }
    const IssuedFigures figures = computeIssuedFigures(invoice);
    for (auto _ : state) {
        std::string xml = format == EInvoiceFormat::XRechnungUbl
                              ? writeUbl(invoice, figures)
                              : writeCii(invoice, figures, CiiProfile::XRechnung);
        benchmark::DoNotOptimize(xml);
    }
}
BENCHMARK_CAPTURE(Writer, cii, EInvoiceFormat::XRechnungCii)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Writer, ubl, EInvoiceFormat::XRechnungUbl)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
