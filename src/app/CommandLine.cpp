#include "app/CommandLine.h"

#include "app/Backup.h"
#include "app/CsvExport.h"
#include "app/InvoicePdf.h"
#include "app/ReceivablesReport.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "data/DatabaseFile.h"

#include <filesystem>

#ifndef TV_VERSION
#define TV_VERSION "unknown"
#endif

namespace tv {

namespace {

struct KnownOption {
    const char* name;
    CommandLine::Action action;
    int values; // how many arguments follow
};

const KnownOption options[] = {
    {"--help", CommandLine::Action::Help, 0},
    {"--version", CommandLine::Action::Version, 0},
    {"--backup", CommandLine::Action::Backup, 1},
    {"--export", CommandLine::Action::Export, 2},
    {"--invoice-pdf", CommandLine::Action::InvoicePdf, 2},
    {"--report", CommandLine::Action::Report, 2},
};

// A date as the program writes it: YYYY-MM-DD, a day that exists.
bool isDateText(const std::string& text) {
    int y = 0;
    int m = 0;
    int d = 0;
    const std::wstring wide = fromUtf8(text);
    return wide.size() == 10 && parseDate(wide, y, m, d) && formatDate(y, m, d) == wide;
}

std::string joinedTableNames(const char* separator) {
    std::string out;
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
    return ec ? std::string("the working directory") : here.string();
}

} // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    line = CommandLine{};
    if (args.empty())
        return true;

    std::string option = args[0];
    std::vector<std::string> values;
    const size_t equals = option.find('=');
    if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
        values.push_back(option.substr(equals + 1));
        option.resize(equals);
    }
    const KnownOption* known = nullptr;
    for (const KnownOption& o : options)
        if (option == o.name)
            known = &o;
    if (!known) {
        error = option.rfind("-", 0) == 0 ? "unknown option '" + option + "'"
                                          : "unexpected argument '" + option + "'";
        error += " (see --help)";
        return false;
    }
    if (known->values == 0 && !values.empty()) {
        error = "option '" + option + "' takes no value";
        return false;
    }
    size_t next = 1;
    while (static_cast<int>(values.size()) < known->values && next < args.size() &&
           args[next].rfind("--", 0) != 0)
        values.push_back(args[next++]);
    const char* missing[] = {"", ""};
    if (known->action == CommandLine::Action::Backup)
        missing[0] = "FILE";
    if (known->action == CommandLine::Action::Export)
        missing[0] = "TABLE", missing[1] = "FILE";
    if (known->action == CommandLine::Action::InvoicePdf)
        missing[0] = "ID", missing[1] = "FILE";
    if (known->action == CommandLine::Action::Report)
        missing[0] = "REPORT", missing[1] = "FILE";
    for (int i = 0; i < known->values; ++i)
        if (static_cast<int>(values.size()) <= i || values[static_cast<size_t>(i)].empty()) {
            error = "option '" + option + "' needs " + std::string(missing[i]) +
                    " (usage: " + option + " " + missing[0] + (known->values == 2 ? " FILE)" : ")");
            return false;
        }

    // --report takes the day after its file: --as-of DATE or --as-of=DATE.
    std::string asOf;
    if (known->action == CommandLine::Action::Report && next < args.size() &&
        (args[next] == "--as-of" || args[next].rfind("--as-of=", 0) == 0)) {
        const std::string& flag = args[next];
        if (flag == "--as-of") {
            if (next + 1 >= args.size()) {
                error = "option '--as-of' needs DATE (usage: --as-of YYYY-MM-DD)";
                return false;
            }
            asOf = args[next + 1];
            next += 2;
        } else {
            asOf = flag.substr(8);
            next += 1;
        }
        if (!isDateText(asOf)) {
            error =
                "invalid date '" + asOf + "' for --as-of (a day as YYYY-MM-DD, e.g. 2026-03-31)";
            return false;
        }
    }
    if (next < args.size()) {
        error = "unexpected argument '" + args[next] + "' (one option at a time; see --help)";
        return false;
    }
    line.action = known->action;
    if (line.action == CommandLine::Action::Backup)
        line.file = values[0];
    if (line.action == CommandLine::Action::Export) {
        line.table = values[0];
        line.file = values[1];
        if (!isExportTable(line.table)) {
            error = "cannot export '" + line.table + "': the tables are " + joinedTableNames(", ");
            return false;
        }
    }
    if (line.action == CommandLine::Action::Report) {
        line.report = values[0];
        line.file = values[1];
        line.asOf = asOf;
        if (line.report != "receivables") {
            error = "unknown report '" + line.report + "': the reports are receivables";
            return false;
        }
    }
    if (line.action == CommandLine::Action::InvoicePdf) {
        line.invoiceId = values[0];
        line.file = values[1];
        const bool digits = line.invoiceId.size() <= 18 &&
                            line.invoiceId.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoll(line.invoiceId) <= 0) {
            error = "invalid invoice id '" + line.invoiceId + "' (the invoice's number, e.g. 12)";
            return false;
        }
    }
    return true;
}

std::string usageText() {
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
           "  --invoice-pdf ID FILE  write the invoice page of invoice number ID to FILE as a\n"
           "                         PDF (landscape, the locale's paper: A4 or Letter); needs\n"
           "                         no display\n"
           "  --report receivables FILE [--as-of YYYY-MM-DD]\n"
           "                         write who owes what to FILE as CSV: per client the\n"
           "                         invoiced, received and outstanding amounts and their\n"
           "                         age, as of the day given (default today, UTC)\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "A value may also follow its option after '=' (--backup=FILE). For --export,\n"
           "--invoice-pdf and --report, FILE - is the standard output.\n"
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

int runCommandLine(const CommandLine& line, const std::wstring& database, std::string& out,
                   std::string& err) {
    std::wstring error;
    // "-" is standard output, which then carries the file alone: no message joins it.
    const bool toStdout = line.file == "-";
    const std::string file = toStdout ? std::string("/dev/stdout") : line.file;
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
        if (!backupDatabaseFile(database, fromUtf8(file), error)) {
            err += "tallyvane: backup failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        out += "Backed up " + toUtf8(database) + " to " + line.file + "\n";
        return exitDone;
    case CommandLine::Action::Export: {
        std::size_t rows = 0;
        if (!exportTable(database, line.table, file, error, &rows)) {
            err += "tallyvane: export failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Exported " + std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of " +
                   line.table + " to " + line.file + "\n";
        return exitDone;
    }
    case CommandLine::Action::Report: {
        std::size_t clients = 0;
        if (!writeReceivablesReport(database, file, line.asOf, error, &clients)) {
            err += "tallyvane: report failed: " + toUtf8(error) + "\n";
            return exitFailed;
        }
        if (!toStdout)
            out += "Wrote the receivables of " + std::to_string(clients) +
                   (clients == 1 ? " client" : " clients") + " to " + line.file + "\n";
        return exitDone;
    }
    case CommandLine::Action::InvoicePdf: {
        int pages = 0;
        const InvoicePdfResult result =
            writeInvoicePdf(database, line.invoiceId, file, localePaper(), error, &pages);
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
    return exitUsage;
}

} // namespace tv
