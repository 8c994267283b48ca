/*
 * Builds benchmark databases from a seeded Random whose draws, taken in a fixed order, decide
 * every name, date, rate and hour, so equal options yield equal rows. generateData works on the
 * database already open as the shared connection. It writes each client, then that client's
 * invoices, each followed by its timesheet days and, when paid, a payment, all inside one
 * transaction. Writer keeps the first SQLite error it sees, and every loop stops once that is set.
 * generateFile either reuses an existing file, only counting its rows, or fills a ".part" file and
 * renames it into place, leaving the shared connection closed either way.
 */
#include "Generator.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace tv::gen {

namespace {

// Bump when the generated content changes, so caches keyed by cacheFileName are rebuilt.
constexpr int generatorVersion = 1;

// A small, fast generator whose sequence is the same on every platform and library
// (std::uniform_int_distribution is not), so a seed always gives the same file.
class Random {
public:
    // The seed is the whole state: two generators built from the same seed return the same
    // sequence.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // Each call adds a fixed increment to the state, then scrambles a copy with xor-shifts and
    // multiplications, so consecutive states give unrelated-looking outputs.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    std::int64_t below(std::int64_t n) {
        // A non-positive n returns 0 without drawing, so it does not advance the sequence;
        // below(1) does draw and always returns 0.
        return n <= 0 ? 0 : static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
    }
    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    // The top 53 bits, scaled by 2^-53, give a double in [0, 1); chance(0.3) is true for about 30%
    // of draws.
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <typename T, size_t N> const T& pick(const std::array<T, N>& items) {
        // Draws one index below N, so each entry is equally likely.
        return items[static_cast<size_t>(below(N))];
    }

private:
    std::uint64_t state_;
};

// ---- Calendar days (days since 1970-01-01, proleptic Gregorian) ----------------------------

std::int64_t daysFromCivil(int y, int m, int d) {
    // Counts years from March so that a leap day falls at the end of a counted year; January and
    // February belong to the previous one.
    y -= m <= 2;
    // An era is 400 years, exactly 146097 days; the adjustment makes division round down for
    // negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the year counted from March 1st: March 1 gives (0 + 2) / 5 + 1 - 1 = 0.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 is day 0 and earlier days are negative.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

// The inverse of daysFromCivil, so civilFromDays(daysFromCivil(y, m, d)) returns the same date;
// civilFromDays(0) is 1970-01-01.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted in the previous March-based year, so they add one to the year.
    return {static_cast<int>(yoe + era * 400) + (m <= 2), m, d};
}

std::string dateText(std::int64_t days) {
    const Civil c = civilFromDays(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

// Accepts up to four digits for the year and two each for month and day; month must be 1..12 and
// day 1..31.
bool parseDateText(const std::string& text, std::int64_t& days) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31)
        return false;
    days = daysFromCivil(y, m, d);
    return true;
}

// 0 = Monday .. 6 = Sunday.
int weekday(std::int64_t days) {
    // Adding 7 keeps a negative remainder non-negative, and the 3 places day 0, a Thursday, at
    // index 3: days = 0 gives (0 + 7 + 3) % 7 = 3.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

// The day before the 1st of the following month, with December wrapping into January of the next
// year; any day of February 2024 gives February 29.
std::int64_t lastDayOfMonth(std::int64_t days) {
    const Civil c = civilFromDays(days);
    const int nextMonth = c.month == 12 ? 1 : c.month + 1;
    const int nextYear = c.month == 12 ? c.year + 1 : c.year;
    return daysFromCivil(nextYear, nextMonth, 1) - 1;
}

std::string money(double value) {
    char text[32];
    // Always two decimals: 2580 becomes "2580.00".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Numbers as a person types them: "85", "92.5", "7.25".
std::string typed(double value) {
    char text[32];
    // %g drops trailing zeros and a bare decimal point: 8 gives "8", 7.25 gives "7.25".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// ---- Word lists -------------------------------------------------------------------------------

constexpr std::array<std::string_view, 48> surnames = {
    "Harper",    "Whitfield",  "Okafor",    "Lindqvist", "Moreno",    "Castellanos", "Brennan",
    "Nakamura",  "Fitzgerald", "O'Brien",   "D'Angelo",  "Müller",    "Łukasiewicz", "Brontë",
    "Novak",     "Ashworth",   "Delacroix", "Kowalski",  "Abernathy", "Vasquez",     "Holloway",
    "Sørensen",  "Chandra",    "Ferreira",  "Gallagher", "Iwasaki",   "Jablonski",   "Kensington",
    "Lachance",  "Mbeki",      "Northcott", "Oyelaran",  "Pemberton", "Quintero",    "Rasmussen",
    "Stanton",   "Thibodeau",  "Underhill", "Valdés",    "Wakefield", "Xu",          "Yamamoto",
    "Zielinski", "Grünewald",  "Çelik",     "Dubois",    "Esposito",  "Håkansson"};

constexpr std::array<std::string_view, 40> firstNames = {
    "James",  "Maria",   "Chen",   "Aisha",   "Liam",  "Sofia", "Noah",     "Yuki",
    "Olivia", "Mateo",   "Emma",   "Ravi",    "Ava",   "Lucas", "Ingrid",   "Kwame",
    "Chloé",  "Ethan",   "Fatima", "Hiroshi", "Isla",  "Jonas", "Kateřina", "Leon",
    "Mia",    "Nikolai", "Owen",   "Priya",   "Quinn", "Rosa",  "Samuel",   "Tomasz",
    "Uma",    "Victor",  "Wen",    "Ximena",  "Yusuf", "Zoë",   "Björn",    "Siobhán"};

constexpr std::array<std::string_view, 36> words = {
    "Blue",    "Harbor",      "Summit",     "Cedar",     "Granite", "Northwind",
    "Silver",  "Meridian",    "Pioneer",    "Lakeside",  "Falcon",  "Redwood",
    "Atlas",   "Beacon",      "Copper",     "Evergreen", "Horizon", "Ironwood",
    "Juniper", "Keystone",    "Lighthouse", "Maple",     "Orchard", "Prairie",
    "Quarry",  "Riverbend",   "Sterling",   "Timber",    "Union",   "Vantage",
    "Willow",  "Yellowstone", "東京",       "Zenith",    "Aurora",  "Bayside"};

constexpr std::array<std::string_view, 20> trades = {
    "Consulting",   "Logistics", "Software",     "Engineering",   "Design Studio",
    "Health",       "Analytics", "Construction", "Media",         "Foods",
    "Labs",         "Systems",   "Partners",     "Manufacturing", "Energy",
    "Architecture", "Trading",   "Robotics",     "Finance",       "Outfitters"};

constexpr std::array<std::string_view, 6> legalForms = {"LLC",  "Inc.",  "Ltd.",
                                                        "GmbH", "Corp.", "LLP"};

constexpr std::array<std::string_view, 16> streets = {
    "Maple Street",   "Oak Avenue",     "Pine Road",     "Cedar Lane",
    "Elm Street",     "Harbor Drive",   "Market Street", "Mill Road",
    "Church Street",  "Station Road",   "Park Avenue",   "Lakeview Blvd",
    "Industrial Way", "Commerce Drive", "King's Road",   "Rue de l'Église"};

struct City {
    std::string_view name;
    std::string_view region;
    int areaCode;
};

// Each city's area code is used for both telephones of a client placed there.
constexpr std::array<City, 16> cities = {{{"Denver", "CO", 303},
                                          {"Austin", "TX", 512},
                                          {"Portland", "OR", 503},
                                          {"Boston", "MA", 617},
                                          {"Chicago", "IL", 312},
                                          {"Seattle", "WA", 206},
                                          {"Atlanta", "GA", 404},
                                          {"Phoenix", "AZ", 602},
                                          {"Madison", "WI", 608},
                                          {"Raleigh", "NC", 919},
                                          {"Boise", "ID", 208},
                                          {"Omaha", "NE", 402},
                                          {"Tucson", "AZ", 520},
                                          {"Richmond", "VA", 804},
                                          {"Santa Fe", "NM", 505},
                                          {"Coeur d'Alene", "ID", 208}}};

// ---- SQLite plumbing --------------------------------------------------------------------------

struct StatementFinalizer {
    // Lets unique_ptr finalize a prepared statement when it is reset or goes out of scope.
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class Writer {
public:
    // Does not own the connection; it only runs statements on it and records the first failure.
    explicit Writer(sqlite3* db) : db_(db) {}

    bool exec(const char* sql) {
        // Runs SQL without a result callback; any failure is recorded through fail.
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        fail();
        return false;
    }

    Statement prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK)
            fail();
        // On a failed prepare the error is recorded and a null statement is returned.
        return Statement(raw);
    }

    // Binds the texts (an empty optional-like nullptr binds NULL) and runs the insert.
    bool insert(sqlite3_stmt* s, std::initializer_list<const std::string*> values) {
        // SQLite parameters are numbered from 1, in the order the values are listed.
        int i = 1;
        for (const std::string* v : values) {
            if (v)
                sqlite3_bind_text(s, i, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(s, i);
            ++i;
        }
        const int rc = sqlite3_step(s);
        // Resetting after every step lets the same prepared statement be bound and run again for
        // the next row.
        sqlite3_reset(s);
        if (rc == SQLITE_DONE)
            return true;
        fail();
        return false;
    }

    // The rowid of the latest insert on this connection, read right after each insert to link the
    // child rows.
    std::int64_t lastId() const { return sqlite3_last_insert_rowid(db_); }
    bool failed() const { return !error_.empty(); }
    const std::wstring& error() const { return error_; }

private:
    // Only the first message is kept, so later errors caused by the first do not replace it.
    void fail() {
        if (error_.empty())
            error_ = fromUtf8(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    std::wstring error_;
};

std::string phone(Random& r, int areaCode) {
    char text[32];
    // Always in the 555 exchange, with four random digits padded with zeros: "(303) 555-0042".
    std::snprintf(text, sizeof text, "(%03d) 555-%04d", areaCode, static_cast<int>(r.below(10000)));
    return text;
}

struct ClientValues {
    std::string name, address1, address2, telephone, contact, contactTelephone, legalName;
};

// Draws in a fixed order: the city, one of four name shapes, the legal form, the street address,
// the zip, the telephone and the contact.
ClientValues makeClient(Random& r) {
    ClientValues c;
    const City& city = r.pick(cities);
    switch (r.below(4)) {
    case 0:
        c.name = std::string(r.pick(surnames)) + " " + std::string(r.pick(trades));
        break;
    case 1:
        c.name = std::string(r.pick(words)) + " " + std::string(r.pick(words)) + " " +
                 std::string(r.pick(trades));
        break;
    case 2:
        c.name = std::string(r.pick(surnames)) + " & " + std::string(r.pick(surnames));
        break;
    default:
        c.name = std::string(r.pick(words)) + " " + std::string(r.pick(trades)) + " (" +
                 std::string(city.name) + ")";
        break;
    }
    // The legal name is the trading name with a legal form appended, e.g. "Harper Logistics LLC".
    c.legalName = c.name + " " + std::string(r.pick(legalForms));
    c.address1 = std::to_string(r.between(1, 9999)) + " " + std::string(r.pick(streets));
    // About 30% of addresses get a suite number.
    if (r.chance(0.3))
        c.address1 += ", Suite " + std::to_string(r.between(100, 1200));
    char zip[8];
    // Values 1000..99950 are zero-padded to five digits, so some zips begin with 0.
    std::snprintf(zip, sizeof zip, "%05d", static_cast<int>(r.between(1000, 99950)));
    c.address2 = std::string(city.name) + ", " + std::string(city.region) + " " + zip;
    c.telephone = phone(r, city.areaCode);
    // About 10% of clients have no contact; their contact fields stay empty strings and are
    // written as empty text, not NULL.
    if (r.chance(0.9)) {
        c.contact = std::string(r.pick(firstNames)) + " " + std::string(r.pick(surnames));
        c.contactTelephone = phone(r, city.areaCode);
    }
    return c;
}

// One pay period rule per client, as contractors bill: weekly, fortnightly, every four weeks
// or by calendar month (the timesheet shows at most 28 days unless the period is one month).
enum class Cadence { Weekly, Fortnightly, FourWeekly, Monthly };

// Ends are inclusive: a weekly period starting on a Monday ends on the Sunday, start + 6.
std::int64_t periodEnd(Cadence cadence, std::int64_t start) {
    switch (cadence) {
    case Cadence::Weekly:
        return start + 6;
    case Cadence::Fortnightly:
        return start + 13;
    case Cadence::FourWeekly:
        return start + 27;
    case Cadence::Monthly:
        return lastDayOfMonth(start);
    }
    return start;
}

// Used only to estimate how far before today a client's first period must start.
double averagePeriodDays(Cadence cadence) {
    switch (cadence) {
    case Cadence::Weekly:
        return 7;
    case Cadence::Fortnightly:
        return 14;
    case Cadence::FourWeekly:
        return 28;
    case Cadence::Monthly:
        return 30.4;
    }
    return 14;
}

} // namespace

std::string cacheFileName(const GeneratorOptions& o) {
    // The default options give "tallyvane-c1000-i12-s1-t2025-06-30-v1.db"; "-m" appears only for
    // full months.
    return "tallyvane-c" + std::to_string(o.clients) + "-i" + std::to_string(o.invoicesPerClient) +
           "-s" + std::to_string(o.seed) + "-t" + o.today + (o.fullMonths ? "-m" : "") + "-v" +
           std::to_string(generatorVersion) + ".db";
}

bool generateData(const GeneratorOptions& options, GeneratedCounts& counts, std::wstring& error) {
    sqlite3* db = Database::nativeHandle();
    if (!db) {
        error = L"no database is open";
        return false;
    }
    std::int64_t today = 0;
    if (!parseDateText(options.today, today)) {
        error = L"today is not a date of the form YYYY-MM-DD";
        return false;
    }
    // The tables must exist before the INSERT statements below can be prepared.
    createSchema();

    Writer w(db);
    // Bulk loading: keep the index pages in memory and skip syncs; the caller's file is either
    // complete at the end or thrown away.
    w.exec("PRAGMA cache_size=-262144");
    // Negative cache_size values are in KiB, so the cache is 256 MiB during the load.
    w.exec("PRAGMA synchronous=OFF");
    // Every row below goes into this single transaction, committed or rolled back at the end.
    w.exec("BEGIN");
    Statement client =
        w.prepare("INSERT INTO clients (name, addressline1, addressline2, telephone, contactname, "
                  "contacttelephone, realclientname) VALUES(?,?,?,?,?,?,?)");
    Statement invoice =
        w.prepare("INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, "
                  "overtimerate, fixedrate, paid, paiddate) VALUES(?,?,?,?,?,?,?,?,?)");
    Statement day = w.prepare("INSERT INTO timesheet(workdate, clientid, invoiceid, regularhours, "
                              "overtimehours) VALUES(?,?,?,?,?)");
    Statement payment = w.prepare(
        "INSERT INTO payments(paymentdate, amount, invoiceno, clientid) VALUES (?,?,?,?)");

    // Counts are collected here and copied to the caller's counts only on success, so a failed run
    // leaves them as they were.
    GeneratedCounts made;
    Random r(options.seed);
    // Passing the address of empty writes empty text, while a nullptr in the list writes NULL.
    static const std::string hourly = "Hourly", fixed = "Fixed", no = "N", yes = "Y", empty;
    // Four of the eight choices are 8, so about half of the worked weekdays get eight regular
    // hours.
    const std::array<double, 8> regularChoices = {8, 8, 8, 8, 7.5, 6, 4, 9};

    // Each loop also stops once the writer has failed, so no rows are attempted after the first
    // error.
    for (std::int64_t c = 0; c < options.clients && !w.failed(); ++c) {
        const ClientValues v = makeClient(r);
        if (!w.insert(client.get(), {&v.name, &v.address1, &v.address2, &v.telephone, &v.contact,
                                     &v.contactTelephone, &v.legalName}))
            break;
        ++made.clients;
        // Kept as text because Writer binds every value as text.
        const std::string clientId = std::to_string(w.lastId());

        // Anywhere from 0 to twice the average, so invoicesPerClient = 12 gives 0..24 invoices.
        const auto invoiceCount = r.between(0, 2 * std::int64_t{options.invoicesPerClient});
        // The cadence is drawn even when fullMonths overrides it.
        const auto drawn = static_cast<Cadence>(r.below(4));
        const auto cadence = options.fullMonths ? Cadence::Monthly : drawn;
        // Work back from today so the latest periods end around it.
        std::int64_t start = today -
                             static_cast<std::int64_t>(static_cast<double>(invoiceCount) *
                                                       (averagePeriodDays(cadence) + 3)) -
                             r.below(60);
        // For example, 12 fortnightly invoices start 12 * (14 + 3) = 204 days before today, plus
        // up to 59 more, and then move back to a Monday.
        if (cadence == Cadence::Monthly)
            start = start - civilFromDays(start).day + 1; // the 1st of its month
        else
            start -= weekday(start); // a Monday

        // About 20% of clients are fixed-price clients.
        const bool fixedClient = r.chance(0.2);
        const double rate = static_cast<double>(r.between(6, 30)) * 5; // 30 .. 150 per hour
        for (std::int64_t k = 0; k < invoiceCount && !w.failed(); ++k) {
            const std::int64_t end = periodEnd(cadence, start);
            const std::string startText = dateText(start), endText = dateText(end);
            // About 90% of a fixed-price client's invoices are fixed; the rest are hourly at the
            // client's rate.
            const bool isFixed = fixedClient && r.chance(0.9);
            // Fixed invoices write empty hourly and overtime rates, and hourly invoices an empty
            // fixed rate.
            const std::string hourlyRate = isFixed ? empty : typed(rate);
            const std::string overtimeRate = isFixed ? empty : typed(rate * 1.5);
            // Drawn for every invoice, 500..6000 in steps of 50, though it is written only for
            // fixed invoices.
            const double fixedAmount = static_cast<double>(r.between(10, 120)) * 50;
            const std::string fixedRate = isFixed ? typed(fixedAmount) : empty;

            // Decide the days first: the amount due of a paid invoice depends on them.
            struct Day {
                std::string date, regular, overtime;
            };
            std::vector<Day> days;
            double regularSum = 0, overtimeSum = 0;
            // Days after today are not written, so a period running past today gets only its days
            // so far.
            for (std::int64_t d = start; d <= end && d <= today; ++d) {
                const bool weekend = weekday(d) >= 5;
                // Weekends are worked about 5% of the time and weekdays about 90%; with fullMonths
                // every day is written regardless.
                const bool worked = weekend ? r.chance(0.05) : r.chance(0.9);
                if (!worked && !options.fullMonths)
                    continue;
                const double regular = weekend ? 4 : r.pick(regularChoices);
                const double overtime =
                    r.chance(0.25) ? static_cast<double>(r.between(1, 6)) * 0.5 : 0;
                regularSum += regular;
                overtimeSum += overtime;
                days.push_back({dateText(d), typed(regular), overtime > 0 ? typed(overtime) : ""});
            }

            // Only periods that ended over 30 days before today can be paid, and the paid date,
            // 1..30 days after the end, is therefore before today.
            const bool paid = end + 30 < today && r.chance(0.95);
            const std::string paidDate = paid ? dateText(end + r.between(1, 30)) : empty;
            if (!w.insert(invoice.get(),
                          {&clientId, &startText, &endText, isFixed ? &fixed : &hourly, &hourlyRate,
                           &overtimeRate, &fixedRate, paid ? &yes : &no,
                           paid ? &paidDate : nullptr}))
                break;
            ++made.invoices;
            const std::string invoiceId = std::to_string(w.lastId());

            for (const Day& d : days) {
                // Days without overtime write empty text in overtimehours.
                if (!w.insert(day.get(), {&d.date, &clientId, &invoiceId, &d.regular,
                                          d.overtime.empty() ? &empty : &d.overtime}))
                    break;
                ++made.timesheetDays;
            }
            if (paid) {
                const std::string amount =
                    isFixed ? money(fixedAmount)
                            : money(regularSum * rate + overtimeSum * rate * 1.5);
                if (!w.insert(payment.get(), {&paidDate, &amount, &invoiceId, &clientId}))
                    break;
                ++made.payments;
            }
            // The next period starts the day after, sometimes after a break.
            start = end + 1;
            // About one period in ten is followed by a gap before the next.
            if (r.chance(0.1)) {
                // A weekly-style gap is 7, 14 or 21 days; a monthly one skips a whole month: after
                // January 31, start is February 1 and becomes March 1.
                start += cadence == Cadence::Monthly ? 0 : 7 * r.between(1, 3);
                if (cadence == Cadence::Monthly)
                    start = lastDayOfMonth(start) + 1;
            }
        }
    }
    // The statements are finalized before the transaction ends and before the caller closes the
    // connection, which SQLite will not close while statements remain unfinalized.
    client.reset();
    invoice.reset();
    day.reset();
    payment.reset();

    if (w.failed()) {
        // Called directly so its outcome does not touch the error already recorded; the rollback
        // drops every row of this run.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        w.exec("COMMIT");
    }
    // Puts back synchronous writes and a cache of about 2 MB after the load, whether or not it
    // succeeded.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
    if (w.failed()) {
        error = w.error();
        return false;
    }
    counts = made;
    return true;
}

bool generateFile(const std::filesystem::path& path, const GeneratorOptions& options,
                  GeneratedCounts& counts, std::wstring& error) {
    std::error_code ec;
    // An existing file is taken as complete: it is opened only to count its rows, then closed
    // again.
    if (std::filesystem::exists(path, ec)) {
        if (!Database::open(fromUtf8(path.string()))) {
            error = L"cannot open " + fromUtf8(path.string());
            return false;
        }
        RowSet rows;
        const bool ok = Database::query(
            L"SELECT (SELECT COUNT(*) FROM clients), (SELECT COUNT(*) FROM invoices), "
            L"(SELECT COUNT(*) FROM timesheet), (SELECT COUNT(*) FROM payments)",
            error, rows);
        Database::close();
        if (!ok || rows.empty() || rows[0].size() != 4)
            return false;
        // A count that cannot be read as a number is taken as 0.
        const auto count = [](const std::wstring& text) { return readId(text).value_or(0); };
        counts = {count(rows[0][0]), count(rows[0][1]), count(rows[0][2]), count(rows[0][3])};
        return true;
    }

    std::filesystem::path partial = path;
    // The data is written under path plus ".part" and takes the final name only once complete.
    partial += ".part";
    // Removes a ".part" left by an earlier interrupted run, so the new run starts from an empty
    // file.
    std::filesystem::remove(partial, ec);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (!Database::open(fromUtf8(partial.string()))) {
        error = L"cannot create " + fromUtf8(partial.string());
        return false;
    }
    const bool ok = generateData(options, counts, error);
    // The connection is closed before the rename so that every write has reached the file.
    Database::close();
    if (ok)
        std::filesystem::rename(partial, path, ec);
    if (!ok || ec) {
        if (ok)
            error = fromUtf8(ec.message());
        // On any failure the partial file is deleted, so only complete files ever carry the cache
        // name.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace tv::gen
