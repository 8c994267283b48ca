#include "vault/VaultKey.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tv {

namespace {

SecretBytes& heldKey() {
    static SecretBytes key;
    return key;
}

// Once a key was held, memory may keep traces of what was shown with it: no core file, and no
// other process of the user may attach to read it.
void refuseCoreDumps() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace

bool vaultUnlocked() {
    return !heldKey().empty();
}

const SecretBytes& vaultKey() {
    return heldKey();
}

void unlockVault(SecretBytes key) {
    refuseCoreDumps();
    heldKey() = std::move(key);
}

void lockVault() {
    heldKey().reset();
}

} // namespace tv
