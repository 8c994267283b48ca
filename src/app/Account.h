#pragma once
// The signed-in account, held for the whole run, and the rules every sign-in password obeys.
//
// The four values are set by the sign-in panel (at sign-in and at account creation) and by the
// password change; they are kept at logout, so the next sign-in and the vault find them again.

#include "vault/VaultKey.h"

#include <string>
#include <string_view>

namespace tv {

// The account's id in `users`, as decimal text.
extern std::wstring currentAccountId;
// The account's user name.
extern std::wstring currentUserName;
// The account's stored sign-in hash (64 hexadecimal digits).
extern std::wstring currentPasswordHash;
// The fourth value, the key text of the account's vault entries (deriveVaultKeyText of user name
// and hash), belongs to the vault: vault/VaultKey.h.

// Empties the four values, vaultKeyText included (a fresh process starts like this).
void clearCurrentAccount();

// The typed user name without blanks, tabs and line feeds at either end; carriage returns and
// other white space stay.
std::wstring normalizeUserName(std::wstring_view typed);

// Whether a password holds at least one each of: a character that is neither letter nor digit,
// a digit, an upper-case letter and a lower-case letter. Letters are classified by Unicode, the
// same on every machine whatever locale the session runs in.
bool hasPasswordCharacterClasses(std::wstring_view password);

// The user name, the password's hash and the e-mail address of the first `users` row.
struct AccountRecord {
    std::wstring id;
    std::wstring username;
    std::wstring email;
    std::wstring password; // the stored hash
};

// Reads the first `users` row. False, leaving the record empty, when the query fails or the
// table has no row.
bool loadAccount(AccountRecord& record);

// The sign-in hash an earlier build stored for every password holding a character above 0xFF:
// that build dropped such text whole before hashing, so all those passwords shared one hash.
// Depends on the application key text.
std::wstring legacyUnreadablePasswordHash();

// Whether `password` holds a character that the earlier build could not hash.
bool hasCharacterBeyondLatin1(std::wstring_view password);

enum class PasswordMatch {
    No,
    Yes,
    // The stored hash is the earlier build's shared hash and the password is one it would have
    // given that hash: let the owner in, and store the password's own hash at once.
    Legacy,
};

// Compares a typed sign-in password with a stored hash.
PasswordMatch matchSignInPassword(std::wstring_view password, std::wstring_view storedHash);

// Writes `hash` as the signed-in account's password (the row of currentAccountId). False with
// SQLite's message on failure, or with a message of its own when currentAccountId is not a
// number (no account signed in), without running a statement.
bool storeSignInHash(const std::wstring& hash, std::wstring& error);

// Stores `hash` as above and re-seals the vault from `oldKeyText` to `newKeyText`, in one
// transaction: a failure of either leaves the stored hash and every vault entry as they were,
// with SQLite's message in `error`.
bool storeSignInHashAndRekeyVault(const std::wstring& hash, const std::wstring& oldKeyText,
                                  const std::wstring& newKeyText, std::wstring& error);

} // namespace tv
