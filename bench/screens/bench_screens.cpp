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

#include "BenchSupport.h"
#include "HeadlessScreens.h"

#include "app/Account.h"
#include "app/MainFrame.h"
#include "base/Text.h"
#include "billing/ClientsComponent.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Paint.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "vault/Cipher.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tv;

constexpr const wchar_t* userName = L"Casey Jones";
constexpr const wchar_t* password = L"Sunny Day 42";

// A working directory whose Tallyvane.db is the clients file with one account added, the way
// the program finds it on a later start.
bool workDirectory(std::int64_t clients, fs::path& dir, benchmark::State& state) {
    fs::path source;
    if (!bench::generatedFile(bench::clientsOnly(clients), source, state))
        return false;
    dir = bench::cacheDir() / ("screens-" + source.stem().string());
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

std::unique_ptr<MainFrame> startProgram() {
    auto frame = std::make_unique<MainFrame>(systemClock());
    frame->runsMessageLoop = false;
    const platform::Size screen = platform::screenSize();
    frame->create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31});
    bench::pumpUntilIdle();
    return frame;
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
        bench::freshLayer();
        state.ResumeTiming();
        std::unique_ptr<MainFrame> frame = startProgram();
        state.PauseTiming();
        const bool signInShown = frame->cardPanel.currentCard() == L"Login" &&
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
        platform::HeadlessBackend* backend = bench::freshLayer();
        std::unique_ptr<MainFrame> frame = startProgram();
        frame->loginPanel.userNameField.setText(userName);
        frame->loginPanel.passwordField.setText(password);
        state.ResumeTiming();
        bench::clickAt(*backend, frame->loginPanel.actionButton.getHandle());
        bench::pumpUntilIdle();
        state.PauseTiming();
        const bool homeShown = frame->cardPanel.currentCard() == L"Home" &&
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

void ClientsPageStep(benchmark::State& state) {
    const std::int64_t clients = state.range(0);
    if (!bench::openClientsFile(clients, state))
        return;
    bench::freshLayer();
    {
        bench::ScreenFrame<ClientsComponent> frame(L"Clients");
        frame.create(nullptr, Bounds{5, 5, 1909, 1029});
        bench::pumpUntilIdle();
        Grid& grid = frame.screen.grid;
        const std::int64_t page = bench::stepPages(state, grid, state.range(1), clients);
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
