#include "vault/VaultEntry.h"

namespace tv {

const RecordTable<VaultEntry>& vaultEntryFields() {
    using Record = VaultEntry;
    static constexpr RecordField<Record> fields[] = {TV_VAULT_ENTRY_FIELDS(TV_RECORD_FIELD)};
    static const RecordTable<Record> table{L"passwords", fields};
    return table;
}

} // namespace tv
