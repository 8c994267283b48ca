#pragma once
// Loading what the receivables are worked out from (billing/Receivables.h): every invoice with its
// amount due, every payment and the clients' names, in one read transaction.
//
// Each invoice's amount is the one its printed page shows: for an issued invoice its total
// payable (computeIssuedFigures over its stored copy), for any other the invoice totals over the
// stored hours of the invoice's client within its period, in date order, exactly the rows the
// page reads. SQLite adds them up in one grouped pass (invoices joined to their client's days
// through the index on the client's days), calling functions registered on the connection that read
// each stored value's bytes as the program reads its text and add each day by the same rule as the
// invoice totals (InvoiceDaySums), so the screen never holds the days themselves.

#include "billing/Receivables.h"
#include "data/DatabaseFile.h"

#include <functional>
#include <string>
#include <vector>

namespace tv {

// Runs statements in one read transaction, handing each row on, after `setup` (when given) has
// prepared the connection.
using RowSource =
    std::function<bool(const std::vector<std::wstring>& statements, std::wstring& error,
                       const RowHandler& onRow, const ConnectionSetup& setup)>;
// The shared connection (queryEachRow).
bool sharedConnectionRows(const std::vector<std::wstring>& statements, std::wstring& error,
                          const RowHandler& onRow, const ConnectionSetup& setup);
// A database file read through a connection of its own (queryDatabaseFile).
RowSource databaseFileRows(const std::wstring& path);

// Registers on `db` the SQL functions the loader's statements call; false with SQLite's message.
bool registerReceivablesFunctions(sqlite3* db, std::wstring& error);
// The statement that reads every invoice with what its days pay (it calls those functions).
std::wstring receivableInvoicesStatement();

// False with SQLite's message in `error` when a table cannot be read; `book` is then empty.
bool loadReceivablesBook(const RowSource& source, ReceivablesBook& book, std::wstring& error);
// The same over the shared connection.
bool loadReceivablesBook(ReceivablesBook& book, std::wstring& error);

// The vendor profile's payment terms through `source` (the default when none are stored, or the
// file is older than the setting).
int loadPaymentTermsDays(const RowSource& source);

} // namespace tv
