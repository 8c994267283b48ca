// The timesheet screen on the headless backend (the program's own layer, drawing and database
// code; only the host windows are in memory), over a generated file of 1000 clients with their
// invoices and hours, plus one invoice of March 2024 whose 31 days are all stored:
//   - LoadPeriod: loadPeriod of that month until the grid is painted (day list, the stored-hours
//     query, the merge, 31 rows filled and drawn);
//   - SaveDay: from OK in the entry dialog (hours typed) until the reloaded grid is painted (the
//     dialog closing, the UPDATE, the reload and the paint).
//
// Generated files are cached in TV_BENCH_CACHE (or <build>/bench-cache) and reused; each run
// works on its own copy.

#include "BenchSupport.h"
#include "HeadlessScreens.h"

#include "base/Text.h"
#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Paint.h"
#include "platform/System.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

// A copy of the generated file with one more client and its invoice for March 2024, every day
// stored; opened as the shared connection. Sets the invoice.
bool prepareDatabase(InvoiceRecord& invoice, benchmark::State& state) {
    gen::GeneratorOptions options;
    options.clients = 1000;
    fs::path source;
    if (!bench::generatedFile(options, source, state))
        return false;
    const fs::path copy = bench::cacheDir() / "timesheet-bench.db";
    std::error_code ec;
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec);
    if (ec || !Database::open(fromUtf8(copy.string()))) {
        state.SkipWithError(("cannot open a copy of " + source.string()).c_str());
        return false;
    }
    createSchema();
    std::wstring error;
    std::vector<SqlStatement> statements;
    bool ok = Database::execute(L"INSERT INTO clients (name) VALUES('Bench Client')", error);
    invoice.clientid = std::to_wstring(Database::lastInsertId());
    ok = ok && Database::execute(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, "
                                 L"hourlyrate, overtimerate, fixedrate, paid) VALUES(" +
                                     invoice.clientid +
                                     L",'2024-03-01','2024-03-31','Hourly','12.5','18.8','','N')",
                                 error);
    invoice.id = std::to_wstring(Database::lastInsertId());
    invoice.startdate = L"2024-03-01";
    invoice.enddate = L"2024-03-31";
    invoice.paytype = L"Hourly";
    for (int day = 1; day <= 31 && ok; ++day)
        statements.push_back(L"INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, "
                             L"overtimehours) VALUES('2024-03-" +
                             std::wstring(day < 10 ? L"0" : L"") + std::to_wstring(day) + L"'," +
                             invoice.clientid + L"," + invoice.id + L",8,1.5)");
    ok = ok && Database::executeAtomically(statements, error);
    if (!ok)
        state.SkipWithError(("cannot add the bench invoice: " + toUtf8(error)).c_str());
    return ok;
}

TimesheetEntryDialog* openEntryDialog() {
    for (platform::Hwnd top : platform::enumTopLevelWindows())
        for (platform::Hwnd child : platform::getChildren(top))
            if (Component* c = componentFromWindow(child))
                if (auto* dialog = dynamic_cast<TimesheetEntryDialog*>(c->parent))
                    return dialog;
    return nullptr;
}

void LoadPeriod(benchmark::State& state) {
    InvoiceRecord invoice;
    if (!prepareDatabase(invoice, state))
        return;
    bench::freshLayer();
    {
        bench::ScreenFrame<TimesheetComponent> frame(L"Timesheet", systemClock());
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        bench::pumpUntilIdle();
        TimesheetComponent& screen = frame.screen;
        screen.invoice = invoice;
        for (auto _ : state) {
            screen.loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
            bench::pumpUntilIdle();
        }
        if (screen.grid.rowCount() != 31 || screen.grid.getCellByName(30, L"id").empty())
            state.SkipWithError("the period did not load with its stored days");
    }
    platform::resetPlatform();
    Database::close();
}

void SaveDay(benchmark::State& state) {
    InvoiceRecord invoice;
    if (!prepareDatabase(invoice, state))
        return;
    platform::HeadlessBackend* backend = bench::freshLayer();
    {
        bench::ScreenFrame<TimesheetComponent> frame(L"Timesheet", systemClock());
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        bench::pumpUntilIdle();
        TimesheetComponent& screen = frame.screen;
        screen.invoice = invoice;
        screen.clientName = L"Bench Client";
        screen.loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
        bench::pumpUntilIdle();

        bool dialogSeen = false;
        std::int64_t step = 0;
        // Inside the dialog's loop: type the hours, start the clock, press OK.
        backend->setIdleHandler([&] {
            TimesheetEntryDialog* dialog = openEntryDialog();
            if (!dialog || dialogSeen)
                return false;
            dialogSeen = true;
            dialog->regularField.setText(step % 2 ? L"7.5" : L"8");
            state.ResumeTiming();
            bench::clickAt(*backend, dialog->okButton.getHandle());
            return true;
        });
        for (auto _ : state) {
            state.PauseTiming();
            ++step;
            dialogSeen = false;
            screen.grid.setSelectedRow(14);
            bench::clickAt(*backend, screen.editHoursButton.getHandle());
            bench::pumpUntilIdle();
            if (!dialogSeen) {
                state.ResumeTiming();
                state.SkipWithError("the entry dialog did not open");
                break;
            }
        }
        backend->setIdleHandler(nullptr);
        const std::wstring shown = screen.grid.getCellByName(14, L"regularhours");
        if (shown != L"8.0" && shown != L"7.5")
            state.SkipWithError("the saved hours did not show after the reload");
    }
    platform::resetPlatform();
    Database::close();
}

} // namespace

BENCHMARK(LoadPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDay)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
