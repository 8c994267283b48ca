/*
 * Builds the field table that maps VaultEntry to the passwords table, and derives an entry's
 * sealing labels from a row, giving none when its id reads as no number.
 */
#include "vault/VaultEntry.h"

#include "data/Database.h"

namespace tv {

TV_DEFINE_RECORD_TABLE(vaultEntryFields, VaultEntry, L"passwords", TV_VAULT_ENTRY_FIELDS)

std::optional<VaultEntryLabels> labelsOf(const VaultEntry& entry) {
    const std::optional<std::int64_t> id = readId(entry.id);
    if (!id)
        return std::nullopt;
    return VaultEntryLabels{*id, entry.accountname, entry.username, entry.email};
}

} // namespace tv
