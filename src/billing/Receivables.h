#pragma once
// Receivables: who owes what as of a day. Everything here is pure: the invoices' amounts (worked
// out by the invoice totals, exactly as their printed pages show them), the payments and the
// client names go in, and the per-invoice balances, the per-client balances with their ageing and
// the last twelve months' billing and receipts come out. Loading them from the database lives in
// ReceivablesLoad.h, the screen in ReceivablesComponent.h.
//
// The rules, as of a day D (YYYY-MM-DD):
//   - An invoice is billed on its end date: it counts from D >= enddate on. It falls due "payment
//     terms" days after its end date; days past due are D minus the due date.
//   - A payment counts from its payment date on. It goes to its invoice, and so to that
//     invoice's client; a payment whose invoice is not stored goes to its own client as a credit.
//   - An invoice's amount is what it shows: an issued invoice's total payable (VAT included), any
//     other invoice's amount due as its page writes it with two decimals. Payments count as their
//     two-decimal figures too. Every sum (a balance, a client's figures, the ageing columns, the
//     total, the months) is added in exact cents from those figures, so a row always agrees with
//     itself and with the invoices it adds up. Short and over-payments stay as they are.
//   - A client's outstanding is invoiced minus received; it is split into the ageing columns by
//     the age of each invoice's balance (a payment on an invoice not billed yet, and a credit
//     without an invoice, count as not yet due), so the columns add up to the outstanding.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

inline constexpr int defaultPaymentTermsDays = 30;

// The group of invoices and payments whose client id is not a number.
inline constexpr std::int64_t noClientKey = INT64_MIN;

struct ReceivableInvoice {
    std::int64_t id = 0;
    std::int64_t clientKey = noClientKey; // the stored client id read as a number
    std::wstring startdate;
    std::wstring enddate;
    double amountDue = 0;   // as the invoice totals compute it; an issued invoice's total payable
    std::wstring duedate{}; // an issued invoice's own due date; empty: end date plus the terms

    // As the printed page shows it (the invoice totals' two-decimal text).
    std::wstring amountDueText() const;
};

struct ReceivablePayment {
    std::optional<std::int64_t> invoiceno;
    std::int64_t clientKey = noClientKey;
    std::wstring paymentdate;
    double amount = 0;
};

// What the receivables are worked out from.
struct ReceivablesBook {
    std::vector<ReceivableInvoice> invoices;
    std::vector<ReceivablePayment> payments;
    std::unordered_map<std::int64_t, std::wstring> clientNames;
};

// The ageing columns, in order.
enum AgeBucket : int { NotYetDue = 0, Days1To30, Days31To60, Days61To90, Over90Days };
inline constexpr int ageBucketCount = 5;
// "Not yet due", "1-30", "31-60", "61-90", "Over 90".
const std::array<std::wstring, ageBucketCount>& ageBucketCaptions();
// The column of a balance that is `daysPastDue` days past its due date (0 or less: not yet due).
AgeBucket ageBucketOf(std::int64_t daysPastDue);

// One invoice as of the day. Its texts are the book's (the summary holds no copies, so it must
// not outlive the book it was worked out from).
struct InvoiceBalance {
    const ReceivableInvoice* invoice = nullptr;
    std::int64_t id = 0;
    std::int64_t clientKey = noClientKey;
    bool billed = false;  // the end date is on or before the day
    double amountDue = 0; // 0 until billed
    double received = 0;
    double balance = 0;
    // The same figures in exact cents: the doubles above are these divided by 100.
    std::int64_t amountDueCents = 0;
    std::int64_t receivedCents = 0;
    std::int64_t balanceCents = 0;
    std::int64_t daysOverdue = 0; // 0 when not yet due
    AgeBucket bucket = NotYetDue;

    const std::wstring& startdate() const { return invoice->startdate; }
    const std::wstring& enddate() const { return invoice->enddate; }
    std::wstring amountDueText() const { return invoice->amountDueText(); }
};

struct ClientBalance {
    std::int64_t clientKey = noClientKey;
    std::wstring name;
    double invoiced = 0;
    double received = 0;
    double outstanding = 0;
    std::wstring oldestUnpaid; // end date of the oldest billed invoice with a balance due
    std::array<double, ageBucketCount> buckets{};
    std::int64_t invoiceCount = 0; // billed invoices
    // The same figures in exact cents: the doubles above are these divided by 100.
    std::int64_t invoicedCents = 0;
    std::int64_t receivedCents = 0;
    std::int64_t outstandingCents = 0;
    std::array<std::int64_t, ageBucketCount> bucketCents{};
};

struct MonthFigures {
    int year = 0;
    int month = 0;       // 1..12
    double invoiced = 0; // invoices billed in the month (by end date)
    double received = 0; // payments dated in the month
    std::int64_t invoicedCents = 0;
    std::int64_t receivedCents = 0;
};

struct ReceivablesSummary {
    std::wstring asOf;
    int termsDays = defaultPaymentTermsDays;
    std::vector<ClientBalance> clients;    // by name, then client id
    ClientBalance total;                   // all clients together (name "Total")
    std::vector<InvoiceBalance> invoices;  // billed or paid as of the day, by client, end date, id
    std::array<MonthFigures, 12> months{}; // the twelve months ending with the day's month
};

// False (and an empty summary) when `asOf` is not a date. Negative terms count as 0.
bool summarizeReceivables(const ReceivablesBook& book, const std::wstring& asOf, int termsDays,
                          ReceivablesSummary& summary);

// When an invoice falls due: an issued invoice on its own due date, any other `termsDays` after
// its end date; empty when that is not a date.
std::wstring dueDateOf(const InvoiceBalance& invoice, int termsDays);

// The invoices of one client, in the summary's order.
std::vector<const InvoiceBalance*> invoicesOfClient(const ReceivablesSummary& summary,
                                                    std::int64_t clientKey);

// Whole days from `from` to `to` (both YYYY-MM-DD); empty when either is not a date.
std::optional<std::int64_t> daysBetween(const std::wstring& from, const std::wstring& to);
// The date `days` after `date`; empty text when `date` is not a date or the result has no
// four-digit year.
std::wstring addDays(const std::wstring& date, std::int64_t days);

// A money figure with two decimals, without the process locale ("-0.00" is written "0.00").
std::wstring moneyText(double value);
// A client key as text: its digits, or empty for noClientKey.
std::wstring clientKeyText(std::int64_t clientKey);

// The per-client table as the screen and the command line write it: a header, one record per
// client and the total record, each with its exact figures written with two decimals.
std::vector<std::wstring> receivablesTableHeader();
std::vector<std::vector<std::wstring>> receivablesTableRows(const ReceivablesSummary& summary);

// Payment terms as stored in the vendor profile: a whole number of days from 0 to 3650;
// anything else (nothing stored, a text that is not such a number) is the default of 30.
int paymentTermsFromText(const std::wstring& text);

} // namespace tv
