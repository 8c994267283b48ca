// tv_monkey: the whole program worked by a careless, hurried person. The real main frame runs on
// the headless backend over a seeded Tallyvane.db in a temporary folder, signed in, and gets a
// seeded stream of input: clicks, double clicks, presses, releases and wheel turns (half aimed at
// controls found through the accessibility tree, half anywhere), keys, hostile strings typed,
// committed or pasted, window resizes and work-area changes, the clock moved on, message boxes
// and print dialogs answered at random, windows closed with their close box, sign-out, sign-in
// and the program started again.
//
//   tv_monkey [--seed S] [--events N] [--clients C] [--scale K] [--hang-ms MS]
//             [--require-coverage] [--replay-out FILE] [--quiet]
//   tv_monkey --replay FILE      run a written-down stream again, event for event
//   tv_monkey --shrink FILE      cut a failing stream to a shortest one that fails the same way
//                                (written beside it as FILE.shrunk)
//
// After every event: no window count or nesting beyond bounds, every visible window on the
// screen, no transaction left open, and - when the event changed the database - the records'
// rules (Checks.h). Every 1000 events and at the end: PRAGMA integrity_check and the account's
// and vault's rules. At the end every window must close. A watchdog aborts an event that takes
// longer than the CPU bound. A failure prints the seed and the last events and leaves the replay
// file; the exit status is 0 for a clean run, 1 for a finding, 2 for a wrong command line, 3 for
// a hang.

#include "Checks.h"
#include "Events.h"

#include "Generator.h"
#include "app/Account.h"
#include "app/MainFrame.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Accessibility.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Platform.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Theme.h"
#include "toolkit/dialogs/Dialog.h"
#include "vault/Cipher.h"
#include "vault/VaultCrypto.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pthread.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TV_HAVE_SANITIZER_HOOKS 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using namespace tv;
using namespace tv::monkey;
using platform::Hwnd;
using platform::Point;
using platform::Rect;

constexpr const wchar_t* userName = L"monkey";
// The sign-in password, and a second one a password change may set (both meet the rules).
const std::vector<std::wstring> knownPasswords = {L"Monkey1!pass", L"Monkey2!pass"};
constexpr int vaultEntries = 25;
constexpr KdfLimits cheapKdf{1, std::size_t{8} << 10};
// Where the seeded file's records are seen from; the frame's clock starts here too.
constexpr const char* seedToday = "2025-01-06";
constexpr int screenWidth = 1280, screenHeight = 800;
constexpr int maxVisibleWindows = 12;
constexpr int maxModalDepth = 8;

// ---- Options --------------------------------------------------------------------------------

struct Options {
    std::uint64_t seed = 1;
    std::vector<std::uint64_t> seeds; // --seeds: one run after another, coverage over all
    long long events = 2000;
    int clients = 40;
    int scale = 0; // 0: 1 or 2, by the seed
    long hangMs = 2000;
    bool requireCoverage = false;
    bool quiet = false;
    std::string replay;
    std::string shrink;
    std::string replayOut;
    std::string screenshot;
    int shrinkTrials = 400;
};

std::string cacheDir() {
#ifdef TV_MONKEY_CACHE_DIR
    return TV_MONKEY_CACHE_DIR;
#else
    return (fs::temp_directory_path() / "tv-monkey-cache").string();
#endif
}

// ---- The seeded file ------------------------------------------------------------------------

bool exec(const std::wstring& sql, const SqlValues& values = {}) {
    std::wstring error;
    if (Database::execute(sql, values, error))
        return true;
    std::fprintf(stderr, "%s: %s\n", toUtf8(sql).c_str(), toUtf8(error).c_str());
    return false;
}

// The generator's clients, invoices, hours and payments, the account (cheap key derivation) and
// vault entries sealed under its key; made once per size and kept in the cache.
bool seededFile(int clients, fs::path& path) {
    std::error_code ec;
    fs::create_directories(cacheDir(), ec);
    gen::GeneratorOptions options;
    options.clients = clients;
    options.invoicesPerClient = 6;
    options.seed = 7;
    options.today = seedToday;
    path = fs::path(cacheDir()) / ("monkey-c" + std::to_string(clients) + "-v2.db");
    if (fs::exists(path))
        return true;
    const fs::path partial = path.string() + ".partial-" + std::to_string(::getpid());
    fs::remove(partial, ec);
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(partial, options, counts, error)) {
        std::fprintf(stderr, "generating %s: %s\n", partial.c_str(), toUtf8(error).c_str());
        return false;
    }
    if (!Database::open(partial.wstring()))
        return false;
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    createSchema();
    SignedIn signedIn;
    bool ok = createAccount(userName, L"monkey@example.com", knownPasswords[0], signedIn, error);
    for (int i = 0; ok && i < vaultEntries; ++i) {
        ok = exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES (?, ?, "
                  L"?, '')",
                  {L"account " + std::to_wstring(i), L"user" + std::to_wstring(i),
                   L"u" + std::to_wstring(i) + L"@example.com"});
        const std::int64_t id = sqlite3_last_insert_rowid(Database::nativeHandle());
        ok = ok &&
             exec(L"UPDATE passwords SET password=? WHERE id=?",
                  {sealVaultEntry(signedIn.vaultKey,
                                  VaultEntryLabels{id, L"account " + std::to_wstring(i),
                                                   L"user" + std::to_wstring(i),
                                                   L"u" + std::to_wstring(i) + L"@example.com"},
                                  L"pw-" + std::to_wstring(i) + L"-\u00e9t\u00e9'\"%s"),
                   id});
    }
    if (!ok)
        std::fprintf(stderr, "seeding the account: %s\n", toUtf8(error).c_str());
    Database::close();
    if (!ok)
        return false;
    fs::rename(partial, path, ec);
    return !ec || fs::exists(path);
}

// ---- Strings typed, committed and pasted ------------------------------------------------------

std::wstring longText() {
    const std::wstring piece = L"O'Brien \"%_\" \u00e9\u6f22\u0645\u05e9 \U0001F44D\U0001F3FD ";
    std::wstring text;
    while (text.size() < 10000)
        text += piece;
    text.resize(10000);
    return text;
}

// The hostile values the program's tests type into every field, numbers that overflow or are
// not quite numbers, dates that do not exist, format directives, the fuzzers' seed corpora and
// the account's own name and passwords (so that sign-in and the password change are reached).
std::vector<std::wstring> stringPool() {
    std::vector<std::wstring> pool = {
        L"O'Brien's \"best\" `tick` ''",
        L"x'); DELETE FROM clients; --",
        L"'/* */; DROP TABLE invoices; SELECT '",
        L"100% _of_ \\ it",
        L"Zo\u00eb \u00d1\u00fa\u00f1ez-\u00c5str\u00f6m \u0141\u00f3d\u017a",
        L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
        L"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
        L"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
        L"\u6f22\u5b57\u304b\u306a\u30ab\u30ca\ud55c\uad6d\uc5b4",
        L"\U0001F469\U0001F3FD\u200D\U0001F4BB \U0001F468\u200D\U0001F469\u200D\U0001F467"
        L"\u200D\U0001F466 \U0001F3F3\uFE0F\u200D\U0001F308",
        L"e\u0301 a\u0308 Z\u0351\u0337\u0318",
        L"tab\there bell\x07 esc\x1b del\x7f",
        L"%s%s%s%n%x%p",
        L"99999999999999999999",
        L"1e309",
        L"-1",
        L"-0",
        L"0.001",
        L"1,500",
        L"12,50",
        L"1500.00",
        L"9223372036854775808",
        L"2147483648",
        L"NaN",
        L"Infinity",
        L"2025-02-30",
        L"9999-12-31",
        L"0000-00-00",
        L"2025-01-06",
        L"8",
        L"37.5",
        L"",
        L" ",
        userName,
        knownPasswords[0],
        knownPasswords[1],
        longText(),
    };
#ifdef TV_MONKEY_CORPUS_DIR
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(TV_MONKEY_CORPUS_DIR, ec))
        for (const auto& file : fs::directory_iterator(dir.path(), ec)) {
            std::ifstream in(file.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::wstring text = fromUtf8(bytes);
            if (!text.empty())
                pool.push_back(text.substr(0, 2000));
        }
#endif
    return pool;
}

// ---- The watchdog -----------------------------------------------------------------------------

struct Watch {
    std::atomic<std::uint64_t> sequence{0}; // moves on at each event and each check
    std::atomic<std::uint64_t> event{0};    // the event under way, for the message
    std::atomic<std::int64_t> startCpuNs{0};
    std::atomic<std::int64_t> startWallNs{0};
    // A text of many characters is that many inputs: each gets more time (see perform).
    std::atomic<std::int64_t> extraNs{0};
    std::atomic<bool> stop{false};
    clockid_t mainCpu{};
};
Watch watch;

std::int64_t nowNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// What a failure prints: the seed and the last events (kept outside the monkey, so that the
// watchdog and a sanitizer's death callback can print them).
struct Trail {
    std::uint64_t seed = 0;
    std::array<std::string, 24> last;
    std::uint64_t count = 0;
    std::string replayPath;
    std::string scratchDir;

    void add(const std::string& line) { last[count++ % last.size()] = line; }
    void print(FILE* out) const {
        std::fprintf(out, "tv_monkey: seed %llu, %llu events; the last ones:\n",
                     static_cast<unsigned long long>(seed), static_cast<unsigned long long>(count));
        const std::uint64_t n = std::min<std::uint64_t>(count, last.size());
        for (std::uint64_t i = count - n; i < count; ++i)
            std::fprintf(out, "  #%llu %s\n", static_cast<unsigned long long>(i + 1),
                         last[i % last.size()].c_str());
        if (!replayPath.empty())
            std::fprintf(out,
                         "replay: %s (run it again: tv_monkey --replay %s; shrink it: "
                         "tv_monkey --shrink %s)\n",
                         replayPath.c_str(), replayPath.c_str(), replayPath.c_str());
        std::fflush(out);
    }
};
Trail trail;

void onSanitizerDeath() {
    std::fprintf(stderr, "\nFINDING: a sanitizer reported an error (above)\n");
    trail.print(stderr);
}

void watchdog(long hangMs) {
    std::uint64_t seen = ~std::uint64_t{0};
    while (!watch.stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::uint64_t seq = watch.sequence.load();
        if (seq != seen) {
            seen = seq;
            continue;
        }
        const std::int64_t cpu = nowNs(watch.mainCpu) - watch.startCpuNs.load();
        const std::int64_t wall = nowNs(CLOCK_MONOTONIC) - watch.startWallNs.load();
        // The bound is CPU time; a wall-clock bound thirty times as long catches a wait.
        const std::int64_t bound = std::int64_t{hangMs} * 1000000 + watch.extraNs.load();
        if (cpu > bound || wall > bound * 30) {
            std::fprintf(stderr,
                         "\nFINDING: hang: event #%llu still runs after %lld ms of CPU (%lld ms "
                         "wall); the bound is %lld ms\n",
                         static_cast<unsigned long long>(watch.event.load()),
                         static_cast<long long>(cpu / 1000000),
                         static_cast<long long>(wall / 1000000),
                         static_cast<long long>(bound / 1000000));
            trail.print(stderr);
            std::_Exit(3);
        }
    }
}

// ---- Coverage -----------------------------------------------------------------------------

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    std::string text = status == 0 && out ? out.get() : name;
    if (text.rfind("tv::", 0) == 0)
        text = text.substr(4);
    return text;
}

// The dialog behind a top-level window, found through its content panel's children.
Dialog* dialogOf(Hwnd top) {
    for (Hwnd child : platform::getChildren(top))
        if (Component* c = componentFromWindow(child))
            if (auto* d = dynamic_cast<Dialog*>(c->parent))
                return d;
    return nullptr;
}

// Every screen the home card has and every dialog the program has.
const std::vector<std::string>& expectedDialogs() {
    static const std::vector<std::string> names = {
        "ChangePasswordDialog",  "ContractorProfileDialog",  "ClientDialog",
        "InvoicesDialog",        "InvoiceDetailsDialog",     "InvoicePaymentDialog",
        "PaymentDialog",         "RecordSearchDialog",       "TimesheetEntryDialog",
        "TimesheetReportDialog", "ReceivableInvoicesDialog", "PasswordDialog",
    };
    return names;
}

// What the runs of this process reached, over all their seeds: how many events saw each screen,
// dialog, window class, message box and focused control; the screens the home card's menu
// offers; the controls aimed at.
std::map<std::string, long long> coverage;
std::set<std::string> menuScreens;
std::set<std::wstring> aimedControls;

// ---- The monkey ---------------------------------------------------------------------------

struct PlanStep {
    platform::AccessibleRole role;
    const wchar_t* name; // empty: any of the role
    bool doubleClick;
};
const std::vector<std::vector<PlanStep>>& plans() {
    using R = platform::AccessibleRole;
    static const std::vector<std::vector<PlanStep>> all = {
        // The hours of a day of an invoice chosen for the timesheet.
        {{R::PageTab, L"Timesheet", false},
         {R::PushButton, L"Edit Invoice", false},
         {R::TableCell, L"", false},
         {R::PushButton, L"Select", false},
         {R::TableCell, L"", true}},
        // The invoice page of the timesheet's invoice, printed.
        {{R::PageTab, L"Timesheet", false},
         {R::PushButton, L"Edit Invoice", false},
         {R::TableCell, L"", false},
         {R::PushButton, L"Select", false},
         {R::PushButton, L"Print", false},
         {R::PushButton, L"Print", false}},
        // A new invoice from the timesheet.
        {{R::PageTab, L"Timesheet", false}, {R::PushButton, L"Create Invoice", false}},
        // Paying an invoice; an invoice's details.
        {{R::PageTab, L"Invoices", false},
         {R::TableCell, L"", false},
         {R::PushButton, L"Pay Invoice", false}},
        {{R::PageTab, L"Invoices", false}, {R::TableCell, L"", true}},
        {{R::PageTab, L"Invoices", false}, {R::PushButton, L"Select Client", false}},
        // A client's receivables; a client; a payment; a vault entry.
        {{R::PageTab, L"Receivables", false}, {R::TableCell, L"", true}},
        {{R::PageTab, L"Clients", false}, {R::PushButton, L"Add", false}},
        {{R::PageTab, L"Payments", false}, {R::TableCell, L"", true}},
        {{R::PageTab, L"Passwords", false}, {R::PushButton, L"Add", false}},
        // The account and the vendor's profile.
        {{R::PushButton, L"Change Password", false}},
        {{R::PushButton, L"Profile", false}},
    };
    return all;
}

struct Target {
    platform::AccessibleRole role;
    std::wstring name;
    Rect bounds;
    unsigned states;
    bool topmost;       // in the window that takes input now
    std::wstring where; // the dialog (or window class) it is in
};

class Monkey {
public:
    Monkey(const Options& options, fs::path dir, bool replaying, std::vector<Event> replay)
        : options_(options), dir_(std::move(dir)), replaying_(replaying),
          replay_(std::move(replay)), rng_(options.seed), pool_(stringPool()) {}

    // Runs the stream; 0 clean, 1 a finding.
    int run();

private:
    // ---- Setting up and tearing down ----
    void startFrame();
    void endFrame();

    // ---- The stream ----
    bool onIdle();
    bool nextEvent(Event& e);
    void generate();
    void perform(const Event& e);
    void record(const Event& e);
    void closeStep();

    // ---- Generating ----
    std::uint64_t below(std::uint64_t n) { return n ? rng_() % n : 0; }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    void collectTargets(std::vector<Target>& out);
    void collect(const platform::AccessibleRef& node, int depth, bool topmost,
                 const std::wstring& where, std::vector<Target>& out);
    Point pointIn(const Rect& r);
    Point anywhere();
    void push(Event e) { pending_.push_back(std::move(e)); }
    void pushPointer(Point p);
    void pushKey();
    void pushString();
    void pushSignIn();
    std::wstring pick() { return pool_[below(pool_.size())]; }

    // ---- Checking ----
    void afterEvent();
    void fail(const std::string& what);
    void noteCoverage();

    Options options_;
    fs::path dir_;
    bool replaying_;
    std::vector<Event> replay_;
    std::size_t replayAt_ = 0;
    std::mt19937_64 rng_;
    std::vector<std::wstring> pool_;
    std::deque<Event> pending_;

    FixedClock clock_{
        Clock::TimePoint{std::chrono::milliseconds{testing::Driver::kDefaultClockUtcMs}}};
    std::unique_ptr<testing::Driver> driver_;
    std::unique_ptr<MainFrame> frame_;

    long long performed_ = 0;
    long long generated_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::string finding_;
    int closeAttempts_ = 0;
    int closeDepth_ = 0;
    std::int64_t lastChanges_ = -1;
    std::size_t boxesSeen_ = 0;
    std::size_t printsSeen_ = 0;
    long long restarts_ = 0;
    long long signIns_ = 0;
    std::int64_t slowestNs_ = 0;
    std::string slowest_;
    std::string lastOp_;
    bool wasSignedIn_ = false;
    long long checks_ = 0;
    std::ofstream log_;
    std::map<std::wstring, int> aimed_; // how often each control was aimed at
    // A short errand a person runs now and then (open a screen, pick a row, press a button),
    // step by step: the dialogs that lie several steps deep are reached in a run of a test's
    // length. -1: none under way.
    int plan_ = -1;
    std::size_t planStep_ = 0;
    bool followPlan();
};

void Monkey::startFrame() {
    frame_ = std::make_unique<MainFrame>(clock_);
    frame_->runsMessageLoop = false;
    if (!frame_->create(nullptr, Bounds{5, 5, screenWidth - 1, screenHeight - 31}))
        fail("the main frame could not be created");
    driver_->pump();
    lastChanges_ = -1;
}

void Monkey::endFrame() {
    if (!frame_)
        return;
    if (platform::isWindow(frame_->getHandle()))
        driver_->closeWindow(frame_->getHandle());
    if (platform::isWindow(frame_->getHandle()))
        fail("the main window does not close with its close box");
    frame_.reset();
    messageToolTip().destroyWindow();
    messageToolTip().clear();
    Database::close();
}

int Monkey::run() {
    const std::string replayPath =
        options_.replayOut.empty() ? "" : fs::absolute(options_.replayOut).string();
    trail.seed = options_.seed;
    trail.replayPath = replayPath;
    if (!replayPath.empty()) {
        log_.open(replayPath, std::ios::trunc);
        ReplayHeader header{options_.seed, options_.scale, options_.clients};
        log_ << formatHeader(header) << "\n";
        log_.flush();
    }

    fs::current_path(dir_);
    resetColorRoles();
    theme() = Theme{};
    theme().filePath = dir_ / themeFileName;
    setPasswordKdfLimits(cheapKdf);

    driver_ = std::make_unique<testing::Driver>(options_.scale);
    platform::HeadlessBackend& backend = driver_->backend();
    backend.setScreenSize({screenWidth, screenHeight});
    fs::create_directories(dir_ / "prints");
    backend.setPrintDirectory((dir_ / "prints").string());
    // Each message box takes the answer written down for it (replaying) or a random one of its
    // buttons; the answer is part of the stream.
    backend.setWhileMessageBoxOpen([this](const platform::HeadlessBackend::MessageBoxRecord& box) {
        Event e{"box", {platform::IDOK}, {}};
        if (replaying_) {
            if (replayAt_ < replay_.size() && replay_[replayAt_].op == "box")
                e = replay_[replayAt_++];
            else
                return; // the default answer
        } else {
            using B = platform::MessageBoxButtons;
            std::vector<int> answers;
            switch (box.request.buttons) {
            case B::Ok:
                answers = {platform::IDOK};
                break;
            case B::OkCancel:
                answers = {platform::IDOK, platform::IDCANCEL};
                break;
            case B::YesNo:
                answers = {platform::IDYES, platform::IDNO};
                break;
            case B::YesNoCancel:
                answers = {platform::IDYES, platform::IDNO, platform::IDCANCEL};
                break;
            case B::RetryCancel:
                answers = {platform::IDRETRY, platform::IDCANCEL};
                break;
            }
            e.args[0] = answers[below(answers.size())];
        }
        record(e);
        driver_->backend().queueMessageBoxAnswer(static_cast<int>(e.args[0]));
    });
    backend.setIdleHandler([this] { return onIdle(); });

    startFrame();
    // The loop also ends when the main window goes (its close box, a restart): it runs again
    // until the stream says it is done.
    while (!failed_ && !finished_)
        driver_->runSteps();

    if (!options_.screenshot.empty() && frame_ && platform::isWindow(frame_->getHandle())) {
        // What the screen showed at the end (or at the finding), for a look.
        driver_->screenshot(frame_->getHandle(), options_.screenshot);
        std::fprintf(stderr, "tooltip: \"%s\"\n", toUtf8(messageToolTip().text()).c_str());
    }
    if (!failed_) {
        // Every window the stream opened closes; then the program ends as it does.
        for (Hwnd top : platform::enumTopLevelWindows())
            if (platform::isWindowVisible(top) && top != frame_->getHandle() &&
                top != messageToolTip().getHandle())
                fail("a window stayed open after the stream: \"" +
                     toUtf8(platform::getWindowText(top)) + "\" (" +
                     toUtf8(platform::getClassName(top)) + ")");
    }
    if (!failed_) {
        std::string problem = integrityProblem();
        if (problem.empty())
            problem = recordsProblem();
        if (problem.empty())
            problem = accountProblem(knownPasswords);
        if (!problem.empty())
            fail(problem);
        ++checks_;
    }
    if (!failed_)
        endFrame();
    std::printf("tv_monkey: seed %llu: %lld events (%lld sign-ins, %lld restarts, %lld full "
                "checks), %s\n",
                static_cast<unsigned long long>(options_.seed), performed_, signIns_, restarts_,
                checks_, failed_ ? ("FINDING: " + finding_).c_str() : "no finding");
    std::printf("  slowest event: %lld ms of CPU (%s)\n",
                static_cast<long long>(slowestNs_ / 1000000), slowest_.c_str());
    std::fflush(stdout);
    backend.setWhileMessageBoxOpen(nullptr);
    frame_.reset();
    driver_.reset();
    if (failed_)
        return 1;
    if (!replayPath.empty() && !replaying_) {
        log_.close();
        fs::remove(replayPath); // kept only when something was found
    }
    return 0;
}

// ---- The stream -----------------------------------------------------------------------------

bool Monkey::onIdle() {
    if (failed_) {
        // End every loop; the run reports.
        platform::postQuitMessage(-1);
        return true;
    }
    Event e;
    if (nextEvent(e)) {
        perform(e);
        afterEvent();
        return true;
    }
    if (platform::modalDepth() > 0) {
        closeStep();
        afterEvent();
        return true;
    }
    finished_ = true;
    platform::postQuitMessage(0);
    return true;
}

bool Monkey::nextEvent(Event& e) {
    if (replaying_) {
        // A "box" answer whose message box did not come (or not yet) is passed over.
        while (replayAt_ < replay_.size() && replay_[replayAt_].op == "box")
            ++replayAt_;
        if (replayAt_ >= replay_.size())
            return false;
        e = replay_[replayAt_++];
        return true;
    }
    if (pending_.empty()) {
        if (generated_ >= options_.events)
            return false;
        generate();
        ++generated_;
    }
    if (pending_.empty())
        return false;
    e = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

void Monkey::record(const Event& e) {
    const std::string line = formatEvent(e);
    trail.add(line.size() > 200 ? line.substr(0, 200) + "..." : line);
    if (log_.is_open()) {
        log_ << line << "\n";
        log_.flush();
    }
}

// Closing what the stream left open: Esc, then the close box, then Esc again with another
// answer for a question the dialog may ask. A dialog that none of this closes is a finding.
void Monkey::closeStep() {
    const int depth = platform::modalDepth();
    if (depth != closeDepth_) {
        closeDepth_ = depth;
        closeAttempts_ = 0;
    }
    if (++closeAttempts_ > 12) {
        const Hwnd active = platform::getActiveWindow();
        fail("a dialog cannot be closed with Esc or its close box: \"" +
             toUtf8(platform::getWindowText(active)) + "\"");
        return;
    }
    static const int answers[] = {platform::IDNO, platform::IDYES, platform::IDOK,
                                  platform::IDCANCEL};
    driver_->backend().queueMessageBoxAnswer(answers[closeAttempts_ % 4]);
    Event e;
    if (closeAttempts_ % 2 == 1) {
        e = {"key", {platform::VK_ESCAPE, 0}, {}};
    } else {
        // The close box of the topmost visible window.
        std::vector<Hwnd> visible;
        for (Hwnd top : platform::enumTopLevelWindows())
            if (platform::isWindowVisible(top))
                visible.push_back(top);
        const Hwnd active = platform::getActiveWindow();
        std::int64_t index = static_cast<std::int64_t>(visible.size()) - 1;
        for (std::size_t i = 0; i < visible.size(); ++i)
            if (visible[i] == active)
                index = static_cast<std::int64_t>(i);
        e = {"close", {index}, {}};
    }
    perform(e);
    // The queued answer stays for the next box when none came; drop it by answering a box
    // nobody sees would be worse, so it is simply left (boxes take the oldest first).
}

void Monkey::perform(const Event& e) {
    const std::int64_t now = nowNs(watch.mainCpu);
    lastOp_ = formatEvent(e).substr(0, 60);
    record(e);
    ++performed_;
    watch.startCpuNs = now;
    watch.startWallNs = nowNs(CLOCK_MONOTONIC);
    watch.event = static_cast<std::uint64_t>(performed_);
    // The bound is per input: typed text is a key press per character, a drag is a press, four
    // moves and a release, a double click two clicks; a committed or pasted text arrives at
    // once and gets a millisecond per character.
    std::int64_t inputs = 1;
    if (e.op == "type")
        inputs = std::max<std::int64_t>(1, static_cast<std::int64_t>(e.text.size()));
    else if (e.op == "drag")
        inputs = 6;
    else if (e.op == "dclick")
        inputs = 2;
    watch.extraNs =
        (inputs - 1) * std::int64_t{options_.hangMs} * 1000000 +
        (e.op == "commit" || e.op == "paste" ? static_cast<std::int64_t>(e.text.size()) * 1000000
                                             : 0);
    ++watch.sequence;

    testing::Driver& d = *driver_;
    auto at = [&](std::size_t i) {
        return Point{static_cast<int>(e.args[i]), static_cast<int>(e.args[i + 1])};
    };
    const std::string& op = e.op;
    if (op == "click")
        d.clickAt(at(0));
    else if (op == "dclick")
        d.doubleClickAt(at(0));
    else if (op == "rclick")
        d.rightClickAt(at(0));
    else if (op == "down")
        d.mouseDownAt(at(0));
    else if (op == "up")
        d.mouseUpAt(at(0));
    else if (op == "move")
        d.moveMouseAt(at(0));
    else if (op == "wheel")
        d.wheelAt(at(0), static_cast<int>(e.args[2]));
    else if (op == "drag")
        d.dragAt(at(0), at(2));
    else if (op == "key")
        d.press(static_cast<int>(e.args[0]), static_cast<unsigned>(e.args[1]));
    else if (op == "type")
        d.type(e.text);
    else if (op == "commit") {
        platform::InputEvent ev;
        ev.kind = platform::InputEvent::Kind::Text;
        ev.text = e.text;
        d.backend().inject(ev);
        d.pump();
    } else if (op == "paste") {
        d.backend().setClipboardText(e.text);
        d.press('V', platform::kModControl);
    } else if (op == "resize") {
        if (frame_ && platform::isWindow(frame_->getHandle())) {
            platform::InputEvent ev;
            ev.kind = platform::InputEvent::Kind::Configure;
            ev.surface = platform::surfaceOf(frame_->getHandle());
            ev.rect = Rect::fromSize(static_cast<int>(e.args[0]), static_cast<int>(e.args[1]),
                                     static_cast<int>(e.args[2]), static_cast<int>(e.args[3]));
            d.backend().inject(ev);
            d.pump();
        }
    } else if (op == "workarea") {
        d.backend().setWorkArea({static_cast<int>(e.args[0]), static_cast<int>(e.args[1]),
                                 static_cast<int>(e.args[2]), static_cast<int>(e.args[3])});
        d.pump();
    } else if (op == "clock") {
        clock_.advance(std::chrono::milliseconds{e.args[0]});
        d.advanceClock(static_cast<std::uint64_t>(e.args[0]));
    } else if (op == "close") {
        std::vector<Hwnd> visible;
        for (Hwnd top : platform::enumTopLevelWindows())
            if (platform::isWindowVisible(top))
                visible.push_back(top);
        if (e.args[0] >= 0 && e.args[0] < static_cast<std::int64_t>(visible.size()))
            d.closeWindow(visible[static_cast<std::size_t>(e.args[0])]);
    } else if (op == "restart") {
        // The program closed and started again over the same file (only between dialogs).
        if (platform::modalDepth() == 0) {
            endFrame();
            ++restarts_;
            if (!failed_)
                startFrame();
        }
    } else if (op == "restore") {
        // The taskbar's button of the minimised main window.
        if (frame_ && platform::isWindow(frame_->getHandle()) &&
            platform::isIconic(frame_->getHandle())) {
            platform::showWindow(frame_->getHandle(), platform::SW_RESTORE);
            d.pump();
        }
    } else if (op == "box") {
        d.backend().queueMessageBoxAnswer(static_cast<int>(e.args[0]));
    } else if (op == "print") {
        d.backend().queuePrintChoice(e.args[0] != 0);
    }
    // The program closed its own window (a close box with nothing open): it is started again.
    if (!failed_ && platform::modalDepth() == 0 && frame_ &&
        !platform::isWindow(frame_->getHandle())) {
        frame_.reset();
        messageToolTip().destroyWindow();
        messageToolTip().clear();
        Database::close();
        ++restarts_;
        startFrame();
    }
}

// ---- Generating ---------------------------------------------------------------------------

void Monkey::collect(const platform::AccessibleRef& node, int depth, bool topmost,
                     const std::wstring& where, std::vector<Target>& out) {
    platform::AccessibilityProvider* provider = platform::accessibilityProvider();
    platform::AccessibleInfo info;
    if (!provider || out.size() > 800 || !provider->describe(node, info))
        return;
    if (!(info.states & platform::accessibleState::Showing))
        return;
    if (!info.bounds.isEmpty() && node.part != tv::scrollbarPart)
        out.push_back({info.role, info.name, info.bounds, info.states, topmost, where});
    if (depth > 14)
        return;
    std::vector<platform::AccessibleRef> children;
    provider->children(node, children);
    for (const platform::AccessibleRef& c : children)
        collect(c, depth + 1, topmost, where, out);
}

void Monkey::collectTargets(std::vector<Target>& out) {
    const Hwnd active = platform::getActiveWindow();
    for (Hwnd top : platform::accessibleTopLevels()) {
        if (!platform::isWindowVisible(top))
            continue;
        // Only windows that take input: the active one and the pop-ups over it (a menu, a
        // calendar); the others are disabled behind a dialog.
        const bool takesInput =
            top == active || platform::getOwner(top) == active || platform::isWindowEnabled(top);
        if (takesInput) {
            const Dialog* dialog = dialogOf(top);
            const std::wstring where =
                dialog ? fromUtf8(demangle(typeid(*dialog).name())) : platform::getClassName(top);
            collect({top, 0}, 0, top == active, where, out);
        }
    }
}

Point Monkey::pointIn(const Rect& r) {
    if (r.isEmpty())
        return {r.left, r.top};
    // Mostly the middle, where a person aims; sometimes anywhere inside.
    if (chance(0.7))
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return {r.left + static_cast<int>(below(static_cast<std::uint64_t>(r.width()))),
            r.top + static_cast<int>(below(static_cast<std::uint64_t>(r.height())))};
}

Point Monkey::anywhere() {
    std::vector<Rect> windows;
    for (Hwnd top : platform::enumTopLevelWindows())
        if (platform::isWindowVisible(top))
            windows.push_back(platform::getWindowRect(top));
    if (!windows.empty() && chance(0.8))
        return pointIn(windows[below(windows.size())]);
    return {static_cast<int>(below(screenWidth + 40)) - 20,
            static_cast<int>(below(screenHeight + 40)) - 20};
}

void Monkey::pushPointer(Point p) {
    const std::uint64_t k = below(100);
    if (k < 55)
        push({"click", {p.x, p.y}, {}});
    else if (k < 70)
        push({"dclick", {p.x, p.y}, {}});
    else if (k < 75)
        push({"rclick", {p.x, p.y}, {}});
    else if (k < 85)
        push(
            {"wheel", {p.x, p.y, (chance(0.5) ? 120 : -120) * static_cast<int>(1 + below(5))}, {}});
    else if (k < 89)
        push({"down", {p.x, p.y}, {}});
    else if (k < 93)
        push({"up", {p.x, p.y}, {}});
    else if (k < 96)
        push({"move", {p.x, p.y}, {}});
    else {
        const Point to = anywhere();
        push({"drag", {p.x, p.y, to.x, to.y}, {}});
    }
}

void Monkey::pushKey() {
    using namespace platform;
    struct Key {
        int vk;
        unsigned mods;
        int weight;
    };
    static const Key keys[] = {
        {VK_TAB, 0, 8},
        {VK_TAB, kModShift, 4},
        {VK_RETURN, 0, 6},
        {VK_ESCAPE, 0, 4},
        {VK_SPACE, 0, 4},
        {VK_LEFT, 0, 3},
        {VK_RIGHT, 0, 3},
        {VK_UP, 0, 3},
        {VK_DOWN, 0, 4},
        {VK_PRIOR, 0, 2},
        {VK_NEXT, 0, 2},
        {VK_PRIOR, kModControl, 1},
        {VK_NEXT, kModControl, 1},
        {VK_HOME, 0, 2},
        {VK_END, 0, 2},
        {VK_F2, 0, 3},
        {VK_F4, 0, 2},
        {VK_DOWN, kModAlt, 2},
        {VK_DOWN, kModControl, 3},
        {VK_UP, kModControl, 2},
        {'A', kModControl, 2},
        {'C', kModControl, 2},
        {'V', kModControl, 2},
        {VK_BACK, 0, 2},
        {VK_DELETE, 0, 2},
    };
    int total = 0;
    for (const Key& k : keys)
        total += k.weight;
    const std::uint64_t k = below(100);
    if (k < 12) {
        push({"key", {'1' + static_cast<int>(below(9)), kModControl}, {}});
        return;
    }
    if (k < 30) {
        push({"key", {'A' + static_cast<int>(below(26)), chance(0.2) ? kModShift : 0u}, {}});
        return;
    }
    if (k < 36) {
        push({"key", {'0' + static_cast<int>(below(10)), 0}, {}});
        return;
    }
    int w = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    for (const Key& key : keys) {
        if ((w -= key.weight) < 0) {
            push({"key", {key.vk, key.mods}, {}});
            return;
        }
    }
}

void Monkey::pushString() {
    std::wstring text;
    if (chance(0.15)) {
        // NUL-free binary: any code point but NUL and the surrogate halves.
        const std::size_t n = 1 + below(40);
        for (std::size_t i = 0; i < n; ++i) {
            char32_t c = static_cast<char32_t>(1 + below(chance(0.1) ? 0x10FFFF : 0xFFFF));
            if (c >= 0xD800 && c < 0xE000)
                c = L'?';
            text += static_cast<wchar_t>(c);
        }
    } else {
        text = pick();
    }
    const std::uint64_t how = below(10);
    if (how < 4 && text.size() <= 48)
        push({"type", {}, text});
    else if (how < 7)
        push({"commit", {}, text});
    else
        push({"paste", {}, text});
}

void Monkey::pushSignIn() {
    LoginPanel& login = frame_->loginPanel;
    auto centre = [](Hwnd h) {
        const Rect c = platform::getClientRect(h);
        return platform::clientToScreen(h, {c.width() / 2, c.height() / 2});
    };
    if (!platform::isWindowVisible(login.userNameField.getHandle()) ||
        !platform::isWindowVisible(login.passwordField.getHandle()))
        return;
    // A person makes a window that was shrunk too far for its fields big again first.
    const Rect window = platform::getWindowRect(frame_->getHandle());
    if (window.width() < 700 || window.height() < 500 || window.left < 0 || window.top < 0 ||
        window.right > screenWidth || window.bottom > screenHeight) {
        push({"resize", {5, 5, screenWidth - 10, screenHeight - 36}, {}});
        return;
    }
    const Point user = centre(login.userNameField.getHandle());
    const Point password = centre(login.passwordField.getHandle());
    push({"click", {user.x, user.y}, {}});
    push({"key", {'A', platform::kModControl}, {}});
    push({"type", {}, userName});
    push({"click", {password.x, password.y}, {}});
    push({"key", {'A', platform::kModControl}, {}});
    // Mostly the right password; now and then the other one, as after a change.
    push({"type", {}, knownPasswords[chance(0.85) ? 0 : 1]});
    if (chance(0.5)) {
        push({"key", {platform::VK_RETURN, 0}, {}});
    } else {
        const Point button = centre(login.actionButton.getHandle());
        push({"click", {button.x, button.y}, {}});
    }
}

void Monkey::generate() {
    const bool signedIn = frame_ && frame_->session();
    const bool modal = platform::modalDepth() > 0;
    // A minimised window is brought back soon, from the taskbar.
    if (frame_ && platform::isWindow(frame_->getHandle()) &&
        platform::isIconic(frame_->getHandle()) && chance(0.3)) {
        push({"restore", {}, {}});
        return;
    }
    // Signed out, a person signs in again soon.
    if (!signedIn && !modal && frame_ && chance(0.6)) {
        pushSignIn();
        if (!pending_.empty())
            return;
    }
    if (followPlan())
        return;
    if (signedIn && !modal && chance(0.03)) {
        plan_ = static_cast<int>(below(plans().size()));
        planStep_ = 0;
        if (followPlan())
            return;
    }
    // The print dialog takes a queued choice; one is kept waiting.
    if (driver_->backend().printJobs().size() != printsSeen_ || generated_ == 0) {
        printsSeen_ = driver_->backend().printJobs().size();
        push({"print", {chance(0.5) ? 1 : 0}, {}});
    }
    const std::uint64_t kind = below(1000);
    if (kind < 300) {
        // Aimed at a control, weighted by what it is and how rarely it was hit.
        std::vector<Target> targets;
        collectTargets(targets);
        std::vector<double> weights;
        using R = platform::AccessibleRole;
        for (const Target& t : targets) {
            double w = 0.3;
            switch (t.role) {
            case R::PushButton:
                w = 6;
                break;
            case R::PageTab:
                w = 4;
                break;
            case R::MenuItem:
                w = 4;
                break;
            case R::ListItem:
                w = 3;
                break;
            case R::TableCell:
                // In a dialog a row is what the dialog is for (pick an invoice, a client).
                w = t.where == L"Frame" || t.where.empty() ? 1.5 : 4;
                break;
            case R::Text:
            case R::PasswordText:
                w = 3;
                break;
            case R::ComboBox:
                w = 3;
                break;
            case R::Calendar:
                w = 2;
                break;
            case R::ColumnHeader:
                w = 1;
                break;
            case R::ScrollBar:
                w = 0.5;
                break;
            default:
                break;
            }
            if (!t.topmost)
                w *= 0.3;
            if (!(t.states & platform::accessibleState::Enabled))
                w *= 0.1;
            const int hits = aimed_[t.where + L"/" + t.name];
            w *= hits == 0 ? 8.0 : 1.0 / (1 + hits / 50);
            // The menu's screens: the less seen, the likelier; buttons that do something more
            // than OK and Cancel: likelier (they open the dialogs).
            if (t.role == R::PageTab || t.role == R::MenuItem) {
                auto seen = coverage.find("screen: " + toUtf8(t.name));
                if (seen != coverage.end())
                    w *= 1.0 + 40.0 / (1.0 + static_cast<double>(seen->second));
            }
            if (t.role == R::PushButton && t.name != L"OK" && t.name != L"Cancel" &&
                t.name != L"Close")
                w *= 2;
            // Signing out is part of the stream, but not every other event.
            if (t.name == L"Logout")
                w *= 0.15;
            weights.push_back(w);
        }
        if (!targets.empty()) {
            std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
            const Target& t = targets[choose(rng_)];
            // A disabled control did nothing: it stays as novel as it was.
            if (t.states & platform::accessibleState::Enabled)
                ++aimed_[t.where + L"/" + t.name];
            aimedControls.insert(t.where + L"/" + t.name);
            const Point p = pointIn(t.bounds);
            // A row of a list is opened with a double click as often as it is picked.
            if (t.role == R::TableCell && chance(0.4))
                push({"dclick", {p.x, p.y}, {}});
            else
                pushPointer(p);
            // In a dialog, a picked row is often followed by one of the dialog's buttons (Select,
            // Edit...): what the dialog is there for.
            if (t.role == R::TableCell && t.topmost && chance(0.5)) {
                std::vector<const Target*> buttons;
                for (const Target& b : targets)
                    if (b.role == R::PushButton && b.where == t.where && b.topmost &&
                        b.name != L"Cancel" && b.name != L"Close")
                        buttons.push_back(&b);
                if (!buttons.empty()) {
                    const Point q = pointIn(buttons[below(buttons.size())]->bounds);
                    push({"click", {q.x, q.y}, {}});
                }
            }
            if ((t.role == R::Text || t.role == R::PasswordText || t.role == R::ComboBox) &&
                chance(0.6))
                pushString();
            if ((t.role == R::TableCell) && chance(0.3))
                push({"key", {chance(0.5) ? platform::VK_F2 : platform::VK_RETURN, 0}, {}});
            return;
        }
    }
    if (kind < 560) {
        pushPointer(anywhere());
    } else if (kind < 840) {
        pushKey();
    } else if (kind < 940) {
        pushString();
    } else if (kind < 955) {
        const int w = 120 + static_cast<int>(below(screenWidth + 200));
        const int h = 90 + static_cast<int>(below(screenHeight + 200));
        // Moved as well now and then: partly past the screen's edges too.
        const int x = chance(0.7) ? 5 : static_cast<int>(below(400)) - 100;
        const int y = chance(0.7) ? 5 : static_cast<int>(below(300)) - 50;
        push({"resize", {x, y, w, h}, {}});
    } else if (kind < 960) {
        const int l = static_cast<int>(below(300)), t = static_cast<int>(below(200));
        push({"workarea",
              {l, t, screenWidth - static_cast<int>(below(300)),
               screenHeight - static_cast<int>(below(200))},
              {}});
    } else if (kind < 975) {
        // A second, the clipboard's 30 seconds, ten minutes, a day, a few days.
        static const std::int64_t steps[] = {1000, 31000, 600000, 86400000, 3 * 86400000};
        push({"clock", {steps[below(5)]}, {}});
    } else if (kind < 990) {
        std::int64_t visible = 0;
        for (Hwnd top : platform::enumTopLevelWindows())
            visible += platform::isWindowVisible(top) ? 1 : 0;
        // The close box of a dialog mostly; the main window's now and then (the program ends and
        // is started again when nothing is open).
        if (visible > 1 || chance(0.1)) {
            const std::int64_t index =
                visible > 1 && chance(0.9)
                    ? visible - 1
                    : static_cast<std::int64_t>(
                          below(static_cast<std::uint64_t>(std::max<std::int64_t>(visible, 1))));
            push({"close", {index}, {}});
        } else {
            pushKey();
        }
    } else if (kind < 991 && !modal) {
        push({"restart", {}, {}});
    } else {
        pushKey();
    }
}

bool Monkey::followPlan() {
    if (plan_ < 0)
        return false;
    const std::vector<PlanStep>& steps = plans()[static_cast<std::size_t>(plan_)];
    if (planStep_ >= steps.size()) {
        plan_ = -1;
        return false;
    }
    const PlanStep& step = steps[planStep_++];
    std::vector<Target> targets;
    collectTargets(targets);
    std::vector<const Target*> matching;
    for (const Target& t : targets) {
        const bool role = t.role == step.role || (step.role == platform::AccessibleRole::PageTab &&
                                                  t.role == platform::AccessibleRole::MenuItem);
        if (role && t.topmost && (t.states & platform::accessibleState::Enabled) &&
            (!*step.name || t.name == step.name))
            matching.push_back(&t);
    }
    if (matching.empty()) {
        plan_ = -1; // the errand cannot go on from here
        return false;
    }
    const Point p = pointIn(matching[below(matching.size())]->bounds);
    push({step.doubleClick ? "dclick" : "click", {p.x, p.y}, {}});
    return true;
}

// ---- Checking -------------------------------------------------------------------------------

void Monkey::fail(const std::string& what) {
    if (failed_)
        return;
    failed_ = true;
    finding_ = what;
    std::fprintf(stderr, "\nFINDING: %s\n", what.c_str());
    trail.print(stderr);
}

void Monkey::afterEvent() {
    if (failed_)
        return;
    // The event's CPU (a dialog it opened ran the events after it: those are theirs).
    const std::int64_t spent = nowNs(watch.mainCpu) - watch.startCpuNs.load();
    if (spent > slowestNs_) {
        slowestNs_ = spent;
        slowest_ = "#" + std::to_string(performed_) + " " + lastOp_;
    }
    // Windows: bounded in number and nesting, each visible one on the screen.
    int visible = 0;
    for (Hwnd top : platform::enumTopLevelWindows()) {
        if (!platform::isWindowVisible(top))
            continue;
        ++visible;
        const Rect r = platform::getWindowRect(top);
        const Rect screen{0, 0, screenWidth, screenHeight};
        if (r.isEmpty() || r.right <= screen.left || r.left >= screen.right ||
            r.bottom <= screen.top || r.top >= screen.bottom)
            return fail("a window lies off the screen: \"" + toUtf8(platform::getWindowText(top)) +
                        "\" at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                        std::to_string(r.width()) + "x" + std::to_string(r.height()));
    }
    if (visible > maxVisibleWindows) {
        std::string which;
        for (Hwnd top : platform::enumTopLevelWindows())
            if (platform::isWindowVisible(top)) {
                const Dialog* d = dialogOf(top);
                which += std::string(which.empty() ? "" : ", ") +
                         (d ? demangle(typeid(*d).name()) : toUtf8(platform::getClassName(top)));
            }
        return fail(std::to_string(visible) + " windows are open at once: " + which);
    }
    if (platform::modalDepth() > maxModalDepth)
        return fail(std::to_string(platform::modalDepth()) + " dialogs are open inside each other");

    // The checks are the monkey's own work: their time is not the event's.
    if (performed_ % 1000 == 0 ||
        (Database::nativeHandle() &&
         sqlite3_total_changes64(Database::nativeHandle()) != lastChanges_)) {
        watch.startCpuNs = nowNs(watch.mainCpu);
        watch.startWallNs = nowNs(CLOCK_MONOTONIC);
        ++watch.sequence;
    }
    sqlite3* db = Database::nativeHandle();
    if (db) {
        if (sqlite3_get_autocommit(db) == 0)
            return fail("a transaction stays open after the event");
        const std::int64_t changes = sqlite3_total_changes64(db);
        if (changes != lastChanges_) {
            if (lastChanges_ >= 0) {
                std::string problem = recordsProblem();
                if (problem.empty())
                    problem = accountProblem(knownPasswords);
                if (!problem.empty())
                    return fail(problem);
            }
            lastChanges_ = changes;
        }
        if (performed_ % 1000 == 0) {
            watch.startCpuNs = nowNs(watch.mainCpu);
            watch.startWallNs = nowNs(CLOCK_MONOTONIC);
            ++watch.sequence;
            std::string problem = integrityProblem();
            if (problem.empty())
                problem = recordsProblem();
            if (problem.empty())
                problem = accountProblem(knownPasswords);
            if (!problem.empty())
                return fail(problem);
            ++checks_;
        }
    }
    const bool signedIn = frame_ && frame_->session();
    if (signedIn && !wasSignedIn_)
        ++signIns_;
    wasSignedIn_ = signedIn;
    noteCoverage();
    // Printed pages pile up; they are not what is checked.
    if (performed_ % 200 == 0) {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir_ / "prints", ec))
            fs::remove(f.path(), ec);
    }
}

void Monkey::noteCoverage() {
    auto note = [](const std::string& key) { ++coverage[key]; };
    if (frame_ && menuScreens.empty())
        for (const ButtonMenuEntry& e : frame_->homePanel.menu.entries())
            menuScreens.insert("screen: " + toUtf8(e.key.empty() ? e.text : e.key));
    if (frame_ && platform::isWindow(frame_->getHandle())) {
        const std::wstring& card = frame_->cardPanel.currentCard();
        if (card == L"Home") {
            if (!frame_->homePanel.cards.currentCard().empty())
                note("screen: " + toUtf8(frame_->homePanel.cards.currentCard()));
            if (frame_->homePanel.cards.currentCard() == L"Timesheet" &&
                frame_->homePanel.timesheetScreen.grid.rowCount() > 0)
                note("screen: Timesheet, with an invoice's days");
        } else if (!card.empty()) {
            note("screen: " + toUtf8(card));
        }
    }
    for (Hwnd top : platform::enumTopLevelWindows()) {
        if (!platform::isWindowVisible(top) || (frame_ && top == frame_->getHandle()))
            continue;
        if (Dialog* d = dialogOf(top))
            note("dialog: " + demangle(typeid(*d).name()));
        else
            note("window: " + toUtf8(platform::getClassName(top)));
    }
    const auto& boxes = driver_->backend().messageBoxes();
    for (; boxesSeen_ < boxes.size(); ++boxesSeen_)
        note("message box: " +
             toUtf8((boxes[boxesSeen_].request.title.empty() ? boxes[boxesSeen_].request.text
                                                             : boxes[boxesSeen_].request.title)
                        .substr(0, 50)));
    const auto& prints = driver_->backend().printJobs();
    for (std::size_t i = printsSeen_; i < prints.size(); ++i)
        note(std::string("dialog: Print (") + (prints[i].printed ? "printed" : "cancelled") + ")");
    // The control that has the keyboard focus, by its accessible role and name.
    if (platform::AccessibilityProvider* provider = platform::accessibilityProvider()) {
        const Hwnd focus = platform::getFocus();
        platform::AccessibleInfo info;
        if (focus && provider->describe({focus, 0}, info))
            note("control: " + toUtf8(std::wstring(platform::roleName(info.role)) + L" \"" +
                                      info.name.substr(0, 40) + L"\""));
    }
}

void printCoverage(bool& complete) {
    complete = true;
    const std::set<std::string>& screens = menuScreens;
    std::printf("Reached (how many events saw it):\n");
    std::vector<std::string> missing;
    auto have = [&](const std::string& prefix) {
        for (const auto& [k, n] : coverage)
            if (k.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    for (const auto& [key, count] : coverage)
        if (key.rfind("control: ", 0) != 0)
            std::printf("  %-60s %lld\n", key.c_str(), count);
    long long controls = 0;
    for (const auto& [key, count] : coverage)
        controls += key.rfind("control: ", 0) == 0 ? 1 : 0;
    std::printf("  %lld distinct controls had the focus; %zu distinct controls were aimed at\n",
                controls, aimedControls.size());
    if (!have("screen: Login"))
        missing.push_back("screen: Login");
    for (const std::string& s : screens)
        if (!have(s))
            missing.push_back(s);
    for (const std::string& d : expectedDialogs())
        if (!have("dialog: " + d))
            missing.push_back("dialog: " + d);
    if (!have("dialog: Print"))
        missing.push_back("dialog: Print");
    if (!have("message box: "))
        missing.push_back("message box");
    for (const std::string& m : missing)
        std::printf("  MISSING %s\n", m.c_str());
    complete = missing.empty();
}

// ---- Shrinking ------------------------------------------------------------------------------

// Runs a replay in a child process: its exit status and the kind of failure it printed.
struct Outcome {
    int status = 0;
    std::string kind;
};

std::string failureKind(const std::string& output) {
    // The finding's words up to its first number or quote: the same fault shrunk keeps them.
    std::size_t at = output.find("FINDING: ");
    if (output.find("ERROR: AddressSanitizer: ") != std::string::npos) {
        at = output.find("ERROR: AddressSanitizer: ");
        std::size_t end = output.find_first_of(" \n", at + 25);
        return output.substr(at, end - at);
    }
    if (output.find("runtime error: ") != std::string::npos) {
        at = output.find("runtime error: ");
        return output.substr(at, std::min<std::size_t>(40, output.find('\n', at) - at));
    }
    if (at == std::string::npos)
        return {};
    std::size_t end = output.find_first_of("0123456789\"\n", at);
    return output.substr(at, end - at);
}

Outcome runChild(const std::string& self, const std::string& replay) {
    Outcome out;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return out;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(self.c_str(), self.c_str(), "--replay", replay.c_str(), "--quiet",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.kind = failureKind(text);
    return out;
}

int shrink(const std::string& self, const Options& options) {
    ReplayHeader header;
    std::vector<Event> events;
    std::string error;
    if (!readReplay(options.shrink, header, events, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const std::string candidate = options.shrink + ".candidate";
    const std::string shrunk = options.shrink + ".shrunk";
    int trials = 0;
    std::string kind;
    auto fails = [&](const std::vector<Event>& list) {
        ++trials;
        if (!writeReplay(candidate, header, list, error))
            return false;
        const Outcome o = runChild(self, candidate);
        return o.status != 0 && o.kind == kind;
    };
    {
        if (!writeReplay(candidate, header, events, error))
            return 2;
        const Outcome first = runChild(self, candidate);
        if (first.status == 0) {
            std::printf("%s does not fail when replayed: nothing to shrink\n",
                        options.shrink.c_str());
            return 1;
        }
        kind = first.kind;
        std::printf("%zu events fail with: %s\n", events.size(), kind.c_str());
    }
    // Delta debugging: drop ever smaller chunks while the rest still fails the same way.
    std::size_t chunks = 2;
    while (events.size() >= 2 && trials < options.shrinkTrials) {
        const std::size_t size = (events.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (std::size_t start = 0; start < events.size() && trials < options.shrinkTrials;
             start += size) {
            std::vector<Event> rest(events.begin(), events.begin() + static_cast<long>(start));
            rest.insert(rest.end(),
                        events.begin() + static_cast<long>(std::min(events.size(), start + size)),
                        events.end());
            if (!rest.empty() && fails(rest)) {
                events = std::move(rest);
                writeReplay(shrunk, header, events, error);
                std::printf("  %zu events still fail (trial %d)\n", events.size(), trials);
                std::fflush(stdout);
                chunks = std::max<std::size_t>(chunks - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (size == 1)
                break;
            chunks = std::min(events.size(), chunks * 2);
        }
    }
    writeReplay(shrunk, header, events, error);
    std::remove(candidate.c_str());
    std::printf("shrunk to %zu events in %d trials: %s\n", events.size(), trials, shrunk.c_str());
    return 0;
}

// ---- main -----------------------------------------------------------------------------------

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--seed S] [--events N] [--clients C] [--scale 1-4] [--hang-ms MS] "
                 "[--require-coverage] [--replay-out FILE] [--quiet]\n"
                 "       %s --replay FILE [--hang-ms MS]\n"
                 "       %s --shrink FILE [--trials N]\n",
                 self, self, self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--require-coverage")
            options.requireCoverage = true;
        else if (a == "--quiet")
            options.quiet = true;
        else if (a == "--seed" && value(v))
            options.seeds = {std::strtoull(v, nullptr, 10)};
        else if (a == "--seeds" && value(v)) {
            options.seeds.clear();
            std::stringstream list(v);
            for (std::string one; std::getline(list, one, ',');)
                options.seeds.push_back(std::strtoull(one.c_str(), nullptr, 10));
        } else if (a == "--events" && value(v))
            options.events = std::atoll(v);
        else if (a == "--clients" && value(v))
            options.clients = std::atoi(v);
        else if (a == "--scale" && value(v))
            options.scale = std::atoi(v);
        else if (a == "--hang-ms" && value(v))
            options.hangMs = std::atol(v);
        else if (a == "--replay" && value(v))
            options.replay = v;
        else if (a == "--shrink" && value(v))
            options.shrink = v;
        else if (a == "--replay-out" && value(v))
            options.replayOut = v;
        else if (a == "--screenshot" && value(v))
            options.screenshot = v;
        else if (a == "--trials" && value(v))
            options.shrinkTrials = std::atoi(v);
        else
            return usage(argv[0]);
    }
    if (options.scale < 0 || options.scale > 4 || options.clients < 1 || options.hangMs < 1)
        return usage(argv[0]);
    const std::string self = fs::canonical("/proc/self/exe").string();
    if (!options.shrink.empty())
        return shrink(self, options);

    std::vector<Event> replay;
    if (!options.replay.empty()) {
        ReplayHeader header;
        std::string error;
        if (!readReplay(options.replay, header, replay, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        options.seeds = {header.seed};
        options.scale = header.scale;
        options.clients = header.clients;
    }
    if (options.seeds.empty())
        options.seeds = {1};

    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    // Cheap key derivations for the seeded account too (what the tests use): a sign-in, a
    // password change and the account check then cost milliseconds, not a second each.
    setPasswordKdfLimits(cheapKdf);
    fs::path seeded;
    if (!seededFile(options.clients, seeded))
        return 2;

#ifdef TV_HAVE_SANITIZER_HOOKS
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    pthread_getcpuclockid(pthread_self(), &watch.mainCpu);
    watch.startCpuNs = nowNs(watch.mainCpu);
    watch.startWallNs = nowNs(CLOCK_MONOTONIC);
    std::thread dog(watchdog, options.hangMs);

    const fs::path started_in = fs::current_path();
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    long long events = 0;
    for (std::uint64_t seed : options.seeds) {
        Options run = options;
        run.seed = seed;
        if (options.replay.empty()) {
            if (options.scale == 0)
                run.scale = 1 + static_cast<int>(seed % 2);
            run.replayOut =
                options.replayOut.empty() || options.seeds.size() > 1
                    ? (started_in / ("monkey-" + std::to_string(seed) + ".replay")).string()
                    : options.replayOut;
            if (!options.replayOut.empty() && options.seeds.size() > 1)
                run.replayOut = (fs::path(options.replayOut).parent_path() /
                                 ("monkey-" + std::to_string(seed) + ".replay"))
                                    .string();
        }
        std::string pattern = (fs::temp_directory_path() / "tv-monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 2;
        }
        const fs::path dir = pattern;
        fs::copy_file(seeded, dir / "Tallyvane.db");
        trail = Trail{};
        trail.scratchDir = dir.string();
        watch.startCpuNs = nowNs(watch.mainCpu);
        watch.startWallNs = nowNs(CLOCK_MONOTONIC);
        {
            Monkey monkey(run, dir, !options.replay.empty(), std::move(replay));
            status = monkey.run();
            events += static_cast<long long>(trail.count);
        }
        fs::current_path(fs::temp_directory_path());
        std::error_code ec;
        if (status == 0) {
            fs::remove_all(dir, ec);
        } else {
            std::fprintf(stderr, "the database and its folder are kept in %s\n", dir.c_str());
            break;
        }
    }
    watch.stop = true;
    dog.join();
    bool complete = true;
    if (!options.quiet || status != 0 || options.requireCoverage)
        printCoverage(complete);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("tv_monkey: %lld events in %.1f s, %.0f events/s\n", events, seconds,
                seconds > 0 ? static_cast<double>(events) / seconds : 0.0);
    if (status == 0 && options.requireCoverage && !complete) {
        std::printf("tv_monkey: FINDING: a screen or dialog was not reached (MISSING above)\n");
        status = 1;
    }
    return status;
}
