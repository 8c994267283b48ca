#include "vault/VaultEntry.h"

namespace tv {

TV_DEFINE_RECORD_TABLE(vaultEntryFields, VaultEntry, L"passwords", TV_VAULT_ENTRY_FIELDS)

} // namespace tv
