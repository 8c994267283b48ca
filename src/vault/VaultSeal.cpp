#include "vault/VaultSeal.h"

#include "data/Database.h"
#include "vault/Cipher.h"

namespace tv {

namespace {

constexpr std::wstring_view keyMarker = L"USERENCRYPTIONKEY:";
constexpr std::wstring_view passwordMarker = L"|PASSWORD:";

} // namespace

std::wstring sealVaultPassword(std::wstring_view password, std::wstring_view keyText) {
    std::wstring envelope(keyMarker);
    envelope += keyText;
    envelope += passwordMarker;
    envelope += encipherText(password, keyText);
    return encipherText(envelope, applicationKeyText());
}

bool openVaultPassword(std::wstring_view stored, std::wstring& keyPart, std::wstring& innerCipher) {
    keyPart.clear();
    innerCipher.clear();
    if (!Database::isOpen() || stored.empty())
        return false;
    const std::wstring envelope = decipherText(stored, applicationKeyText());
    if (envelope.empty())
        return false;

    const std::size_t keyAt = envelope.find(keyMarker);
    if (keyAt != std::wstring::npos) {
        const std::size_t keyStart = keyAt + keyMarker.size();
        const std::size_t keyEnd = envelope.find(passwordMarker, keyStart);
        if (keyEnd != std::wstring::npos)
            keyPart = envelope.substr(keyStart, keyEnd - keyStart);
    }
    const std::size_t passwordAt = envelope.find(passwordMarker);
    if (passwordAt != std::wstring::npos && passwordAt > 0)
        innerCipher = envelope.substr(passwordAt + passwordMarker.size());
    if (innerCipher.empty()) {
        keyPart.clear();
        return false;
    }
    return true;
}

std::wstring revealVaultPassword(std::wstring_view stored, std::wstring_view keyText) {
    std::wstring keyPart, innerCipher;
    if (keyText.empty() || !openVaultPassword(stored, keyPart, innerCipher) || keyPart != keyText)
        return {};
    return decipherText(innerCipher, keyPart);
}

int rekeyVault(std::wstring_view oldKeyText, std::wstring_view newKeyText) {
    RowSet rows;
    std::wstring error;
    if (!Database::query(L"SELECT id, password FROM passwords", error, rows))
        return 0;

    // One transaction: the walk is quick even for a large vault, and an interruption leaves
    // every entry under one key text instead of some under each.
    const bool inTransaction = Database::execute(L"BEGIN TRANSACTION", error);
    int resealed = 0;
    for (const Row& row : rows) {
        if (row.size() < 2)
            continue;
        std::wstring keyPart, innerCipher;
        if (!openVaultPassword(row[1], keyPart, innerCipher) || keyPart != oldKeyText)
            continue;
        const std::wstring plain = decipherText(innerCipher, oldKeyText);
        if (plain.empty())
            continue;
        const std::wstring sql = L"UPDATE passwords SET password='" +
                                 sqlEscape(sealVaultPassword(plain, newKeyText)) + L"' WHERE id=" +
                                 sqlId(row[0]);
        if (Database::execute(sql, error))
            ++resealed;
    }
    if (inTransaction && !Database::execute(L"COMMIT", error)) {
        Database::execute(L"ROLLBACK", error);
        return 0;
    }
    return resealed;
}

} // namespace tv
