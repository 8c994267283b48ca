#pragma once
// Issuing an invoice and reading an issued one. Issuing is the person's explicit choice; it fixes
// the number, the dates, the currency, the VAT and a copy of both parties' details in one
// transaction, and from then on the invoice, its hours and that copy are refused any change.
// No toolkit header.

#include "base/Clock.h"
#include "billing/IssuedInvoice.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

bool isInvoiceIssued(const std::wstring& invoiceid);

enum class IssueResult { Issued, AlreadyIssued, NoInvoice, Refused, Failed };

// Issues invoice `invoiceid` on the clock's date (UTC). Refused (with the reason in `error`)
// when an amount is beyond what can be invoiced; Failed with SQLite's message. Nothing is stored
// unless all of it is.
IssueResult issueInvoice(const std::wstring& invoiceid, const Clock& clock, std::wstring& error);

// What issuing invoice `invoiceid` on the clock's date would store, without storing anything (its
// number is the one it would get now): what the screens check for missing e-invoice details before
// the person issues it, since an issued invoice keeps the details it was issued with. Answers as
// issueInvoice would (Issued when the invoice could be issued).
IssueResult previewIssuedInvoice(const std::wstring& invoiceid, const Clock& clock,
                                 IssuedInvoice& invoice, std::wstring& error);

// The issued invoice as it was issued; false when `invoiceid` was never issued or cannot be read.
bool loadIssuedInvoice(const std::wstring& invoiceid, IssuedInvoice& invoice);

// The one rule for an issued invoice's figures: each line's net as stored, net total, VAT at the
// invoice's rate rounded half up (none unless Standard), total payable = net + VAT.
IssuedFigures computeIssuedFigures(const IssuedInvoice& invoice);

// Reading the figures of every issued invoice in one pass, for lists of many invoices (the
// receivables, the export): the statement, in invoice id order, and the reading of each of its
// rows into `issued` (by invoice id; number, dates, treatment, rate and lines, enough for
// computeIssuedFigures). A file without the issued invoices' tables cannot run it: ask
// hasIssuedInvoiceTables first.
std::wstring issuedFiguresStatement();
void readIssuedFiguresRow(const std::vector<std::wstring>& row,
                          std::unordered_map<std::int64_t, IssuedInvoice>& issued);
// The statement that answers one row, "1" when the file has those tables.
std::wstring issuedInvoiceTablesStatement();

// The message shown when a change to issued invoice `invoiceid` (or to the hours of its period) is
// refused: says why and what to do instead.
std::wstring issuedInvoiceChangeRefusal(const std::wstring& number);

} // namespace tv
