#pragma once
// How the vault stores an account password: enciphered under the signed-in user's key text, then
// wrapped together with that key text and enciphered once more under the application key text.
// The key text inside the envelope tells whose entry it is, so entries of an earlier key text are
// recognised (and left alone) rather than deciphered into noise.

#include <string>
#include <string_view>

namespace tv {

// The stored form of `password` under `keyText`: Base64 characters only.
std::wstring sealVaultPassword(std::wstring_view password, std::wstring_view keyText);

// Unwraps a stored password into the key text it was sealed under and the inner cipher text
// (still enciphered under that key text). False, leaving both outputs empty, when no database
// is open, the stored text is empty or does not open under the application key text, or the
// envelope carries no inner cipher text. The key part may be empty.
bool openVaultPassword(std::wstring_view stored, std::wstring& keyPart, std::wstring& innerCipher);

// The plain password of a stored entry when it was sealed under `keyText`; empty otherwise.
std::wstring revealVaultPassword(std::wstring_view stored, std::wstring_view keyText);

// Re-seals, under `newKeyText`, every entry of the `passwords` table that was sealed under
// `oldKeyText`; entries of other key texts and entries that do not open are left as they are.
// Runs after a sign-in password change. Answers the number of entries re-sealed, or -1 with
// SQLite's message in `error` when an entry could not be written. The walk is all or nothing:
// without a transaction of the caller's it runs in one of its own, rolled back on failure; inside
// the caller's transaction the caller rolls back (so the new hash and the vault stay together).
// A database without a vault table has nothing to re-seal (0).
int rekeyVault(std::wstring_view oldKeyText, std::wstring_view newKeyText, std::wstring& error);
int rekeyVault(std::wstring_view oldKeyText, std::wstring_view newKeyText);

} // namespace tv
