// tv_generate: fills a Tallyvane database file with realistic generated records.
//
//   tv_generate FILE [--clients N] [--invoices-per-client K] [--seed S] [--today YYYY-MM-DD]
//
// FILE is created when missing (with the program's tables); records are added to what is there.

#include "Generator.h"

#include "base/Text.h"
#include "data/Database.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints the syntax to stderr and gives exit status 2, which main returns for every bad command
// line.
int usage() {
    std::fprintf(stderr, "usage: tv_generate FILE [--clients N] [--invoices-per-client K] "
                         "[--seed S] [--today YYYY-MM-DD]\n");
    return 2;
}

// Only whole decimal text that is not negative passes: "12x", "" and "-3" fail.
bool readNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    tv::gen::GeneratorOptions options;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long n = 0;
        // The date text is stored as given, with no check of its form.
        if (arg == "--today" && i + 1 < argc) {
            options.today = argv[++i];
        } else if (arg.rfind("--", 0) == 0 && i + 1 < argc && readNumber(argv[i + 1], n)) {
            // The value is consumed before the option name is checked, so an unknown option
            // followed by a number still ends in usage.
            ++i;
            // A value above 10000 for --invoices-per-client also falls through to usage.
            if (arg == "--clients")
                options.clients = n;
            else if (arg == "--invoices-per-client" && n <= 10000)
                options.invoicesPerClient = static_cast<int>(n);
            else if (arg == "--seed")
                options.seed = static_cast<std::uint64_t>(n);
            else
                return usage();
        } else if (file.empty() && arg.rfind("--", 0) != 0) {
            // The first argument not starting with "--" is the file; any further one is an error.
            file = arg;
        } else {
            return usage();
        }
    }
    if (file.empty())
        return usage();

    // A file that cannot be opened exits with status 1 before anything is generated.
    if (!tv::Database::open(tv::fromUtf8(file))) {
        std::fprintf(stderr, "tv_generate: cannot open %s\n", file.c_str());
        return 1;
    }
    // The time covers generation and closing, not the open.
    const auto began = std::chrono::steady_clock::now();
    tv::gen::GeneratedCounts counts;
    std::wstring error;
    const bool ok = tv::gen::generateData(options, counts, error);
    // Closed before the result is checked, so the connection is shut on failure too.
    tv::Database::close();
    if (!ok) {
        std::fprintf(stderr, "tv_generate: %s\n", tv::toUtf8(error).c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Counts are cast to long long to match %lld.
    std::printf("%s: added %lld clients, %lld invoices, %lld timesheet days, %lld payments "
                "in %.1f s\n",
                file.c_str(), static_cast<long long>(counts.clients),
                static_cast<long long>(counts.invoices),
                static_cast<long long>(counts.timesheetDays),
                static_cast<long long>(counts.payments), seconds);
    return 0;
}
