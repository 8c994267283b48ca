/*
 * Stores a password in two layers of encipherment and takes them apart again. The password is
 * first enciphered under the user's key text, then placed after that key text between two markers,
 * and the whole envelope is enciphered under the application key text. openVaultPassword removes
 * the outer layer and splits the envelope at the markers. revealVaultPassword also needs the
 * envelope's key part to equal the caller's key text before it deciphers the inner layer.
 */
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

    // The key part is taken only when the password marker follows the key marker; otherwise it
    // stays empty even if an inner cipher text is found.
    const std::size_t keyAt = envelope.find(keyMarker);
    if (keyAt != std::wstring::npos) {
        const std::size_t keyStart = keyAt + keyMarker.size();
        const std::size_t keyEnd = envelope.find(passwordMarker, keyStart);
        if (keyEnd != std::wstring::npos)
            keyPart = envelope.substr(keyStart, keyEnd - keyStart);
    }
    const std::size_t passwordAt = envelope.find(passwordMarker);
    // A password marker at position 0 counts as none: an envelope that begins with "|PASSWORD:abc"
    // yields no inner text and the call fails.
    if (passwordAt != std::wstring::npos && passwordAt > 0)
        innerCipher = envelope.substr(passwordAt + passwordMarker.size());
    // Clears a key part found earlier, so that a failed open always leaves both outputs empty.
    if (innerCipher.empty()) {
        keyPart.clear();
        return false;
    }
    return true;
}

std::wstring revealVaultPassword(std::wstring_view stored, std::wstring_view keyText) {
    std::wstring keyPart, innerCipher;
    // An empty key text is refused at once, so it never matches an envelope whose key part is
    // empty.
    if (keyText.empty() || !openVaultPassword(stored, keyPart, innerCipher) || keyPart != keyText)
        return {};
    return decipherText(innerCipher, keyPart);
}

} // namespace tv
