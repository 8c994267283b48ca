#pragma once
// The signed-in user's vault key: what entries are sealed under and opened with. It lives in
// guarded, locked memory from sign-in (or account creation) until sign-out or exit, when it is
// wiped; it is never written anywhere. The shell unlocks and locks it; the vault screen uses it.

#include "vault/Secrets.h"

namespace tv {

// Whether a vault key is held (someone is signed in).
bool vaultUnlocked();
// The held key; empty while locked.
const SecretBytes& vaultKey();
// Takes the key for this session. From then on the process makes no core dumps (they would hold
// the key and the passwords shown), for the rest of the run.
void unlockVault(SecretBytes key);
// Wipes the key.
void lockVault();

} // namespace tv
