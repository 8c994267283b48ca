#include "billing/ReceivablesLoad.h"

#include "billing/Amounts.h"
#include "billing/InvoiceTotals.h"
#include "billing/RecordFields.h"
#include "data/RowStream.h"

#include <algorithm>
#include <unordered_map>

namespace tv {

namespace {

enum Statement : std::size_t { Clients, Invoices, Days, Payments };

// Invoice rows of one client, waiting for that client's days.
struct PendingInvoices {
    std::vector<InvoiceRecord> invoices;
};

class BookBuilder {
public:
    explicit BookBuilder(ReceivablesBook& book) : book_(book) {}

    bool onRow(std::size_t statement, const Row& row) {
        switch (statement) {
        case Clients:
            if (clientFields().read(row, clientRow_))
                if (const auto id = readId(clientRow_.id))
                    book_.clientNames[*id] = clientRow_.name;
            return true;
        case Invoices:
            addInvoice(row);
            return true;
        case Days:
            addDay(row);
            return true;
        case Payments:
            if (!daysDone_)
                finishDays();
            addPayment(row);
            return true;
        default:
            return true;
        }
    }

    void finish() {
        if (!daysDone_)
            finishDays();
        std::sort(
            book_.invoices.begin(), book_.invoices.end(),
            [](const ReceivableInvoice& a, const ReceivableInvoice& b) { return a.id < b.id; });
    }

private:
    void addInvoice(const Row& row) {
        InvoiceRecord invoice;
        if (!invoiceFields().read(row, invoice))
            return;
        // The page reads the hours of the client whose id the invoice names; one that is not a
        // number has none.
        const auto client = readId(invoice.clientid);
        if (!client) {
            complete(invoice, noClientKey, {});
            return;
        }
        pending_[*client].invoices.push_back(std::move(invoice));
    }

    void addDay(const Row& row) {
        if (row.size() < 4)
            return;
        const auto client = readId(row[0]);
        if (!client)
            return;
        if (!haveClient_ || *client != client_) {
            flushClient();
            client_ = *client;
            haveClient_ = true;
        }
        if (dayCount_ == days_.size())
            days_.emplace_back();
        // The invoice totals read a day's hours; the date places it in its invoices' periods.
        // The texts reuse what the slot held.
        TimesheetDay& day = days_[dayCount_++];
        day.workdate = row[1];
        day.regularhours = row[2];
        day.overtimehours = row[3];
    }

    // Every invoice of the client whose days were read last.
    void flushClient() {
        if (!haveClient_)
            return;
        const auto found = pending_.find(client_);
        if (found != pending_.end()) {
            const auto begin = days_.begin();
            const auto end = days_.begin() + std::ptrdiff_t(dayCount_);
            for (const InvoiceRecord& invoice : found->second.invoices) {
                // The page's rows: start <= workdate <= end, in date order.
                const auto first = std::lower_bound(
                    begin, end, invoice.startdate,
                    [](const TimesheetDay& d, const std::wstring& v) { return d.workdate < v; });
                const auto last = std::upper_bound(
                    first, end, invoice.enddate,
                    [](const std::wstring& v, const TimesheetDay& d) { return v < d.workdate; });
                const std::size_t n =
                    invoice.startdate <= invoice.enddate ? std::size_t(last - first) : 0;
                slice_.resize(n);
                for (std::size_t i = 0; i < n; ++i)
                    copyDay(first[std::ptrdiff_t(i)], slice_[i]);
                complete(invoice, found->first, slice_);
            }
            pending_.erase(found);
        }
        dayCount_ = 0;
        haveClient_ = false;
    }

    static void copyDay(const TimesheetDay& from, TimesheetDay& to) {
        to.workdate = from.workdate;
        to.regularhours = from.regularhours;
        to.overtimehours = from.overtimehours;
    }

    void finishDays() {
        flushClient();
        // Clients without any stored hours.
        for (auto& [client, waiting] : pending_)
            for (const InvoiceRecord& invoice : waiting.invoices)
                complete(invoice, client, {});
        pending_.clear();
        days_.clear();
        days_.shrink_to_fit();
        slice_.clear();
        slice_.shrink_to_fit();
        daysDone_ = true;
    }

    void complete(const InvoiceRecord& invoice, std::int64_t client,
                  const std::vector<TimesheetDay>& days) {
        const auto id = readId(invoice.id);
        if (!id)
            return;
        const InvoiceTotals totals = computeInvoiceTotals(invoice, days);
        ReceivableInvoice out;
        out.id = *id;
        out.clientKey = client;
        out.startdate = invoice.startdate;
        out.enddate = invoice.enddate;
        out.amountDue = totals.amountDue;
        out.amountDueText = totals.amountDueText;
        book_.invoices.push_back(std::move(out));
    }

    void addPayment(const Row& row) {
        if (!paymentFields().read(row, paymentRow_))
            return;
        ReceivablePayment payment;
        payment.invoiceno = readId(paymentRow_.invoiceno);
        payment.clientKey = readId(paymentRow_.clientid).value_or(noClientKey);
        payment.paymentdate = paymentRow_.paymentdate;
        payment.amount = readAmount(paymentRow_.amount);
        book_.payments.push_back(std::move(payment));
    }

    ReceivablesBook& book_;
    ClientRecord clientRow_;   // the client row being read
    PaymentRecord paymentRow_; // the payment row being read
    std::unordered_map<std::int64_t, PendingInvoices> pending_;
    std::vector<TimesheetDay> days_; // the current client's days; slots are reused
    std::size_t dayCount_ = 0;
    std::vector<TimesheetDay> slice_;
    std::int64_t client_ = 0;
    bool haveClient_ = false;
    bool daysDone_ = false;
};

} // namespace

bool loadReceivablesBook(const RowSource& source, ReceivablesBook& book, std::wstring& error) {
    book = ReceivablesBook{};
    BookBuilder builder(book);
    const std::vector<std::wstring> statements{
        clientFields().select(),
        invoiceFields().select(),
        // Only rows the page's own query can find: a numeric client id compared with a number,
        // a text date compared with text. In date order, as the page adds them up.
        L"SELECT clientid, workdate, regularhours, overtimehours FROM timesheet WHERE "
        L"typeof(clientid)='integer' AND typeof(workdate)='text' ORDER BY clientid, workdate, id",
        paymentFields().select(),
    };
    if (!source(statements, error, [&](std::size_t statement, const Row& row) {
            return builder.onRow(statement, row);
        })) {
        book = ReceivablesBook{};
        return false;
    }
    builder.finish();
    return true;
}

bool loadReceivablesBook(ReceivablesBook& book, std::wstring& error) {
    return loadReceivablesBook(queryEachRow, book, error);
}

int loadPaymentTermsDays(const RowSource& source) {
    std::wstring stored;
    std::wstring ignored;
    // A file from before the setting has no such column: the default then.
    if (!source({L"SELECT paymentterms FROM contractorprofile WHERE id=1"}, ignored,
                [&](std::size_t, const Row& row) {
                    if (!row.empty())
                        stored = row[0];
                    return true;
                }))
        return defaultPaymentTermsDays;
    return paymentTermsFromText(stored);
}

} // namespace tv
