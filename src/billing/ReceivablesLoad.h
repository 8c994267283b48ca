#pragma once
// Loading what the receivables are worked out from (billing/Receivables.h): every invoice with its
// amount due, every payment and the clients' names, read in one pass over each table.
//
// Each invoice's amount is the one its printed page shows: the invoice totals over the stored
// hours of the invoice's client within its period, in date order, exactly the rows the page
// reads. The hours are read once, ordered by client and date, and each invoice takes its period's
// slice of its client's days; only one client's days are held at a time.

#include "billing/Receivables.h"
#include "data/DatabaseFile.h"

#include <functional>
#include <string>
#include <vector>

namespace tv {

// Runs statements in one read transaction, handing each row on (queryEachRow for the shared
// connection, queryDatabaseFile for a file of its own).
using RowSource = std::function<bool(const std::vector<std::wstring>& statements,
                                     std::wstring& error, const RowHandler& onRow)>;

// False with SQLite's message in `error` when a table cannot be read; `book` is then empty.
bool loadReceivablesBook(const RowSource& source, ReceivablesBook& book, std::wstring& error);
// The same over the shared connection.
bool loadReceivablesBook(ReceivablesBook& book, std::wstring& error);

// The vendor profile's payment terms through `source` (the default when none are stored, or the
// file is older than the setting).
int loadPaymentTermsDays(const RowSource& source);

} // namespace tv
