// Printing: GtkPrintUnixDialog to choose the printer (any CUPS printer, or a PDF/PostScript
// file), then a GtkPrintJob whose Cairo surface the program draws on, page by page, in the
// printer's device pixels.
#include "base/Text.h"
#include "platform/Dc.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <gtk/gtkunixprint.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cmath>
#include <string>
#include <vector>

namespace tv::platform::gtkb {

namespace {

// The resolution drawing uses when the settings name none (a PDF file has no resolution of its
// own; 300 keeps positions finer than the eye sees).
constexpr int kDefaultDpi = 300;

// Which pages (0-based, in the order the program draws them) the user asked for.
class PageFilter {
public:
    explicit PageFilter(GtkPrintJob* job) {
        if (gtk_print_job_get_pages(job) == GTK_PRINT_PAGES_RANGES) {
            int n = 0;
            GtkPageRange* ranges = gtk_print_job_get_page_ranges(job, &n);
            for (int i = 0; i < n && ranges; ++i)
                ranges_.push_back(ranges[i]);
            useRanges_ = !ranges_.empty();
        }
        set_ = gtk_print_job_get_page_set(job);
    }

    bool wanted(int index) const {
        // Page sets count pages the way people do: page 1 is odd.
        if (set_ == GTK_PAGE_SET_EVEN && index % 2 == 0)
            return false;
        if (set_ == GTK_PAGE_SET_ODD && index % 2 == 1)
            return false;
        if (!useRanges_)
            return true;
        for (const GtkPageRange& r : ranges_) {
            if (index >= r.start && (r.end < 0 || index <= r.end))
                return true;
        }
        return false;
    }

private:
    std::vector<GtkPageRange> ranges_;
    bool useRanges_ = false;
    GtkPageSet set_ = GTK_PAGE_SET_ALL;
};

// The printer as the program sees it while its document is drawn.
class JobTarget final : public PrintTarget {
public:
    JobTarget(cairo_surface_t* job, int dpi, double widthPt, double heightPt, bool landscape,
              Point offset, PageFilter filter)
        : job_(job), dpi_(dpi), widthPt_(widthPt), heightPt_(heightPt), landscape_(landscape),
          offset_(offset), filter_(std::move(filter)),
          scratch_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)) {
        // Until the first page starts (and on pages the user did not ask for) drawing goes to a
        // one-pixel scratch image: the state set there is carried onto the next real page.
        dc_ = Dc(targetOn(scratch_.get()));
    }

    Dc& dc() override { return dc_; }

    bool startPage() override {
        if (inPage_)
            endPage();
        if (cairo_surface_status(job_) != CAIRO_STATUS_SUCCESS)
            return false;
        const int index = pageIndex_++;
        keep_ = filter_.wanted(index);
        if (keep_) {
            // Each page is sized (and, for PostScript, labelled) before anything is drawn on it.
            if (cairo_surface_get_type(job_) == CAIRO_SURFACE_TYPE_PDF) {
                cairo_pdf_surface_set_size(job_, widthPt_, heightPt_);
            } else if (cairo_surface_get_type(job_) == CAIRO_SURFACE_TYPE_PS) {
                cairo_ps_surface_set_size(job_, widthPt_, heightPt_);
                cairo_ps_surface_dsc_begin_page_setup(job_);
                cairo_ps_surface_dsc_comment(job_, landscape_ ? "%%PageOrientation: Landscape"
                                                              : "%%PageOrientation: Portrait");
            }
        }
        Dc next(targetOn(keep_ ? job_ : scratch_.get()));
        carryState(dc_, next);
        dc_ = std::move(next);
        inPage_ = true;
        return true;
    }

    bool endPage() override {
        if (!inPage_)
            return false;
        inPage_ = false;
        // The page's drawing is complete: the next page gets a fresh context.
        Dc next(targetOn(scratch_.get()));
        carryState(dc_, next);
        dc_ = std::move(next);
        if (keep_) {
            cairo_surface_show_page(job_);
            ++pagesOut_;
        }
        return cairo_surface_status(job_) == CAIRO_STATUS_SUCCESS;
    }

    int dpi() const override { return dpi_; }
    Size paperSize() const override {
        return {static_cast<int>(std::lround(widthPt_ * dpi_ / 72.0)),
                static_cast<int>(std::lround(heightPt_ * dpi_ / 72.0))};
    }
    Point printableOffset() const override { return offset_; }

    // Ends a page left open and lets go of the job's surface.
    void finish() {
        if (inPage_)
            endPage();
        dc_ = Dc();
    }
    int pagesOut() const { return pagesOut_; }

private:
    Dc::Target targetOn(cairo_surface_t* surface) const { return printerTarget(surface, dpi_); }

    static void carryState(const Dc& from, Dc& to) {
        to.setTextColor(from.textColor());
        to.setBkColor(from.bkColor());
        to.setBkMode(from.bkMode());
        to.selectPen(from.pen());
        to.selectBrush(from.brush());
        to.selectFont(from.font());
        to.setViewportOrigin(from.viewportOrigin());
    }

    cairo_surface_t* job_; // owned by the GtkPrintJob
    int dpi_;
    double widthPt_;
    double heightPt_;
    bool landscape_;
    Point offset_;
    PageFilter filter_;
    SurfacePtr scratch_;
    Dc dc_;
    int pageIndex_ = 0;
    int pagesOut_ = 0;
    bool inPage_ = false;
    bool keep_ = false;
};

// The part of the paper the printer cannot reach, for the page's orientation, in points.
void hardOffsetPt(GtkPrinter* printer, GtkPageSetup* setup, double* leftPt, double* topPt) {
    double top = 0, bottom = 0, left = 0, right = 0;
    if (!gtk_printer_get_hard_margins(printer, &top, &bottom, &left, &right))
        top = bottom = left = right = 0;
    switch (gtk_page_setup_get_orientation(setup)) {
    case GTK_PAGE_ORIENTATION_LANDSCAPE: // the paper turned a quarter to the left
        *leftPt = bottom;
        *topPt = left;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
        *leftPt = right;
        *topPt = bottom;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
        *leftPt = top;
        *topPt = right;
        break;
    default:
        *leftPt = left;
        *topPt = top;
        break;
    }
}

PrintOutcome fail(const PrintRequest& request, std::wstring reason) {
    if (request.failureReason)
        *request.failureReason = std::move(reason);
    return PrintOutcome::Failed;
}

void removeOutputFile(GtkPrintSettings* settings) {
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (!uri || !g_str_has_prefix(uri, "file:"))
        return;
    auto file = adopt(g_file_new_for_uri(uri));
    g_file_delete(file.get(), nullptr, nullptr);
}

struct SendState {
    bool done = false;
    GErrorPtr error;
};

void onJobSent(GtkPrintJob*, gpointer data, const GError* error) {
    auto* state = static_cast<SendState*>(data);
    state->done = true;
    if (error)
        state->error.reset(g_error_copy(error));
}

// What the print system lists, once every backend has answered.
struct PrinterScan {
    bool realPrinter = false;      // a printer that puts the page on paper
    GObjectPtr<GtkPrinter> toFile; // the virtual printer that writes PDF files
};

gboolean onPrinterListed(GtkPrinter* printer, gpointer data) {
    auto* scan = static_cast<PrinterScan*>(data);
    if (!gtk_printer_is_virtual(printer))
        scan->realPrinter = true;
    else if (!scan->toFile && gtk_printer_accepts_pdf(printer))
        scan->toFile = retain(printer);
    return FALSE; // go on: every printer is wanted
}

// The user's documents folder; where none is set up, the current directory (which holds the
// database, and where the dialog puts files by itself).
std::string documentsFolder() {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (documents && *documents && g_file_test(documents, G_FILE_TEST_IS_DIR))
        return documents;
    GCharPtr current(g_get_current_dir());
    return current ? current.get() : ".";
}

// Proposes the file `name`.`extension` in `folder` for printing to a file.
void proposeFile(GtkPrintSettings* settings, const std::string& folder, const std::string& name,
                 const std::string& extension) {
    const std::string base = name + "." + extension;
    GCharPtr path(g_build_filename(folder.c_str(), base.c_str(), nullptr));
    GCharPtr uri(g_filename_to_uri(path.get(), nullptr, nullptr));
    if (!uri)
        return;
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    GCharPtr folderUri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
    if (folderUri)
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folderUri.get());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
}

// What the dialog first proposes: with no printer set up at all, a PDF file in the documents
// folder named after the document, so that Enter prints at once; later, the printer, folder
// and format chosen last with this document's name.
void proposeOutput(GtkPrintSettings* settings, bool chosenBefore, const std::string& name) {
    if (name.empty())
        return;
    if (!chosenBefore) {
        PrinterScan scan;
        gtk_enumerate_printers(onPrinterListed, &scan, nullptr, TRUE);
        if (!scan.realPrinter && scan.toFile) {
            gtk_print_settings_set_printer(settings, gtk_printer_get_name(scan.toFile.get()));
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            proposeFile(settings, documentsFolder(), name, "pdf");
        } else {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
        }
        return;
    }
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (!uri || !g_str_has_prefix(uri, "file:"))
        return;
    GCharPtr path(g_filename_from_uri(uri, nullptr, nullptr));
    if (!path)
        return;
    GCharPtr folder(g_path_get_dirname(path.get()));
    const char* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    proposeFile(settings, folder.get(), name, format && *format ? format : "pdf");
}

} // namespace

std::string printFolder(const PrintMemory& memory) {
    const char* uri = memory.settings ? gtk_print_settings_get(memory.settings.get(),
                                                               GTK_PRINT_SETTINGS_OUTPUT_URI)
                                      : nullptr;
    if (uri && g_str_has_prefix(uri, "file:")) {
        GCharPtr path(g_filename_from_uri(uri, nullptr, nullptr));
        if (path) {
            GCharPtr folder(g_path_get_dirname(path.get()));
            if (folder && g_file_test(folder.get(), G_FILE_TEST_IS_DIR))
                return folder.get();
        }
    }
    return documentsFolder();
}

PrintOutcome runPrint(GtkWindow* owner, const PrintRequest& request, PrintMemory& memory) {
    const std::string title = request.documentName.empty() ? "Print" : utf8(request.documentName);
    TopLevelPtr dialogWidget(gtk_print_unix_dialog_new(title.c_str(), owner));
    auto* dialog = GTK_PRINT_UNIX_DIALOG(dialogWidget.get());
    // Page ranges and odd/even pages are ours to honour; copies, collation, scaling and pages
    // per sheet are offered only where the printing system does them itself.
    gtk_print_unix_dialog_set_manual_capabilities(
        dialog,
        GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_GENERATE_PDF |
                             GTK_PRINT_CAPABILITY_GENERATE_PS));
    gtk_print_unix_dialog_set_embed_page_setup(dialog, TRUE);

    auto settings = memory.settings ? adopt(gtk_print_settings_copy(memory.settings.get()))
                                    : adopt(gtk_print_settings_new());
    auto setup = memory.pageSetup ? adopt(gtk_page_setup_copy(memory.pageSetup.get()))
                                  : adopt(gtk_page_setup_new());
    if (request.proposeLandscape) {
        gtk_print_settings_set_orientation(settings.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
        gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
    }
    // "Print to File" suggests a file named after the document.
    proposeOutput(settings.get(), memory.settings != nullptr,
                  utf8(request.fileName.empty() ? request.documentName : request.fileName));
    gtk_print_unix_dialog_set_settings(dialog, settings.get());
    gtk_print_unix_dialog_set_page_setup(dialog, setup.get());
    gtk_window_set_modal(GTK_WINDOW(dialogWidget.get()), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialogWidget.get()),
                            owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    focusWhenMapped(dialogWidget.get());

    const int response = gtk_dialog_run(GTK_DIALOG(dialogWidget.get()));
    if (response != GTK_RESPONSE_OK)
        return PrintOutcome::Cancelled;
    auto printer = retain(gtk_print_unix_dialog_get_selected_printer(dialog));
    if (!printer)
        return fail(request, L"No printer was chosen.");
    settings = adopt(gtk_print_unix_dialog_get_settings(dialog));
    setup = retain(gtk_print_unix_dialog_get_page_setup(dialog));
    if (!settings || !setup)
        return fail(request, L"The printer's settings could not be read.");
    // The next print offers the same printer, paper and file, but all pages again: a range
    // chosen for one document means nothing for the next.
    memory.settings = adopt(gtk_print_settings_copy(settings.get()));
    gtk_print_settings_set_print_pages(memory.settings.get(), GTK_PRINT_PAGES_ALL);
    gtk_print_settings_unset(memory.settings.get(), GTK_PRINT_SETTINGS_PAGE_RANGES);
    memory.pageSetup = adopt(gtk_page_setup_copy(setup.get()));
    dialogWidget.reset();

    auto job = adopt(gtk_print_job_new(title.c_str(), printer.get(), settings.get(), setup.get()));
    GError* rawError = nullptr;
    cairo_surface_t* surface = gtk_print_job_get_surface(job.get(), &rawError);
    GErrorPtr error(rawError);
    if (!surface || error || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error)
            g_warning("printing: %s", error->message);
        return fail(request,
                    error ? fromUtf8(error->message) : L"The print job could not be started.");
    }

    int dpi = gtk_print_settings_get_resolution_y(settings.get());
    if (dpi <= 0)
        dpi = kDefaultDpi;
    double leftPt = 0;
    double topPt = 0;
    hardOffsetPt(printer.get(), setup.get(), &leftPt, &topPt);
    const Point offset{static_cast<int>(std::lround(leftPt * dpi / 72.0)),
                       static_cast<int>(std::lround(topPt * dpi / 72.0))};
    const bool landscape =
        gtk_page_setup_get_orientation(setup.get()) == GTK_PAGE_ORIENTATION_LANDSCAPE ||
        gtk_page_setup_get_orientation(setup.get()) == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    {
        JobTarget target(surface, dpi, gtk_page_setup_get_paper_width(setup.get(), GTK_UNIT_POINTS),
                         gtk_page_setup_get_paper_height(setup.get(), GTK_UNIT_POINTS), landscape,
                         offset, PageFilter(job.get()));
        if (request.render)
            request.render(target);
        target.finish();
        if (target.pagesOut() == 0) {
            // Nothing to print (no page, or none of the pages asked for): no empty sheet and no
            // broken file either. Printing to a file created the file already; it goes again.
            const bool toFile = gtk_printer_is_virtual(printer.get());
            job.reset();
            if (toFile)
                removeOutputFile(settings.get());
            return PrintOutcome::Printed;
        }
    }
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return fail(request, fromUtf8(cairo_status_to_string(cairo_surface_status(surface))));

    SendState state;
    gtk_print_job_send(job.get(), onJobSent, &state, nullptr);
    // The job is written (to the spooler or the file) from the main loop.
    while (!state.done)
        g_main_context_iteration(nullptr, TRUE);
    if (state.error) {
        g_warning("printing: %s", state.error->message);
        return fail(request, fromUtf8(state.error->message));
    }
    return PrintOutcome::Printed;
}

} // namespace tv::platform::gtkb
