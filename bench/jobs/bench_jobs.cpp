// The command-line jobs on a generated file of 2000 clients (about 24000 invoices, 3.5 * 10^5
// timesheet days, 2 * 10^4 payments):
//   - Backup: the consistent copy through SQLite's online backup, with its integrity check;
//   - Export/<table>: one table as CSV, streamed into its file (rows per second);
//   - InvoicePdf: the invoice page dialog composed on the headless backend and printed to PDF.
// Output files go to a temporary folder and are removed after each run. Generated files are
// cached in TV_BENCH_CACHE (or <build>/bench-cache) and reused.

#include "BenchSupport.h"

#include "app/CsvExport.h"
#include "app/InvoicePdf.h"
#include "base/Text.h"
#include "data/DatabaseFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

gen::GeneratorOptions options() {
    gen::GeneratorOptions o;
    o.clients = 2000;
    o.invoicesPerClient = 12;
    return o;
}

// The generated database, made on first use; empty with the run skipped when it cannot be.
fs::path database(benchmark::State& state) {
    fs::path path;
    if (!bench::generatedFile(options(), path, state))
        return {};
    return path;
}

fs::path outputFile(const std::string& name) {
    return fs::temp_directory_path() / ("tv-bench-jobs-" + std::to_string(::getpid()) + "-" + name);
}

void Backup(benchmark::State& state) {
    const fs::path source = database(state);
    if (source.empty())
        return;
    const fs::path target = outputFile("backup.db");
    for (auto _ : state) {
        std::wstring error;
        if (!backupDatabaseFile(source.string(), target.string(), error)) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(source)));
    fs::remove(target);
}
BENCHMARK(Backup)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, const std::string& table) {
    const fs::path source = database(state);
    if (source.empty())
        return;
    const fs::path target = outputFile(table + ".csv");
    std::size_t rows = 0;
    for (auto _ : state) {
        std::wstring error;
        if (!exportTable(fromUtf8(source.string()), table, target.string(), error, &rows)) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
    state.counters["rows"] = static_cast<double>(rows);
    std::error_code ec;
    fs::remove(target, ec);
}
BENCHMARK_CAPTURE(Export, clients, std::string("clients"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, invoices, std::string("invoices"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, payments, std::string("payments"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, timesheet, std::string("timesheet"))->Unit(benchmark::kMillisecond);

void InvoicePdf(benchmark::State& state) {
    const fs::path source = database(state);
    if (source.empty())
        return;
    const fs::path target = outputFile("invoice.pdf");
    for (auto _ : state) {
        std::wstring error;
        if (writeInvoicePdf(fromUtf8(source.string()), "1", target.string(), {2480, 3508}, error) !=
            InvoicePdfResult::Written) {
            state.SkipWithError(toUtf8(error).c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove(target, ec);
}
BENCHMARK(InvoicePdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
