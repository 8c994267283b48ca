#pragma once
// Vault entries as the tests store and open them: sealed with the labels their row holds in the
// shared database, as the vault screen seals them.

#include "data/Database.h"
#include "vault/VaultCrypto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tv::test {

// The labels row `id` of `passwords` holds now (only the id when there is no such row).
inline VaultEntryLabels storedLabels(std::int64_t id) {
    RowSet rows;
    std::wstring error;
    EXPECT_TRUE(Database::query(L"SELECT accountname, username, email FROM passwords WHERE id=?",
                                {id}, error, rows));
    if (rows.empty() || rows.front().size() != 3)
        return {id, L"", L"", L""};
    return {id, rows[0][0], rows[0][1], rows[0][2]};
}

// `plain` sealed under `key` for row `id` as it is stored now.
inline std::wstring sealForRow(const SecretBytes& key, std::int64_t id, std::wstring_view plain) {
    return sealVaultEntry(key, storedLabels(id), plain);
}

// The plain text of `stored` under `key`, with the labels row `id` holds now.
inline std::optional<std::wstring> openForRow(const SecretBytes& key, std::int64_t id,
                                              std::wstring_view stored) {
    return openVaultEntry(key, storedLabels(id), stored);
}

} // namespace tv::test
