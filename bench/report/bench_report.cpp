// The invoice page and the report on the headless backend (the program's own layer, drawing and
// database code; only the host windows are in memory):
//   - BuildCalendarPage: gathering the hours of a 31-day hourly invoice from its database file,
//     computing the totals and composing the calendar page (buildPage);
//   - PaintCalendarPage: one screen paint of that page in a 1760 x 950 report window;
//   - PrintListDocument/500: printing a document of 500 list rows to a PDF file (A4 landscape,
//     300 dpi), page breaks and file writing included.

#include "HeadlessScreens.h"

#include "base/Dates.h"
#include "base/Text.h"
#include "billing/TimesheetReportDialog.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Paint.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/draw/Graphics.h"
#include "toolkit/views/Report.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

// A scratch directory for the database file and the printed PDFs, removed at the end.
class ScratchDir {
public:
    // mkdtemp replaces the trailing six X characters of the pattern in place and creates the
    // directory, so the pattern needs a writable buffer (pattern.data()) that ends in exactly
    // XXXXXX.
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "tv-bench-report-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // database file and any PDFs left in the directory go with it.
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Failures are only printed with the statement that failed. The run goes on, so a fixture that did
// not fill shows up in the checks the benchmarks make after their loops.
void exec(const std::wstring& sql) {
    std::wstring error;
    if (!Database::execute(sql, error))
        std::fprintf(stderr, "%s: %s\n", toUtf8(sql).c_str(), toUtf8(error).c_str());
}

// A database with one client and an hourly March 2024 invoice with hours on every day.
InvoiceRecord monthInvoice(const fs::path& dir) {
    // The file is new in the scratch directory, so createSchema makes every table before the
    // inserts below. The client and the invoice therefore both get id 1, which the timesheet rows
    // and the returned record rely on.
    Database::open(fromUtf8((dir / "Tallyvane.db").string()));
    createSchema();
    exec(L"INSERT INTO clients (name, addressline1, addressline2, telephone) VALUES('Acme Ltd', "
         L"'1 Main St', 'Springfield', '555-0100')");
    exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, overtimerate, "
         L"fixedrate, paid) VALUES(1, '2024-03-01', '2024-03-31', 'Hourly', '42.5', '60', '', "
         L"'No')");
    // 31 rows of 8 regular hours, with 1.5 overtime on days 3, 6, …, 30 (10 days) and none on the
    // others: 248 regular and 15 overtime hours, written in one atomic batch.
    std::vector<SqlStatement> statements;
    for (int d = 1; d <= 31; ++d)
        statements.push_back(L"INSERT INTO timesheet (clientid, invoiceid, workdate, "
                             L"regularhours, overtimehours) VALUES(1, 1, " +
                             sqlText(formatDate(2024, 3, d)) + L", '8', '" +
                             (d % 3 == 0 ? L"1.5" : L"") + L"')");
    std::wstring error;
    Database::executeAtomically(statements, error);
    // The record repeats the inserted invoice field by field. fixedrate is left unset, as the
    // row's is empty.
    InvoiceRecord invoice;
    invoice.id = L"1";
    invoice.clientid = L"1";
    invoice.startdate = L"2024-03-01";
    invoice.enddate = L"2024-03-31";
    invoice.paytype = L"Hourly";
    invoice.hourlyrate = L"42.5";
    invoice.overtimerate = L"60";
    invoice.paid = L"No";
    return invoice;
}

// The dialog is made anew on each iteration, so each timing covers its construction as well as
// buildPage, against a database that stays open for the whole run. The loop stops at the first
// page that gathers other than 31 days.
void BuildCalendarPage(benchmark::State& state) {
    ScratchDir dir;
    bench::freshLayer();
    const InvoiceRecord invoice = monthInvoice(dir.path());
    for (auto _ : state) {
        TimesheetReportDialog dialog(invoice);
        dialog.buildPage();
        benchmark::DoNotOptimize(dialog.report.rowCount());
        if (dialog.days.size() != 31) {
            state.SkipWithError("the page did not gather 31 days");
            break;
        }
    }
    Database::close();
    platform::resetPlatform();
}

// Only report.paint into an off-screen bitmap is timed, not a paint message. The page is built and
// the windows are created once, before the loop.
void PaintCalendarPage(benchmark::State& state) {
    ScratchDir dir;
    bench::freshLayer();
    const InvoiceRecord invoice = monthInvoice(dir.path());
    {
        bench::HostWindow host(L"BenchReportHost");
        TimesheetReportDialog dialog(invoice);
        dialog.buildPage();
        Report& report = dialog.report;
        host.create(nullptr, Bounds::fromSize(0, 0, 1800, 1000));
        report.create(&host, Bounds::fromSize(20, 20, 1760, 950));
        bench::pumpUntilIdle();
        // The bitmap is the same size as the report's bounds, so the whole visible page is drawn
        // on each pass.
        platform::Bitmap bitmap(1760, 950);
        platform::Dc dc(bitmap);
        const platform::Rect client = platform::getClientRect(report.getHandle());
        for (auto _ : state) {
            Graphics g(dc);
            report.paint(g);
        }
        // The page fits only if the last visible row is the report's last row.
        if (report.scrollPosition().last != report.rowCount() - 1)
            state.SkipWithError("the page did not fit the window");
        benchmark::DoNotOptimize(client);
    }
    Database::close();
    platform::resetPlatform();
}

void PrintListDocument(benchmark::State& state) {
    ScratchDir dir;
    platform::HeadlessBackend* backend = bench::freshLayer();
    // Each print job's PDF is written into the scratch directory, so nothing is left once it is
    // removed.
    backend->setPrintDirectory(dir.path().string());
    const int rows = static_cast<int>(state.range(0));
    {
        bench::HostWindow host(L"BenchReportHost");
        Report report;
        report.setMargin(25);
        report.addBand({-1, -1, -1});
        report.addRow(30, L"");
        for (const wchar_t* caption : {L" Date", L"Regular Hours ", L"Overtime Hours "})
            report.addCell(caption, Alignment::Left, -1, true, true, L"RBLT", 0x643200, 0xFFFFFF);
        for (int i = 0; i < rows; ++i) {
            report.addRow(30, L"");
            // Month 1 + i / 28 % 12 and day 1 + i % 28 give only valid dates. For example i = 500
            // gives 2024-06-25.
            report.addCell(L" " + formatDate(2024, 1 + i / 28 % 12, 1 + i % 28), Alignment::Left,
                           -1, true, true, L"RBLT", 0, 0);
            report.addCell(L"8 ", Alignment::Right, -1, true, true, L"RBLT", 0, 0);
            report.addCell(i % 3 ? L" " : L"1.5 ", Alignment::Right, -1, true, true, L"RBLT", 0, 0);
        }
        host.create(nullptr, Bounds::fromSize(0, 0, 1800, 1000));
        report.create(&host, Bounds::fromSize(20, 20, 1760, 950));
        bench::pumpUntilIdle();
        int pages = 0;
        for (auto _ : state) {
            std::wstring error;
            if (!report.print(error)) {
                state.SkipWithError(toUtf8(error).c_str());
                break;
            }
            // Reading the page count and deleting the job's PDF are kept out of the timing.
            // Deleting keeps one file from piling up per iteration. back() is the job that was
            // just printed.
            state.PauseTiming();
            pages = backend->printJobs().back().pages;
            std::error_code ec;
            fs::remove(backend->printJobs().back().file, ec);
            state.ResumeTiming();
        }
        state.counters["pages"] = pages;
    }
    platform::resetPlatform();
}

} // namespace

BENCHMARK(BuildCalendarPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintCalendarPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(PrintListDocument)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
