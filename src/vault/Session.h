#pragma once
// One signed-in session: who is signed in, the vault key unwrapped for them and the clock the
// program reads the time from. The main frame makes one at sign-in and ends it at sign-out or
// exit; the screens and dialogs that need any of it are handed the session (or just its clock).
//
// The vault key lives in guarded, locked memory from sign-in (or account creation) until the
// session ends, when it is wiped; it is never written anywhere.

#include "base/Clock.h"
#include "vault/Secrets.h"

#include <cstdint>
#include <string>

namespace tv {

// The signed-in account as its `users` row holds it.
struct SessionAccount {
    std::int64_t id = 0;
    std::wstring userName;
    // The stored sign-in verifier (or, in a read-only file of an earlier build, its plain hash).
    std::wstring passwordHash;
};

// What a successful sign-in hands over: the account and its unwrapped vault key (empty when the
// vault stays shut, as after a read-only sign-in to a file of an earlier build).
struct SignedIn {
    SessionAccount account;
    SecretBytes vaultKey;
};

// No core file, and no other process of the user may attach to read this one's memory, for the
// rest of the run: memory may hold passwords typed or shown, and after sign-in the vault key.
// The program calls it first thing at start; a session makes sure of it again.
void refuseCoreDumps();

class Session {
public:
    // Takes the key for this session. The process makes no core dumps (they would hold the key
    // and the passwords shown), for the rest of the run.
    Session(const Clock& clock, SignedIn signedIn);
    // Wipes the key.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Clock& clock() const { return clock_; }
    const SessionAccount& account() const { return account_; }
    // A new password was stored: its verifier.
    void setPasswordHash(std::wstring hash) { account_.passwordHash = std::move(hash); }

    // Whether the vault key is held.
    bool vaultUnlocked() const { return !key_.empty(); }
    // The held key; empty while the vault is shut or after end().
    const SecretBytes& vaultKey() const { return key_; }
    // A new password came with a new vault key (every entry is sealed under it now): the old
    // one is wiped.
    void replaceVaultKey(SecretBytes key) { key_ = std::move(key); }
    // Wipes the key now; the session keeps its account until it is destroyed.
    void end() { key_.reset(); }

private:
    const Clock& clock_;
    SessionAccount account_;
    SecretBytes key_;
};

} // namespace tv
