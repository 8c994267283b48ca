// What the protection of the sign-in and the vault costs, side by side in one run:
//   BM_SignIn                 checking the password and unwrapping the vault key (two
//                             derivations at the program's limits)
//   BM_ConvertEarlierFile/N   the first sign-in on a file of the earlier format with N vault
//                             entries: both derivations, every entry opened with the old ciphers
//                             and sealed anew, one transaction, then VACUUM
//   BM_ChangePassword/N       a password change with N entries: a new verifier, a new vault
//                             key wrapped under the password, every entry sealed anew under it,
//                             one transaction
//   BM_ResealEntries/N        the part of it that grows with N: every entry opened under the old
//                             key and sealed under the new one, with its labels (goal: 10^4
//                             entries well under a second)
//   BM_Derivation             one derivation at the program's limits, for reference
// Every run uses the program's own limits (standardKdfLimits).
//
//   bench_vault --benchmark_min_time=0.1s

#include "app/Account.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "vault/Cipher.h"
#include "vault/Session.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultSeal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tv;

const std::wstring password = L"Sunny Day 42";

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tv-bench-vault-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

bool exec(const std::wstring& sql) {
    std::wstring error;
    return Database::execute(sql, error);
}

// A file as an earlier build left it: the plain hash and `entries` vault entries.
fs::path earlierFile(int entries) {
    const fs::path path = scratch() / ("earlier-" + std::to_string(entries) + ".db");
    if (fs::exists(path))
        return path;
    setApplicationKeyText(std::wstring(standardApplicationKeyText));
    Database::open(path.wstring());
    createSchema();
    const std::wstring hash = hashSignInPassword(password);
    const std::wstring keyText = deriveVaultKeyText(L"Casey", hash);
    exec(L"BEGIN");
    exec(L"INSERT INTO users (username, email, password) VALUES('Casey','c@example.com'," +
         sqlText(hash) + L")");
    for (int i = 0; i < entries; ++i)
        exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES('Account " +
             std::to_wstring(i) + L"','casey','c@example.com'," +
             sqlText(sealVaultPassword(L"pw-" + std::to_wstring(i) + L"-\u00e9t\u00e9", keyText)) +
             L")");
    exec(L"COMMIT");
    Database::close();
    return path;
}

// The account of the file openCopy opened last.
AccountRecord account;

// Signs in to the account with the benchmarks' password.
SignInResult signIn(SignedIn& signedIn, std::wstring& error) {
    return signInAccount(account, password, true, signedIn, error);
}

// Opens a copy of `source` as the program would and selects its account.
bool openCopy(const fs::path& source, const fs::path& copy) {
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    if (!Database::open(copy.wstring()))
        return false;
    createSchema();
    return loadAccount(account);
}

// A file of the current format with `entries` entries, converted once from the earlier form.
fs::path currentFile(int entries) {
    const fs::path path = scratch() / ("current-" + std::to_string(entries) + ".db");
    if (fs::exists(path))
        return path;
    std::wstring error;
    SignedIn signedIn;
    if (openCopy(earlierFile(entries), path))
        signIn(signedIn, error);
    Database::close();
    return path;
}

void BM_Derivation(benchmark::State& state) {
    std::wstring verifier, error;
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSignInVerifier(password, verifier, error));
}
BENCHMARK(BM_Derivation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SignIn(benchmark::State& state) {
    if (!openCopy(currentFile(10), scratch() / "signin.db")) {
        state.SkipWithError("cannot prepare the file");
        return;
    }
    std::wstring error;
    for (auto _ : state) {
        SignedIn signedIn;
        if (signIn(signedIn, error) != SignInResult::SignedIn)
            state.SkipWithError("the sign-in failed");
    }
    Database::close();
}
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConvertEarlierFile(benchmark::State& state) {
    const fs::path source = earlierFile(static_cast<int>(state.range(0)));
    std::wstring error;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = openCopy(source, scratch() / "convert.db");
        state.ResumeTiming();
        SignedIn signedIn;
        if (!ready || signIn(signedIn, error) != SignInResult::Upgraded)
            state.SkipWithError("the conversion failed");
        state.PauseTiming();
        Database::close();
        signedIn = {};
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ConvertEarlierFile)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangePassword(benchmark::State& state) {
    if (!openCopy(currentFile(static_cast<int>(state.range(0))), scratch() / "change.db")) {
        state.SkipWithError("cannot prepare the file");
        return;
    }
    std::wstring error;
    SignedIn signedIn;
    if (signIn(signedIn, error) != SignInResult::SignedIn) {
        state.SkipWithError("cannot sign in");
        return;
    }
    {
        Session session(systemClock(), std::move(signedIn));
        for (auto _ : state)
            if (!storeNewPassword(session, password, error))
                state.SkipWithError("the change failed");
    }
    Database::close();
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChangePassword)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResealEntries(benchmark::State& state) {
    if (!openCopy(currentFile(static_cast<int>(state.range(0))), scratch() / "reseal.db")) {
        state.SkipWithError("cannot prepare the file");
        return;
    }
    std::wstring error;
    SignedIn signedIn;
    if (signIn(signedIn, error) != SignInResult::SignedIn) {
        state.SkipWithError("cannot sign in");
        return;
    }
    SecretBytes from = std::move(signedIn.vaultKey);
    for (auto _ : state) {
        SecretBytes to;
        makeVaultKey(to);
        Transaction transaction;
        const int sealed =
            transaction.begin(error) ? resealVaultEntries(from, to, false, error) : -1;
        if (sealed != state.range(0) || !transaction.commit(error))
            state.SkipWithError("the re-sealing failed");
        from = std::move(to);
    }
    Database::close();
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ResealEntries)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
