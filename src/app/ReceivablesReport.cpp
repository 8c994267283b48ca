#include "app/ReceivablesReport.h"

#include "app/CsvExport.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/ReceivablesLoad.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"

namespace tv {

bool writeReceivablesReport(const std::wstring& database, const std::string& file,
                            const std::string& asOf, std::wstring& error,
                            std::size_t* clientsWritten) {
    std::wstring day = fromUtf8(asOf);
    if (day.empty()) {
        int y = 0;
        int m = 0;
        int d = 0;
        day = todayText(y, m, d);
    }
    const RowSource source = [&](const std::vector<std::wstring>& statements, std::wstring& e,
                                 const RowHandler& onRow) {
        return queryDatabaseFile(database, statements, e, onRow);
    };
    ReceivablesBook book;
    if (!loadReceivablesBook(source, book, error)) {
        error = L"cannot read the invoices: " + error;
        return false;
    }
    ReceivablesSummary summary;
    if (!summarizeReceivables(book, day, loadPaymentTermsDays(source), summary)) {
        error = L"not a date: " + day;
        return false;
    }

    std::string text = csvRecord(receivablesTableHeader());
    const auto rows = receivablesTableRows(summary);
    for (const auto& row : rows)
        text += csvRecord(row);
    PendingFile out(file, PendingFile::defaultMode());
    if (!out.ok() || !out.write(text) || !out.commit()) {
        error = out.error();
        return false;
    }
    if (clientsWritten)
        *clientsWritten = summary.clients.size();
    return true;
}

} // namespace tv
