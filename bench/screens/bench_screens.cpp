// The screens on large client lists, on the headless backend (the same layer, drawing and
// database code as the program; only the host windows are in memory):
//   - StartToSignIn: constructing and creating the main frame over an existing Tallyvane.db
//     with 10^5 clients until the sign-in screen is painted (database open, schema sequence,
//     both cards built, the clients grid's first page, every paint);
//   - LoginToHome: pressing "Login" with the right credentials until the home screen is
//     painted;
//   - ClientsPageStep: one page step of the clients grid (count, page query, paint) at the
//     start, middle and end of lists of 10^5 and 10^6 clients.
//
// Generated files are cached in TV_BENCH_CACHE (or <build>/bench-cache) and reused.

#include "Generator.h"

#include "app/Account.h"
#include "app/MainFrame.h"
#include "base/Text.h"
#include "billing/ClientsComponent.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Backend.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "toolkit/containers/Frame.h"
#include "vault/Cipher.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

constexpr const wchar_t* userName = L"Casey Jones";
constexpr const wchar_t* password = L"Sunny Day 42";

fs::path cacheDir() {
    if (const char* dir = std::getenv("TV_BENCH_CACHE"); dir && *dir)
        return dir;
    return TV_BENCH_CACHE_DIR;
}

gen::GeneratorOptions clientsOnly(std::int64_t clients) {
    gen::GeneratorOptions options;
    options.clients = clients;
    options.invoicesPerClient = 0;
    return options;
}

// The generated clients file of that size, generated first when the cache lacks it.
bool clientsFile(std::int64_t clients, fs::path& path, benchmark::State& state) {
    path = cacheDir() / gen::cacheFileName(clientsOnly(clients));
    gen::GeneratedCounts counts;
    std::wstring error;
    if (!gen::generateFile(path, clientsOnly(clients), counts, error)) {
        state.SkipWithError(("cannot generate " + path.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    return true;
}

// A working directory whose Tallyvane.db is the clients file with one account added, the way
// the program finds it on a later start.
bool workDirectory(std::int64_t clients, fs::path& dir, benchmark::State& state) {
    fs::path source;
    if (!clientsFile(clients, source, state))
        return false;
    dir = cacheDir() / ("screens-" + source.stem().string());
    const fs::path db = dir / "Tallyvane.db";
    if (fs::exists(db))
        return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path partial = dir / "Tallyvane.db.partial";
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
    std::wstring error;
    bool ok = !ec && Database::open(fromUtf8(partial.string()));
    if (ok) {
        createSchema();
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        ok = Database::execute(L"INSERT INTO users (username, email, password) VALUES(" +
                                   sqlText(userName) + L",'casey@example.com'," +
                                   sqlText(hashSignInPassword(password)) + L")",
                               error);
        Database::close();
    }
    if (ok)
        fs::rename(partial, db, ec);
    if (!ok || ec) {
        state.SkipWithError(("cannot prepare " + db.string() + ": " + toUtf8(error)).c_str());
        return false;
    }
    return true;
}

// Runs everything that is waiting: messages, input, and every paint; then presents.
void pumpUntilIdle() {
    platform::Message m;
    while (platform::peekMessage(m, true)) {
        if (m.id == platform::MessageId::Quit)
            break;
        platform::translateMessage(m);
        platform::dispatchMessage(m);
    }
    platform::updateAllWindows();
}

platform::HeadlessBackend* freshLayer() {
    platform::resetPlatform();
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend* raw = backend.get();
    platform::setBackend(std::move(backend));
    return raw;
}

std::unique_ptr<MainFrame> startProgram() {
    auto frame = std::make_unique<MainFrame>(systemClock());
    frame->runsMessageLoop = false;
    const platform::Size screen = platform::screenSize();
    frame->create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31});
    pumpUntilIdle();
    return frame;
}

// A press and release of the left button at the centre of a window.
void clickAt(platform::HeadlessBackend& backend, platform::Hwnd window) {
    const platform::Rect r = platform::getWindowRect(window);
    platform::InputEvent down;
    down.kind = platform::InputEvent::Kind::ButtonDown;
    down.screen = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    down.button = platform::MouseButton::Left;
    backend.inject(down);
    platform::InputEvent up = down;
    up.kind = platform::InputEvent::Kind::ButtonUp;
    backend.inject(up);
}

// Restores the directory the benchmark started in.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

void StartToSignIn(benchmark::State& state) {
    fs::path dir;
    if (!workDirectory(state.range(0), dir, state))
        return;
    InDirectory in(dir);
    for (auto _ : state) {
        state.PauseTiming();
        freshLayer();
        state.ResumeTiming();
        std::unique_ptr<MainFrame> frame = startProgram();
        state.PauseTiming();
        const bool signInShown = frame->cardPanel.currentCard == L"Login" &&
                                 !frame->loginPanel.firstAccountMode &&
                                 platform::isWindowVisible(frame->loginPanel.getHandle());
        frame.reset();
        platform::resetPlatform();
        state.ResumeTiming();
        if (!signInShown) {
            state.SkipWithError("the sign-in screen did not come up in sign-in mode");
            break;
        }
    }
}

void LoginToHome(benchmark::State& state) {
    fs::path dir;
    if (!workDirectory(state.range(0), dir, state))
        return;
    InDirectory in(dir);
    for (auto _ : state) {
        state.PauseTiming();
        platform::HeadlessBackend* backend = freshLayer();
        std::unique_ptr<MainFrame> frame = startProgram();
        frame->loginPanel.userNameField.setText(userName);
        frame->loginPanel.passwordField.setText(password);
        state.ResumeTiming();
        clickAt(*backend, frame->loginPanel.actionButton.getHandle());
        pumpUntilIdle();
        state.PauseTiming();
        const bool homeShown = frame->cardPanel.currentCard == L"Home" &&
                               platform::isWindowVisible(frame->homePanel.getHandle());
        frame.reset();
        platform::resetPlatform();
        state.ResumeTiming();
        if (!homeShown) {
            state.SkipWithError("the home screen did not come up");
            break;
        }
    }
}

// The clients screen alone, filling a main-window-sized frame.
class ClientsFrame : public Frame {
public:
    ClientsFrame() : Frame(L"Clients") { runsMessageLoop = false; }
    void buildContent() override {
        contentPanel.parent = this;
        contentPanel.setMargin(0);
        contentPanel.removeAll();
        contentPanel.add(&screen, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        contentPanel.onSize();
    }
    ClientsComponent screen;
};

void ClientsPageStep(benchmark::State& state) {
    const std::int64_t clients = state.range(0);
    fs::path file;
    if (!clientsFile(clients, file, state) || !Database::open(fromUtf8(file.string())))
        return;
    createSchema();
    freshLayer();
    {
        ClientsFrame frame;
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        pumpUntilIdle();
        Grid& grid = frame.screen.grid;
        const std::int64_t page = grid.rowsPerPage();
        const std::int64_t base = state.range(1) == 0   ? 0
                                  : state.range(1) == 1 ? clients / 2
                                                        : clients - 2 * page;
        grid.onScroll(static_cast<int>(base));
        pumpUntilIdle();
        std::int64_t step = 0;
        for (auto _ : state) {
            // Down one page, then back: every step fetches and paints a new window of rows.
            ++step;
            grid.onScroll(static_cast<int>(base + (step % 2) * page));
            pumpUntilIdle();
        }
        if (grid.totalRows() != clients || static_cast<std::int64_t>(grid.rows().size()) < page - 1)
            state.SkipWithError("the grid did not show a full page");
        state.counters["rowsPerPage"] = static_cast<double>(page);
    }
    platform::resetPlatform();
    Database::close();
}

} // namespace

BENCHMARK(StartToSignIn)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginToHome)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ClientsPageStep)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->ArgNames({"clients", "where"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
