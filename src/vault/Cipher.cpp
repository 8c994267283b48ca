#include "vault/Cipher.h"

#include "base/Text.h"
#include "vault/Base64.h"
#include "vault/Rijndael.h"
#include "vault/Sha256.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace tv {

namespace {

// Completes key texts shorter than a key; fixed forever, like the initialisation vector, or
// stored data would no longer open.
constexpr std::string_view padText = "QZ5kPd7%&41Xr3Tu";
constexpr std::string_view initialisationVector = "mqzrvwtkplxbnhjc";

static_assert(padText.size() == CRijndael::KeySize);
static_assert(initialisationVector.size() == CRijndael::BlockSize);

std::wstring& applicationKeyStorage() {
    static std::wstring keyText;
    return keyText;
}

const std::uint8_t* bytesOf(std::string_view s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::uint8_t* bytesOf(std::string& s) {
    return reinterpret_cast<std::uint8_t*>(s.data());
}

std::wstring widenAscii(std::string_view ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// Removes PKCS#7 padding in place; false when the last block does not end in valid padding.
bool removePadding(std::string& bytes) {
    if (bytes.empty())
        return false;
    const auto count = static_cast<unsigned char>(bytes.back());
    if (count < 1 || count > CRijndael::BlockSize || count > bytes.size())
        return false;
    if (!std::all_of(bytes.end() - count, bytes.end(),
                     [count](char b) { return static_cast<unsigned char>(b) == count; }))
        return false;
    bytes.erase(bytes.size() - count);
    return true;
}

} // namespace

const std::wstring& applicationKeyText() {
    return applicationKeyStorage();
}

void setApplicationKeyText(std::wstring keyText) {
    applicationKeyStorage() = std::move(keyText);
}

std::string toCipherBytes(std::wstring_view text) {
    if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c > 0xFF || c < 0; }))
        return toUtf8(text);
    std::string bytes(text.size(), '\0');
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](wchar_t c) { return static_cast<char>(static_cast<unsigned char>(c)); });
    return bytes;
}

std::wstring fromCipherBytes(std::string_view bytes) {
    // toCipherBytes used UTF-8 only for text holding a character above 0xFF, so bytes are read
    // as UTF-8 exactly when they are valid UTF-8 and decode to at least one such character;
    // all other bytes are read one per character (Latin-1). The one ambiguity is built into the
    // stored format and cannot be resolved: Latin-1 text spelling the UTF-8 bytes of such a
    // character (say "\u00E4\u00B8\u00AD", the bytes of "\u4E2D") has the same bytes as that
    // character and comes back as it.
    if (isValidUtf8(bytes)) {
        std::wstring text = fromUtf8(bytes);
        if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c > 0xFF; }))
            return text;
    }
    std::wstring text(bytes.size(), L'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char b) { return static_cast<wchar_t>(static_cast<unsigned char>(b)); });
    return text;
}

std::string cipherKey(std::wstring_view keyText) {
    std::string key = toCipherBytes(keyText);
    if (key.size() < CRijndael::KeySize)
        key += padText.substr(key.size());
    key.resize(CRijndael::KeySize);
    return key;
}

std::wstring encipherText(std::wstring_view plainText, std::wstring_view keyText) {
    if (plainText.empty())
        return {};
    try {
        std::string buffer = toCipherBytes(plainText);
        const std::size_t padding = CRijndael::BlockSize - buffer.size() % CRijndael::BlockSize;
        buffer.append(padding, static_cast<char>(padding));

        const std::string key = cipherKey(keyText);
        CRijndael cipher;
        cipher.makeKey(bytesOf(key), bytesOf(initialisationVector));
        cipher.encryptCbc(bytesOf(buffer), bytesOf(buffer), buffer.size());
        return widenAscii(base64Encode(buffer));
    } catch (const std::exception&) {
        return {};
    }
}

std::wstring decipherText(std::wstring_view cipherText, std::wstring_view keyText) {
    try {
        std::string buffer = base64Decode(toCipherBytes(cipherText));
        // Bytes beyond the last whole block cannot belong to a cipher text; ignore them. Nothing
        // left makes the cipher refuse the run, which ends here with the empty text.
        buffer.resize(buffer.size() - buffer.size() % CRijndael::BlockSize);

        const std::string key = cipherKey(keyText);
        CRijndael cipher;
        cipher.makeKey(bytesOf(key), bytesOf(initialisationVector));
        cipher.decryptCbc(bytesOf(buffer), bytesOf(buffer), buffer.size());
        if (!removePadding(buffer))
            return {};
        return fromCipherBytes(buffer);
    } catch (const std::exception&) {
        return {};
    }
}

std::wstring hashSignInPassword(std::wstring_view password) {
    const std::wstring cipherText = encipherText(password, applicationKeyText());
    // The cipher text is Base64, so its bytes are its characters.
    return widenAscii(sha256Hex(toCipherBytes(cipherText)));
}

std::wstring deriveVaultKeyText(std::wstring_view userName, std::wstring_view passwordHash) {
    std::wstring keyText(userName.substr(0, 4));
    for (wchar_t& c : keyText)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    keyText += passwordHash;
    return keyText;
}

} // namespace tv
