#include "app/InvoicePdf.h"

#include "base/Text.h"
#include "billing/RecordFields.h"
#include "billing/Records.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/backends/headless/PdfPrintBackend.h"
#include "toolkit/containers/Frame.h"

#include <clocale>
#include <functional>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace tv {

namespace {

using platform::Size;

constexpr int printDpi = 300;

// An invisible owner for the dialog, as the main frame is in the program.
class HostFrame : public Frame {
public:
    HostFrame() : Frame(L"Tallyvane") { runsMessageLoop = false; }
    void buildContent() override {}
};

// Leaves the windowing layer and the database as they were found, on every way out.
struct JobScope {
    ~JobScope() {
        platform::resetPlatform();
        Database::close();
    }
};

bool loadInvoice(std::int64_t invoiceId, InvoiceRecord& invoice, std::wstring& error) {
    const RecordTable<InvoiceRecord>& fields = invoiceFields();
    RowSet rows;
    if (!Database::query(fields.select() + L" WHERE id=?", {invoiceId}, error, rows))
        return false;
    return !rows.empty() && fields.read(rows.front(), invoice);
}

} // namespace

Size paperForLocaleSize(int widthMm, int heightMm) {
    if (widthMm == 216 && heightMm == 279)
        return {2550, 3300}; // 8.5 x 11 in
    return {2480, 3508};     // 210 x 297 mm
}

Size localePaper() {
    // Only the paper category follows the environment: numbers keep the "C" form the program
    // writes everywhere.
    const char* previous = std::setlocale(LC_PAPER, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_PAPER, "");
    // glibc answers the paper's sizes in millimetres, as the int value of the pointer.
    const auto width =
        static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height =
        static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    std::setlocale(LC_PAPER, saved.c_str());
    return paperForLocaleSize(width, height);
}

namespace {

// The job both writeInvoicePdf and renderInvoicePdf run: reads invoice `invoiceId`, lets
// `openOutput` prepare where the bytes go (false with its reason stops the job before anything
// is drawn), and prints the page as the dialog's Print button does onto `sink`.
InvoicePdfResult printInvoicePage(const std::wstring& database, const std::string& invoiceId,
                                  Size paper, const std::function<bool(std::wstring&)>& openOutput,
                                  const platform::PdfPrinter::Sink& sink,
                                  const std::function<std::wstring()>& sinkError,
                                  std::wstring& error, int* pages) {
    // Only a number names an invoice; no statement may stand in a made-up one for it.
    const std::optional<std::int64_t> id = readId(fromUtf8(invoiceId));
    if (!id || *id <= 0) {
        error = L"invalid invoice id '" + fromUtf8(invoiceId) + L"'";
        return InvoicePdfResult::NoInvoice;
    }
    struct stat st {};
    if (::stat(toUtf8(database).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = L"there is no database file " + database;
        return InvoicePdfResult::NoDatabase;
    }
    JobScope scope;
    if (!Database::open(database)) {
        error = L"cannot open the database file " + database;
        return InvoicePdfResult::NoDatabase;
    }
    // The page is only read from the file; nothing this job does may change it.
    std::wstring ignored;
    Database::execute(L"PRAGMA query_only=1", ignored);

    InvoiceRecord invoice;
    if (!loadInvoice(*id, invoice, error)) {
        error = error.empty() ? L"there is no invoice " + fromUtf8(invoiceId)
                              : L"cannot read invoice " + fromUtf8(invoiceId) + L": " + error;
        return InvoicePdfResult::NoInvoice;
    }
    // Its page would show no client and no hours, looking like a real invoice for nothing.
    if (!readId(invoice.clientid)) {
        error = L"invoice " + fromUtf8(invoiceId) + L" has a client id that is not a number ('" +
                invoice.clientid + L"')";
        return InvoicePdfResult::NoInvoice;
    }
    if (!openOutput(error))
        return InvoicePdfResult::Failed;

    auto owned = std::make_unique<platform::PdfPrintBackend>(sink, sinkError, paper, printDpi);
    platform::PdfPrintBackend& backend = *owned;
    platform::resetPlatform();
    platform::setBackend(std::move(owned));

    HostFrame host;
    const Size screen = platform::screenSize();
    if (!host.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31})) {
        error = L"cannot compose the page";
        return InvoicePdfResult::Failed;
    }
    TimesheetReportDialog dialog(invoice);
    std::wstring printError;
    bool ran = false;
    // Once the dialog is up and idle, print as its Print button does, then close it.
    backend.setIdleHandler([&] {
        if (ran)
            return false;
        ran = true;
        if (!dialog.report.print(printError) && printError.empty())
            printError = L"the page could not be printed";
        dialog.endModal(0);
        return true;
    });
    dialog.showModal(&host);
    backend.setIdleHandler(nullptr);
    host.destroyWindow();

    if (!ran || !backend.printed() || !printError.empty()) {
        error = !printError.empty()          ? printError
                : !backend.failure().empty() ? backend.failure()
                                             : L"the page could not be composed";
        return InvoicePdfResult::Failed;
    }
    if (pages)
        *pages = backend.pages();
    return InvoicePdfResult::Written;
}

} // namespace

InvoicePdfResult writeInvoicePdf(const std::wstring& database, const std::string& invoiceId,
                                 const std::string& file, Size paper, std::wstring& error,
                                 int* pages) {
    // Readable by the user only, like the database it comes from, and never over that database.
    std::optional<PendingFile> out;
    auto openOutput = [&](std::wstring& why) {
        out.emplace(file, 0600, databaseFiles(toUtf8(database)));
        if (out->ok())
            return true;
        why = out->error();
        return false;
    };
    const InvoicePdfResult result = printInvoicePage(
        database, invoiceId, paper, openOutput,
        [&out](std::string_view bytes) { return out->write(std::string(bytes)); },
        [&out] { return out->error(); }, error, pages);
    if (result != InvoicePdfResult::Written)
        return result;
    if (!out->commit()) {
        error = out->error();
        return InvoicePdfResult::Failed;
    }
    return InvoicePdfResult::Written;
}

InvoicePdfResult renderInvoicePdf(const std::wstring& database, const std::string& invoiceId,
                                  Size paper, std::string& pdf, std::wstring& error) {
    pdf.clear();
    const InvoicePdfResult result = printInvoicePage(
        database, invoiceId, paper, [](std::wstring&) { return true; },
        [&pdf](std::string_view bytes) {
            pdf.append(bytes);
            return true;
        },
        [] { return std::wstring(); }, error, nullptr);
    if (result != InvoicePdfResult::Written)
        pdf.clear();
    return result;
}

} // namespace tv
