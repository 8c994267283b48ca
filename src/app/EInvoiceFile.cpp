/*
 * Builds the e-invoice of an issued invoice and writes it to a file, on two paths that share
 * readIssued, makeEInvoice and writeFile. The command-line path, writeEInvoice, opens the database
 * file itself in query-only mode, reads the invoice inside a scope that closes it again, and
 * composes a Factur-X page through renderInvoicePdf. The window path, WindowSaver, reads the
 * program's already open database and composes the page by running a hidden PageRenderer dialog
 * under a HiddenOwner window. Both write through PendingFile, never over the database's own files.
 */
#include "app/EInvoiceFile.h"

#include "app/InvoicePdf.h"
#include "base/Text.h"
#include "billing/Issuing.h"
#include "billing/RecordFields.h"
#include "billing/Records.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"
#include "einvoice/EInvoice.h"
#include "platform/PdfPrinter.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/draw/Graphics.h"

#include <sys/stat.h>

namespace tv {

namespace {

// Resolution handed to the PDF printer for the Factur-X page.
constexpr int printDpi = 300;

// False when the query fails, when no row has this id, or when the row cannot be read into
// `invoice`; readIssued tells a missing invoice from an unreadable one by whether `error` came
// back empty.
bool loadInvoiceRecord(std::int64_t id, InvoiceRecord& invoice, std::wstring& error) {
    const RecordTable<InvoiceRecord>& fields = invoiceFields();
    RowSet rows;
    if (!Database::query(fields.select() + L" WHERE id=?", {id}, error, rows))
        return false;
    return !rows.empty() && fields.read(rows.front(), invoice);
}

// What every saving does first, on the open database: the issued invoice, its figures and
// whether it has what `format` needs.
EInvoiceFileResult readIssued(std::int64_t id, const std::wstring& idText, EInvoiceFormat format,
                              InvoiceRecord& record, IssuedInvoice& issued, IssuedFigures& figures,
                              std::wstring& error) {
    // A fresh string, so that an empty one after a failure can mean the invoice does not exist
    // rather than that the read failed.
    std::wstring readError;
    if (!loadInvoiceRecord(id, record, readError)) {
        error = readError.empty() ? L"there is no invoice " + idText
                                  : L"cannot read invoice " + idText + L": " + readError;
        return EInvoiceFileResult::NoInvoice;
    }
    if (!loadIssuedInvoice(idText, issued)) {
        error = notIssuedMessage(idText);
        return EInvoiceFileResult::NotReady;
    }
    // Details are checked only once the invoice is known to be issued, and figures are computed
    // only when nothing is missing; Written here means ready to write, not yet written.
    const std::vector<std::wstring> missing = missingEInvoiceDetails(issued, format);
    if (!missing.empty()) {
        error = missingDetailsMessage(issued.number, missing);
        return EInvoiceFileResult::NotReady;
    }
    figures = computeIssuedFigures(issued);
    return EInvoiceFileResult::Written;
}

bool writeFile(const std::string& file, const KeptFiles& kept, const std::string& bytes,
               std::wstring& error) {
    // The first of open, write or commit that fails stops the rest, and the PendingFile's message
    // becomes the job's error.
    PendingFile out(file, 0600, kept);
    if (!out.ok() || !out.write(bytes) || !out.commit()) {
        error = out.error();
        return false;
    }
    return true;
}

// Closes the database the job opened, on every way out.
struct DatabaseScope {
    ~DatabaseScope() { Database::close(); }
};

// An owner for the page dialog that nobody sees.
class HiddenOwner : public Component {
public:
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text = L"Tallyvane";
        style = platform::WS_POPUP;
        className = L"TallyvanePageOwnerClass";
        registerClass = true;
        return true;
    }
    void onCreated() override {}
};

// The invoice page dialog that, once its page is composed and before it is shown, renders the
// page as its Print button does (the whole report on the paper turned to landscape, from the
// paper's corner) and closes.
class PageRenderer : public TimesheetReportDialog {
public:
    // Height and width are swapped, so the page is laid out on the paper turned to landscape: a
    // portrait paper of w by h becomes h by w.
    PageRenderer(const InvoiceRecord& invoice, platform::Size paper)
        : TimesheetReportDialog(invoice), paper_{paper.height, paper.width} {}

    std::string pdf;
    bool rendered = false;
    std::wstring failure;

    bool onInitDialog() override {
        // Laid out at the size the command line lays it out (on the off-screen backend's
        // screen), never shown: the page, and so the file, is the same from the window and from
        // the command line, whatever the monitor.
        const platform::Rect place =
            Dialog::placement(width, height, platform::HeadlessBackend().screenSize());
        // The window is moved and the content panel sized before the base dialog composes the
        // page, so the report is laid out at the headless screen's placement.
        platform::moveWindow(getHandle(), place.left, place.top, place.width(), place.height(),
                             false);
        const platform::Rect client = platform::getClientRect(getHandle());
        contentPanel.setBounds(0, 0, client.width(), client.height(), false);
        TimesheetReportDialog::onInitDialog();
        platform::PdfPrinter printer(
            [this](std::string_view bytes) {
                pdf.append(bytes);
                return true;
            },
            paper_, printDpi);
        if (printer.ok()) {
            Graphics g(printer.dc());
            const platform::Point offset = printer.printableOffset();
            const platform::Rect area{offset.x, offset.y, paper_.width - offset.x - 1,
                                      paper_.height - offset.y - 1};
            rendered = report.render(g, area, &printer);
        }
        // finish runs even when the printer was not ok or rendering failed, and the page counts as
        // rendered only if both succeeded.
        rendered = printer.finish() && rendered;
        if (!rendered)
            failure = L"the invoice page could not be rendered: " + printer.status();
        // Ending the modal loop from onInitDialog makes showModal in renderPage return as soon as
        // the PDF bytes are collected.
        endModal(0);
        return true;
    }

private:
    platform::Size paper_;
};

class WindowSaver : public EInvoiceSaver {
public:
    bool saveEInvoice(const std::wstring& invoiceid, EInvoiceFormat format, const std::string& file,
                      std::wstring& error) override {
        // Text that is not a number, or an id of zero or below, is refused before the database is
        // read.
        const std::optional<std::int64_t> id = readId(invoiceid);
        if (!id || *id <= 0) {
            error = L"there is no invoice " + invoiceid;
            return false;
        }
        InvoiceRecord record;
        IssuedInvoice issued;
        IssuedFigures figures;
        if (readIssued(*id, invoiceid, format, record, issued, figures, error) !=
            EInvoiceFileResult::Written)
            return false;
        std::string page;
        // Only Factur-X carries a page; every other format gets an empty `page` from here.
        if (format == EInvoiceFormat::FacturX && !renderPage(record, page, error))
            return false;
        std::string bytes;
        if (!makeEInvoice(issued, figures, format, page, bytes, error))
            return false;
        return writeFile(file, keptFiles(), bytes, error);
    }

    std::wstring missingBeforeIssuing(const std::wstring& invoiceid, EInvoiceFormat format,
                                      const Clock& clock) override {
        // Issuing is only previewed here, so nothing is stored; the result has one "- detail" line
        // per missing detail and is empty when nothing is missing.
        IssuedInvoice prospect;
        std::wstring error;
        // An invoice that cannot be issued at all says why when the person tries to issue it.
        if (previewIssuedInvoice(invoiceid, clock, prospect, error) != IssueResult::Issued)
            return {};
        std::wstring text;
        for (const std::wstring& detail : missingEInvoiceDetails(prospect, format))
            text += L"- " + detail + L"\n";
        return text;
    }

private:
    static bool renderPage(const InvoiceRecord& record, std::string& page, std::wstring& error) {
        HiddenOwner owner;
        // The dialog needs an owner window; this one is destroyed once showModal returns.
        if (!owner.create(nullptr, Bounds{0, 0, 99, 99}, false)) {
            error = L"the invoice page could not be composed";
            return false;
        }
        PageRenderer dialog(record, localePaper());
        dialog.showModal(&owner);
        owner.destroyWindow();
        if (!dialog.rendered) {
            error =
                dialog.failure.empty() ? L"the invoice page could not be composed" : dialog.failure;
            return false;
        }
        page = std::move(dialog.pdf);
        return true;
    }

    // The open database's file and SQLite's files beside it, which no e-invoice may replace.
    static KeptFiles keptFiles() {
        // The "main" row of database_list holds the file's path in its third column; an empty path
        // there, or a failed query, leaves no kept files.
        RowSet rows;
        std::wstring ignored;
        if (Database::query(L"PRAGMA database_list", ignored, rows))
            for (const Row& row : rows)
                if (row.size() >= 3 && row[1] == L"main" && !row[2].empty())
                    return databaseFiles(toUtf8(row[2]));
        return KeptFiles();
    }
};

} // namespace

std::wstring notIssuedMessage(const std::wstring& invoiceId) {
    return L"invoice " + invoiceId +
           L" is not issued: an e-invoice is made only of an issued invoice, whose number, dates "
           L"and details no longer change. Issue it in the window first (printing it or saving "
           L"it as an e-invoice there asks).";
}

EInvoiceFileResult writeEInvoice(const std::wstring& database, const std::string& invoiceId,
                                 const std::string& file, EInvoiceFormat format,
                                 platform::Size paper, std::wstring& error) {
    const std::wstring idText = fromUtf8(invoiceId);
    const std::optional<std::int64_t> id = readId(idText);
    if (!id || *id <= 0) {
        error = L"invalid invoice id '" + idText + L"'";
        return EInvoiceFileResult::NoInvoice;
    }
    // A missing path or one that is not a regular file is reported as NoDatabase before any open
    // is tried.
    struct stat st {};
    if (::stat(toUtf8(database).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = L"there is no database file " + database;
        return EInvoiceFileResult::NoDatabase;
    }
    InvoiceRecord record;
    IssuedInvoice issued;
    IssuedFigures figures;
    {
        DatabaseScope scope;
        if (!Database::open(database)) {
            error = L"cannot open the database file " + database;
            return EInvoiceFileResult::NoDatabase;
        }
        // The invoice is only read; nothing this job does may change the file.
        std::wstring ignored;
        // Its result is not checked; reading goes on either way.
        Database::execute(L"PRAGMA query_only=1", ignored);
        const EInvoiceFileResult read =
            readIssued(*id, idText, format, record, issued, figures, error);
        // Returning from inside the block still closes the database through the scope.
        if (read != EInvoiceFileResult::Written)
            return read;
    }
    // The page is composed after the database was closed: renderInvoicePdf gets the file's path
    // and reads it on its own.
    std::string page;
    if (format == EInvoiceFormat::FacturX) {
        std::wstring pageError;
        if (renderInvoicePdf(database, invoiceId, paper, page, pageError) !=
            InvoicePdfResult::Written) {
            error = L"the invoice page could not be composed: " + pageError;
            return EInvoiceFileResult::Failed;
        }
    }
    std::string bytes;
    if (!makeEInvoice(issued, figures, format, page, bytes, error))
        return EInvoiceFileResult::Failed;
    // The kept files come from the path given, since this path has no open database to ask.
    if (!writeFile(file, databaseFiles(toUtf8(database)), bytes, error))
        return EInvoiceFileResult::Failed;
    return EInvoiceFileResult::Written;
}

EInvoiceSaver& windowEInvoiceSaver() {
    // A function-local static: one saver for the life of the program, made on the first call.
    static WindowSaver saver;
    return saver;
}

} // namespace tv
