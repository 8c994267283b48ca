/*
 * Turns the program's arguments into one CommandLine and runs the job it names. parseCommandLine
 * first removes "--" and every --csv-raw, then matches the first word against the options table,
 * takes as many following words as that option needs, reads an --as-of or --format that may
 * follow, and rejects anything left over. On success only the fields its action uses are filled.
 * runCommandLine then switches on the action, puts the privacy warning and any one-line failure in
 * err and a one-line result in out, and returns the exit status.
 */
#include "app/CommandLine.h"

#include "app/Backup.h"
#include "app/CsvExport.h"
#include "app/EInvoiceFile.h"
#include "app/InvoicePdf.h"
#include "app/ReceivablesReport.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "data/DatabaseFile.h"
#include "einvoice/EInvoice.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#ifndef TV_VERSION
// The value versionText prints when the build defines no TV_VERSION.
#define TV_VERSION "unknown"
#endif

namespace tv {

namespace {

struct KnownOption {
    const char* name;
    CommandLine::Action action;
    // parseCommandLine takes this many following words as values and checks that each is present
    // and not empty.
    int values; // how many arguments follow
};

// Only the options that start a job are listed; --csv-raw, --as-of and --format are recognised
// separately, each only where parseCommandLine looks for it.
const KnownOption options[] = {
    {"--help", CommandLine::Action::Help, 0},
    {"--version", CommandLine::Action::Version, 0},
    {"--backup", CommandLine::Action::Backup, 1},
    {"--export", CommandLine::Action::Export, 2},
    {"--invoice-pdf", CommandLine::Action::InvoicePdf, 2},
    {"--report", CommandLine::Action::Report, 2},
    {"--einvoice", CommandLine::Action::EInvoice, 2},
};

// A date as the program writes it: YYYY-MM-DD, a day that exists.
bool isDateText(const std::string& text) {
    int y = 0;
    int m = 0;
    int d = 0;
    const std::wstring wide = fromUtf8(text);
    // The size test rejects "2026-3-31", and formatting the parsed date back must give the same
    // text, so text that parses but is not written the program's way is refused too.
    return wide.size() == 10 && parseDate(wide, y, m, d) && formatDate(y, m, d) == wide;
}

std::string joinedTableNames(const char* separator) {
    std::string out;
    // For the names a, b and c with ", " this gives "a, b, c"; an empty list gives "".
    for (const std::string& name : exportTableNames()) {
        if (!out.empty())
            out += separator;
        out += name;
    }
    return out;
}

std::string workingDirectory() {
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    // Falls back to a phrase so the usage text still reads as a sentence when the directory cannot
    // be found.
    return ec ? std::string("the working directory") : here.string();
}

} // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    line = CommandLine{};
    // "--" ends the options: what follows it is a value even when it begins with "--" (a file
    // named "--notes.csv"). --csv-raw changes --export or --report and may stand before or after
    // it.
    std::vector<std::string> words;
    // Parallel to words: true for a word that came after "--", which is then never taken for an
    // option or a flag.
    std::vector<bool> literal;
    bool raw = false, ended = false;
    for (const std::string& a : args) {
        if (!ended && a == "--") {
            ended = true;
            continue;
        }
        if (!ended && a == "--csv-raw") {
            raw = true;
            continue;
        }
        words.push_back(a);
        literal.push_back(ended);
    }
    // No words left means the window starts (the default action), unless --csv-raw stood alone.
    if (words.empty()) {
        if (raw) {
            error = "option '--csv-raw' goes with --export or --report (see --help)";
            return false;
        }
        return true;
    }

    std::string option = words[0];
    std::vector<std::string> values;
    // Only the first "=" splits: "--export=a=b" gives the option "--export" and the value "a=b"; a
    // two-value option still takes its second value from the next word.
    const size_t equals = option.find('=');
    if (!literal[0] && option.rfind("--", 0) == 0 && equals != std::string::npos) {
        values.push_back(option.substr(equals + 1));
        option.resize(equals);
    }
    const KnownOption* known = nullptr;
    for (const KnownOption& o : options)
        if (!literal[0] && option == o.name)
            known = &o;
    // "--csv-raw=x" lands here because the loop above removed only the exact word "--csv-raw".
    if (!known) {
        if (!literal[0] && option == "--csv-raw")
            error = "option '--csv-raw' takes no value";
        else
            error = (!literal[0] && option.rfind("-", 0) == 0
                         ? "unknown option '" + option + "'"
                         : "unexpected argument '" + option + "'") +
                    " (see --help)";
        return false;
    }
    // For example "--help=x" or "--version=1".
    if (known->values == 0 && !values.empty()) {
        error = "option '" + option + "' takes no value";
        return false;
    }
    // Values come from the following words until one begins with "--" and is not literal;
    // "--export clients --as-of" takes only "clients", so the check below reports the missing
    // FILE.
    size_t next = 1;
    while (static_cast<int>(values.size()) < known->values && next < words.size() &&
           (literal[next] || words[next].rfind("--", 0) != 0))
        values.push_back(words[next++]);
    // The names of each value slot, used only to word the message below.
    const char* missing[] = {"", ""};
    if (known->action == CommandLine::Action::Backup)
        missing[0] = "FILE";
    if (known->action == CommandLine::Action::Export)
        missing[0] = "TABLE", missing[1] = "FILE";
    if (known->action == CommandLine::Action::InvoicePdf ||
        known->action == CommandLine::Action::EInvoice)
        missing[0] = "ID", missing[1] = "FILE";
    if (known->action == CommandLine::Action::Report)
        missing[0] = "REPORT", missing[1] = "FILE";
    // An empty value counts as missing, so "--backup=" is refused.
    for (int i = 0; i < known->values; ++i)
        if (static_cast<int>(values.size()) <= i || values[static_cast<size_t>(i)].empty()) {
            // For "--export clients" this reads: option '--export' needs FILE (usage: --export
            // TABLE FILE).
            error = "option '" + option + "' needs " + std::string(missing[i]) +
                    " (usage: " + option + " " + missing[0] + (known->values == 2 ? " FILE)" : ")");
            // The word that was not taken may be a file whose name begins with "--".
            if (std::string(missing[i]) == "FILE" && next < words.size()) {
                // When the next word is not a listed option, "--csv-raw" or an "option=" form, it
                // is likely a file name, so the message adds how to pass it.
                const std::string& word = words[next];
                bool isOption = word == "--csv-raw";
                for (const KnownOption& o : options)
                    isOption =
                        isOption || word == o.name || word.rfind(std::string(o.name) + "=", 0) == 0;
                if (!isOption)
                    error += "; a FILE whose name begins with '--' goes after '--' (-- " + word +
                             ") or as ./" + word;
            }
            return false;
        }

    // --report takes the day after its file: --as-of DATE or --as-of=DATE.
    std::string asOf;
    // Looked for only directly after the values, so "--as-of" anywhere else ends up as an
    // unexpected argument below.
    if (known->action == CommandLine::Action::Report && next < words.size() && !literal[next] &&
        (words[next] == "--as-of" || words[next].rfind("--as-of=", 0) == 0)) {
        const std::string& flag = words[next];
        if (flag == "--as-of") {
            if (next + 1 >= words.size()) {
                error = "option '--as-of' needs DATE (usage: --as-of YYYY-MM-DD)";
                return false;
            }
            asOf = words[next + 1];
            next += 2;
        } else {
            // Eight characters for "--as-of=", so "--as-of=2026-03-31" leaves the date; an empty
            // rest fails isDateText by its size.
            asOf = flag.substr(8);
            next += 1;
        }
        if (!isDateText(asOf)) {
            error =
                "invalid date '" + asOf + "' for --as-of (a day as YYYY-MM-DD, e.g. 2026-03-31)";
            return false;
        }
    }
    // --einvoice takes the format after its file: --format NAME or --format=NAME.
    EInvoiceFormat format = EInvoiceFormat::FacturX;
    if (known->action == CommandLine::Action::EInvoice && next < words.size() && !literal[next] &&
        (words[next] == "--format" || words[next].rfind("--format=", 0) == 0)) {
        std::string name;
        if (words[next] == "--format") {
            if (next + 1 >= words.size()) {
                error = "option '--format' needs a format (xrechnung-cii, xrechnung-ubl or "
                        "factur-x)";
                return false;
            }
            name = words[next + 1];
            next += 2;
        } else {
            // Nine characters for "--format=".
            name = words[next].substr(9);
            next += 1;
        }
        if (!eInvoiceFormatFromName(name, format)) {
            error = "unknown e-invoice format '" + name +
                    "': the formats are xrechnung-cii, xrechnung-ubl and factur-x";
            return false;
        }
    }
    // Any word still unused is refused, with its own message for a --format given to another
    // option or given a second time.
    if (next < words.size()) {
        if (!literal[next] &&
            (words[next] == "--format" || words[next].rfind("--format=", 0) == 0)) {
            error = "option '--format' goes with --einvoice, after its FILE (see --help)";
            return false;
        }
        error = "unexpected argument '" + words[next] + "' (one option at a time; see --help)";
        return false;
    }
    line.action = known->action;
    // Checked only now because --csv-raw may stand anywhere and the action is known only after the
    // parse.
    if (raw && line.action != CommandLine::Action::Export &&
        line.action != CommandLine::Action::Report) {
        error = "option '--csv-raw' goes with --export or --report (see --help)";
        line = CommandLine{};
        return false;
    }
    line.csvRaw = raw;
    // Indexing values is in range here: the loop above returned unless the option's full count of
    // values was present.
    if (line.action == CommandLine::Action::Backup)
        line.file = values[0];
    if (line.action == CommandLine::Action::Export) {
        line.table = values[0];
        line.file = values[1];
        if (!isExportTable(line.table)) {
            error = "cannot export '" + line.table + "': the tables are " + joinedTableNames(", ");
            line = CommandLine{};
            return false;
        }
    }
    if (line.action == CommandLine::Action::Report) {
        line.report = values[0];
        line.file = values[1];
        line.asOf = asOf;
        // "receivables" is the one report name accepted.
        if (line.report != "receivables") {
            error = "unknown report '" + line.report + "': the reports are receivables";
            return false;
        }
    }
    if (line.action == CommandLine::Action::InvoicePdf ||
        line.action == CommandLine::Action::EInvoice) {
        line.file = values[1];
        line.format = format;
        // An invoice's number: ASCII digits only, above zero, as SQLite's 64-bit row ids.
        const std::string& id = values[0];
        std::int64_t number = 0;
        // from_chars would take a leading '-', so the digit-only test rejects "-3"; an id too
        // large for 64 bits makes fault non-zero; number <= 0 rejects "0" and "000".
        const auto [end, fault] = std::from_chars(id.data(), id.data() + id.size(), number);
        if (id.find_first_not_of("0123456789") != std::string::npos || fault != std::errc() ||
            end != id.data() + id.size() || number <= 0) {
            error = "invalid invoice id '" + id + "' (the invoice's number, e.g. 12)";
            line = CommandLine{};
            return false;
        }
        // Writing the number back drops leading zeros, so "0012" is stored as "12".
        line.invoiceId = std::to_string(number);
    }
    return true;
}

namespace {

// `text` as one word for a POSIX shell.
std::string shellQuoted(const std::string& text) {
    // Text made only of the listed characters is returned as it is; anything else, an empty string
    // included, goes in single quotes.
    if (!text.empty() &&
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               "_./-+:@,%=") == std::string::npos)
        return text;
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

std::string databasePrivacyWarning(const std::string& database) {
    struct stat st {};
    // 044 is the group and other read bits; a file that cannot be stat'ed or is not a regular file
    // also gets no warning.
    if (::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 044) == 0)
        return "";
    char mode[8];
    // Only the permission bits are printed: a mode of 0644 gives "644", which with its terminating
    // zero fits in mode.
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return "tallyvane: warning: " + database + " can be read by other users (mode " + mode +
           "); to keep it to yourself: chmod go-rwx " + shellQuoted(database) + "\n";
}

std::string usageText() {
    // Parts of the text are computed each time: the table names, the current working directory and
    // the number of kept backups.
    return "Usage: tallyvane [OPTION]\n"
           "Tallyvane keeps a contractor's clients, hours, invoices and payments.\n"
           "Without an option it opens its window; with one it does that job and exits.\n"
           "\n"
           "Options (one at a time):\n"
           "  --backup FILE          write a consistent copy of the database to FILE\n"
           "  --export TABLE FILE    write a table to FILE as CSV (UTF-8, first row the column\n"
           "                         names); TABLE is one of: " +
           joinedTableNames(", ") +
           "\n"
           "                         A text cell that a spreadsheet would run as a formula\n"
           "                         (beginning with =, +, -, @, a tab or a carriage return)\n"
           "                         is written with a leading ' ; numbers stay numbers.\n"
           "  --csv-raw              with --export or --report: write every cell exactly as\n"
           "                         stored\n"
           "  --invoice-pdf ID FILE  write the invoice page of invoice number ID to FILE as a\n"
           "                         PDF (landscape, the locale's paper: A4 or Letter); needs\n"
           "                         no display\n"
           "  --einvoice ID FILE [--format FORMAT]\n"
           "                         write the issued invoice number ID to FILE as an\n"
           "                         e-invoice (EN 16931); FORMAT is factur-x (the default: a\n"
           "                         PDF/A-3 of the invoice page carrying the invoice as XML),\n"
           "                         xrechnung-cii or xrechnung-ubl (XRechnung 3.0 XML). An\n"
           "                         invoice that is not issued or misses a detail the format\n"
           "                         needs gets no file: the message lists every missing\n"
           "                         detail and where to enter it; needs no display\n"
           "  --report receivables FILE [--as-of YYYY-MM-DD]\n"
           "                         write who owes what to FILE as CSV: per client the\n"
           "                         invoiced, received and outstanding amounts and their\n"
           "                         age, as of the day given (default today, UTC)\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --scale N              draw the window at scale N (1 to 4): for a desktop that\n"
           "                         does not say its scale (GDK_SCALE=N does the same)\n"
           "A value may also follow its option after '=' (--backup=FILE). For --export,\n"
           "--invoice-pdf, --einvoice and --report, FILE - is the standard output. After --\n"
           "every argument is a value (-- --notes.csv is a file named --notes.csv).\n"
           "Files are written readable by you only (0600), never over the database or the\n"
           "files SQLite keeps beside it (-journal, -wal, -shm), and never to a pipe, a\n"
           "device, a link to nothing or another user's link in a shared folder such as /tmp.\n"
           "\n"
           "The database is the file Tallyvane.db in the current working directory\n"
           "(now " +
           workingDirectory() +
           "); start the program where that file is.\n"
           "When the window opens and the newest backup is a day old or more, the database\n"
           "is first copied into the folder Tallyvane-backups beside it (UTC date and time in\n"
           "the name), which keeps the newest " +
           std::to_string(keptBackups) +
           " copies.\n"
           "\n"
           "Exit status: 0 done, 1 the job failed (nothing was written), 2 a wrong command line.\n";
}

std::string versionText() {
    return std::string("tallyvane ") + TV_VERSION + "\n";
}

int runCommandLine(const CommandLine& line, const std::wstring& database, const Clock& clock,
                   std::string& out, std::string& err) {
    std::wstring error;
    // "-" is standard output, which then carries the file alone: no message joins it.
    const bool toStdout = line.file == "-";
    switch (line.action) {
    case CommandLine::Action::StartProgram:
        return exitDone;
    case CommandLine::Action::Help:
        out += usageText();
        return exitDone;
    case CommandLine::Action::Version:
        out += versionText();
        return exitDone;
    case CommandLine::Action::Backup:
        // Each job starts by adding the privacy warning, so err carries it ahead of any failure
        // line.
        err += databasePrivacyWarning(toUtf8(database));
        if (!backupDatabaseFile(toUtf8(database), line.file, error)) {
            err += "tallyvane: backup failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        out += "Backed up " + toUtf8(database) + " to " + line.file + "\n";
        return exitDone;
    case CommandLine::Action::Export: {
        err += databasePrivacyWarning(toUtf8(database));
        std::size_t rows = 0;
        // Guarded cells unless --csv-raw was given; rows receives the count for the result line.
        if (!exportTable(database, line.table, line.file, error, &rows,
                         line.csvRaw ? CsvCells::Raw : CsvCells::Guarded)) {
            err += "tallyvane: export failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Exported " + std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of " +
                   line.table + " to " + line.file + "\n";
        return exitDone;
    }
    case CommandLine::Action::Report: {
        err += databasePrivacyWarning(toUtf8(database));
        std::size_t clients = 0;
        // line.asOf may be empty, and clock is what the report gets for that case.
        if (!writeReceivablesReport(database, line.file, line.asOf, clock, error, &clients,
                                    line.csvRaw ? CsvCells::Raw : CsvCells::Guarded)) {
            err += "tallyvane: report failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Wrote the receivables of " + std::to_string(clients) +
                   (clients == 1 ? " client" : " clients") + " to " + line.file + "\n";
        return exitDone;
    }
    case CommandLine::Action::EInvoice: {
        err += databasePrivacyWarning(toUtf8(database));
        const EInvoiceFileResult result =
            writeEInvoice(database, line.invoiceId, line.file, line.format, localePaper(), error);
        if (result != EInvoiceFileResult::Written) {
            err += "tallyvane: e-invoice failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Wrote invoice " + line.invoiceId + " to " + line.file + " as " +
                   eInvoiceFormatName(line.format) + "\n";
        return exitDone;
    }
    case CommandLine::Action::InvoicePdf: {
        err += databasePrivacyWarning(toUtf8(database));
        int pages = 0;
        const InvoicePdfResult result =
            writeInvoicePdf(database, line.invoiceId, line.file, localePaper(), error, &pages);
        if (result != InvoicePdfResult::Written) {
            err += "tallyvane: invoice PDF failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Wrote invoice " + line.invoiceId + " to " + line.file + " (" +
                   std::to_string(pages) + (pages == 1 ? " page" : " pages") + ")\n";
        return exitDone;
    }
    }
    // Each listed action returns inside the switch, so this is reached only when line.action holds
    // some other value.
    return exitUsage;
}

} // namespace tv
