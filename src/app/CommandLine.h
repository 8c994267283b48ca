#pragma once
// The program's command line. Without arguments the program opens its window; with one of the
// options below it does that one job without a window and ends:
//   --backup FILE                 a consistent copy of the database in FILE
//   --export TABLE FILE           a table as CSV (app/CsvExport.h); --csv-raw, before or after
//                                 it (or --report), writes cells exactly as stored
//   --invoice-pdf ID FILE         the invoice page of invoice ID as a PDF (app/InvoicePdf.h)
//   --report receivables FILE [--as-of DATE]   who owes what, per client, as CSV
//                                 (app/ReceivablesReport.h)
//   --einvoice ID FILE [--format F]   the issued invoice ID as an e-invoice: factur-x (the
//                                 default), xrechnung-cii or xrechnung-ubl (app/EInvoiceFile.h)
//   --help, --version
// The database is Tallyvane.db in the working directory, as for the window; the jobs only read
// it. A value may also follow its option after "=" (--backup=FILE); FILE "-" is the standard
// output, which then carries the file alone (a database copy cannot go there); after "--" every
// argument is a value, so a file may be named "--notes.csv". A file is never written over the
// database or the files beside it, nor through a pipe, device or another user's link
// (data/PendingFile.h). Exit status: 0 done, 1 the job failed (nothing was written), 2 the
// command line was wrong (a one-line message says how).

#include "base/Clock.h"
#include "billing/IssuedInvoice.h"

#include <string>
#include <vector>

namespace tv {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

struct CommandLine {
    enum class Action { StartProgram, Help, Version, Backup, Export, InvoicePdf, Report, EInvoice };
    Action action = Action::StartProgram;
    std::string table;     // --export
    std::string invoiceId; // --invoice-pdf, --einvoice: the number in decimal, no leading zeros
    bool csvRaw = false;   // --export, --report: cells exactly as stored, formulas and all
    std::string file;      // --backup, --export, --invoice-pdf, --report, --einvoice
    std::string report;    // --report: "receivables"
    std::string asOf;      // --report: YYYY-MM-DD, or empty for today
    EInvoiceFormat format = EInvoiceFormat::FacturX; // --einvoice
};

// Reads the arguments after the program's name. False with a one-line `error` (without the
// program's name) for an unknown option, a missing or extra argument, an unknown table or an
// invoice id that is not a number above zero.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

std::string usageText();   // the --help text
std::string versionText(); // the --version line

// The one-line warning (with its end of line) for a database file others can read, with the
// command that makes it private; empty for a private file or none.
std::string databasePrivacyWarning(const std::string& database);

// Does what `line` asks (any action but StartProgram) with the database file `database`; "today"
// is by `clock`.
// Messages for people go to `out` (results) and `err` (failures, one line each, after the
// privacy warning when there is one); the answer is the exit status.
int runCommandLine(const CommandLine& line, const std::wstring& database, const Clock& clock,
                   std::string& out, std::string& err);

} // namespace tv
