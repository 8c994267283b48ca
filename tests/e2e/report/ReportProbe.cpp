// tv_report_probe <database file> <calendar|list>: fills the file with the data generator when
// it does not exist, picks a generated invoice whose period lies within one month (calendar) or
// across months (list), and shows its "Timesheet Report" dialog over a frame on the gtk backend.
// It reports on stdout, one line each:
//   invoice <id> <startdate> <enddate>
//   totals <total hours> <amount due>
//   print <x> <y>      (screen centre of the Print button)
//   cancel <x> <y>     (screen centre of the Cancel button)
//   closed             (the dialog has closed; the program then ends)

#include "Generator.h"

#include "base/Text.h"
#include "billing/RecordFields.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/backends/gtk/GtkBackend.h"
#include "toolkit/containers/Frame.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace tv;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ProbeFrame : public Frame {
public:
    ProbeFrame() : Frame(L"tv-report-probe") { runsMessageLoop = false; }
    void buildContent() override {}
};

class ProbeDialog : public TimesheetReportDialog {
public:
    using TimesheetReportDialog::TimesheetReportDialog;
    bool onInitDialog() override {
        const bool ok = TimesheetReportDialog::onInitDialog();
        say("totals " + toUtf8(totalHours) + " " + toUtf8(amountDue));
        for (Button* b : {&printButton, &cancelButton}) {
            const platform::Rect r = platform::getWindowRect(b->getHandle());
            say(std::string(b == &printButton ? "print " : "cancel ") +
                std::to_string((r.left + r.right) / 2) + " " +
                std::to_string((r.top + r.bottom) / 2));
        }
        return ok;
    }
};

bool pickInvoice(bool calendar, InvoiceRecord& invoice) {
    RowSet rows;
    std::wstring error;
    const std::wstring sameMonth = calendar ? L"=" : L"<>";
    // The hourly invoice with the most stored days, so the page has hours to show.
    if (!Database::query(invoiceFields().select() + L" i WHERE substr(startdate, 1, 7)" +
                             sameMonth +
                             L"substr(enddate, 1, 7) AND paytype='Hourly' ORDER BY (SELECT "
                             L"COUNT(*) FROM timesheet t WHERE t.invoiceid=i.id) DESC, id LIMIT 1",
                         error, rows) ||
        rows.empty() || !invoiceFields().read(rows[0], invoice)) {
        std::fprintf(stderr, "tv_report_probe: no invoice: %s\n", toUtf8(error).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tv_report_probe <database file> <calendar|list>\n");
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const bool calendar = std::string(argv[2]) == "calendar";
    gen::GeneratorOptions options;
    options.clients = 4;
    options.invoicesPerClient = 8;
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(file, options, counts, error)) {
        std::fprintf(stderr, "tv_report_probe: %s\n", toUtf8(error).c_str());
        return 2;
    }
    std::string gtkError;
    if (!platform::installGtkBackend(&gtkError)) {
        std::fprintf(stderr, "tv_report_probe: %s\n", gtkError.c_str());
        return 2;
    }
    int status = 1;
    if (Database::open(fromUtf8(file.string()))) {
        createSchema();
        InvoiceRecord invoice;
        if (pickInvoice(calendar, invoice)) {
            say("invoice " + toUtf8(invoice.id) + " " + toUtf8(invoice.startdate) + " " +
                toUtf8(invoice.enddate));
            ProbeFrame frame;
            if (frame.create(nullptr, Bounds{0, 0, 799, 599})) {
                ProbeDialog dialog(invoice);
                dialog.showModal(&frame);
                say("closed");
                status = 0;
            }
        }
        Database::close();
    }
    platform::resetPlatform();
    return status;
}
