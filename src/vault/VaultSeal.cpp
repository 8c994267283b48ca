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

int rekeyVault(std::wstring_view oldKeyText, std::wstring_view newKeyText, std::wstring& error) {
    RowSet rows;
    std::wstring ignored;
    if (!Database::query(L"SELECT id, password FROM passwords", ignored, rows))
        return 0;

    // Either every entry moves to the new key text or none does: a vault half under each key
    // text would leave the user unable to tell which entries still open.
    Transaction own;
    const bool owned = own.begin(ignored); // fails when the caller already holds one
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
        // The row id column holds only integers; should one ever not read as a number, the
        // entry could not be moved, and the vault must not end up half under each key text.
        const std::optional<std::int64_t> id = readId(row[0]);
        if (!id) {
            error = L"The password entry id \"" + row[0] + L"\" is not a number.";
            return -1;
        }
        const std::wstring sql = L"UPDATE passwords SET password='" +
                                 sqlEscape(sealVaultPassword(plain, newKeyText)) + L"' WHERE id=" +
                                 sqlId(*id);
        if (!Database::execute(sql, error))
            return -1;
        ++resealed;
    }
    if (owned && !own.commit(error))
        return -1;
    return resealed;
}

int rekeyVault(std::wstring_view oldKeyText, std::wstring_view newKeyText) {
    std::wstring ignored;
    return rekeyVault(oldKeyText, newKeyText, ignored);
}

} // namespace tv
