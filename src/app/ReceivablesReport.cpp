/*
 * Writes the receivables CSV of a database file. It settles the as-of day, loads the invoice book
 * and the payment terms from the same row source, summarizes them, and hands the captions and rows
 * to writeCsvFile. Each step can fail and return false with `error` set, and no later step runs
 * after a failure.
 */
#include "app/ReceivablesReport.h"

#include "app/CsvExport.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/ReceivablesLoad.h"
#include "data/DatabaseFile.h"

namespace tv {

bool writeReceivablesReport(const std::wstring& database, const std::string& file,
                            const std::string& asOf, const Clock& clock, std::wstring& error,
                            std::size_t* clientsWritten, CsvCells cells) {
    // An empty `asOf` means today by `clock`; the year, month and day that todayText also fills
    // are not used.
    std::wstring day = fromUtf8(asOf);
    if (day.empty()) {
        int y = 0;
        int m = 0;
        int d = 0;
        day = todayText(clock, y, m, d);
    }
    const RowSource source = databaseFileRows(database);
    ReceivablesBook book;
    if (!loadReceivablesBook(source, book, error)) {
        error = L"cannot read the invoices: " + error;
        return false;
    }
    ReceivablesSummary summary;
    // The day text is only checked here, so any false from summarizeReceivables is reported as a
    // bad date.
    if (!summarizeReceivables(book, day, loadPaymentTermsDays(source), summary)) {
        error = L"not a date: " + day;
        return false;
    }

    // The figures are numbers; the client's name (and anything else) is text a spreadsheet could
    // run as a formula.
    std::vector<CsvColumn> columns;
    for (const std::wstring& caption : receivablesTableHeader())
        columns.push_back({caption, caption != L"Client" && caption != L"Oldest Unpaid"});
    // writeCsvFile sets `error` itself, so no prefix is added here.
    if (!writeCsvFile(file, database, columns, receivablesTableRows(summary), cells, error))
        return false;
    // The count is optional; a null pointer skips it.
    if (clientsWritten)
        *clientsWritten = summary.clients.size();
    return true;
}

} // namespace tv
