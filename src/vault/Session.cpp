/*
 * Keeps the held vault key out of core files and other processes, and wipes it when the session
 * ends.
 */
#include "vault/Session.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tv {

void refuseCoreDumps() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Soft and hard limits are both zero, so the core limit cannot be raised again later in the
    // run.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

Session::Session(const Clock& clock, SignedIn signedIn)
    : clock_(clock), account_(std::move(signedIn.account)), key_(std::move(signedIn.vaultKey)) {
    if (!key_.empty())
        refuseCoreDumps();
}

Session::~Session() {
    end();
}

} // namespace tv
