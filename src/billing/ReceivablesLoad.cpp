#include "billing/ReceivablesLoad.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "billing/Amounts.h"
#include "billing/InvoiceTotals.h"
#include "billing/Issuing.h"
#include "billing/RecordFields.h"
#include "data/RowStream.h"
#include "data/StoredText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace tv {

namespace {

// What each statement of the load reads (the issued invoices only from a file that has them).
enum Statement : std::size_t { Clients, Issued, Invoices, Payments };

std::string_view bytesOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!text)
        return {};
    return {text, std::size_t(sqlite3_value_bytes(value))};
}

// A stored value as the program reads it into its text: NULL empty, anything else SQLite's text
// of it, bytes that are not UTF-8 one character each.
std::wstring textOf(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    return fromStoredText(bytesOf(value));
}

// The functions come in the file's own encoding (UTF-8 or UTF-16), so that SQLite need not
// translate each text it hands them or compares with what they give back.
enum class Encoding { Utf8, Utf16 };

// The ASCII characters a text starts with: all a number can be made of, so its leading number
// reads the same from them as from the whole text.
std::string_view asciiStart(const char16_t* units, std::size_t count, char (&buffer)[64],
                            std::string& longer) {
    std::size_t n = 0;
    for (; n < count && units[n] < 0x80; ++n) {
        if (n < sizeof buffer) {
            buffer[n] = char(units[n]);
        } else {
            if (longer.empty())
                longer.assign(buffer, sizeof buffer);
            longer.push_back(char(units[n]));
        }
    }
    if (!longer.empty())
        return longer;
    return {buffer, n};
}

// Reads amounts from the values handed to a function. The text of a REAL depends on its value
// alone, and hours and rates repeat a handful of values: each is read from SQLite's text once
// per connection (or when another value took its slot).
class AmountReader {
public:
    explicit AmountReader(Encoding encoding) : encoding_(encoding) {}

    double read(sqlite3_value* value) {
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
            // The digits read back as the nearest double, which is what the conversion gives.
            return double(sqlite3_value_int64(value));
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(value);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &number, sizeof bits);
            Slot& slot = slots_[(bits ^ (bits >> 29) ^ (bits >> 47)) & (slots_.size() - 1)];
            if (!slot.used || slot.bits != bits)
                slot = {bits, readAmount(bytesOf(value)), true};
            return slot.value;
        }
        case SQLITE_TEXT:
            if (encoding_ == Encoding::Utf16) {
                const auto* units = static_cast<const char16_t*>(sqlite3_value_text16(value));
                if (!units)
                    return 0;
                char buffer[64];
                std::string longer;
                return readAmount(asciiStart(units, std::size_t(sqlite3_value_bytes16(value)) / 2,
                                             buffer, longer));
            }
            return readAmount(bytesOf(value));
        default:
            return readAmount(bytesOf(value));
        }
    }

private:
    struct Slot {
        std::uint64_t bits = 0;
        double value = 0;
        bool used = false;
    };
    Encoding encoding_;
    std::array<Slot, 256> slots_{};
};

bool plainUtf16(sqlite3_value* value) {
    const auto* units = static_cast<const char16_t*>(sqlite3_value_text16(value));
    if (!units)
        return false;
    const std::size_t n = std::size_t(sqlite3_value_bytes16(value)) / 2;
    for (std::size_t i = 0; i < n; ++i)
        if (units[i] >= 0xD800 && units[i] <= 0xDFFF)
            return false;
    return true;
}

// tv_stored_id(value): the id the program reads from the value's text (readId); NULL when it is
// not a number.
void storedId(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(context, sqlite3_value_int64(args[0]));
        return;
    }
    if (const auto id = readId(textOf(args[0])))
        sqlite3_result_int64(context, *id);
    else
        sqlite3_result_null(context);
}

// tv_stored_text(value): the value's text as the program reads it and binds it again: what a
// statement that takes the value from a screen compares with.
void storedText(sqlite3_context* context, int, sqlite3_value** args) {
    sqlite3_value* value = args[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    // A text in good order comes back as it is.
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const bool utf16 =
            *static_cast<const Encoding*>(sqlite3_user_data(context)) == Encoding::Utf16;
        std::wstring decoded;
        if (utf16 ? plainUtf16(value) : tryFromUtf8(bytesOf(value), decoded)) {
            sqlite3_result_value(context, value);
            return;
        }
    }
    const std::string text = toUtf8(textOf(value));
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// tv_hours_amount(hourlyrate, overtimerate, regularhours, overtimehours): what an invoice's days
// pay, added in the order the rows come, by the invoice totals' rule for a day. The result is the
// shortest text that reads back as exactly the same double.
void hoursAmountStep(sqlite3_context* context, int, sqlite3_value** args) {
    auto* sums =
        static_cast<InvoiceDaySums*>(sqlite3_aggregate_context(context, sizeof(InvoiceDaySums)));
    if (!sums) {
        sqlite3_result_error_nomem(context);
        return;
    }
    AmountReader& reader = *static_cast<AmountReader*>(sqlite3_user_data(context));
    sums->addDay(reader.read(args[0]), reader.read(args[1]), reader.read(args[2]),
                 reader.read(args[3]));
}

void hoursAmountFinal(sqlite3_context* context) {
    const auto* sums = static_cast<InvoiceDaySums*>(sqlite3_aggregate_context(context, 0));
    const double amount = sums ? sums->hourlyAmount : 0.0;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, amount);
    sqlite3_result_text(context, text, ec == std::errc() ? int(end - text) : 0, SQLITE_TRANSIENT);
}

// The amount written by hoursAmountFinal.
double exactAmount(const std::wstring& text) {
    std::string ascii(text.begin(), text.end());
    double value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

class BookBuilder {
public:
    explicit BookBuilder(ReceivablesBook& book) : book_(book) {}

    bool onRow(Statement statement, const Row& row) {
        switch (statement) {
        case Issued:
            addIssuedLine(row);
            return true;
        case Clients:
            if (clientFields().read(row, clientRow_))
                if (const auto id = readId(clientRow_.id))
                    book_.clientNames[*id] = clientRow_.name;
            return true;
        case Invoices:
            addInvoice(row);
            return true;
        case Payments:
            addPayment(row);
            return true;
        default:
            return true;
        }
    }

private:
    void addInvoice(const Row& row) {
        if (row.size() < 7)
            return;
        const auto id = readId(row[0]);
        if (!id)
            return;
        InvoiceDaySums days;
        days.hourlyAmount = exactAmount(row[6]);
        ReceivableInvoice out;
        out.id = *id;
        // The page reads the hours of the client whose id the invoice names; one that is not a
        // number has none.
        out.clientKey = readId(row[1]).value_or(noClientKey);
        out.startdate = row[2];
        out.enddate = row[3];
        out.amountDue = invoiceAmountDue(paysFixedRate(row[4]), row[5], days);
        // An issued invoice is owed what it shows: its total payable, VAT included, due on its
        // own date.
        if (!issued_.empty())
            if (const auto found = issued_.find(*id); found != issued_.end()) {
                out.amountDue = double(computeIssuedFigures(found->second).payableCents) / 100;
                out.duedate = found->second.duedate;
            }
        book_.invoices.push_back(std::move(out));
    }

    // One line of an issued invoice (or the invoice alone when it has none).
    void addIssuedLine(const Row& row) { readIssuedFiguresRow(row, issued_); }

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
    std::unordered_map<std::int64_t, IssuedInvoice> issued_; // by invoice id
    ClientRecord clientRow_;                                 // the client row being read
    PaymentRecord paymentRow_;                               // the payment row being read
};

} // namespace

bool registerReceivablesFunctions(sqlite3* db, std::wstring& error) {
    // Once per connection: defining them again would fail while another list's statement is
    // being stepped on it.
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT tv_hours_amount(0,0,0,0), tv_stored_id(0), tv_stored_text(0)",
                           -1, &probe, nullptr) == SQLITE_OK) {
        sqlite3_finalize(probe);
        return true;
    }
    sqlite3_finalize(probe);
    static const Encoding utf8 = Encoding::Utf8;
    static const Encoding utf16 = Encoding::Utf16;
    // Direct only: a table or trigger in a file cannot call them.
    constexpr int flags = SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    int rc = SQLITE_OK;
    for (const Encoding* encoding : {&utf8, &utf16}) {
        const int textFlags = flags | (*encoding == Encoding::Utf8 ? SQLITE_UTF8 : SQLITE_UTF16);
        auto* user = const_cast<Encoding*>(encoding);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "tv_stored_id", 1, textFlags, nullptr, storedId,
                                            nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "tv_stored_text", 1, textFlags, user, storedText,
                                            nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(
                db, "tv_hours_amount", 4, textFlags, new AmountReader(*encoding), nullptr,
                hoursAmountStep, hoursAmountFinal,
                [](void* reader) { delete static_cast<AmountReader*>(reader); });
    }
    if (rc != SQLITE_OK) {
        error = fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool sharedConnectionRows(const std::vector<std::wstring>& statements, std::wstring& error,
                          const RowHandler& onRow, const ConnectionSetup& setup) {
    sqlite3* db = Database::nativeHandle();
    if (!db) {
        error = L"no database is open";
        return false;
    }
    if (setup && !setup(db, error))
        return false;
    return queryEachRow(statements, error, onRow);
}

RowSource databaseFileRows(const std::wstring& path) {
    return [path](const std::vector<std::wstring>& statements, std::wstring& error,
                  const RowHandler& onRow, const ConnectionSetup& setup) {
        return queryDatabaseFile(path, statements, error, onRow, setup);
    };
}

std::wstring receivableInvoicesStatement() {
    // Every invoice once, in id order, with what its days pay. The days are the page's own:
    // its client's (by the id read from the invoice's text), dated within the period as the
    // page compares the texts, in date order along the index on the client's days. A
    // "Fixed" invoice is due its fixed rate: its days are not read.
    return L"SELECT i.id, i.clientid, i.startdate, i.enddate, i.paytype, i.fixedrate, "
           L"tv_hours_amount(i.hourlyrate, i.overtimerate, t.regularhours, t.overtimehours) "
           L"FROM invoices AS i LEFT JOIN timesheet AS t ON t.clientid = CASE WHEN i.paytype = "
           L"'Fixed' THEN NULL ELSE tv_stored_id(i.clientid) END "
           L"AND t.workdate >= tv_stored_text(i.startdate) "
           L"AND t.workdate <= tv_stored_text(i.enddate) GROUP BY i.id";
}

bool loadReceivablesBook(const RowSource& source, ReceivablesBook& book, std::wstring& error) {
    book = ReceivablesBook{};
    BookBuilder builder(book);
    // A file that could not gain the issued invoices' tables (opened read-only) has none.
    bool hasIssued = false;
    std::wstring ignored;
    source({issuedInvoiceTablesStatement()}, ignored,
           [&](std::size_t, const Row& row) {
               hasIssued = !row.empty() && row[0] == L"1";
               return true;
           },
           {});
    std::vector<std::wstring> statements{clientFields().select()};
    std::vector<Statement> kinds{Clients};
    if (hasIssued) {
        statements.push_back(issuedFiguresStatement());
        kinds.push_back(Issued);
    }
    statements.push_back(receivableInvoicesStatement());
    kinds.push_back(Invoices);
    statements.push_back(paymentFields().select());
    kinds.push_back(Payments);
    if (!source(
            statements, error,
            [&](std::size_t statement, const Row& row) {
                return statement < kinds.size() ? builder.onRow(kinds[statement], row) : true;
            },
            registerReceivablesFunctions)) {
        book = ReceivablesBook{};
        return false;
    }
    // Held while the card is open: no room left over from growing.
    book.invoices.shrink_to_fit();
    book.payments.shrink_to_fit();
    return true;
}

bool loadReceivablesBook(ReceivablesBook& book, std::wstring& error) {
    return loadReceivablesBook(sharedConnectionRows, book, error);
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
                },
                {}))
        return defaultPaymentTermsDays;
    return paymentTermsFromText(stored);
}

} // namespace tv
