// Crash safety: kills the program with SIGKILL at random moments while it saves, again and
// again, and after every kill checks that the database file is intact and that every action of
// several statements is either wholly there or wholly absent.
//
//   tv_crash [--kills N] [--seed S] [--max-delay-ms M] [--keep DIR]
//
// Each round starts a worker (this program with --worker) on the same Tallyvane.db. The worker
// is the program's own screens on the headless backend, worked through the test driver the way
// a person works them, in a loop that never stops: pay an invoice (payment row + paid mark),
// edit an invoice's period (the invoice, the hours outside it, the hours' client), delete an
// invoice (the invoice and its hours), delete a payment (the payment and the invoice's paid
// mark), change the sign-in password (the new verifier and the vault key wrapped anew), and add an
// invoice with its hours. Every third round starts from a file of the earlier format, which the
// worker's sign-in converts (new verifier, wrapped key, every entry sealed anew). Once the worker
// says it is ready, the parent waits a random time and kills it with SIGKILL, then opens the file
// as the program's start-up does and checks:
//   - PRAGMA integrity_check answers ok;
//   - an invoice is marked paid exactly when a payment of it is stored;
//   - no hours belong to a missing invoice, and every invoice's hours lie within its period
//     and carry its client;
//   - the file is wholly in the earlier format (hash, entries under the key text) or wholly
//     converted (a verifier of one of the passwords, the vault key wrapped under that one, every
//     entry opening under the key), and every entry reveals the password it was given;
//   - every invoice has hours (each one is added with its hours in one transaction; edits keep
//     at least its first days).
// Exits 0 when every round passed, 1 at the first broken rule (the file is kept for a look).

#include "app/Account.h"
#include "app/ChangePasswordDialog.h"
#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/ClientsComponent.h"
#include "billing/InvoiceDetailsDialog.h"
#include "billing/InvoicePaymentDialog.h"
#include "billing/InvoicesComponent.h"
#include "billing/PaymentsComponent.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Keys.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/containers/Frame.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/Theme.h"
#include "vault/Cipher.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultSeal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tv;

constexpr const wchar_t* userName = L"crashtest";
// The worker moves the sign-in password back and forth between these two.
const std::wstring passwords[2] = {L"Secret1!one", L"Secret2!two"};
constexpr int vaultEntries = 40;
constexpr int targetInvoices = 12;

std::wstring vaultPlain(int i) {
    return L"pw-" + std::to_wstring(i) + L"-\u00e9t\u00e9-'quoted'";
}

std::chrono::system_clock::time_point fixedNow() {
    using namespace std::chrono;
    return sys_days{year{2024} / 6 / 15} + hours{12};
}

bool exec(const std::wstring& sql) {
    std::wstring error;
    if (Database::execute(sql, error))
        return true;
    std::fprintf(stderr, "%s: %s\n", toUtf8(sql).c_str(), toUtf8(error).c_str());
    return false;
}

RowSet query(const std::wstring& sql) {
    RowSet rows;
    std::wstring error;
    if (!Database::query(sql, error, rows))
        std::fprintf(stderr, "%s: %s\n", toUtf8(sql).c_str(), toUtf8(error).c_str());
    return rows;
}

// Adds an invoice for a client of its own, with hours on its first twelve days, in one
// transaction. `n` picks the month.
bool addInvoiceWithHours(int n) {
    const int month = 1 + n % 12;
    wchar_t start[16], end[16];
    std::swprintf(start, 16, L"2024-%02d-01", month);
    std::swprintf(end, 16, L"2024-%02d-28", month);
    std::vector<SqlStatement> statements = {
        L"INSERT INTO clients (name) VALUES ('Client " + std::to_wstring(n) + L"')",
        L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
        L"overtimerate, fixedrate, paid) VALUES ((SELECT MAX(id) FROM clients), " +
            sqlText(start) + L", " + sqlText(end) + L", 'Hourly', '50', '75', '', 'N')",
    };
    for (int day = 1; day <= 12; ++day) {
        wchar_t date[16];
        std::swprintf(date, 16, L"2024-%02d-%02d", month, day);
        statements.push_back(L"INSERT INTO timesheet (workdate, regularhours, overtimehours, "
                             L"clientid, invoiceid) SELECT " +
                             sqlText(date) +
                             L", 8, 1, clientid, id FROM invoices WHERE id=(SELECT MAX(id) FROM "
                             L"invoices)");
    }
    std::wstring error;
    return Database::executeAtomically(statements, error);
}

// ---- The worker ------------------------------------------------------------------------------

class HostFrame : public Frame {
public:
    explicit HostFrame(Component& content) : Frame(L"Crash test"), content_(content) {
        runsMessageLoop = false;
    }
    void buildContent() override {
        contentPanel.parent = this;
        contentPanel.setMargin(0);
        contentPanel.removeAll();
        contentPanel.add(&content_, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        contentPanel.onSize();
    }

private:
    Component& content_;
};

template <class T> T* findOpenDialog() {
    for (platform::Hwnd top : platform::enumTopLevelWindows())
        for (platform::Hwnd child : platform::getChildren(top))
            if (Component* c = componentFromWindow(child))
                if (auto* dialog = dynamic_cast<T*>(c->parent))
                    return dialog;
    return nullptr;
}

class Worker {
public:
    explicit Worker(unsigned seed) : rng_(seed) {}

    int run() {
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        theme().filePath = fs::current_path() / themeFileName;
        std::wstring detail;
        if (Database::openChecked(L"Tallyvane.db", detail) != Database::Problem::None) {
            std::fprintf(stderr, "worker: %s\n", toUtf8(detail).c_str());
            return 3;
        }
        createSchema();
        // Ready before signing in: a kill may land in the middle of converting the file.
        report('R');
        if (!signIn())
            return 3;

        HostFrame invoicesHost(invoices_), paymentsHost(payments_);
        // Side by side, so that clicks meant for one never land on the other.
        if (!invoicesHost.create(nullptr, Bounds::fromSize(0, 0, 950, 1000)) ||
            !paymentsHost.create(nullptr, Bounds::fromSize(960, 0, 950, 1000)))
            return 3;
        driver_.pump();
        for (;;) {
            if (countInvoices() < targetInvoices) {
                if (addInvoiceWithHours(static_cast<int>(rng_() % 1000)))
                    report('N');
                invoices_.grid.reload();
                continue;
            }
            switch (rng_() % 5) {
            case 0:
                if (pay())
                    report('P');
                break;
            case 1:
                if (editPeriod())
                    report('E');
                break;
            case 2:
                if (deleteInvoice())
                    report('D');
                break;
            case 3:
                if (deletePayment())
                    report('U');
                break;
            case 4:
                if (changePassword())
                    report('K');
                break;
            }
        }
    }

private:
    static void report(char c) {
        if (::write(STDOUT_FILENO, &c, 1) != 1)
            std::_Exit(4);
    }

    // Signs in as the program does: the first sign-in on a file of the earlier format converts it.
    bool signIn() {
        AccountRecord account;
        if (!loadAccount(account))
            return false;
        for (int i = 0; i < 2 && current_ < 0; ++i) {
            std::wstring error;
            SignedIn signedIn;
            const SignInResult result = signInAccount(account, passwords[i], true, signedIn, error);
            if (result == SignInResult::SignedIn || result == SignInResult::Upgraded) {
                session_.emplace(clock_, std::move(signedIn));
                current_ = i;
                if (result == SignInResult::Upgraded)
                    report('G');
            } else if (result != SignInResult::WrongPassword) {
                std::fprintf(stderr, "worker: sign-in failed: %s\n", toUtf8(error).c_str());
                return false;
            }
        }
        if (current_ < 0) {
            std::fprintf(stderr, "worker: the stored sign-in matches neither password\n");
            return false;
        }
        return true;
    }

    static std::int64_t countInvoices() {
        RowSet rows = query(L"SELECT COUNT(*) FROM invoices");
        return rows.empty() ? 0 : readId(rows[0][0]).value_or(0);
    }

    // Clicks a row of the grid that satisfies `wanted`, chosen at random; false when none does.
    template <class F> bool selectRow(Grid& grid, F wanted) {
        grid.reload();
        driver_.pump();
        std::vector<std::int64_t> candidates;
        for (std::int64_t r = 0; r < grid.rowCount(); ++r) {
            grid.bringRowIntoView(r);
            if (wanted(r))
                candidates.push_back(r);
        }
        if (candidates.empty())
            return false;
        const std::int64_t row = candidates[rng_() % candidates.size()];
        grid.bringRowIntoView(row);
        driver_.pump();
        const std::int64_t index = grid.storedIndex(row);
        if (index < 0)
            return false;
        const platform::Rect r = grid.rows().at(static_cast<std::size_t>(index)).hitRect;
        driver_.click(grid.getHandle(), platform::Point{r.left + 20, (r.top + r.bottom) / 2});
        return grid.selectedRow() == row;
    }

    void replaceText(TextField& field, const std::wstring& text) {
        driver_.click(field.getHandle());
        driver_.press('A', platform::kModControl);
        driver_.type(text);
    }

    bool pay() {
        Grid& grid = invoices_.grid;
        if (!selectRow(grid,
                       [&](std::int64_t r) { return grid.getCellByName(r, L"paid") != L"Y"; }))
            return false;
        bool accepted = false;
        driver_.queue([&] {
            auto* d = findOpenDialog<InvoicePaymentDialog>();
            if (!d)
                return;
            driver_.pump();
            replaceText(d->amountField, L"1234.5");
            driver_.click(d->okButton.getHandle());
            accepted = true;
        });
        driver_.click(invoices_.payButton.getHandle());
        return accepted;
    }

    bool editPeriod() {
        Grid& grid = invoices_.grid;
        if (!selectRow(grid, [](std::int64_t) { return true; }))
            return false;
        InvoiceRecord invoice;
        if (!invoices_.readSelectedInvoice(invoice))
            return false;
        // Narrow the period by a few days from the end (dropping the hours there), but keep at
        // least its first five days; a short one is widened back to the 28th.
        const int endDay = std::stoi(invoice.enddate.substr(8, 2));
        const int newEnd = endDay > 5 ? std::max(5, endDay - 1 - static_cast<int>(rng_() % 4)) : 28;
        wchar_t end[16];
        std::swprintf(end, 16, L"%ls-%02d", invoice.enddate.substr(0, 7).c_str(), newEnd);
        const std::wstring newEndText = end;
        driver_.answerMessageBox(platform::IDYES); // hours outside the new period go
        bool accepted = false;
        driver_.queue([&] {
            auto* d = findOpenDialog<InvoiceDetailsDialog>();
            if (!d)
                return;
            driver_.pump();
            d->endPicker.setDate(newEndText);
            driver_.click(d->okButton.getHandle());
            accepted = true;
        });
        invoices_.editSelectedInvoice();
        return accepted;
    }

    bool deleteInvoice() {
        if (!selectRow(invoices_.grid, [](std::int64_t) { return true; }))
            return false;
        driver_.answerMessageBox(platform::IDYES);
        invoices_.deleteSelectedInvoice();
        return true;
    }

    bool deletePayment() {
        if (!selectRow(payments_.grid, [](std::int64_t) { return true; }))
            return false;
        driver_.answerMessageBox(platform::IDYES);
        driver_.click(payments_.deleteButton.getHandle());
        return true;
    }

    bool changePassword() {
        const int next = 1 - current_;
        bool accepted = false;
        driver_.queue([&] {
            auto* d = findOpenDialog<ChangePasswordDialog>();
            if (!d)
                return;
            driver_.pump();
            replaceText(d->currentField, passwords[current_]);
            replaceText(d->newField, passwords[next]);
            replaceText(d->confirmField, passwords[next]);
            driver_.click(d->okButton.getHandle());
            accepted = true;
        });
        if (!changeSignInPassword(&invoices_, *session_) || !accepted)
            return false;
        current_ = next;
        return true;
    }

    testing::Driver driver_;
    // Today for the screens and the session: their default filters follow it, and the seeded
    // invoices lie in 2024.
    FixedClock clock_{fixedNow()};
    std::optional<Session> session_;
    InvoicesComponent invoices_{clock_};
    PaymentsComponent payments_{clock_};
    std::mt19937 rng_;
    int current_ = -1;
};

// ---- Seeding and checking ----------------------------------------------------------------

bool seed(const fs::path& dir) {
    fs::current_path(dir);
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    std::wstring detail;
    if (Database::openChecked(L"Tallyvane.db", detail) != Database::Problem::None)
        return false;
    createSchema();
    const std::wstring hash = hashSignInPassword(passwords[0]);
    bool ok = exec(L"INSERT INTO users (username, email, password) VALUES (" + sqlText(userName) +
                   L", 'crash@example.com', " + sqlText(hash) + L")");
    const std::wstring keyText = deriveVaultKeyText(userName, hash);
    for (int i = 0; ok && i < vaultEntries; ++i)
        ok = exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES ('acct " +
                  std::to_wstring(i) + L"', 'me', 'me@example.com', " +
                  sqlText(sealVaultPassword(vaultPlain(i), keyText)) + L")");
    for (int i = 0; ok && i < targetInvoices; ++i)
        ok = addInvoiceWithHours(i);
    Database::close();
    return ok;
}

// Checks the file as it is after a kill; the first broken rule, or empty.
std::string check() {
    std::wstring detail;
    const Database::Problem problem = Database::openChecked(L"Tallyvane.db", detail);
    if (problem != Database::Problem::None)
        return "start-up finds the file unusable: " + toUtf8(detail);
    struct Closer {
        ~Closer() { Database::close(); }
    } closer;

    RowSet rows = query(L"PRAGMA integrity_check");
    if (rows.size() != 1 || rows[0][0] != L"ok")
        return "integrity_check: " + (rows.empty() ? std::string("no answer") : toUtf8(rows[0][0]));

    rows = query(L"SELECT id, paid FROM invoices WHERE (paid='Y') <> EXISTS (SELECT 1 FROM "
                 L"payments WHERE invoiceno=invoices.id)");
    if (!rows.empty())
        return "invoice " + toUtf8(rows[0][0]) + " has paid='" + toUtf8(rows[0][1]) +
               "' against its payments";
    rows = query(L"SELECT id FROM timesheet WHERE invoiceid NOT IN (SELECT id FROM invoices)");
    if (!rows.empty())
        return "hours " + toUtf8(rows[0][0]) + " outlived their invoice";
    rows = query(L"SELECT t.id FROM timesheet t JOIN invoices i ON i.id=t.invoiceid WHERE "
                 L"t.workdate<i.startdate OR t.workdate>i.enddate OR t.clientid<>i.clientid");
    if (!rows.empty())
        return "hours " + toUtf8(rows[0][0]) + " lie outside their invoice's period or client";
    rows = query(L"SELECT id FROM invoices WHERE NOT EXISTS (SELECT 1 FROM timesheet WHERE "
                 L"invoiceid=invoices.id)");
    if (!rows.empty())
        return "invoice " + toUtf8(rows[0][0]) + " was stored without its hours";

    rows = query(L"SELECT username, password, vaultkey FROM users");
    if (rows.size() != 1)
        return "the users table holds " + std::to_string(rows.size()) + " rows";
    const Row user = rows[0];
    std::wstring error;
    const int format = storedFileFormat(error);
    rows = query(L"SELECT id, accountname, password, username, email FROM passwords ORDER BY id");
    if (rows.size() != vaultEntries)
        return "the vault holds " + std::to_string(rows.size()) + " entries";

    if (format == earlierFileFormat) {
        // Not converted yet: the earlier form throughout.
        if (user[1] != hashSignInPassword(passwords[0]) &&
            user[1] != hashSignInPassword(passwords[1]))
            return "an unconverted file holds a sign-in hash of neither password";
        const std::wstring keyText = deriveVaultKeyText(user[0], user[1]);
        for (int i = 0; i < vaultEntries; ++i)
            if (revealVaultPassword(rows[i][2], keyText) != vaultPlain(i))
                return "unconverted vault entry " + toUtf8(rows[i][1]) +
                       " does not open under the stored hash's key text";
        return {};
    }
    if (format != currentFileFormat)
        return "the file records format " + std::to_string(format);
    // Converted: the verifier of one of the passwords, the key wrapped under that same one, and
    // every entry sealed under the key.
    int matching = -1;
    for (int i = 0; i < 2; ++i)
        if (checkSignInVerifier(passwords[i], user[1]) == VerifierCheck::Match)
            matching = i;
    if (matching < 0)
        return "the stored verifier matches neither password";
    SecretBytes key;
    if (!unwrapVaultKey(user[2], passwords[matching], key))
        return "the vault key does not open with the password of the stored verifier";
    for (int i = 0; i < vaultEntries; ++i) {
        const std::optional<std::int64_t> id = readId(rows[i][0]);
        const std::optional<std::wstring> plain =
            id ? openVaultEntry(key, {*id, rows[i][1], rows[i][3], rows[i][4]}, rows[i][2])
               : std::nullopt;
        if (!plain || *plain != vaultPlain(i))
            return "vault entry " + toUtf8(rows[i][1]) + " does not open under the vault key";
    }
    return {};
}

struct Options {
    int kills = 100;
    unsigned seed = 0;
    int maxDelayMs = 400;
    std::string keep;
};

int runKills(const std::string& self, const Options& options) {
    fs::path dir = options.keep.empty()
                       ? fs::temp_directory_path() / ("tv-crash-" + std::to_string(::getpid()))
                       : fs::path(options.keep);
    fs::remove_all(dir);
    fs::create_directories(dir);
    dir = fs::canonical(dir);
    if (!seed(dir)) {
        std::fprintf(stderr, "could not seed %s\n", dir.c_str());
        return 2;
    }
    std::mt19937 rng(options.seed ? options.seed : std::random_device{}());
    std::map<char, long> done;
    int hotJournals = 0;
    int conversions = 0, unconverted = 0, midConversion = 0;
    for (int round = 1; round <= options.kills; ++round) {
        // Every third round starts again from a file of the earlier format, so that kills also
        // land in the middle of its conversion at sign-in.
        if (round % 3 == 0) {
            fs::current_path(dir);
            for (const char* name : {"Tallyvane.db", "Tallyvane.db-journal"})
                fs::remove(dir / name);
            if (!seed(dir)) {
                std::fprintf(stderr, "could not seed %s again\n", dir.c_str());
                return 2;
            }
            ++conversions;
        }
        int out[2];
        if (::pipe(out) != 0)
            return 2;
        const unsigned workerSeed = static_cast<unsigned>(rng());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string seedText = std::to_string(workerSeed);
            ::execl(self.c_str(), self.c_str(), "--worker", dir.c_str(), seedText.c_str(),
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(out[1]);
        char c = 0;
        std::string seen;
        while (c != 'R' && ::read(out[0], &c, 1) == 1)
            seen += c;
        if (c != 'R') {
            int status = 0;
            ::waitpid(pid, &status, 0);
            std::fprintf(stderr, "round %d: the worker ended before it was ready (status %d)\n",
                         round, status);
            return 1;
        }
        // The conversion takes a few tens of milliseconds: its rounds are killed sooner, so that
        // many kills land inside it.
        const bool converting = round % 3 == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(
            0, converting ? std::max(1, options.maxDelayMs / 8) : options.maxDelayMs)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            for (ssize_t i = 0; i < n; ++i)
                ++done[buffer[i]];
        ::close(out[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "round %d: the worker ended on its own (status %d)\n", round,
                         status);
            return 1;
        }
        std::error_code ec;
        const bool journal = fs::exists(dir / "Tallyvane.db-journal", ec) &&
                             fs::file_size(dir / "Tallyvane.db-journal", ec) > 0;
        if (journal)
            ++hotJournals;

        fs::current_path(dir);
        const std::string broken = check();
        if (!broken.empty()) {
            std::fprintf(stderr, "round %d: %s\nThe file is kept in %s\n", round, broken.c_str(),
                         dir.c_str());
            return 1;
        }
        if (converting) {
            std::wstring detail;
            Database::openChecked(L"Tallyvane.db", detail);
            std::wstring error;
            if (storedFileFormat(error) == earlierFileFormat) {
                ++unconverted;
                if (journal)
                    ++midConversion;
            }
            Database::close();
        }
        if (round % 10 == 0)
            std::printf("%d kills, all intact\n", round);
        std::fflush(stdout);
    }
    std::printf("\n%d kills with SIGKILL; %d of them left a journal behind (killed mid-save).\n"
                "Completed before the kills: %ld payments, %ld period edits, %ld invoice "
                "deletions, %ld payment deletions, %ld password changes (a new vault key, every "
                "entry sealed anew), %ld "
                "invoices added with their hours.\n"
                "%d rounds started from a file of the earlier format; in %d the kill left it "
                "unconverted, %d of them in the middle of the conversion's transaction (a journal "
                "left behind); %ld conversions completed in all.\n"
                "After every kill: integrity_check ok and every action wholly there or wholly "
                "absent.\n",
                options.kills, hotJournals, done['P'], done['E'], done['D'], done['U'], done['K'],
                done['N'], conversions, unconverted, midConversion, done['G']);
    if (options.keep.empty())
        fs::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--worker") == 0) {
        fs::current_path(argv[2]);
        // The cost of deriving keys from the password is not what is under test: cheap
        // derivations leave the kills to land in the conversion and the password change.
        setPasswordKdfLimits({1, std::size_t{8} << 20});
        Worker worker(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
        return worker.run();
    }
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--kills")
            options.kills = std::atoi(argv[i + 1]);
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (name == "--max-delay-ms")
            options.maxDelayMs = std::atoi(argv[i + 1]);
        else if (name == "--keep")
            options.keep = argv[i + 1];
        else {
            std::fprintf(stderr,
                         "usage: %s [--kills N] [--seed S] [--max-delay-ms M] "
                         "[--keep DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    return runKills(fs::canonical("/proc/self/exe").string(), options);
}
