#pragma once
// Fills a Tallyvane database with realistic, mutually consistent records at any scale, for
// benchmarks and for trying the screens on large files.
//
// What it writes, per client:
//   - a client with a trading name, a legal name, a two-line address, telephones and a contact;
//     a few names carry apostrophes and letters beyond ASCII, as real client lists do;
//   - invoices covering consecutive, non-overlapping pay periods (a week, two weeks, four weeks
//     or a whole calendar month), priced by the hour or at a fixed amount, the last ones ending
//     close to `today`;
//   - timesheet days inside each invoice's period (mostly weekdays, regular and overtime hours);
//   - for invoices that ended a while before `today`, usually a payment of the amount due, with
//     the invoice marked paid on the payment date.
// Values are written as the screens write them: numbers as typed text, unused rates as the
// empty text, paiddate NULL until paid. The same options always give the same file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tv::gen {

struct GeneratorOptions {
    std::int64_t clients = 1000;
    // Invoices per client, on average (each client gets 0 to twice this many).
    int invoicesPerClient = 12;
    std::uint64_t seed = 1;
    // The day the data is seen from, YYYY-MM-DD: periods end around it, older ones are paid.
    std::string today = "2025-06-30";
    // Every client bills by calendar month and works every day of it: about 30 days of hours
    // per invoice instead of about 13, for figures that read every invoice's hours.
    bool fullMonths = false;
};

struct GeneratedCounts {
    std::int64_t clients = 0;
    std::int64_t invoices = 0;
    std::int64_t timesheetDays = 0;
    std::int64_t payments = 0;
};

// Adds the records to the database open as the shared connection, creating the tables first
// (createSchema). Runs in one transaction. Returns false with SQLite's message on an error,
// after which nothing of this run is kept.
bool generateData(const GeneratorOptions& options, GeneratedCounts& counts, std::wstring& error);

// Builds the file `path` at the given scale unless it exists already. The file is written under
// a temporary name and renamed when complete, so an interrupted run never leaves a half-filled
// file behind. Leaves the shared connection closed.
bool generateFile(const std::filesystem::path& path, const GeneratorOptions& options,
                  GeneratedCounts& counts, std::wstring& error);

// A file name that identifies the options (and the generator's version), for caches of
// generated files: e.g. "tallyvane-c1000000-i0-s1-v1.db".
std::string cacheFileName(const GeneratorOptions& options);

} // namespace tv::gen
