/*
 * Protects the vault with libsodium. A sign-in verifier is an Argon2id string, and the random
 * vault key is sealed with XChaCha20-Poly1305 under a key Argon2id derives from the password and a
 * fresh salt. Each entry's password is sealed under the vault key. A wrapped key reads
 * "1$ops$mem$salt$sealed", and a sealed entry is "v1:" or "v2:" plus base64 of nonce, ciphertext
 * and tag. Entry seals bind associated data naming their record. Limits read back from stored
 * texts are bounded before any derivation runs, while new texts use the process-wide limits in
 * effect.
 */
#include "vault/VaultCrypto.h"

#include "base/Text.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace tv {

namespace {

KdfLimits& limitsInEffect() {
    // Process-wide: starts at the standard limits, is changed only by setPasswordKdfLimits, and is
    // read for each new verifier and wrapped key.
    static KdfLimits limits = standardKdfLimits;
    return limits;
}

constexpr std::string_view verifierPrefix = "$argon2id$";
constexpr std::string_view wrappedVersion = "1";
constexpr std::string_view rowBoundPrefix = "v1:";
constexpr std::string_view labelBoundPrefix = "v2:";
constexpr std::size_t saltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view wrapAssociated = "tallyvane vault key 1";

// The UTF-8 bytes of a password, wiped when they go.
class PasswordBytes {
public:
    // The password is converted to UTF-8 here and zeroed in the destructor, so every path out of
    // the hashing functions, early returns included, wipes it.
    explicit PasswordBytes(std::wstring_view password) : bytes_(toUtf8(password)) {}
    ~PasswordBytes() {
        if (!bytes_.empty())
            sodium_memzero(bytes_.data(), bytes_.size());
    }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

bool acceptable(const KdfLimits& l) {
    // Stored limits are used only between libsodium's minimum and the highest accepted ones, so a
    // stored text cannot make a derivation ask for more time or memory than that bound.
    return l.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && l.memLimit >= crypto_pwhash_MEMLIMIT_MIN &&
           l.opsLimit <= highestAcceptedKdfLimits.opsLimit &&
           l.memLimit <= highestAcceptedKdfLimits.memLimit;
}

std::string toBase64(const unsigned char* bytes, std::size_t size) {
    // The encoded length counts a terminating zero: 16 bytes give 24 characters plus 1, and the
    // resize below drops the zero.
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

bool fromBase64(std::string_view text, std::vector<unsigned char>& out) {
    out.clear();
    if (text.empty())
        return false;
    out.assign(text.size(), 0);
    std::size_t size = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    out.resize(size);
    return true;
}

bool readNumber(std::string_view text, unsigned long long& value) {
    // The whole text must be decimal digits within range: "12x", "+3", " 4" and an overflowing
    // value are all refused.
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    // Keeps empty fields, so the count is always separators plus one: "a$$b" gives "a", "" and
    // "b", and an empty text gives one empty part.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// The key that wraps the vault key: derived from the password with the wrapped text's salt.
bool deriveWrappingKey(std::wstring_view password, const unsigned char* salt,
                       const KdfLimits& limits, SecretBytes& out) {
    // The guarded output buffer is made first so the derived key is written straight into it; on a
    // failed derivation it is reset, leaving `out` empty.
    out = SecretBytes(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (out.empty())
        return false;
    const PasswordBytes bytes(password);
    if (crypto_pwhash(out.data(), out.size(), bytes.data(), bytes.size(), salt, limits.opsLimit,
                      limits.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        out.reset();
        return false;
    }
    return true;
}

struct WrappedParts {
    KdfLimits limits;
    std::vector<unsigned char> salt, sealed;
};

bool readWrapped(std::wstring_view wrapped, WrappedParts& parts) {
    const std::string text = toUtf8(wrapped);
    const std::vector<std::string_view> fields = split(text, '$');
    unsigned long long ops = 0, mem = 0;
    // Needs exactly five fields: the version, two decimal limits, and a salt and a sealed part
    // that decode to their exact sizes. `parts` may be partly filled even when this returns false.
    if (fields.size() != 5 || fields[0] != wrappedVersion || !readNumber(fields[1], ops) ||
        !readNumber(fields[2], mem) || !fromBase64(fields[3], parts.salt) ||
        !fromBase64(fields[4], parts.sealed))
        return false;
    parts.limits = {ops, static_cast<std::size_t>(mem)};
    return parts.salt.size() == saltBytes &&
           parts.sealed.size() == nonceBytes + vaultKeyBytes + tagBytes;
}

std::string rowBoundAssociatedData(std::int64_t id, std::wstring_view column) {
    // The v1 binding: a fixed text, the record id and a column name, so a seal opens only for the
    // same id and column.
    return "tallyvane passwords " + std::to_string(id) + " " + toUtf8(column);
}

// Each part preceded by its length in bytes (eight, little-endian), so that no two different
// sets of labels give the same bytes, however their texts run into each other.
std::string labelBoundAssociatedData(const VaultEntryLabels& labels) {
    // For example, id 7 adds the eight bytes 01 00 00 00 00 00 00 00 and then the character 7.
    std::string out = "tallyvane passwords 2";
    const auto add = [&out](std::string_view part) {
        std::uint64_t size = part.size();
        for (int i = 0; i < 8; ++i, size >>= 8)
            out += static_cast<char>(size & 0xFF);
        out += part;
    };
    add(std::to_string(labels.id));
    add(toUtf8(labels.accountName));
    add(toUtf8(labels.userName));
    add(toUtf8(labels.email));
    return out;
}

bool hasPrefix(std::wstring_view stored, std::string_view prefix) {
    // The text must be longer than the prefix, so a bare prefix is not taken as sealed. Converting
    // the first prefix.size() characters matches because every prefix is ASCII.
    return stored.size() > prefix.size() && toUtf8(stored.substr(0, prefix.size())) == prefix;
}

std::wstring sealWith(const SecretBytes& key, std::string_view prefix,
                      const std::string& associated, std::wstring_view plain) {
    if (key.size() != vaultKeyBytes || !sodiumReady())
        return {};
    const PasswordBytes bytes(plain);
    // Layout: a random 24-byte nonce, then the ciphertext, then the 16-byte tag. The nonce is new
    // for each seal, so sealing one password twice gives different texts.
    std::vector<unsigned char> sealed(nonceBytes + bytes.size() + tagBytes);
    randombytes_buf(sealed.data(), nonceBytes);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + nonceBytes, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
        bytes.size(), reinterpret_cast<const unsigned char*>(associated.data()), associated.size(),
        nullptr, sealed.data(), key.data());
    return fromUtf8(std::string(prefix) + toBase64(sealed.data(), sealed.size()));
}

std::optional<std::wstring> openWith(const SecretBytes& key, std::string_view prefix,
                                     const std::string& associated, std::wstring_view stored) {
    // Every failure gives nullopt: wrong key size, missing prefix, library not started, bad
    // base64, a body shorter than nonce and tag, failed authentication (wrong key, other
    // associated data, changed bytes) or plain text that is not UTF-8.
    if (key.size() != vaultKeyBytes || !hasPrefix(stored, prefix) || !sodiumReady())
        return std::nullopt;
    std::vector<unsigned char> sealed;
    if (!fromBase64(toUtf8(stored.substr(prefix.size())), sealed) ||
        sealed.size() < nonceBytes + tagBytes)
        return std::nullopt;
    std::string plain(sealed.size() - nonceBytes - tagBytes, '\0');
    unsigned long long size = 0;
    const bool opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
                            reinterpret_cast<unsigned char*>(plain.data()), &size, nullptr,
                            sealed.data() + nonceBytes, sealed.size() - nonceBytes,
                            reinterpret_cast<const unsigned char*>(associated.data()),
                            associated.size(), sealed.data(), key.data()) == 0;
    std::wstring text;
    const bool valid = opened && tryFromUtf8(std::string_view(plain.data(), size), text);
    if (!plain.empty())
        sodium_memzero(plain.data(), plain.size());
    if (!valid)
        return std::nullopt;
    return text;
}

} // namespace

KdfLimits passwordKdfLimits() {
    return limitsInEffect();
}

void setPasswordKdfLimits(KdfLimits limits) {
    limitsInEffect() = limits;
}

bool isSignInVerifier(std::wstring_view stored) {
    return stored.size() > verifierPrefix.size() &&
           toUtf8(stored.substr(0, verifierPrefix.size())) == verifierPrefix;
}

bool makeSignInVerifier(std::wstring_view password, std::wstring& verifier, std::wstring& error) {
    // libsodium writes a zero-terminated string carrying algorithm, version, limits, salt and
    // hash, so checking needs nothing else stored.
    char out[crypto_pwhash_STRBYTES] = {};
    const KdfLimits limits = passwordKdfLimits();
    const PasswordBytes bytes(password);
    if (!sodiumReady()) {
        error = sodiumFailureMessage();
        return false;
    }
    if (crypto_pwhash_str_alg(out, bytes.data(), bytes.size(), limits.opsLimit, limits.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        error = L"The password could not be protected (not enough memory for its key derivation).";
        return false;
    }
    verifier = fromUtf8(out);
    return true;
}

std::optional<KdfLimits> verifierLimits(std::wstring_view verifier) {
    if (!isSignInVerifier(verifier))
        return std::nullopt;
    // $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$salt$hash
    const std::string text = toUtf8(verifier);
    const std::vector<std::string_view> fields = split(text, '$');
    // The leading '$' gives an empty first field, so a well-formed verifier splits into six:
    // empty, algorithm, version, parameters, salt, hash.
    if (fields.size() != 6)
        return std::nullopt;
    unsigned long long memKiB = 0, ops = 0;
    bool haveMem = false, haveOps = false;
    for (std::string_view field : split(fields[3], ',')) {
        if (field.substr(0, 2) == "m=")
            haveMem = readNumber(field.substr(2), memKiB);
        else if (field.substr(0, 2) == "t=")
            haveOps = readNumber(field.substr(2), ops);
    }
    // m is in KiB. Values over the highest accepted memory plus one KiB are refused before the
    // shift to bytes. For example, m=65536 becomes 65536 << 10 = 67108864 bytes.
    if (!haveMem || !haveOps || memKiB > (highestAcceptedKdfLimits.memLimit >> 10) + 1)
        return std::nullopt;
    return KdfLimits{ops, static_cast<std::size_t>(memKiB) << 10};
}

std::optional<KdfLimits> wrappedKeyLimits(std::wstring_view wrapped) {
    WrappedParts parts;
    if (!readWrapped(wrapped, parts))
        return std::nullopt;
    return parts.limits;
}

bool weakerThanCurrent(const KdfLimits& stored) {
    const KdfLimits now = passwordKdfLimits();
    // Either limit below the current one gives true: ops 2 against current ops 3, with the same
    // memory, is enough.
    return stored.opsLimit < now.opsLimit || stored.memLimit < now.memLimit;
}

VerifierCheck checkSignInVerifier(std::wstring_view password, std::wstring_view verifier) {
    const std::optional<KdfLimits> limits = verifierLimits(verifier);
    // Unusable is decided before any hashing: an unreadable verifier, limits outside acceptable()
    // or a library that did not start.
    if (!limits || !acceptable(*limits) || !sodiumReady())
        return VerifierCheck::Unusable;
    const std::string text = toUtf8(verifier);
    const PasswordBytes bytes(password);
    // Compares the derived hash with the stored one in constant time.
    return crypto_pwhash_str_verify(text.c_str(), bytes.data(), bytes.size()) == 0
               ? VerifierCheck::Match
               : VerifierCheck::NoMatch;
}

bool makeVaultKey(SecretBytes& key) {
    // SecretBytes comes out empty when the library did not start, so this also returns false then.
    key = SecretBytes(vaultKeyBytes);
    if (key.empty())
        return false;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return true;
}

bool wrapVaultKey(const SecretBytes& key, std::wstring_view password, std::wstring& wrapped,
                  std::wstring& error) {
    if (!sodiumReady()) {
        error = sodiumFailureMessage();
        return false;
    }
    // Set in advance: every later false return, the wrong key size included, carries this message,
    // and success clears it.
    error = L"The vault key could not be protected (not enough memory for its key derivation).";
    if (key.size() != vaultKeyBytes)
        return false;
    const KdfLimits limits = passwordKdfLimits();
    // A fresh salt and nonce per wrap, so wrapping the same key twice under one password gives
    // different texts.
    unsigned char salt[saltBytes];
    randombytes_buf(salt, sizeof salt);
    SecretBytes wrappingKey;
    if (!deriveWrappingKey(password, salt, limits, wrappingKey))
        return false;
    std::vector<unsigned char> sealed(nonceBytes + vaultKeyBytes + tagBytes);
    randombytes_buf(sealed.data(), nonceBytes);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + nonceBytes, nullptr, key.data(), key.size(),
        reinterpret_cast<const unsigned char*>(wrapAssociated.data()), wrapAssociated.size(),
        nullptr, sealed.data(), wrappingKey.data());
    // The limits used are written into the text, so unwrapping derives the same key even after
    // setPasswordKdfLimits has changed them.
    wrapped = fromUtf8(std::string(wrappedVersion) + "$" + std::to_string(limits.opsLimit) + "$" +
                       std::to_string(limits.memLimit) + "$" + toBase64(salt, sizeof salt) + "$" +
                       toBase64(sealed.data(), sealed.size()));
    error.clear();
    return true;
}

bool unwrapVaultKey(std::wstring_view wrapped, std::wstring_view password, SecretBytes& key) {
    // Emptied first so that every false return leaves `key` empty.
    key.reset();
    WrappedParts parts;
    // Stored limits are bounded before the costly derivation runs.
    if (!sodiumReady() || !readWrapped(wrapped, parts) || !acceptable(parts.limits))
        return false;
    SecretBytes wrappingKey;
    if (!deriveWrappingKey(password, parts.salt.data(), parts.limits, wrappingKey))
        return false;
    SecretBytes opened(vaultKeyBytes);
    if (opened.empty())
        return false;
    unsigned long long size = 0;
    // A wrong password derives a different wrapping key, so authentication fails here; the
    // decrypted length must be exactly one vault key.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            opened.data(), &size, nullptr, parts.sealed.data() + nonceBytes,
            parts.sealed.size() - nonceBytes,
            reinterpret_cast<const unsigned char*>(wrapAssociated.data()), wrapAssociated.size(),
            parts.sealed.data(), wrappingKey.data()) != 0 ||
        size != vaultKeyBytes)
        return false;
    key = std::move(opened);
    return true;
}

bool isSealedVaultEntry(std::wstring_view stored) {
    return hasPrefix(stored, rowBoundPrefix) || hasPrefix(stored, labelBoundPrefix);
}

bool isLabelBoundVaultEntry(std::wstring_view stored) {
    return hasPrefix(stored, labelBoundPrefix);
}

std::wstring sealVaultEntry(const SecretBytes& key, const VaultEntryLabels& labels,
                            std::wstring_view plain) {
    // A label-bound seal: changing the record's id, account name, user name or e-mail without
    // resealing makes openVaultEntry fail.
    return sealWith(key, labelBoundPrefix, labelBoundAssociatedData(labels), plain);
}

std::optional<std::wstring> openVaultEntry(const SecretBytes& key, const VaultEntryLabels& labels,
                                           std::wstring_view stored) {
    return openWith(key, labelBoundPrefix, labelBoundAssociatedData(labels), stored);
}

std::wstring sealRowBoundVaultEntry(const SecretBytes& key, std::int64_t id,
                                    std::wstring_view column, std::wstring_view plain) {
    return sealWith(key, rowBoundPrefix, rowBoundAssociatedData(id, column), plain);
}

std::optional<std::wstring> openRowBoundVaultEntry(const SecretBytes& key, std::int64_t id,
                                                   std::wstring_view column,
                                                   std::wstring_view stored) {
    return openWith(key, rowBoundPrefix, rowBoundAssociatedData(id, column), stored);
}

} // namespace tv
