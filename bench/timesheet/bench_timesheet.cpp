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

#include "Generator.h"

#include "base/Text.h"
#include "billing/TimesheetComponent.h"
#include "billing/TimesheetEntryDialog.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Backend.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/containers/Frame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

fs::path cacheDir() {
    if (const char* dir = std::getenv("TV_BENCH_CACHE"); dir && *dir)
        return dir;
    return TV_BENCH_CACHE_DIR;
}

// A copy of the generated file with one more client and its invoice for March 2024, every day
// stored; opened as the shared connection. Sets the invoice.
bool prepareDatabase(InvoiceRecord& invoice, benchmark::State& state) {
    gen::GeneratorOptions options;
    options.clients = 1000;
    const fs::path source = cacheDir() / gen::cacheFileName(options);
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(source, options, counts, error)) {
        state.SkipWithError(("cannot generate " + source.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    const fs::path copy = cacheDir() / "timesheet-bench.db";
    std::error_code ec;
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec);
    if (ec || !Database::open(fromUtf8(copy.string()))) {
        state.SkipWithError(("cannot open a copy of " + source.string()).c_str());
        return false;
    }
    createSchema();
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

void pumpUntilIdle() {
    platform::Message m;
    while (platform::peekMessage(m, true)) {
        if (m.id == platform::MessageId::Quit)
            break;
        platform::translateMessage(m);
        platform::dispatchMessage(m);
    }
    platform::updateAllWindows();
}

platform::HeadlessBackend* freshLayer() {
    platform::resetPlatform();
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend* raw = backend.get();
    platform::setBackend(std::move(backend));
    return raw;
}

void clickAt(platform::HeadlessBackend& backend, platform::Hwnd window) {
    const platform::Rect r = platform::getWindowRect(window);
    platform::InputEvent down;
    down.kind = platform::InputEvent::Kind::ButtonDown;
    down.screen = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    down.button = platform::MouseButton::Left;
    backend.inject(down);
    platform::InputEvent up = down;
    up.kind = platform::InputEvent::Kind::ButtonUp;
    backend.inject(up);
}

// The timesheet screen filling a main-window-sized frame, its current invoice set.
class TimesheetFrame : public Frame {
public:
    TimesheetFrame() : Frame(L"Timesheet"), screen(systemClock()) { runsMessageLoop = false; }
    void buildContent() override {
        contentPanel.parent = this;
        contentPanel.setMargin(0);
        contentPanel.removeAll();
        contentPanel.add(&screen, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        contentPanel.onSize();
    }
    TimesheetComponent screen;
};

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
    freshLayer();
    {
        TimesheetFrame frame;
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        pumpUntilIdle();
        TimesheetComponent& screen = frame.screen;
        screen.invoice = invoice;
        for (auto _ : state) {
            screen.loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
            pumpUntilIdle();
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
    platform::HeadlessBackend* backend = freshLayer();
    {
        TimesheetFrame frame;
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        pumpUntilIdle();
        TimesheetComponent& screen = frame.screen;
        screen.invoice = invoice;
        screen.clientName = L"Bench Client";
        screen.loadPeriod(invoice.clientid, invoice.id, invoice.startdate, invoice.enddate);
        pumpUntilIdle();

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
            clickAt(*backend, dialog->okButton.getHandle());
            return true;
        });
        for (auto _ : state) {
            state.PauseTiming();
            ++step;
            dialogSeen = false;
            screen.grid.setSelectedRow(14);
            clickAt(*backend, screen.editHoursButton.getHandle());
            pumpUntilIdle();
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
