#pragma once
// One stored password entry and its field table: the vault screen and the sign-in's resealing of
// earlier entries read and write `passwords` rows through it.

#include "data/RecordTable.h"
#include "vault/VaultCrypto.h"

#include <optional>

namespace tv {

// `password` is the sealed text as stored (vault/VaultCrypto.h), never the plain password.
#define TV_VAULT_ENTRY_FIELDS(FIELD)                                                               \
    FIELD(id, Key | Number)                                                                        \
    FIELD(accountname, Typed)                                                                      \
    FIELD(username, Typed)                                                                         \
    FIELD(email, Typed)                                                                            \
    FIELD(password, Typed)

struct VaultEntry {
    TV_VAULT_ENTRY_FIELDS(TV_RECORD_MEMBER)

    bool operator==(const VaultEntry&) const = default;
};

// The `passwords` columns of a VaultEntry.
const RecordTable<VaultEntry>& vaultEntryFields();

// The labels an entry's password is sealed with; empty when its id is not a number.
std::optional<VaultEntryLabels> labelsOf(const VaultEntry& entry);

} // namespace tv
