// Receivables: each invoice's amount equals its printed page's "Amount Due" (a random table of
// hourly and fixed invoices with odd stored texts, overlapping periods, partial, over- and stray
// payments), each client's outstanding equals invoiced minus received worked out here from the
// stored rows, the ageing columns at their edges, the monthly figures, and the screen: its grid,
// sorting, "as of", the client's invoices and the invoice page behind them.

#include "BillingTestSupport.h"

#include "base/Dates.h"
#include "base/Numbers.h"
#include "billing/Amounts.h"
#include "billing/ContractorProfile.h"
#include "billing/Issuing.h"
#include "billing/Money.h"
#include "billing/Receivables.h"
#include "billing/ReceivablesComponent.h"
#include "billing/ReceivablesLoad.h"
#include "billing/RecordFields.h"
#include "billing/TaxDetails.h"
#include "billing/TimesheetReportDialog.h"
#include "data/DatabaseFile.h"
#include "data/RowStream.h"
#include "data/SqliteOwners.h"

#include <sqlite3.h>

#include <cmath>
#include <random>

namespace tv::test {
namespace {

// "Today" for the screen: 2026-06-18.
std::chrono::system_clock::time_point june18() {
    // The calendar date converts to a system_clock time point at midnight, the value the fixture's
    // clock and the screen's default "as of" read.
    return std::chrono::sys_days{std::chrono::year{2026} / 6 / 18};
}

// Each test runs against the support fixture's database; the helpers write rows through plain SQL
// so that any text, odd or not, reaches the tables just as given.
class ReceivablesTest : public BillingTest {
protected:
    // Setting the clock before any test body runs means every summary or screen built from `clock`
    // takes 2026-06-18 as today.
    ReceivablesTest() { clock.set(june18()); }

    // Every value goes through sqlText, so rates such as "12abc" are stored as that text; paid
    // starts as 'N' with an empty date. The id is read from lastInsertId straight after the
    // insert, so no other insert may come in between.
    std::wstring addInvoice(const std::wstring& clientid, const std::wstring& start,
                            const std::wstring& end, const std::wstring& paytype,
                            const std::wstring& hourly, const std::wstring& overtime,
                            const std::wstring& fixed) {
        exec(L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid, paiddate) VALUES(" +
             sqlText(clientid) + L"," + sqlText(start) + L"," + sqlText(end) + L"," +
             sqlText(paytype) + L"," + sqlText(hourly) + L"," + sqlText(overtime) + L"," +
             sqlText(fixed) + L",'N','')");
        return std::to_wstring(Database::lastInsertId());
    }
    // `invoiceid` ties the day to an invoice; `regular` and `overtime` may be empty or non-numeric
    // texts.
    void addDay(const std::wstring& clientid, const std::wstring& invoiceid,
                const std::wstring& date, const std::wstring& regular,
                const std::wstring& overtime) {
        exec(L"INSERT INTO timesheet (workdate, regularhours, overtimehours, clientid, invoiceid) "
             L"VALUES(" +
             sqlText(date) + L"," + sqlText(regular) + L"," + sqlText(overtime) + L"," +
             sqlText(clientid) + L"," + sqlText(invoiceid) + L")");
    }
    // `invoiceno` need not name an existing invoice; the randomized test relies on that for a
    // client's credit.
    void addPayment(const std::wstring& invoiceno, const std::wstring& clientid,
                    const std::wstring& date, const std::wstring& amount) {
        exec(L"INSERT INTO payments (paymentdate, amount, invoiceno, clientid) VALUES(" +
             sqlText(date) + L"," + sqlText(amount) + L"," + sqlText(invoiceno) + L"," +
             sqlText(clientid) + L")");
    }
    // Reads the record the way the invoice page does. An id that does not parse falls back to 0,
    // so the EXPECT fails instead of the test crashing.
    InvoiceRecord storedInvoice(const std::wstring& id) {
        InvoiceRecord invoice;
        std::wstring error;
        EXPECT_TRUE(readInvoiceRecord(readId(id).value_or(0), invoice, error)) << toUtf8(error);
        return invoice;
    }
    // Worked out from `book`, read again (the summary points into it).
    ReceivablesSummary summaryAsOf(const std::wstring& asOf, int terms = 30) {
        std::wstring error;
        // The book is reloaded each time, so rows inserted after an earlier summary are seen. A
        // failed load or summary is reported, but an empty summary is still returned.
        EXPECT_TRUE(loadReceivablesBook(book, error)) << toUtf8(error);
        ReceivablesSummary summary;
        EXPECT_TRUE(summarizeReceivables(book, asOf, terms, summary));
        return summary;
    }
    // This is a member rather than a local, so it outlives every summary summaryAsOf returns.
    ReceivablesBook book;
    // This is a linear search; it returns nullptr when the summary has no row for the client, e.g.
    // one with nothing billed or paid as of the day.
    static const ClientBalance* clientIn(const ReceivablesSummary& s, std::int64_t key) {
        for (const ClientBalance& c : s.clients)
            if (c.clientKey == key)
                return &c;
        return nullptr;
    }
};

TEST_F(ReceivablesTest, EveryInvoiceMatchesItsPageAndEveryClientOwesInvoicedMinusReceived) {
    // These mix plain numbers, texts with trailing letters, letters only, exponent forms, an empty
    // text and half-cent values that test rounding.
    const std::wstring rateTexts[] = {L"12.5", L"40", L"12abc", L"abc",   L"1e1",
                                      L".5",   L"",   L"0.005", L"2.675", L"33.33"};
    const std::wstring hourTexts[] = {L"8",     L"7.5", L"",    L"abc",   L"0.005",
                                      L"2.675", L"1e1", L"0.5", L"12abc", L"3.33"};
    const std::wstring amountTexts[] = {L"100", L"0.01", L"99.995", L"1500.5", L"abc", L"7e2"};
    // Each seed gives its own reproducible table; the DELETEs clear the previous seed's rows
    // first.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        exec(L"DELETE FROM invoices; DELETE FROM timesheet; DELETE FROM payments; DELETE FROM "
             L"clients");
        std::mt19937 random(seed);
        // `list` binds to a reference to a C array, so sizeof(list) / sizeof(list[0]) is its
        // length, e.g. 10 for rateTexts.
        auto pick = [&](const auto& list) {
            return list[random() % (sizeof(list) / sizeof(list[0]))];
        };
        std::vector<std::wstring> clients;
        for (int c = 0; c < 3; ++c)
            clients.push_back(addClient(L"Client " + std::to_wstring(c)));
        std::vector<std::wstring> invoices;
        for (int i = 0; i < 24; ++i) {
            const std::wstring client = clients[random() % clients.size()];
            // The month is 1..12 and the first day 1..10. The last day is 5 to 19 days after the
            // first, so it is at most 29.
            const int month = 1 + int(random() % 12);
            const int firstDay = 1 + int(random() % 10);
            const int lastDay = firstDay + 5 + int(random() % 15);
            const std::wstring start = formatDate(2026, month, firstDay);
            // Some periods run into the next month: the page's list layout.
            const std::wstring end = random() % 4 == 0
                                         ? formatDate(2026 + month / 12, month % 12 + 1, 3)
                                         : formatDate(2026, month, lastDay);
            // About one invoice in three is fixed. Hourly and overtime rates come from rateTexts
            // and the fixed rate from amountTexts, whatever the paytype.
            const bool fixed = random() % 3 == 0;
            const std::wstring id = addInvoice(client, start, end, fixed ? L"Fixed" : L"Hourly",
                                               pick(rateTexts), pick(rateTexts), pick(amountTexts));
            invoices.push_back(id);
            // Each day of the period is kept with odds of about 4 in 5. About a third of kept days
            // also get an overtime text; the rest leave it empty.
            for (int d = firstDay; d <= lastDay; ++d)
                if (random() % 5 != 0)
                    addDay(client, id, formatDate(2026, month, d), pick(hourTexts),
                           random() % 3 == 0 ? pick(hourTexts) : L"");
            // There are 0 to 2 payments, all dated the 28th of the start month, with amounts that
            // may be non-numeric or carry an exponent.
            const int payments = int(random() % 3);
            for (int p = 0; p < payments; ++p)
                addPayment(id, client, formatDate(2026, month, 28), pick(amountTexts));
        }
        // A payment whose invoice is gone is its client's credit.
        addPayment(L"99999", clients[0], L"2026-06-01", L"25");

        // A far-off "as of" means every invoice has ended and every payment counts, so nothing is
        // left out by date.
        const ReceivablesSummary summary = summaryAsOf(L"2099-12-31");
        std::map<std::wstring, std::wstring> pageAmounts;
        for (const std::wstring& id : invoices) {
            // The page is built from the stored record alone; its amountDue text is the reference
            // each summary line must match.
            TimesheetReportDialog page(storedInvoice(id));
            page.buildPage();
            pageAmounts[id] = page.amountDue;
            const InvoiceBalance* line = nullptr;
            // The summary line is found by id text; if the id is missing the ASSERT stops this
            // seed.
            for (const InvoiceBalance& l : summary.invoices)
                if (std::to_wstring(l.id) == id)
                    line = &l;
            ASSERT_NE(line, nullptr) << toUtf8(id);
            // The stored text and the money formatting of the double must both equal the page, so
            // neither may round differently.
            EXPECT_EQ(line->amountDueText(), page.amountDue) << "invoice " << toUtf8(id);
            EXPECT_EQ(moneyText(line->amountDue), page.amountDue) << "invoice " << toUtf8(id);
        }

        // Worked out here from the stored rows: the pages' amounts, and the payments by the
        // client of their invoice (or their own, without one), each as the two-decimal figure
        // it shows, added in cents.
        for (const std::wstring& client : clients) {
            std::int64_t invoiced = 0;
            // The client id is spliced in unquoted because addClient returns a numeric text.
            // .value() throws if a page amount is not an exact two-decimal text, which fails the
            // test.
            for (const Row& r : rows(L"SELECT id FROM invoices WHERE clientid=" + client))
                invoiced += parseExactHundredths(pageAmounts.at(r[0])).value();
            std::int64_t received = 0;
            // The LEFT JOIN credits a payment to the client of its invoice when that invoice
            // exists. Otherwise COALESCE falls back to the payment's own client, as for invoice
            // 99999 and clients[0].
            for (const Row& r :
                 rows(L"SELECT p.amount FROM payments p LEFT JOIN invoices i ON i.id=p.invoiceno "
                      L"WHERE COALESCE(i.clientid, p.clientid)=" +
                      client))
                received += parseExactHundredths(formatTwoDecimals(readAmount(r[0]))).value();
            // Client ids are numeric texts here, so stoll yields the key the summary uses.
            const ClientBalance* balance = clientIn(summary, std::stoll(client));
            ASSERT_NE(balance, nullptr);
            EXPECT_EQ(balance->invoicedCents, invoiced);
            EXPECT_EQ(balance->receivedCents, received);
            EXPECT_EQ(balance->outstandingCents, invoiced - received);
            // The ageing columns of a client must split its outstanding with nothing lost to
            // rounding.
            std::int64_t buckets = 0;
            for (std::int64_t b : balance->bucketCents)
                buckets += b;
            EXPECT_EQ(buckets, balance->outstandingCents);
            // The figures shown are these cents.
            EXPECT_EQ(moneyText(balance->invoiced), formatHundredths(invoiced));
            EXPECT_EQ(moneyText(balance->outstanding), formatHundredths(invoiced - received));
        }
    }
}

// The amounts are added up inside SQLite from the stored values themselves, in UTF-8 and in
// UTF-16 files: whatever a value holds (a REAL whose short text reads back as another number,
// an integer, blanks, signs, letters beyond ASCII, bytes that are not UTF-8, NULL, a blob), the
// invoice adds up to what its page prints, and finds the days the page finds.
TEST_F(ReceivablesTest, OddStoredValuesAddUpAsOnTheirPage) {
    // SQL expressions, stored as they are.
    const char* const hours[] = {
        "'8'",     "8",       "' 7.5'", "'\t2'", "'-3'",    "'1e400'", "'0x10'",
        "'8½'",    "'８'",    "'7,5'",  "NULL",  "x'3132'", "'0.05'",  "CAST(x'38ff' AS TEXT)",
        "0.1+0.2", "'2.675'", "1e308",  "'.5e1'"};
    // Rates are SQL expressions as well: computed, quoted, plain integer, trailing letters, NULL,
    // exponent, blob and a currency sign.
    const char* const rates[] = {"0.1+0.2", "'40'",   "40",      "' 12.5x'",
                                 "NULL",    "'1e-3'", "x'3230'", "'€5'"};
    for (const char* encoding : {"UTF-16le", "UTF-8"}) {
        SCOPED_TRACE(encoding);
        // Closing and reopening makes the new file the shared connection that exec, rows and the
        // loader use.
        Database::close();
        const std::string name = std::string("odd-") + encoding + ".db";
        ASSERT_TRUE(Database::open(dbtest::widePath(dir.file(name))));
        exec(L"PRAGMA encoding='" + fromUtf8(encoding) + L"'");
        createSchema();
        EXPECT_EQ(rows(L"PRAGMA encoding"), (RowSet{{fromUtf8(encoding)}}));
        const std::wstring client = addClient(L"Acme");
        // Client ids and periods as the page reads them: a leading number, dates compared as
        // the texts the program holds.
        const std::wstring clientIds[] = {
            client, L"'" + client + L"abc'", L"' " + client + L"'", client + L".5", L"'abc'",
            L"NULL"};
        // The periods are a normal month, a missing start, a missing end, a reversed pair, a blob
        // start, an end with a non-ASCII letter and a start cast from bytes that are not UTF-8.
        const std::wstring periods[][2] = {
            {L"'2026-01-01'", L"'2026-01-31'"},
            {L"NULL", L"'2026-01-10'"},
            {L"'2026-01-05'", L"NULL"},
            {L"'2026-01-20'", L"'2026-01-10'"},
            {L"x'323032362d30312d3031'", L"'2026-01-31'"},
            {L"'2026-01-01'", L"'2026-01-31é'"},
            {L"CAST(x'323032362d30312d3031ff' AS TEXT)", L"'2026-01-31'"}};
        std::vector<std::wstring> ids;
        std::size_t pick = 0;
        // 6 client ids × 7 periods × 3 paytypes give 126 invoices, inserted in id order.
        for (const std::wstring& clientid : clientIds)
            for (const auto& period : periods)
                for (const char* paytype : {"'Hourly'", "'Fixed'", "NULL"}) {
                    exec(
                        L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
                        L"overtimerate, fixedrate, paid) VALUES(" +
                        clientid + L"," + period[0] + L"," + period[1] + L"," + fromUtf8(paytype) +
                        L"," + fromUtf8(rates[pick % std::size(rates)]) + L"," +
                        fromUtf8(rates[(pick + 3) % std::size(rates)]) + L"," +
                        fromUtf8(rates[(pick + 5) % std::size(rates)]) + L",'N')");
                    ids.push_back(std::to_wstring(Database::lastInsertId()));
                    ++pick;
                }
        // Every hour text on a day of its own, some days twice, some with a date that is not one.
        for (std::size_t h = 0; h < std::size(hours); ++h) {
            const std::wstring day =
                L"'2026-01-" + std::wstring(h < 9 ? L"0" : L"") + std::to_wstring(h + 1) + L"'";
            const std::wstring regular = fromUtf8(hours[h]);
            const std::wstring overtime = fromUtf8(hours[(h * 7 + 3) % std::size(hours)]);
            // Each day is inserted twice, plus once under a blob date. All rows belong to invoice
            // 1, the first row inserted into this new file's invoices.
            for (const std::wstring& date : {day, day, std::wstring(L"x'323032362d30312d3130'")})
                exec(L"INSERT INTO timesheet (workdate, regularhours, overtimehours, clientid, "
                     L"invoiceid) VALUES(" +
                     date + L"," + regular + L"," + overtime + L"," + client + L",1)");
        }
        // This day has no invoice id and a date with a trailing non-ASCII letter.
        exec(L"INSERT INTO timesheet (workdate, regularhours, clientid) VALUES('2026-01-31é', "
             L"'5', " +
             client + L")");

        std::wstring error;
        ReceivablesBook file;
        // `book` is read through the shared connection and `file` through a separate read of the
        // same file; both must agree with every page.
        ASSERT_TRUE(loadReceivablesBook(book, error)) << toUtf8(error);
        ASSERT_TRUE(
            loadReceivablesBook(databaseFileRows(dbtest::widePath(dir.file(name))), file, error))
            << toUtf8(error);
        // Equal counts show no invoice is dropped, whatever its client id or period. Index i is
        // compared with ids[i], so the book keeps insertion order.
        ASSERT_EQ(book.invoices.size(), ids.size());
        ASSERT_EQ(file.invoices.size(), ids.size());
        std::size_t withHours = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            TimesheetReportDialog page(storedInvoice(ids[i]));
            page.buildPage();
            EXPECT_EQ(std::to_wstring(book.invoices[i].id), ids[i]);
            EXPECT_EQ(book.invoices[i].amountDueText(), page.amountDue)
                << "invoice " << toUtf8(ids[i]);
            // The double itself, formatted to two places, must also give the page's text.
            EXPECT_EQ(formatFixed(book.invoices[i].amountDue, 2), page.amountDue);
            EXPECT_EQ(file.invoices[i].amountDueText(), page.amountDue)
                << "invoice " << toUtf8(ids[i]);
            // This counts invoices whose page found hours. Requiring more than 10 makes the run
            // test day matching, not only invoices that total zero.
            if (page.totalHours != L"0.00")
                ++withHours;
        }
        EXPECT_GT(withHours, 10u) << "the table must reach the days";
    }
}

// The days are read along the index on the client's days, in date order and without a sort of
// their own: anything else would read every invoice's days from the whole table.
TEST_F(ReceivablesTest, TheDaysAreReadAlongTheClientsIndex) {
    std::wstring error;
    // The statement is prepared by EXPLAIN, so the receivables SQL functions are registered on the
    // connection first.
    ASSERT_TRUE(registerReceivablesFunctions(Database::nativeHandle(), error)) << toUtf8(error);
    std::wstring plan;
    // The last column of each EXPLAIN QUERY PLAN row is its detail text; the rows are joined one
    // per line.
    for (const Row& r : rows(L"EXPLAIN QUERY PLAN " + receivableInvoicesStatement()))
        plan += r.back() + L"\n";
    // The days must be searched through the covering index with an equality on the client and a
    // range on the date.
    EXPECT_NE(plan.find(L"COVERING INDEX idx_timesheet_client_day_hours (clientid=? AND "
                        L"workdate>? AND workdate<?)"),
              std::wstring::npos)
        << toUtf8(plan);
    // A TEMP B-TREE would mean SQLite sorts or groups rows itself instead of taking the index
    // order.
    EXPECT_EQ(plan.find(L"TEMP B-TREE"), std::wstring::npos) << toUtf8(plan);
}

TEST_F(ReceivablesTest, ShortAndOverPaymentsShowAsTheyAre) {
    const std::wstring client = addClient(L"Acme");
    const std::wstring shortPaid =
        addInvoice(client, L"2026-01-01", L"2026-01-31", L"Fixed", L"", L"", L"1000");
    const std::wstring overPaid =
        addInvoice(client, L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"500");
    addPayment(shortPaid, client, L"2026-02-10", L"999.99");
    addPayment(overPaid, client, L"2026-03-10", L"500.01");
    // As of 2026-06-30 both invoices have ended and both payments count.
    const ReceivablesSummary s = summaryAsOf(L"2026-06-30");
    ASSERT_EQ(s.invoices.size(), 2u);
    // 1000 − 999.99 leaves 0.01 owed; 500 − 500.01 leaves a 0.01 credit.
    EXPECT_EQ(moneyText(s.invoices[0].balance), L"0.01");
    EXPECT_EQ(moneyText(s.invoices[1].balance), L"-0.01");
    ASSERT_EQ(s.clients.size(), 1u);
    // The two cents cancel, so the client owes 0.00 overall.
    EXPECT_EQ(moneyText(s.clients[0].outstanding), L"0.00");
    EXPECT_EQ(s.clients[0].oldestUnpaid, L"2026-01-31") << "a cent still owed is unpaid";
    // The table has one row per client plus the total row; column 1 holds the name.
    const auto rowsOut = receivablesTableRows(s);
    ASSERT_EQ(rowsOut.size(), 2u);
    EXPECT_EQ(rowsOut[0][1], L"Acme");
    EXPECT_EQ(rowsOut[1][1], L"Total");
}

TEST_F(ReceivablesTest, AgeingColumnsAtTheirEdges) {
    // Each case gives the terms, the day, the expected column and the expected days overdue.
    struct Case {
        int terms;
        std::wstring asOf;
        AgeBucket bucket;
        std::int64_t daysOverdue;
    };
    // The invoice ends on 2026-01-31.
    const Case cases[] = {
        {30, L"2026-03-02", NotYetDue, 0}, // due today
        {30, L"2026-03-03", Days1To30, 1},   {30, L"2026-04-01", Days1To30, 30},
        {30, L"2026-04-02", Days31To60, 31}, {30, L"2026-05-01", Days31To60, 60},
        {30, L"2026-05-02", Days61To90, 61}, {30, L"2026-05-31", Days61To90, 90},
        {30, L"2026-06-01", Over90Days, 91}, {0, L"2026-01-31", NotYetDue, 0},
        {0, L"2026-02-01", Days1To30, 1},    {45, L"2026-03-17", NotYetDue, 0},
        {45, L"2026-03-18", Days1To30, 1},   {45, L"2026-06-16", Over90Days, 91},
        {30, L"2026-01-31", NotYetDue, 0}, // billed that day
    };
    ReceivablesBook book;
    // A single invoice 7 of client 3 for 100, ending 2026-01-31.
    book.invoices.push_back({7, 3, L"2026-01-01", L"2026-01-31", 100});
    book.clientNames[3] = L"Acme";
    // With 30 days' terms the due date is 2026-03-02, since February 2026 has 28 days. 2026-03-03
    // is then 1 day late and 2026-06-01 is 91. With 45 days the due date is 2026-03-17, and
    // 2026-06-16 is 91 days later.
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.asOf) + " terms " + std::to_string(c.terms));
        ReceivablesSummary s;
        ASSERT_TRUE(summarizeReceivables(book, c.asOf, c.terms, s));
        ASSERT_EQ(s.invoices.size(), 1u);
        EXPECT_EQ(s.invoices[0].bucket, c.bucket);
        EXPECT_EQ(s.invoices[0].daysOverdue, c.daysOverdue);
        // For an invoice that is not issued, the due date is its end date plus the terms.
        EXPECT_EQ(dueDateOf(s.invoices[0], c.terms), addDays(L"2026-01-31", c.terms));
        ASSERT_EQ(s.clients.size(), 1u);
        // The whole 100 lands in exactly one bucket; every other bucket holds 0.
        for (int b = 0; b < ageBucketCount; ++b)
            EXPECT_EQ(s.clients[0].buckets[std::size_t(b)], b == c.bucket ? 100.0 : 0.0) << b;
    }

    // Before the invoice ends it is not billed: nobody owes anything yet.
    ReceivablesSummary before;
    ASSERT_TRUE(summarizeReceivables(book, L"2026-01-30", 30, before));
    EXPECT_TRUE(before.clients.empty());
    EXPECT_TRUE(before.invoices.empty());
    EXPECT_EQ(before.total.outstanding, 0);
    // ... but a payment made in advance shows as a credit, not yet due.
    book.payments.push_back({7, 3, L"2026-01-15", 40});
    // The client appears with −40 in the not-due column but no invoices counted, because the
    // invoice is not billed yet.
    ASSERT_TRUE(summarizeReceivables(book, L"2026-01-30", 30, before));
    ASSERT_EQ(before.clients.size(), 1u);
    EXPECT_EQ(before.clients[0].outstanding, -40);
    EXPECT_EQ(before.clients[0].buckets[NotYetDue], -40);
    EXPECT_EQ(before.clients[0].invoiceCount, 0);
    // A payment after the day does not count yet.
    ASSERT_TRUE(summarizeReceivables(book, L"2026-01-14", 30, before));
    EXPECT_TRUE(before.clients.empty());

    ReceivablesSummary none;
    // A month 13 and an empty text are not dates, so the summary refuses them.
    EXPECT_FALSE(summarizeReceivables(book, L"2026-13-01", 30, none));
    EXPECT_FALSE(summarizeReceivables(book, L"", 30, none));
}

TEST_F(ReceivablesTest, MonthlyFiguresFollowTheDay) {
    ReceivablesBook book;
    // Invoice 1 ends in March 2025, before the twelve-month window; its payment falls in the
    // window's first month.
    book.invoices.push_back({1, 1, L"2025-03-01", L"2025-03-31", 300});
    book.invoices.push_back({2, 1, L"2026-02-01", L"2026-02-28", 200});
    book.invoices.push_back({3, 1, L"2026-03-01", L"2026-03-20", 50});
    book.payments.push_back({1, 1, L"2025-04-05", 300});
    book.payments.push_back({std::nullopt, 1, L"2026-01-10", 80}); // receipts, no invoices
    ReceivablesSummary s;
    // The months are the twelve ending with the as-of month, 2025-04 to 2026-03. Index 9 is
    // January 2026 and index 11 is March.
    ASSERT_TRUE(summarizeReceivables(book, L"2026-03-15", 30, s));
    EXPECT_EQ(s.months.front().year, 2025);
    EXPECT_EQ(s.months.front().month, 4);
    EXPECT_EQ(s.months.back().year, 2026);
    EXPECT_EQ(s.months.back().month, 3);
    EXPECT_EQ(s.months[0].received, 300); // April 2025
    EXPECT_EQ(s.months[9].invoiced, 0);   // January 2026: receipts only
    EXPECT_EQ(s.months[9].received, 80);
    EXPECT_EQ(s.months[10].invoiced, 200); // February 2026
    EXPECT_EQ(s.months[11].invoiced, 0) << "the March invoice ends after the day";

    // A year without anything.
    ASSERT_TRUE(summarizeReceivables(book, L"2030-06-30", 30, s));
    for (const MonthFigures& m : s.months) {
        EXPECT_EQ(m.invoiced, 0);
        EXPECT_EQ(m.received, 0);
    }
}

// Each invoice's figure is what it shows, with two decimals, and every sum adds those figures
// in cents: amounts like those below (0.125 shows 0.12, 2.675 shows 2.67, 7896.685 shows
// 7896.69, by their binary values) once made a row's outstanding disagree with its own ageing
// columns (7896.69 beside columns adding up to 7896.68), and the total with its rows.
TEST_F(ReceivablesTest, EverySumAgreesWithTheFiguresItAdds) {
    ReceivablesBook book;
    // Each amount is multiplied by the client number 1, 2 or 3.
    const double amounts[] = {0.125, 0.125, 2.675, 7896.685, 1.005, 0.015, 1234.565, 0.335};
    const std::wstring ends[] = {L"2026-05-31", L"2026-04-30", L"2026-03-31", L"2026-02-28",
                                 L"2026-01-31"};
    std::int64_t id = 0;
    for (std::int64_t client = 1; client <= 3; ++client) {
        book.clientNames[client] = L"Client " + std::to_wstring(client);
        for (double amount : amounts) {
            ++id;
            // The end date is chosen by id mod 5, e.g. id 1 ends 2026-04-30. The start is that
            // end's month with day 01.
            const std::wstring& end = ends[std::size_t(id) % std::size(ends)];
            book.invoices.push_back({id, client, end.substr(0, 8) + L"01", end, amount * client});
            // Every third invoice gets a payment of 0.335 × client, dated on its end.
            if (id % 3 == 0)
                book.payments.push_back({id, client, end, 0.335 * double(client)});
        }
    }
    book.payments.push_back({std::nullopt, 2, L"2026-05-01", 10.005}); // a credit
    ReceivablesSummary summary;
    ASSERT_TRUE(summarizeReceivables(book, L"2026-06-18", 30, summary));

    auto cents = [](const std::wstring& text) { return parseExactHundredths(text).value(); };
    // The sums cover invoiced, received, outstanding and each ageing column.
    std::array<std::int64_t, 3 + ageBucketCount> columnSums{};
    const auto table = receivablesTableRows(summary);
    ASSERT_EQ(table.size(), summary.clients.size() + 1);
    // Rows 0..n−1 are the clients in summary.clients order and the last row is the total; the
    // checks rely on that alignment.
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<std::wstring>& row = table[r];
        SCOPED_TRACE(toUtf8(row[1]));
        // Outstanding = invoiced - received = the ageing columns added up, as shown.
        std::int64_t buckets = 0;
        for (int b = 0; b < ageBucketCount; ++b)
            buckets += cents(row[6 + std::size_t(b)]);
        // Columns 2, 3 and 4 are invoiced, received and outstanding; the ageing columns start at
        // 6.
        EXPECT_EQ(cents(row[4]), cents(row[2]) - cents(row[3]));
        EXPECT_EQ(cents(row[4]), buckets);
        if (r + 1 < table.size()) {
            // A client's invoiced is its invoices' shown amounts added up.
            std::int64_t invoiced = 0;
            for (const InvoiceBalance* line :
                 invoicesOfClient(summary, summary.clients[r].clientKey)) {
                invoiced += cents(line->amountDueText());
                // An invoice's balance in cents must be its shown amount less its shown received.
                EXPECT_EQ(line->balanceCents,
                          cents(moneyText(line->amountDue)) - cents(moneyText(line->received)));
            }
            EXPECT_EQ(cents(row[2]), invoiced);
            for (std::size_t c = 0; c < columnSums.size(); ++c)
                columnSums[c] += cents(row[2 + c + (c >= 3 ? 1 : 0)]);
        } else {
            // The total row is its rows added up.
            for (std::size_t c = 0; c < columnSums.size(); ++c)
                EXPECT_EQ(cents(row[2 + c + (c >= 3 ? 1 : 0)]), columnSums[c]) << c;
        }
    }
    // Adding the unrounded amounts (as before) gives client 1 a figure that differs from its
    // invoices' shown amounts added up: the disagreement this rule removes.
    double unrounded = 0;
    std::int64_t shown = 0;
    for (double amount : amounts) {
        unrounded += amount;
        shown += cents(formatTwoDecimals(amount));
    }
    // Rounding the unrounded sum once differs from adding each shown figure, so the check below
    // has teeth.
    EXPECT_NE(cents(formatTwoDecimals(unrounded)), shown);
    // The first client row is expected to be client 1, whose amounts are the list as written.
    EXPECT_EQ(summary.clients[0].invoicedCents, shown);
    // The months add the same figures.
    std::int64_t monthsInvoiced = 0;
    // Every invoice ends between January and May 2026, inside the window up to June 2026, so the
    // months must add up to the whole total.
    for (const MonthFigures& month : summary.months)
        monthsInvoiced += month.invoicedCents;
    EXPECT_EQ(monthsInvoiced, summary.total.invoicedCents);
}

// An issued invoice is owed its total payable (VAT included), from the one rule, and falls due
// on its own due date; an invoice never issued keeps its page's amount and the profile's terms.
TEST_F(ReceivablesTest, AnIssuedInvoiceIsOwedItsTotalPayableByItsOwnDueDate) {
    // The last field is the payment terms, 14 days, which the summary is given below.
    ContractorProfile profile{L"Vendor", L"Contractor", L"A1", L"A2", L"14"};
    std::wstring error;
    ASSERT_TRUE(saveContractorProfile(profile, error));
    VendorTaxDetails vendor;
    vendor.vatid = L"DE123456789";
    vendor.vatrate = L"19";
    vendor.currency = L"EUR";
    ASSERT_TRUE(saveVendorTaxDetails(vendor, error));
    const std::wstring acme = addClient(L"Acme");
    const std::wstring issuedId =
        addInvoice(acme, L"2026-03-01", L"2026-03-31", L"Hourly", L"12.5", L"18.8", L"");
    // Ten days of 8.25 hours give 82.5 regular hours; the overtime day adds 2.5.
    for (int d = 2; d <= 11; ++d)
        addDay(acme, issuedId, formatDate(2026, 3, d), L"8.25", L"");
    addDay(acme, issuedId, L"2026-03-14", L"", L"2.5");
    const std::wstring plainId =
        addInvoice(acme, L"2026-04-01", L"2026-04-30", L"Fixed", L"", L"", L"1000.10");
    // Only the issued invoice gets this payment, so its balance is 1283.12 − 1000 = 283.12.
    addPayment(issuedId, acme, L"2026-05-02", L"1000");
    // Issuing on 2026-04-20 fixes the due date at 14 days later, 2026-05-04.
    FixedClock issueDay(2026, 4, 20);
    ASSERT_EQ(issueInvoice(issuedId, issueDay, error), IssueResult::Issued) << toUtf8(error);
    IssuedInvoice issued;
    ASSERT_TRUE(loadIssuedInvoice(issuedId, issued));
    const IssuedFigures figures = computeIssuedFigures(issued);
    // 82.5 h x 12.50 = 1031.25, 2.5 h x 18.80 = 47.00: net 1078.25, VAT 204.87, 1283.12.
    ASSERT_EQ(figures.payableCents, 128312);

    // As of 2026-06-18, 2026-05-04 is 45 days past: 27 days in May and 18 in June, which puts it
    // in the 31–60 column.
    const ReceivablesSummary summary = summaryAsOf(L"2026-06-18", 14);
    ASSERT_EQ(summary.invoices.size(), 2u);
    const InvoiceBalance& owed = summary.invoices[0];
    EXPECT_EQ(std::to_wstring(owed.id), issuedId);
    EXPECT_EQ(owed.amountDueText(), L"1283.12");
    EXPECT_EQ(owed.amountDueCents, 128312);
    EXPECT_EQ(owed.balanceCents, 28312);
    EXPECT_EQ(dueDateOf(owed, 14), L"2026-05-04"); // issued 2026-04-20, 14 days
    EXPECT_EQ(owed.daysOverdue, 45);
    EXPECT_EQ(owed.bucket, Days31To60);
    const InvoiceBalance& plain = summary.invoices[1];
    // The fixed invoice keeps its page amount. It ends 2026-04-30, so 14 days' terms give
    // 2026-05-14.
    EXPECT_EQ(plain.amountDueText(), L"1000.10");
    EXPECT_EQ(dueDateOf(plain, 14), L"2026-05-14");
    ASSERT_EQ(summary.clients.size(), 1u);
    EXPECT_EQ(summary.clients[0].invoicedCents, 128312 + 100010);
    EXPECT_EQ(summary.clients[0].outstandingCents, 28312 + 100010);

    // The command line's report reads the same figures from the file.
    ReceivablesBook fromFile;
    // The fixture's database file is read on its own; it must carry the issued amount and the
    // stored due date.
    ASSERT_TRUE(loadReceivablesBook(databaseFileRows(dbtest::widePath(dir.file("Tallyvane.db"))),
                                    fromFile, error))
        << toUtf8(error);
    ASSERT_EQ(fromFile.invoices.size(), 2u);
    EXPECT_EQ(fromFile.invoices[0].amountDueText(), L"1283.12");
    EXPECT_EQ(fromFile.invoices[0].duedate, L"2026-05-04");
}

// A file of the build before issuing opens with every invoice owed what it was before.
TEST_F(ReceivablesTest, AnOlderFileKeepsItsInvoicesAmounts) {
    const std::wstring acme = addClient(L"Acme");
    const std::wstring hourly =
        addInvoice(acme, L"2026-03-01", L"2026-03-31", L"Hourly", L"12.5", L"18.8", L"");
    addDay(acme, hourly, L"2026-03-02", L"7.333", L"0.125");
    addDay(acme, hourly, L"2026-03-03", L"12abc", L"");
    addInvoice(acme, L"2026-04-01", L"2026-04-30", L"Fixed", L"", L"", L"99.995");
    // Back to the previous build's schema: without the tax and issuing tables and triggers.
    for (const Row& trigger : rows(L"SELECT name FROM sqlite_master WHERE type='trigger'"))
        exec(L"DROP TRIGGER " + trigger[0]);
    for (const wchar_t* table : {L"issuedinvoicelines", L"issuedinvoiceparties", L"issuedinvoices",
                                 L"clienttaxdetails", L"vendortaxdetails"})
        exec(L"DROP TABLE " + std::wstring(table));

    // These amounts and table rows are read from the reduced schema.
    const ReceivablesSummary before = summaryAsOf(L"2026-06-18");
    std::vector<std::wstring> amountsBefore;
    for (const InvoiceBalance& line : before.invoices)
        amountsBefore.push_back(line.amountDueText());
    ASSERT_EQ(amountsBefore.size(), 2u);
    const auto tableBefore = receivablesTableRows(before);

    // createSchema brings the file up to the current schema; the amounts and every table cell must
    // stay as they were.
    createSchema();
    const ReceivablesSummary after = summaryAsOf(L"2026-06-18");
    std::vector<std::wstring> amountsAfter;
    for (const InvoiceBalance& line : after.invoices)
        amountsAfter.push_back(line.amountDueText());
    EXPECT_EQ(amountsAfter, amountsBefore);
    EXPECT_EQ(receivablesTableRows(after), tableBefore);
    EXPECT_FALSE(isInvoiceIssued(hourly));
}

TEST_F(ReceivablesTest, PaymentTermsComeFromTheProfileAndOlderFilesReadTheDefault) {
    // With no saved profile the terms default to 30 days.
    EXPECT_EQ(loadPaymentTerms(), 30);
    // Only whole numbers from 0 to 3650 are read as given. Anything else, including empty,
    // negative, out of range or trailing letters, falls back to 30.
    const struct {
        std::wstring text;
        int days;
    } readCases[] = {{L"", 30},    {L"0", 0},   {L"45", 45},    {L"3650", 3650}, {L"3651", 30},
                     {L"abc", 30}, {L"-5", 30}, {L"12abc", 30}, {L"99999", 30}};
    for (const auto& c : readCases)
        EXPECT_EQ(paymentTermsFromText(c.text), c.days) << toUtf8(c.text);

    ContractorProfile profile{L"V", L"C", L"A1", L"A2", L"45"};
    std::wstring error;
    ASSERT_TRUE(saveContractorProfile(profile, error)) << toUtf8(error);
    EXPECT_EQ(loadPaymentTerms(), 45);
    // The row-source reader sees the same 45 through the shared connection.
    EXPECT_EQ(loadPaymentTermsDays(sharedConnectionRows), 45);

    // A file of an older build: the profile table without the column.
    exec(L"DROP TABLE contractorprofile");
    exec(L"CREATE TABLE contractorprofile(id INTEGER NOT NULL PRIMARY KEY, vendorname TEXT, "
         L"contractorname TEXT, addressline1 TEXT, addressline2 TEXT)");
    exec(L"INSERT INTO contractorprofile VALUES(1,'Old','Owner','1 St','Town')");
    ContractorProfile old;
    EXPECT_TRUE(loadContractorProfile(old));
    EXPECT_EQ(old.vendorname, L"Old");
    // A profile without the column loads with empty terms, which read as the 30-day default.
    EXPECT_EQ(old.paymentterms, L"");
    EXPECT_EQ(loadPaymentTerms(), 30);
    EXPECT_EQ(loadPaymentTermsDays(sharedConnectionRows), 30);
    // Opening it again adds the column and keeps the row.
    createSchema();
    EXPECT_EQ(rows(L"SELECT vendorname, paymentterms FROM contractorprofile"),
              (RowSet{{L"Old", L""}}));
}

TEST_F(ReceivablesTest, TheProfileDialogRefusesTermsThatAreNotDays) {
    Label content{L""};
    open(content);
    // Each text is refused: letters, a negative number, more than 3650 and a fraction.
    for (const std::wstring typed : {L"abc", L"-3", L"4000", L"1.5"}) {
        ContractorProfileDialog dialog;
        // The queued action runs while the dialog is modal. It clicks OK, checks the window is
        // still open, then cancels, so result stays 0.
        driver.queue([&] {
            replaceText(dialog.paymentTermsField, typed);
            driver.click(dialog.okButton.getHandle());
            EXPECT_TRUE(platform::isWindow(dialog.getHandle())) << toUtf8(typed);
            driver.click(dialog.cancelButton.getHandle());
        });
        dialog.showModal(host.get());
        EXPECT_EQ(dialog.result, 0);
    }
    // Each refusal shows one message box naming whole days.
    EXPECT_EQ(boxes().size(), 4u);
    for (const auto& box : boxes())
        EXPECT_NE(box.request.text.find(L"whole number of days"), std::wstring::npos);
    EXPECT_EQ(loadPaymentTerms(), 30);

    ContractorProfileDialog dialog;
    driver.queue([&] {
        EXPECT_EQ(dialog.paymentTermsCaption.text(), L"Payment terms (days):");
        // Surrounding blanks are accepted and the value saves as 14, with result 1.
        replaceText(dialog.paymentTermsField, L" 14 ");
        driver.click(dialog.okButton.getHandle());
    });
    dialog.showModal(host.get());
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(loadPaymentTerms(), 14);
}

TEST_F(ReceivablesTest, TheLoaderReadsAFileOfItsOwnAsTheSharedConnection) {
    const std::wstring client = addClient(L"Acme");
    const std::wstring id =
        addInvoice(client, L"2026-01-01", L"2026-01-31", L"Hourly", L"50", L"75", L"");
    // 8 h × 50 + 2 h × 75 = 400 + 150 = 550.00.
    addDay(client, id, L"2026-01-05", L"8", L"2");
    addPayment(id, client, L"2026-02-01", L"100");
    ReceivablesBook shared;
    ReceivablesBook file;
    std::wstring error;
    ASSERT_TRUE(loadReceivablesBook(shared, error));
    const std::wstring path = dbtest::widePath(dir.file("Tallyvane.db"));
    ASSERT_TRUE(loadReceivablesBook(databaseFileRows(path), file, error)) << toUtf8(error);
    ASSERT_EQ(shared.invoices.size(), 1u);
    ASSERT_EQ(file.invoices.size(), 1u);
    EXPECT_EQ(shared.invoices[0].amountDueText(), L"550.00");
    EXPECT_EQ(file.invoices[0].amountDueText(), L"550.00");
    EXPECT_EQ(file.payments.size(), 1u);
    // The loaded names are keyed by the numeric client id.
    EXPECT_EQ(file.clientNames.at(std::stoll(client)), L"Acme");

    // Read again while another list's statement is half way through its rows on the same
    // connection.
    {
        // Adding a second client ensures the clients query has another row left after the first
        // step.
        addClient(L"Brill");
        sqlite3_stmt* raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(Database::nativeHandle(), "SELECT id FROM clients", -1, &raw,
                                     nullptr),
                  SQLITE_OK);
        const sqlite::Statement stepping(raw);
        // The statement is left open mid-result while the book is loaded on the same connection.
        // The second step must still return a row afterwards.
        ASSERT_EQ(sqlite3_step(raw), SQLITE_ROW);
        ReceivablesBook again;
        EXPECT_TRUE(loadReceivablesBook(again, error)) << toUtf8(error);
        EXPECT_EQ(again.invoices.size(), 1u);
        EXPECT_EQ(sqlite3_step(raw), SQLITE_ROW);
    }

    // A table that cannot be read fails the whole load and leaves nothing half-read.
    exec(L"DROP TABLE payments");
    EXPECT_FALSE(loadReceivablesBook(shared, error));
    EXPECT_TRUE(shared.invoices.empty());
    EXPECT_NE(error.find(L"payments"), std::wstring::npos) << toUtf8(error);
}

TEST_F(ReceivablesTest, TheScreenListsClientsSortsMovesAsOfAndOpensAnInvoicesPage) {
    const std::wstring acme = addClient(L"Acme");
    const std::wstring brill = addClient(L"Brill");
    // Acme owes 1000 less 400 paid = 600. Brill owes 8 h × 10 = 80, due 2026-06-30, so it is not
    // due yet.
    const std::wstring a1 =
        addInvoice(acme, L"2026-01-01", L"2026-01-31", L"Fixed", L"", L"", L"1000");
    const std::wstring b1 =
        addInvoice(brill, L"2026-05-01", L"2026-05-31", L"Hourly", L"10", L"", L"");
    addDay(brill, b1, L"2026-05-04", L"8", L"");
    addPayment(a1, acme, L"2026-03-01", L"400");

    ReceivablesComponent screen{clock};
    open(screen);
    screen.reload();
    driver.pump();
    EXPECT_EQ(screen.asOf(), L"2026-06-18");
    EXPECT_EQ(screen.asOfPicker.date(), L"2026-06-18");
    ASSERT_EQ(screen.grid.rowCount(), 3);
    EXPECT_EQ(screen.grid.getCellByName(0, L"name"), L"Acme");
    EXPECT_EQ(screen.grid.getCellByName(0, L"outstanding"), L"600.00");
    // Due 2026-03-02 with 30 days' terms, and 108 days late by 2026-06-18.
    EXPECT_EQ(screen.grid.getCellByName(0, L"over90"), L"600.00"); // due 03-02, 108 days late
    EXPECT_EQ(screen.grid.getCellByName(1, L"name"), L"Brill");
    EXPECT_EQ(screen.grid.getCellByName(1, L"notdue"), L"80.00");
    EXPECT_EQ(screen.grid.getCellByName(2, L"name"), L"Total");
    EXPECT_EQ(screen.grid.getCellByName(2, L"outstanding"), L"680.00");

    // Sorting by Outstanding: the total stays last.
    const int column = screen.grid.findColumn(L"outstanding");
    driver.pump();
    const platform::Rect marker = screen.grid.columns()[std::size_t(column)].sortMarkerRect;
    ASSERT_FALSE(marker.isEmpty());
    driver.click(screen.grid.getHandle(),
                 {(marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2});
    driver.pump();
    // In ascending order Brill's 80 comes before Acme's 600, while the total row stays last.
    EXPECT_EQ(screen.grid.getCellByName(0, L"name"), L"Brill");
    EXPECT_EQ(screen.grid.getCellByName(2, L"name"), L"Total");

    // Back in time: Brill's invoice was not billed yet, Acme's not yet due.
    ASSERT_TRUE(screen.setAsOf(L"2026-02-15"));
    driver.pump();
    ASSERT_EQ(screen.grid.rowCount(), 2);
    EXPECT_EQ(screen.grid.getCellByName(0, L"name"), L"Acme");
    EXPECT_EQ(screen.grid.getCellByName(0, L"outstanding"), L"1000.00");
    EXPECT_EQ(screen.grid.getCellByName(0, L"notdue"), L"1000.00");
    // February 30 is refused and the as-of date stays unchanged.
    EXPECT_FALSE(screen.setAsOf(L"2026-02-30"));
    EXPECT_EQ(screen.asOf(), L"2026-02-15");

    // A client's invoices, and the page behind one of them.
    ASSERT_TRUE(screen.setAsOf(L"2026-06-18"));
    driver.pump();
    bool sawList = false;
    bool sawPage = false;
    // The action runs once the client's invoices open modally from the double click below. A
    // nested action inspects the page opened from the list, closes it, then queues closing the
    // list.
    driver.queue([&] {
        auto* list = findOpenDialog<ReceivableInvoicesDialog>();
        ASSERT_NE(list, nullptr);
        sawList = true;
        ASSERT_EQ(list->grid.rowCount(), 1);
        EXPECT_EQ(list->grid.getCell(0, 0), b1);
        // Column 3 is the amount and column 6 the due date, 2026-05-31 plus 30 days.
        EXPECT_EQ(list->grid.getCell(0, 3), L"80.00");
        EXPECT_EQ(list->grid.getCell(0, 6), L"2026-06-30");
        driver.queue([&] {
            auto* page = findOpenDialog<TimesheetReportDialog>();
            ASSERT_NE(page, nullptr);
            sawPage = true;
            EXPECT_EQ(page->amountDue, L"80.00");
            driver.click(page->cancelButton.getHandle());
            driver.queue([list, this] { driver.click(list->closeButton.getHandle()); });
        });
        doubleClickRow(list->grid, 0);
    });
    // The order chosen stays: Brill owes less, so it comes first.
    ASSERT_EQ(screen.grid.getCellByName(0, L"name"), L"Brill");
    doubleClickRow(screen.grid, 0);
    EXPECT_TRUE(sawList);
    EXPECT_TRUE(sawPage);

    // The total row opens nothing.
    doubleClickRow(screen.grid, 2);
    EXPECT_EQ(findOpenDialog<ReceivableInvoicesDialog>(), nullptr);

    // Shown again after a payment elsewhere: read again; after nothing changed: the same.
    addPayment(b1, brill, L"2026-06-01", L"30");
    screen.reload();
    driver.pump();
    EXPECT_EQ(screen.grid.getCellByName(0, L"name"), L"Brill");
    EXPECT_EQ(screen.grid.getCellByName(0, L"outstanding"), L"50.00");
    screen.reload();
    driver.pump();
    EXPECT_EQ(screen.grid.getCellByName(0, L"outstanding"), L"50.00");
}

// A client's invoices sort by each column through the grid's sort markers, both ways; what is not
// billed yet, and a due date that is not one, come last either way; a double click opens the
// page of the invoice in the row as sorted.
TEST_F(ReceivablesTest, TheClientsInvoicesSortByTheirColumns) {
    const std::wstring acme = addClient(L"Acme");
    // Ids 1..4: amounts 300, 100, 200 and one not billed yet as of 2026-06-18.
    const std::wstring i1 =
        addInvoice(acme, L"2026-03-01", L"2026-03-31", L"Fixed", L"", L"", L"300");
    const std::wstring i2 =
        addInvoice(acme, L"2026-01-01", L"2026-01-31", L"Fixed", L"", L"", L"100");
    const std::wstring i3 =
        addInvoice(acme, L"2026-05-01", L"2026-05-31", L"Fixed", L"", L"", L"200");
    const std::wstring i4 =
        addInvoice(acme, L"2026-06-01", L"2026-06-30", L"Fixed", L"", L"", L"999");
    addPayment(i1, acme, L"2026-04-10", L"250");
    addPayment(i2, acme, L"2026-02-10", L"100");
    addPayment(i4, acme, L"2026-06-10", L"20");

    struct Case {
        const wchar_t* column;
        std::vector<std::wstring> ascending; // then a second click: descending
        std::vector<std::wstring> descending;
    };
    // For overdue, i2 is 108 days late, i1 49, i3 not yet due, and i4 not billed. For received,
    // the order is 0, 20, 100 and 250.
    const Case cases[] = {
        {L"id", {i1, i2, i3, i4}, {i4, i3, i2, i1}},
        {L"startdate", {i2, i1, i3, i4}, {i4, i3, i1, i2}},
        {L"enddate", {i2, i1, i3, i4}, {i4, i3, i1, i2}},
        {L"amount", {i2, i3, i1, i4}, {i1, i3, i2, i4}},
        {L"received", {i3, i4, i2, i1}, {i1, i2, i4, i3}},
        {L"balance", {i4, i2, i1, i3}, {i3, i1, i2, i4}},
        {L"duedate", {i2, i1, i3, i4}, {i4, i3, i1, i2}},
        {L"overdue", {i3, i1, i2, i4}, {i2, i1, i3, i4}},
    };

    ReceivablesComponent screen{clock};
    open(screen);
    screen.reload();
    driver.pump();
    std::int64_t clientKey = 0;
    // Row 0 is Acme's row, the only client.
    ASSERT_TRUE(screen.clientOfRow(0, clientKey));
    bool ran = false;
    driver.queue([&] {
        auto* list = findOpenDialog<ReceivableInvoicesDialog>();
        ASSERT_NE(list, nullptr);
        ran = true;
        ASSERT_EQ(list->grid.rowCount(), 4);
        // This pumps so the grid applies the sort, then reads the ids in display order.
        auto shown = [&] {
            driver.pump();
            std::vector<std::wstring> ids;
            for (std::int64_t r = 0; r < list->grid.rowCount(); ++r)
                ids.push_back(list->grid.getCellByName(r, L"id"));
            return ids;
        };
        // The list opens sorted by end date, and the unbilled invoice shows a text instead of an
        // amount.
        EXPECT_EQ(shown(), (std::vector<std::wstring>{i2, i1, i3, i4})) << "by end date at first";
        EXPECT_EQ(list->grid.getCellByName(3, L"amount"), L"not billed yet");
        for (const Case& c : cases) {
            SCOPED_TRACE(toUtf8(c.column));
            const int column = list->grid.findColumn(c.column);
            ASSERT_GE(column, 0);
            const platform::Rect marker = list->grid.columns()[std::size_t(column)].sortMarkerRect;
            ASSERT_FALSE(marker.isEmpty());
            const platform::Point middle{(marker.left + marker.right) / 2,
                                         (marker.top + marker.bottom) / 2};
            driver.click(list->grid.getHandle(), middle);
            EXPECT_EQ(shown(), c.ascending);
            driver.click(list->grid.getHandle(), middle);
            EXPECT_EQ(shown(), c.descending);
        }
        // Sorted by Overdue, descending: the first row is the oldest invoice.
        ASSERT_NE(list->invoiceOfRow(0), nullptr);
        EXPECT_EQ(std::to_wstring(list->invoiceOfRow(0)->id), i2);
        EXPECT_EQ(list->invoiceOfRow(4), nullptr);
        driver.queue([&] {
            auto* page = findOpenDialog<TimesheetReportDialog>();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->amountDue, L"100.00");
            driver.click(page->cancelButton.getHandle());
            driver.queue([list, this] { driver.click(list->closeButton.getHandle()); });
        });
        doubleClickRow(list->grid, 0);
    });
    // This opens the dialog modally; the queued action above runs inside it.
    screen.showClientInvoices(clientKey);
    EXPECT_TRUE(ran);
}

TEST_F(ReceivablesTest, BothListsAnswerOnlyTheirOwnGridFromTheFirstRowOn) {
    const std::wstring acme = addClient(L"Acme");
    addInvoice(acme, L"2026-01-01", L"2026-01-31", L"Fixed", L"", L"", L"1000");
    addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"500");
    // Asks `pager` for pages of `grid`'s list; a refused request delivers nothing, not even the
    // total, and leaves no stray row behind.
    auto expectPages = [](Pager& pager, const Grid& grid, const std::vector<std::wstring>& names,
                          std::int64_t total, const char* list) {
        struct Case {
            const char* what;
            int otherGrid; // added to the grid's id
            std::int64_t pageStart;
            bool answered;
        };
        const Case cases[] = {
            {"its grid, from the first row", 0, 0, true},
            {"its grid, from the second row", 0, 1, true},
            {"another grid", 1, 0, false},
            {"a page before the first", 0, -1, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(list) + ": " + c.what);
            PageRequest request;
            request.sourceId = grid.id + c.otherGrid;
            request.pageStart = c.pageStart;
            request.pageSize = 10;
            std::vector<std::vector<std::wstring>> rows{{L"stray"}};
            std::int64_t told = -7;
            EXPECT_EQ(pager.fetchPage(request, names, rows, told), c.answered);
            EXPECT_EQ(told, c.answered ? total : -7);
            // The page size of 10 exceeds the list, so a page from row k holds total − k rows.
            EXPECT_EQ(std::int64_t(rows.size()), c.answered ? total - c.pageStart : 0);
            if (!rows.empty()) {
                EXPECT_EQ(rows[0].size(), names.size());
            }
        }
    };
    ReceivablesComponent screen{clock};
    open(screen);
    screen.reload();
    driver.pump();
    // The clients list has two rows: Acme plus the total row.
    expectPages(screen, screen.grid, {L"name", L"outstanding"}, 2, "clients"); // and the total
    const ReceivablesSummary summary = summaryAsOf(L"2026-06-18");
    ASSERT_EQ(summary.clients.size(), 1u);
    // The invoices dialog is built straight from a summary, without the screen.
    ReceivableInvoicesDialog invoices(summary, summary.clients[0].clientKey, L"Acme");
    expectPages(invoices, invoices.grid, {L"id", L"balance"}, 2, "invoices");
}

TEST_F(ReceivablesTest, TheChartShowsTheMonthsFromTheScreen) {
    const std::wstring acme = addClient(L"Acme");
    const std::wstring a1 =
        addInvoice(acme, L"2026-05-01", L"2026-05-31", L"Fixed", L"", L"", L"1000");
    addPayment(a1, acme, L"2026-06-10", L"250");
    ReceivablesComponent screen{clock};
    open(screen);
    screen.reload();
    driver.pump();
    // The twelve months run from July 2025 to June 2026, so index 6 is January 2026.
    ASSERT_EQ(screen.chart.groups().size(), 12u);
    EXPECT_EQ(screen.chart.groups().front().label, L"Jul");
    EXPECT_EQ(screen.chart.groups().front().secondLabel, L"2025");
    EXPECT_EQ(screen.chart.groups()[6].secondLabel, L"2026"); // January
    // Each month shows invoiced, then received. May holds the 1000 invoice ending 2026-05-31, and
    // June the 250 payment.
    EXPECT_EQ(screen.chart.groups()[10].values, (std::vector<double>{1000, 0}));
    EXPECT_EQ(screen.chart.groups()[11].values, (std::vector<double>{0, 250}));
    // The screenshot goes under TMPDIR when it is set and not empty, otherwise under /tmp.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path shots =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(driver.screenshot(host->getHandle(), (shots / "receivables-screen.png").string()));
}

} // namespace
} // namespace tv::test
