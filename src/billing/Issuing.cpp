/*
 * Turns a stored invoice into an issued one and reads issued invoices back. gather reads the
 * invoice row, vendor profile, tax details, client and timesheet, checks every amount and hours
 * figure exactly, and builds an IssuedInvoice with its lines. prepareIssue refuses an invoice
 * already issued and assigns the next number. issueInvoice runs that inside one transaction and
 * writes the snapshot rows from snapshotStatements, while previewIssuedInvoice runs the same steps
 * without a transaction or writes. The loading and figures functions read the three issued tables
 * back and compute net, VAT and payable from the stored lines alone.
 */
#include "billing/Issuing.h"

#include "base/Dates.h"
#include "billing/InvoiceTotals.h"
#include "billing/Money.h"
#include "billing/Receivables.h"
#include "billing/RecordFields.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"

#include <optional>

namespace tv {

namespace {

// How a line's kind is stored.
const wchar_t* kindCode(ChargeKind kind) {
    // Any value outside the three cases falls through to the return after the switch, so it is
    // stored as "regular".
    switch (kind) {
    case ChargeKind::RegularHours:
        return L"regular";
    case ChargeKind::OvertimeHours:
        return L"overtime";
    case ChargeKind::FixedAmount:
        return L"fixed";
    }
    return L"regular";
}

// The inverse of kindCode; any unknown or empty code reads as RegularHours.
ChargeKind kindFromCode(const std::wstring& code) {
    if (code == L"overtime")
        return ChargeKind::OvertimeHours;
    if (code == L"fixed")
        return ChargeKind::FixedAmount;
    return ChargeKind::RegularHours;
}

// The party columns of issuedinvoiceparties after invoiceid and role, in order.
constexpr const wchar_t* partyColumns =
    L"name, contactname, addressline1, addressline2, street, postcode, city, country, vatid, "
    L"taxnumber, telephone, email, einvoiceemail, buyerreference";

// Values in exactly the order of partyColumns, so the insert's placeholders and readParty's member
// table stay aligned with it.
SqlValues partyValues(const InvoiceParty& party) {
    return {party.name,          party.contactname,   party.addressline1, party.addressline2,
            party.street,        party.postcode,      party.city,         party.country,
            party.vatid,         party.taxnumber,     party.telephone,    party.email,
            party.einvoiceemail, party.buyerreference};
}

// Copies row[first], row[first+1], … into the party members in partyColumns order, starting after
// the role column.
void readParty(const Row& row, std::size_t first, InvoiceParty& party) {
    std::wstring InvoiceParty::*members[] = {
        &InvoiceParty::name,          &InvoiceParty::contactname,   &InvoiceParty::addressline1,
        &InvoiceParty::addressline2,  &InvoiceParty::street,        &InvoiceParty::postcode,
        &InvoiceParty::city,          &InvoiceParty::country,       &InvoiceParty::vatid,
        &InvoiceParty::taxnumber,     &InvoiceParty::telephone,     &InvoiceParty::email,
        &InvoiceParty::einvoiceemail, &InvoiceParty::buyerreference};
    // Stops at whichever ends first, members or row columns, so a short row leaves the remaining
    // members as they were.
    for (std::size_t i = 0; i < std::size(members) && first + i < row.size(); ++i)
        party.*(members[i]) = row[first + i];
}

// Reads stored integer text, with anything unreadable becoming 0 instead of failing the read.
std::int64_t number(const std::wstring& text) {
    return readId(text).value_or(0);
}

// Computed once, for every refusal message that quotes the largest accepted amount.
const std::wstring limitText = formatHundredths(kMaxAmountCents);

// A rate or amount of the invoice row as the issued invoice takes it: exactly, at most two
// decimals, within the limit; empty text is none (0). Refused with `error` otherwise. (A
// negative rate pays nothing, as on the page; a negative amount is refused where asked.)
std::optional<std::int64_t> exactAmount(const std::wstring& what, const std::wstring& stored,
                                        std::wstring& error, bool negativeAllowed = true) {
    // With negativeAllowed false, text that parses but is below zero is refused like unparseable
    // text.
    if (stored.empty())
        return std::int64_t{0};
    if (const auto cents = parseExactHundredths(stored); cents && (negativeAllowed || *cents >= 0))
        return cents;
    error = L"The " + what + L" of this invoice, \"" + stored +
            L"\", is not an amount with at most two decimals from 0 to " + limitText +
            L", so the invoice cannot be issued. Correct it with Edit Invoice, then issue it.";
    return std::nullopt;
}

// Hours are typed with any number of decimals (20 minutes as 0.333): a day's hours are read
// exactly in millionths and only their sum must come to whole hundredths.
constexpr int hourDecimals = 6;
// Millionths of an hour per hundredth: 10^6 / 10^2; a sum must be a multiple of this to show
// exactly.
constexpr std::int64_t millionthsPerHundredth = 10000;

// The day's hours in millionths: empty is none; anything else exactly.
std::optional<std::int64_t> exactHours(const std::wstring& stored, const std::wstring& workdate,
                                       std::wstring& error) {
    // For example "0.333" (20 minutes) reads as 333000 millionths; empty text counts as none.
    if (stored.empty())
        return std::int64_t{0};
    if (const auto millionths = parseExactDecimal(stored, hourDecimals))
        return millionths;
    error = L"The hours \"" + stored + L"\" of " + workdate +
            L" are not a number of hours the invoice can show exactly, so it cannot be issued. "
            L"Correct them on the Timesheet, then issue it.";
    return std::nullopt;
}

// A sum of hours in hundredths, or the refusal when it has more decimals than that.
std::optional<std::int64_t> hundredthsOfHours(const wchar_t* what, std::int64_t millionths,
                                              std::wstring& error) {
    // For example 1000000 millionths (1 h) gives 100 hundredths, while 333000 leaves a remainder
    // of 3000 and is refused.
    if (millionths % millionthsPerHundredth == 0)
        return millionths / millionthsPerHundredth;
    // Adding 10000 and dropping the first digit pads the remainder to four digits, so 3000 gives
    // "3000" and 50 gives "0050"; trailing zeros are then trimmed, so 333000 shows the text of 33
    // hundredths followed by "3".
    std::wstring rest = std::to_wstring(millionths % millionthsPerHundredth + 10000).substr(1);
    while (!rest.empty() && rest.back() == L'0')
        rest.pop_back();
    error = L"The " + std::wstring(what) + L" of this invoice's period add up to " +
            formatHundredths(millionths / millionthsPerHundredth) + rest +
            L", which an invoice cannot show exactly (it shows hours in hundredths), so it "
            L"cannot be issued. Correct the hours on the Timesheet so that they add up to whole "
            L"hundredths of an hour, then issue it.";
    return std::nullopt;
}

// Carries the client id as a number beside the invoice, for the snapshot's clientid column.
struct Gathered {
    IssuedInvoice invoice;
    std::int64_t clientid = 0;
};

// Sets the message and answers Refused, so each refusal in gather is a single return.
IssueResult refuse(const std::wstring& message, std::wstring& error) {
    error = message;
    return IssueResult::Refused;
}

// Reads everything the issued invoice is made of, inside the caller's transaction.
IssueResult gather(std::int64_t id, const Clock& clock, Gathered& out, std::wstring& error) {
    // Fills out.invoice in place; on a refusal or failure it is left partly filled and must not be
    // used.
    IssuedInvoice& issued = out.invoice;
    RowSet rows;

    // The invoice row.
    const RecordTable<InvoiceRecord>& invoiceTable = invoiceFields();
    if (!Database::query(invoiceTable.select() + L" WHERE id=?", {id}, error, rows))
        return IssueResult::Failed;
    InvoiceRecord invoice;
    // A missing row and a row that cannot be read both count as no invoice.
    if (rows.empty() || !invoiceTable.read(rows.front(), invoice)) {
        error = L"There is no invoice " + std::to_wstring(id) + L".";
        return IssueResult::NoInvoice;
    }
    // The client id is stored as text; a value that is not a number is a refusal the person can
    // correct, not a failure.
    const std::optional<std::int64_t> clientid = readId(invoice.clientid);
    if (!clientid)
        return refuse(L"The invoice's client id \"" + invoice.clientid +
                          L"\" is not a number, so the invoice cannot be issued. Choose its "
                          L"client with Edit Invoice, then issue it.",
                      error);
    // Kept as a number for the timesheet and client queries and for the snapshot.
    out.clientid = *clientid;
    int year = 0;
    int month = 0;
    int day = 0;
    // Both dates must be exactly ten characters and parse, and the end must not come before the
    // start (compared as text); year, month and day are only scratch output here.
    if (invoice.startdate.size() != 10 || invoice.enddate.size() != 10 ||
        !parseDate(invoice.startdate, year, month, day) ||
        !parseDate(invoice.enddate, year, month, day) || invoice.enddate < invoice.startdate)
        return refuse(L"The invoice's period \"" + invoice.startdate + L"\" to \"" +
                          invoice.enddate +
                          L"\" is not a pair of dates, so the invoice cannot be issued. Correct "
                          L"it with Edit Invoice, then issue it.",
                      error);
    // Only the period and pay type are copied from the invoice row; every other figure is derived
    // below.
    issued.invoiceid = std::to_wstring(id);
    issued.startdate = invoice.startdate;
    issued.enddate = invoice.enddate;
    issued.paytype = invoice.paytype;

    // The vendor's profile and tax details.
    if (!Database::query(L"SELECT vendorname, contractorname, addressline1, addressline2, "
                         L"paymentterms FROM contractorprofile WHERE id=1",
                         error, rows))
        return IssueResult::Failed;
    // At least five columns are required because profile[4] (payment terms) is read later; an
    // empty vendor name refuses.
    if (rows.empty() || rows.front().size() < 5 || rows.front()[0].empty())
        return refuse(L"Your vendor name is not entered yet, so the invoice cannot be issued. "
                      L"Enter it in the Vendor Profile, then issue the invoice.",
                      error);
    const Row profile = rows.front();
    VendorTaxDetails vendor;
    // Cleared first so that a false return with an empty error means no tax details were found,
    // which is allowed, while a false return with a message is a database failure.
    error.clear();
    if (!readVendorTaxDetails(vendor, error) && !error.empty())
        return IssueResult::Failed;

    // The client and its tax details.
    const RecordTable<ClientRecord>& clientTable = clientFields();
    if (!Database::query(clientTable.select() + L" WHERE id=?", {*clientid}, error, rows))
        return IssueResult::Failed;
    ClientRecord client;
    if (rows.empty() || !clientTable.read(rows.front(), client))
        return refuse(L"The invoice's client (id " + invoice.clientid +
                          L") is not stored, so the invoice cannot be issued. Choose its client "
                          L"with Edit Invoice, then issue it.",
                      error);
    ClientTaxDetails buyerTax;
    // Same rule as for the vendor: false with a message fails, false without one leaves buyerTax
    // empty.
    if (!readClientTaxDetails(*clientid, buyerTax, error) && !error.empty())
        return IssueResult::Failed;

    // Dates and terms.
    issued.issuedate = todayText(clock, year, month, day);
    issued.paymenttermsdays = paymentTermsFromText(profile[4]);
    // For example 14 days of terms from an issue date give a due date 14 days later.
    issued.duedate = addDays(issued.issuedate, issued.paymenttermsdays);

    // The hours of the period, exactly the rows the invoice page adds up.
    if (!Database::query(L"SELECT workdate, regularhours, overtimehours FROM timesheet WHERE "
                         L"clientid=? AND workdate>=? AND workdate<=? ORDER BY workdate ASC",
                         {*clientid, invoice.startdate, invoice.enddate}, error, rows))
        return IssueResult::Failed;
    std::int64_t regularMillionths = 0;
    std::int64_t overtimeMillionths = 0;
    // Rows with fewer than three columns are skipped rather than refused.
    for (const Row& row : rows) {
        if (row.size() < 3)
            continue;
        // Both days' figures are parsed before either is checked, so one bad value refuses the
        // whole issue.
        const auto r = exactHours(row[1], row[0], error);
        const auto o = exactHours(row[2], row[0], error);
        if (!r || !o)
            return IssueResult::Refused;
        // Hours of at least 0.01 count, as on the page.
        if (*r >= millionthsPerHundredth)
            regularMillionths += *r;
        if (*o >= millionthsPerHundredth)
            overtimeMillionths += *o;
        // Checked on every row so that the running sums stop at the amount limit, in millionths,
        // long before they could overflow.
        constexpr std::int64_t limit = kMaxAmountCents * millionthsPerHundredth;
        if (regularMillionths > limit || overtimeMillionths > limit)
            return refuse(L"The hours of this invoice's period add up to more than " + limitText +
                              L", so the invoice cannot be issued.",
                          error);
    }
    // Only the sums need to be whole hundredths: 0.333 + 0.333 + 0.334 adds to 1000000 millionths
    // and passes.
    const auto regularHours = hundredthsOfHours(L"regular hours", regularMillionths, error);
    if (!regularHours)
        return IssueResult::Refused;
    const auto overtimeHours = hundredthsOfHours(L"overtime hours", overtimeMillionths, error);
    if (!overtimeHours)
        return IssueResult::Refused;
    const std::int64_t regular = *regularHours;
    const std::int64_t overtime = *overtimeHours;
    // Stored for invoices paid at a fixed rate, whose lines carry no hours.
    issued.periodHoursHundredths = regular + overtime;

    // The lines: quantity x price = net, each net rounded half up to the cent.
    if (paysFixedRate(invoice.paytype)) {
        // A negative amount would ask for money back, which only a credit note may do.
        const auto amount = exactAmount(L"fixed amount", invoice.fixedrate, error, false);
        if (!amount)
            return IssueResult::Refused;
        // Quantity 100 is 1.00 in hundredths, so price and net are both the fixed amount.
        issued.lines.push_back({ChargeKind::FixedAmount, 100, *amount, *amount});
    } else {
        const auto hourly = exactAmount(L"hourly rate", invoice.hourlyrate, error);
        if (!hourly)
            return IssueResult::Refused;
        // A rate below 0.01 pays nothing, as on the page.
        const std::int64_t price = *hourly >= 1 ? *hourly : 0;
        // The regular line is added even with zero hours; the overtime line only when there are
        // overtime hours, so the overtime rate is only checked then.
        issued.lines.push_back(
            {ChargeKind::RegularHours, regular, price, multiplyHundredths(regular, price)});
        if (overtime > 0) {
            const auto rate = exactAmount(L"overtime rate", invoice.overtimerate, error);
            if (!rate)
                return IssueResult::Refused;
            const std::int64_t overtimePrice = *rate >= 1 ? *rate : 0;
            issued.lines.push_back({ChargeKind::OvertimeHours, overtime, overtimePrice,
                                    multiplyHundredths(overtime, overtimePrice)});
        }
    }
    // Each line's net is already bounded, but their sum can still pass the limit, e.g. two lines
    // just under it.
    std::int64_t net = 0;
    for (const InvoiceLine& line : issued.lines)
        net += line.netCents;
    if (net > kMaxAmountCents)
        return refuse(L"This invoice's net total, " + formatHundredths(net) +
                          L", is more than the largest amount the program accepts, " + limitText +
                          L", so it cannot be issued.",
                      error);

    // Currency and VAT: the client's own treatment, else the vendor's usual one.
    issued.currency = vendor.currency.empty() ? localeCurrency() : vendor.currency;
    const bool clientTreatment = !buyerTax.vattreatment.empty();
    // A client's own treatment code wins over the vendor's; an empty client code means none is
    // set.
    issued.treatment =
        vatTreatmentFromCode(clientTreatment ? buyerTax.vattreatment : vendor.vattreatment);
    if (issued.treatment == VatTreatment::Standard) {
        // With Standard treatment and no rate entered, vatRateHundredths keeps IssuedInvoice's
        // default.
        if (!vendor.vatrate.empty()) {
            const auto rate = parseExactHundredths(vendor.vatrate);
            // The rate is in hundredths of a percent, so 10000 is 100% and 1900 is 19%.
            if (!rate || *rate < 0 || *rate > 10000)
                return refuse(L"Your VAT rate \"" + vendor.vatrate +
                                  L"\" is not a rate from 0 to 100, so the invoice cannot be "
                                  L"issued. Correct it in the tax details of your Vendor "
                                  L"Profile, then issue the invoice.",
                              error);
            issued.vatRateHundredths = *rate;
        }
    } else if (!clientTreatment) {
        // The vendor's note explains the vendor's own treatment (a small-business exemption,
        // say); a client's reverse charge or outside-scope gets its own wording from the page.
        issued.exemptnote = vendor.exemptnote;
    }

    // The parties as they stand now.
    InvoiceParty& seller = issued.seller;
    seller.name = profile[0];
    // The tax details' contact name wins; the profile's contractor name is the fallback.
    seller.contactname = vendor.contactname.empty() ? profile[1] : vendor.contactname;
    seller.addressline1 = profile[2];
    seller.addressline2 = profile[3];
    seller.street = vendor.street;
    seller.postcode = vendor.postcode;
    seller.city = vendor.city;
    seller.country = vendor.country;
    seller.vatid = vendor.vatid;
    seller.taxnumber = vendor.taxnumber;
    seller.telephone = vendor.telephone;
    seller.email = vendor.email;
    seller.einvoiceemail = vendor.einvoiceemail;

    InvoiceParty& buyer = issued.buyer;
    // The client's real name wins over its stored name, and an empty result refuses below.
    buyer.name = client.realclientname.empty() ? client.name : client.realclientname;
    buyer.contactname = client.contactname;
    buyer.addressline1 = client.addressline1;
    buyer.addressline2 = client.addressline2;
    buyer.street = buyerTax.street;
    buyer.postcode = buyerTax.postcode;
    buyer.city = buyerTax.city;
    buyer.country = buyerTax.country;
    buyer.vatid = buyerTax.vatid;
    // The contact's telephone is preferred to the client's general one.
    buyer.telephone = client.contacttelephone.empty() ? client.telephone : client.contacttelephone;
    buyer.einvoiceemail = buyerTax.einvoiceemail;
    buyer.buyerreference = buyerTax.buyerreference;
    // Checked after both fallbacks, so it refuses only when neither name is entered.
    if (buyer.name.empty())
        return refuse(L"The invoice's client has no name, so the invoice cannot be issued. Enter "
                      L"the client's name on the Clients screen, then issue the invoice.",
                      error);

    issued.iban = vendor.iban;
    issued.bic = vendor.bic;
    issued.accountholder = vendor.accountholder;
    return IssueResult::Issued;
}

// Builds every insert of one issue in the order it is written: the invoice header, the seller and
// buyer rows, then one row per line.
std::vector<SqlStatement> snapshotStatements(const Gathered& gathered, std::int64_t id) {
    const IssuedInvoice& issued = gathered.invoice;
    std::vector<SqlStatement> statements;
    // Seventeen placeholders, matching the seventeen values in column order; the number is stored
    // as an integer so that MAX(number) in prepareIssue can find the next one.
    statements.push_back(
        {L"INSERT INTO issuedinvoices (invoiceid, number, clientid, issuedate, duedate, "
         L"startdate, enddate, paymenttermsdays, paytype, currency, vattreatment, vatrate, "
         L"exemptnote, iban, bic, accountholder, periodhours) "
         L"VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {id, number(issued.number), gathered.clientid, issued.issuedate, issued.duedate,
          issued.startdate, issued.enddate, std::int64_t{issued.paymenttermsdays}, issued.paytype,
          issued.currency, vatTreatmentCode(issued.treatment), issued.vatRateHundredths,
          issued.exemptnote, issued.iban, issued.bic, issued.accountholder,
          issued.periodHoursHundredths}});
    // Both parties go through the same statement, differing only in their role text, which
    // loadIssuedInvoice matches on.
    for (const auto& [role, party] :
         {std::pair<const wchar_t*, const InvoiceParty*>{L"seller", &issued.seller},
          {L"buyer", &issued.buyer}}) {
        // invoiceid and role followed by the fourteen partyColumns values fill the sixteen
        // placeholders.
        SqlValues values{id, std::wstring(role)};
        for (SqlValue& value : partyValues(*party))
            values.push_back(std::move(value));
        statements.push_back({L"INSERT INTO issuedinvoiceparties (invoiceid, role, " +
                                  std::wstring(partyColumns) +
                                  L") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                              std::move(values)});
    }
    // Positions start at 1 and follow issued.lines, so loading by position gives the lines back in
    // the same order.
    std::int64_t position = 0;
    for (const InvoiceLine& line : issued.lines)
        statements.push_back({L"INSERT INTO issuedinvoicelines (invoiceid, position, kind, "
                              L"quantity, price, net) VALUES(?,?,?,?,?,?)",
                              {id, ++position, std::wstring(kindCode(line.kind)),
                               line.quantityHundredths, line.priceCents, line.netCents}});
    return statements;
}

} // namespace

// Any failure, including a bad id, no open database or a failed query, answers false; the query's
// error text is dropped.
bool isInvoiceIssued(const std::wstring& invoiceid) {
    const std::optional<std::int64_t> id = readId(invoiceid);
    if (!id || !Database::isOpen())
        return false;
    RowSet rows;
    std::wstring error;
    return Database::query(L"SELECT 1 FROM issuedinvoices WHERE invoiceid=?", {*id}, error, rows) &&
           !rows.empty();
}

namespace {

// The invoice id, when it names a row and a database is open.
IssueResult checkIssuable(const std::wstring& invoiceid, std::int64_t& id, std::wstring& error) {
    // Issued here only means the id is usable and the caller may go on.
    const std::optional<std::int64_t> read = readId(invoiceid);
    if (!read) {
        error = L"There is no invoice \"" + invoiceid + L"\".";
        return IssueResult::NoInvoice;
    }
    if (!Database::isOpen()) {
        error = L"No database is open.";
        return IssueResult::Failed;
    }
    id = *read;
    return IssueResult::Issued;
}

// What issuing invoice `id` now stores, with the number it gets; refuses one issued before.
IssueResult prepareIssue(std::int64_t id, const Clock& clock, Gathered& gathered,
                         std::wstring& error) {
    // Checked before gather so that an issued invoice is reported as such, even when its current
    // data would now be refused.
    RowSet rows;
    if (!Database::query(L"SELECT number FROM issuedinvoices WHERE invoiceid=?", {id}, error, rows))
        return IssueResult::Failed;
    if (!rows.empty() && !rows.front().empty()) {
        error = L"Invoice " + std::to_wstring(id) + L" was already issued as invoice number " +
                rows.front().front() + L"; an issued invoice cannot be issued again.";
        return IssueResult::AlreadyIssued;
    }
    if (const IssueResult result = gather(id, clock, gathered, error);
        result != IssueResult::Issued)
        return result;
    // The next number is one more than the largest stored, so an empty table gives 1 and a largest
    // of 41 gives 42.
    if (!Database::query(L"SELECT COALESCE(MAX(number), 0) + 1 FROM issuedinvoices", error, rows))
        return IssueResult::Failed;
    // Falls back to "1" if the query returns no value.
    gathered.invoice.number = rows.empty() || rows.front().empty() ? L"1" : rows.front().front();
    return IssueResult::Issued;
}

} // namespace

// The order matters: the id check needs no transaction, while the already-issued check, the
// gathering, the numbering and the inserts all happen inside one.
IssueResult issueInvoice(const std::wstring& invoiceid, const Clock& clock, std::wstring& error) {
    std::int64_t id = 0;
    if (const IssueResult result = checkIssuable(invoiceid, id, error);
        result != IssueResult::Issued)
        return result;
    // Everything is read and written under the write lock: another running copy can neither
    // change what is copied nor take the same number meanwhile.
    Transaction transaction;
    // Begun before prepareIssue so that the numbering query and the inserts see the same state.
    if (!transaction.begin(error))
        return IssueResult::Failed;
    Gathered gathered;
    if (const IssueResult result = prepareIssue(id, clock, gathered, error);
        result != IssueResult::Issued)
        return result;
    // Every early return leaves before commit, so a failed insert does not leave a partial
    // snapshot.
    for (const SqlStatement& statement : snapshotStatements(gathered, id))
        if (!Database::execute(statement.sql, statement.values, error))
            return IssueResult::Failed;
    if (!transaction.commit(error))
        return IssueResult::Failed;
    return IssueResult::Issued;
}

// Uses the same checks and gathering as issueInvoice but without a transaction, so the number
// shown can differ from the one given when the invoice is issued.
IssueResult previewIssuedInvoice(const std::wstring& invoiceid, const Clock& clock,
                                 IssuedInvoice& invoice, std::wstring& error) {
    // Reset first, so any answer other than Issued leaves the invoice empty.
    invoice = IssuedInvoice{};
    std::int64_t id = 0;
    if (const IssueResult result = checkIssuable(invoiceid, id, error);
        result != IssueResult::Issued)
        return result;
    Gathered gathered;
    if (const IssueResult result = prepareIssue(id, clock, gathered, error);
        result != IssueResult::Issued)
        return result;
    invoice = std::move(gathered.invoice);
    return IssueResult::Issued;
}

// Reads the header row, then both party rows, then the lines by position, and fills the caller's
// invoice only when all three queries succeed.
bool loadIssuedInvoice(const std::wstring& invoiceid, IssuedInvoice& invoice) {
    invoice = IssuedInvoice{};
    const std::optional<std::int64_t> id = readId(invoiceid);
    if (!id || !Database::isOpen())
        return false;
    RowSet rows;
    std::wstring error;
    // All fifteen columns are required; a missing row or a short one answers false.
    if (!Database::query(L"SELECT number, issuedate, duedate, startdate, enddate, "
                         L"paymenttermsdays, paytype, currency, vattreatment, vatrate, "
                         L"exemptnote, iban, bic, accountholder, periodhours FROM issuedinvoices "
                         L"WHERE invoiceid=?",
                         {*id}, error, rows) ||
        rows.empty() || rows.front().size() < 15)
        return false;
    IssuedInvoice read;
    const Row& row = rows.front();
    read.invoiceid = std::to_wstring(*id);
    read.number = row[0];
    read.issuedate = row[1];
    read.duedate = row[2];
    read.startdate = row[3];
    read.enddate = row[4];
    // Unreadable numeric text becomes 0 through number rather than failing the load.
    read.paymenttermsdays = int(number(row[5]));
    read.paytype = row[6];
    read.currency = row[7];
    read.treatment = vatTreatmentFromCode(row[8]);
    read.vatRateHundredths = number(row[9]);
    read.exemptnote = row[10];
    read.iban = row[11];
    read.bic = row[12];
    read.accountholder = row[13];
    read.periodHoursHundredths = number(row[14]);

    // Selects the role followed by the party columns in partyColumns order, matching readParty's
    // start at column 1.
    if (!Database::query(L"SELECT role, " + std::wstring(partyColumns) +
                             L" FROM issuedinvoiceparties WHERE invoiceid=?",
                         {*id}, error, rows))
        return false;
    // Rows with any other role are ignored, and a missing party row leaves that party empty.
    for (const Row& party : rows) {
        if (party.empty())
            continue;
        if (party[0] == L"seller")
            readParty(party, 1, read.seller);
        else if (party[0] == L"buyer")
            readParty(party, 1, read.buyer);
    }
    if (!Database::query(L"SELECT kind, quantity, price, net FROM issuedinvoicelines WHERE "
                         L"invoiceid=? ORDER BY position",
                         {*id}, error, rows))
        return false;
    // Lines with fewer than four columns are skipped.
    for (const Row& line : rows) {
        if (line.size() < 4)
            continue;
        read.lines.push_back(
            {kindFromCode(line[0]), number(line[1]), number(line[2]), number(line[3])});
    }
    invoice = std::move(read);
    return true;
}

// The LEFT JOIN yields one row per line, and one row with empty line columns for an invoice
// without lines; ordering by invoice id keeps each invoice's rows together.
std::wstring issuedFiguresStatement() {
    return L"SELECT s.invoiceid, s.vattreatment, s.vatrate, s.duedate, l.kind, l.quantity, "
           L"l.price, l.net, s.number, s.issuedate FROM issuedinvoices AS s LEFT JOIN "
           L"issuedinvoicelines AS l ON l.invoiceid = s.invoiceid ORDER BY s.invoiceid, "
           L"l.position";
}

// Called once per row of issuedFiguresStatement, accumulating into the map entry for the row's
// invoice id.
void readIssuedFiguresRow(const std::vector<std::wstring>& row,
                          std::unordered_map<std::int64_t, IssuedInvoice>& issued) {
    // Rows that are too short or carry an unreadable id are ignored.
    if (row.size() < 10)
        return;
    const std::optional<std::int64_t> id = readId(row[0]);
    if (!id)
        return;
    IssuedInvoice& invoice = issued[*id];
    // The header columns repeat on every line row, so they are copied only from an invoice's first
    // row, while its entry is still empty.
    if (invoice.invoiceid.empty()) {
        invoice.invoiceid = std::to_wstring(*id);
        invoice.treatment = vatTreatmentFromCode(row[1]);
        invoice.vatRateHundredths = number(row[2]);
        invoice.duedate = row[3];
        invoice.number = row[8];
        invoice.issuedate = row[9];
    }
    if (!row[4].empty()) // an invoice without lines comes once, with none
        invoice.lines.push_back(
            {kindFromCode(row[4]), number(row[5]), number(row[6]), number(row[7])});
}

std::wstring issuedInvoiceTablesStatement() {
    // Compares the count of the two named tables with 2, so the single row is 1 only when both
    // exist.
    return L"SELECT COUNT(*) = 2 FROM sqlite_master WHERE type='table' AND name IN "
           L"('issuedinvoices', 'issuedinvoicelines')";
}

// Uses only the stored lines, rate and treatment, never the current invoice or client data, so the
// figures stay as issued.
IssuedFigures computeIssuedFigures(const IssuedInvoice& invoice) {
    IssuedFigures figures;
    figures.lines = invoice.lines;
    bool hourLines = false;
    for (const InvoiceLine& line : invoice.lines) {
        figures.netCents = addCents(figures.netCents, line.netCents);
        // Only hour lines add to the hours total; a fixed line's quantity of 1.00 is not hours.
        if (line.kind != ChargeKind::FixedAmount) {
            hourLines = true;
            figures.totalHoursHundredths =
                addCents(figures.totalHoursHundredths, line.quantityHundredths);
        }
    }
    // A fixed-rate invoice still shows the period's hours, from the stored period total.
    if (!hourLines)
        figures.totalHoursHundredths = invoice.periodHoursHundredths;
    // For example a net of 50000 cents at 1900 (19%) gives 9500 cents of VAT and 59500 payable;
    // any other treatment has no VAT.
    figures.vatCents = invoice.treatment == VatTreatment::Standard
                           ? percentOf(figures.netCents, invoice.vatRateHundredths)
                           : 0;
    figures.payableCents = addCents(figures.netCents, figures.vatCents);
    return figures;
}

// The text passed in is inserted as the invoice number in the message.
std::wstring issuedInvoiceChangeRefusal(const std::wstring& number) {
    return L"Invoice number " + number +
           L" has been issued: it is a legal document and must stay as it was sent, so it can no "
           L"longer be changed or deleted, nor can the hours of its period. Payments can still "
           L"be recorded for it. Cancelling or correcting it needs a credit note, which this "
           L"program cannot issue yet.";
}

} // namespace tv
