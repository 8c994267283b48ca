/*
 * Works out who owes what as of a day from a book of invoices, payments and client names, together
 * with the date helpers and table texts that go with it. summarizeReceivables makes one pass over
 * the invoices to build an InvoiceBalance for each, and one pass over the payments to add each to
 * its invoice's line or to its client as a credit. It then folds the kept lines into per-client
 * totals, the grand total and the twelve month figures. Every sum is kept in int64 cents added
 * with addCents, and the double fields are set from those cents only at the end. Dates are
 * compared as YYYY-MM-DD texts and turned into chrono day numbers only for day arithmetic.
 */
#include "billing/Receivables.h"

#include "base/Dates.h"
#include "base/Numbers.h"
#include "billing/Money.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace tv {

namespace {

// Turns a YYYY-MM-DD text into a std::chrono day count, so dates can be subtracted and shifted by
// whole days; any other text gives nullopt.
std::optional<std::chrono::sys_days> dayNumber(const std::wstring& text) {
    int year = 0;
    int month = 0;
    int day = 0;
    // Only the ten-character form: the texts are compared as text elsewhere.
    if (text.size() != 10 || !parseDate(text, year, month, day))
        return std::nullopt;
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                                 std::chrono::day{unsigned(day)}};
}

// The doubles the screen sorts and draws by, from the exact cents.
void setFigures(ClientBalance& balance) {
    // Each double is its cent figure over 100, so 12345 cents becomes 123.45.
    balance.invoiced = double(balance.invoicedCents) / 100;
    balance.received = double(balance.receivedCents) / 100;
    balance.outstanding = double(balance.outstandingCents) / 100;
    for (std::size_t b = 0; b < ageBucketCount; ++b)
        balance.buckets[b] = double(balance.bucketCents[b]) / 100;
}

// A client's running sums while the lines and payments are walked; only entries marked active
// become rows of the summary.
struct ClientTotals {
    ClientBalance balance;
    bool active = false; // has a billed invoice or a counted payment
};

} // namespace

// A function-local static, so every caller shares one array, in AgeBucket order.
const std::array<std::wstring, ageBucketCount>& ageBucketCaptions() {
    static const std::array<std::wstring, ageBucketCount> captions{L"Not yet due", L"1-30",
                                                                   L"31-60", L"61-90", L"Over 90"};
    return captions;
}

// Each range includes its top value: 30 days past due is Days1To30, 31 is Days31To60, 91 is
// Over90Days.
AgeBucket ageBucketOf(std::int64_t daysPastDue) {
    if (daysPastDue <= 0)
        return NotYetDue;
    if (daysPastDue <= 30)
        return Days1To30;
    if (daysPastDue <= 60)
        return Days31To60;
    if (daysPastDue <= 90)
        return Days61To90;
    return Over90Days;
}

// Positive when `to` is after `from`: from a due date five days before the as-of day, it gives 5.
std::optional<std::int64_t> daysBetween(const std::wstring& from, const std::wstring& to) {
    const auto a = dayNumber(from);
    const auto b = dayNumber(to);
    if (!a || !b)
        return std::nullopt;
    return (*b - *a).count();
}

// Month lengths and leap years come from std::chrono: 30 days after the 31st of January in a leap
// year is the 1st of March.
std::wstring addDays(const std::wstring& date, std::int64_t days) {
    const auto start = dayNumber(date);
    if (!start)
        return {};
    const std::chrono::year_month_day result{*start + std::chrono::days{days}};
    return formatDate(int(result.year()), int(unsigned(result.month())),
                      int(unsigned(result.day())));
}

std::wstring ReceivableInvoice::amountDueText() const {
    return formatFixed(amountDue, 2);
}

std::wstring moneyText(double value) {
    // A balance a hair below zero is settled, not owed back.
    return formatTwoDecimals(value);
}

std::wstring clientKeyText(std::int64_t clientKey) {
    return clientKey == noClientKey ? std::wstring() : std::to_wstring(clientKey);
}

// Only one to four digits ever reach std::stoi, so it cannot overflow: "45" gives 45, "5000" is
// over 3650 and gives 30, and "-5" or "" give 30.
int paymentTermsFromText(const std::wstring& text) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return defaultPaymentTermsDays;
    const int days = std::stoi(text);
    return days <= 3650 ? days : defaultPaymentTermsDays;
}

bool summarizeReceivables(const ReceivablesBook& book, const std::wstring& asOf, int termsDays,
                          ReceivablesSummary& summary) {
    // Cleared first, so a false return leaves an empty summary rather than the previous one.
    summary = ReceivablesSummary{};
    const auto today = dayNumber(asOf);
    if (!today)
        return false;
    summary.asOf = asOf;
    summary.termsDays = std::max(termsDays, 0);

    // The twelve months ending with the day's month, oldest first.
    const std::chrono::year_month_day ymd{*today};
    // Eleven months back from the day's month: for a day in March, months[0] is April of the year
    // before and months[11] is that March.
    std::chrono::year_month first =
        std::chrono::year_month{ymd.year(), ymd.month()} - std::chrono::months{11};
    for (int i = 0; i < 12; ++i) {
        const std::chrono::year_month ym = first + std::chrono::months{i};
        summary.months[std::size_t(i)].year = int(ym.year());
        summary.months[std::size_t(i)].month = int(unsigned(ym.month()));
    }
    const std::wstring firstMonthText =
        formatDate(summary.months[0].year, summary.months[0].month, 1);
    // Maps a date to its slot in summary.months, or to -1 when it falls outside the window or
    // after asOf. With months[0] in April of year Y, a date in February of Y+1 gives 12 + (2 - 4)
    // = 10. The text comparisons drop most dates before any parsing.
    auto monthIndex = [&](const std::wstring& date) -> int {
        if (date.size() != 10 || firstMonthText.empty() || date < firstMonthText || date > asOf)
            return -1;
        int year = 0;
        int month = 0;
        int day = 0;
        if (!parseDate(date, year, month, day))
            return -1;
        const int index = (year - summary.months[0].year) * 12 + (month - summary.months[0].month);
        return index >= 0 && index < 12 ? index : -1;
    };

    std::unordered_map<std::int64_t, ClientTotals> clients;
    std::vector<InvoiceBalance> lines;
    lines.reserve(book.invoices.size());
    // The book's invoices are in id order, unless someone filled it otherwise.
    const bool byId = std::is_sorted(
        book.invoices.begin(), book.invoices.end(),
        [](const ReceivableInvoice& a, const ReceivableInvoice& b) { return a.id < b.id; });
    // Filled only when the invoices are not in id order. lines gets one entry per book invoice at
    // the same position, so an index into book.invoices is also an index into lines.
    std::unordered_map<std::int64_t, std::size_t> lineOfInvoice;
    // Binary search when the book is sorted, else the hash map. With a repeated id, both ways give
    // the first invoice with that id: lower_bound finds the first, and emplace keeps the first.
    auto findLine = [&](std::int64_t id) -> std::optional<std::size_t> {
        if (byId) {
            const auto at = std::lower_bound(
                book.invoices.begin(), book.invoices.end(), id,
                [](const ReceivableInvoice& a, std::int64_t v) { return a.id < v; });
            if (at != book.invoices.end() && at->id == id)
                return std::size_t(at - book.invoices.begin());
            return std::nullopt;
        }
        const auto found = lineOfInvoice.find(id);
        return found == lineOfInvoice.end() ? std::nullopt : std::optional(found->second);
    };

    for (const ReceivableInvoice& invoice : book.invoices) {
        InvoiceBalance line;
        line.invoice = &invoice;
        line.id = invoice.id;
        line.clientKey = invoice.clientKey;
        // YYYY-MM-DD texts compare like dates, so an invoice ending on asOf counts as billed. An
        // invoice not billed yet keeps 0 cents, no days overdue and the NotYetDue bucket.
        line.billed = invoice.enddate <= asOf;
        if (line.billed) {
            // The figure the invoice shows, in cents: every sum below adds these.
            line.amountDueCents = printedCents(invoice.amountDue);
            // Only a due date strictly before asOf makes the invoice overdue; an empty due date
            // yields no days and leaves it at 0.
            if (const auto late = daysBetween(dueDateOf(line, summary.termsDays), asOf);
                late && *late > 0)
                line.daysOverdue = *late;
            line.bucket = ageBucketOf(line.daysOverdue);
            if (const int m = monthIndex(invoice.enddate); m >= 0)
                summary.months[std::size_t(m)].invoicedCents =
                    addCents(summary.months[std::size_t(m)].invoicedCents, line.amountDueCents);
        }
        if (!byId)
            lineOfInvoice.emplace(invoice.id, lines.size());
        lines.push_back(line);
    }

    // Marks lines that received a counted payment, so an invoice not billed yet but already paid
    // into still gets a line, with a negative balance.
    std::vector<bool> paidInto(lines.size(), false);
    for (const ReceivablePayment& payment : book.payments) {
        // Payments dated after asOf count nowhere, not even in the months.
        if (payment.paymentdate > asOf)
            continue;
        const std::int64_t cents = printedCents(payment.amount);
        if (const int m = monthIndex(payment.paymentdate); m >= 0)
            summary.months[std::size_t(m)].receivedCents =
                addCents(summary.months[std::size_t(m)].receivedCents, cents);
        // A payment with no invoice number, or one whose invoice is not in the book, falls through
        // to the client credit below.
        if (const auto found = payment.invoiceno ? findLine(*payment.invoiceno) : std::nullopt) {
            lines[*found].receivedCents = addCents(lines[*found].receivedCents, cents);
            paidInto[*found] = true;
            continue;
        }
        // No such invoice: a credit of the payment's own client.
        ClientTotals& client = clients[payment.clientKey];
        client.active = true;
        client.balance.receivedCents = addCents(client.balance.receivedCents, cents);
        // The credit lowers the NotYetDue column by its cents, so the columns still add up to
        // invoiced minus received: one unpaid 100.00 invoice plus a 50.00 credit gives 100.00 in
        // its column and -50.00 in NotYetDue, 50.00 in all, which equals the outstanding.
        client.balance.bucketCents[NotYetDue] =
            addCents(client.balance.bucketCents[NotYetDue], -cents);
    }

    summary.invoices.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        InvoiceBalance& line = lines[i];
        // Lines neither billed nor paid into are left out of both the invoices and the client
        // totals.
        if (!line.billed && !paidInto[i])
            continue;
        // Negative for an overpayment, and it stays that way.
        line.balanceCents = addCents(line.amountDueCents, -line.receivedCents);
        line.amountDue = double(line.amountDueCents) / 100;
        line.received = double(line.receivedCents) / 100;
        line.balance = double(line.balanceCents) / 100;
        ClientTotals& client = clients[line.clientKey];
        client.active = true;
        ClientBalance& balance = client.balance;
        balance.invoicedCents = addCents(balance.invoicedCents, line.amountDueCents);
        balance.receivedCents = addCents(balance.receivedCents, line.receivedCents);
        balance.bucketCents[line.bucket] =
            addCents(balance.bucketCents[line.bucket], line.balanceCents);
        // An unbilled line adds its payments, but it neither counts as an invoice nor becomes the
        // oldest unpaid.
        if (line.billed) {
            ++balance.invoiceCount;
            if (line.balanceCents > 0 &&
                (balance.oldestUnpaid.empty() || line.enddate() < balance.oldestUnpaid))
                balance.oldestUnpaid = line.enddate();
        }
        summary.invoices.push_back(line);
    }

    for (auto& [key, client] : clients) {
        if (!client.active)
            continue;
        ClientBalance balance = std::move(client.balance);
        balance.clientKey = key;
        if (const auto name = book.clientNames.find(key); name != book.clientNames.end())
            balance.name = name->second;
        // Worked out only here, after every line and credit has been added.
        balance.outstandingCents = addCents(balance.invoicedCents, -balance.receivedCents);
        setFigures(balance);
        summary.clients.push_back(std::move(balance));
    }
    // The map's order is arbitrary, so the rows are sorted by name and then by key to come out the
    // same each time.
    std::sort(summary.clients.begin(), summary.clients.end(),
              [](const ClientBalance& a, const ClientBalance& b) {
                  if (a.name != b.name)
                      return a.name < b.name;
                  return a.clientKey < b.clientKey;
              });

    ClientBalance& total = summary.total;
    total.name = L"Total";
    for (const ClientBalance& client : summary.clients) {
        total.invoicedCents = addCents(total.invoicedCents, client.invoicedCents);
        total.receivedCents = addCents(total.receivedCents, client.receivedCents);
        total.outstandingCents = addCents(total.outstandingCents, client.outstandingCents);
        total.invoiceCount += client.invoiceCount;
        for (std::size_t b = 0; b < ageBucketCount; ++b)
            total.bucketCents[b] = addCents(total.bucketCents[b], client.bucketCents[b]);
        // Keeps the oldest end date across all clients, skipping clients with nothing unpaid.
        if (!client.oldestUnpaid.empty() &&
            (total.oldestUnpaid.empty() || client.oldestUnpaid < total.oldestUnpaid))
            total.oldestUnpaid = client.oldestUnpaid;
    }

    setFigures(total);
    for (MonthFigures& month : summary.months) {
        month.invoiced = double(month.invoicedCents) / 100;
        month.received = double(month.receivedCents) / 100;
    }

    // invoicesOfClient runs equal_range on this order, so clientKey has to stay the first key.
    std::stable_sort(summary.invoices.begin(), summary.invoices.end(),
                     [](const InvoiceBalance& a, const InvoiceBalance& b) {
                         if (a.clientKey != b.clientKey)
                             return a.clientKey < b.clientKey;
                         if (a.enddate() != b.enddate())
                             return a.enddate() < b.enddate();
                         return a.id < b.id;
                     });
    return true;
}

std::wstring dueDateOf(const InvoiceBalance& invoice, int termsDays) {
    if (!invoice.invoice)
        return {};
    if (!invoice.invoice->duedate.empty())
        return invoice.invoice->duedate;
    return addDays(invoice.invoice->enddate, std::max(termsDays, 0));
}

std::vector<const InvoiceBalance*> invoicesOfClient(const ReceivablesSummary& summary,
                                                    std::int64_t clientKey) {
    std::vector<const InvoiceBalance*> out;
    // equal_range calls the comparator both as (element, key) and as (key, element); the if
    // constexpr picks whichever side is the InvoiceBalance. The returned pointers point into
    // summary.invoices.
    const auto range = std::equal_range(
        summary.invoices.begin(), summary.invoices.end(), clientKey,
        [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, InvoiceBalance>)
                return a.clientKey < b;
            else
                return a < b.clientKey;
        });
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(&*it);
    return out;
}

std::vector<std::wstring> receivablesTableHeader() {
    std::vector<std::wstring> header{L"Client ID", L"Client",      L"Invoiced",
                                     L"Received",  L"Outstanding", L"Oldest Unpaid"};
    for (const std::wstring& caption : ageBucketCaptions())
        header.push_back(caption);
    return header;
}

// Figures are written from the exact cents, not the doubles, and the total row comes last with an
// empty id.
std::vector<std::vector<std::wstring>> receivablesTableRows(const ReceivablesSummary& summary) {
    std::vector<std::vector<std::wstring>> rows;
    auto add = [&](const ClientBalance& client, const std::wstring& id) {
        std::vector<std::wstring> row{id,
                                      client.name,
                                      formatHundredths(client.invoicedCents),
                                      formatHundredths(client.receivedCents),
                                      formatHundredths(client.outstandingCents),
                                      client.oldestUnpaid};
        for (std::int64_t figure : client.bucketCents)
            row.push_back(formatHundredths(figure));
        rows.push_back(std::move(row));
    };
    for (const ClientBalance& client : summary.clients)
        add(client, clientKeyText(client.clientKey));
    add(summary.total, L"");
    return rows;
}

} // namespace tv
