#pragma once
// How earlier builds stored a vault password, kept to read their files once, when the first
// sign-in converts them (vault/VaultCrypto.h holds today's form): enciphered under the signed-in
// user's key text, then wrapped together with that key text and enciphered once more under the
// application key text. The key text inside the envelope tells whose entry it is, so entries of an
// earlier key text are recognised (and left alone) rather than deciphered into noise.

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

} // namespace tv
