#include "app/Account.h"

#include "data/Database.h"
#include "vault/Base64.h"
#include "vault/Cipher.h"
#include "vault/Sha256.h"
#include "vault/VaultSeal.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace tv {

std::wstring currentAccountId;
std::wstring currentUserName;
std::wstring currentPasswordHash;

void clearCurrentAccount() {
    currentAccountId.clear();
    currentUserName.clear();
    currentPasswordHash.clear();
    vaultKeyText.clear();
}

std::wstring normalizeUserName(std::wstring_view typed) {
    constexpr std::wstring_view trimmed = L" \t\n";
    const std::size_t first = typed.find_first_not_of(trimmed);
    if (first == std::wstring_view::npos)
        return {};
    const std::size_t last = typed.find_last_not_of(trimmed);
    return std::wstring(typed.substr(first, last - first + 1));
}

namespace {

// Character classes by Unicode (C.UTF-8), whatever locale the display toolkit installed for the
// session; the plain C locale when that one is missing. Never freed: used until exit.
locale_t classificationLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

} // namespace

bool hasPasswordCharacterClasses(std::wstring_view password) {
    const locale_t loc = classificationLocale();
    bool special = false, digit = false, upper = false, lower = false;
    for (wchar_t c : password) {
        const auto wc = static_cast<wint_t>(c);
        if (!iswalnum_l(wc, loc))
            special = true;
        else if (iswdigit_l(wc, loc))
            digit = true;
        else if (iswupper_l(wc, loc))
            upper = true;
        else if (iswlower_l(wc, loc))
            lower = true;
    }
    return special && digit && upper && lower;
}

bool loadAccount(AccountRecord& record) {
    record = {};
    RowSet rows;
    std::wstring error;
    if (!Database::query(L"SELECT id, username, email, password FROM users", error, rows) ||
        rows.empty())
        return false;
    Row& row = rows.front();
    row.resize(4);
    record = {row[0], row[1], row[2], row[3]};
    return true;
}

std::wstring legacyUnreadablePasswordHash() {
    // The earlier build enciphered such a password as zero bytes: one block of padding. CBC's
    // first block depends only on the first plain block, so it is the first block of sixteen
    // padding bytes enciphered today.
    const std::wstring paddingBlock(16, wchar_t{16});
    const std::string cipher =
        base64Decode(toCipherBytes(encipherText(paddingBlock, applicationKeyText()))).substr(0, 16);
    const std::string hex = sha256Hex(base64Encode(cipher));
    return std::wstring(hex.begin(), hex.end());
}

bool hasCharacterBeyondLatin1(std::wstring_view password) {
    return std::any_of(password.begin(), password.end(),
                       [](wchar_t c) { return c > 0xFF || c < 0; });
}

PasswordMatch matchSignInPassword(std::wstring_view password, std::wstring_view storedHash) {
    if (password.empty() || storedHash.empty())
        return PasswordMatch::No;
    if (hashSignInPassword(password) == storedHash)
        return PasswordMatch::Yes;
    if (hasCharacterBeyondLatin1(password) && storedHash == legacyUnreadablePasswordHash())
        return PasswordMatch::Legacy;
    return PasswordMatch::No;
}

bool storeSignInHash(const std::wstring& hash, std::wstring& error) {
    // Without a signed-in account's id the update would touch no row and still succeed.
    const std::optional<std::int64_t> id = readId(currentAccountId);
    if (!id) {
        error = L"No account is signed in (its id \"" + currentAccountId + L"\" is not a number).";
        return false;
    }
    return Database::execute(
        L"UPDATE users SET password='" + sqlEscape(hash) + L"' WHERE id=" + sqlId(*id), error);
}

bool storeSignInHashAndRekeyVault(const std::wstring& hash, const std::wstring& oldKeyText,
                                  const std::wstring& newKeyText, std::wstring& error) {
    Transaction transaction;
    if (!transaction.begin(error) || !storeSignInHash(hash, error) ||
        rekeyVault(oldKeyText, newKeyText, error) < 0)
        return false;
    return transaction.commit(error);
}

} // namespace tv
