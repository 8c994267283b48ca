#pragma once
// The text layer over the ciphers: enciphering short texts for the vault, the sign-in password
// hash and the key texts they use. Pure functions of their arguments and the application key
// text; nothing here throws.

#include <string>
#include <string_view>

namespace tv {

// The key text the main frame installs at start-up; part of the key material of the sign-in
// hash and of the vault's outer layer, so it must never change between builds.
inline constexpr std::wstring_view standardApplicationKeyText = L"YgtwpkIzifyAmwGjzb";

// The process-wide application key text: empty until the main frame sets it.
const std::wstring& applicationKeyText();
void setApplicationKeyText(std::wstring keyText);

// Text to the bytes the ciphers work on: one byte per character (Latin-1) when every character
// is at most 0xFF, which keeps hashes and vault entries written by earlier builds valid;
// UTF-8 otherwise, so no character is ever dropped.
std::string toCipherBytes(std::wstring_view text);

// The inverse of toCipherBytes for deciphered bytes; see the definition for how it chooses.
std::wstring fromCipherBytes(std::string_view bytes);

// The 16-byte AES key of a key text: its bytes cut to 16, or completed with the tail of the pad
// text "QZ5kPd7%&41Xr3Tu" (an empty key text gives the whole pad text).
std::string cipherKey(std::wstring_view keyText);

// AES-128-CBC with the fixed initialisation vector and PKCS#7 padding, as Base64. The same plain
// text under the same key text always gives the same cipher text. Empty for an empty plain text.
std::wstring encipherText(std::wstring_view plainText, std::wstring_view keyText);

// The inverse of encipherText. Empty when the text cannot be deciphered: it holds fewer than 16
// bytes, or its padding is not valid (tampered text, or usually a wrong key). A wrong key can
// still pass the padding check by chance and give meaningless text; callers that need to know
// check the content they expect.
std::wstring decipherText(std::wstring_view cipherText, std::wstring_view keyText);

// The stored sign-in hash: SHA-256, as 64 lower-case hexadecimal digits, of the password
// enciphered under the application key text.
std::wstring hashSignInPassword(std::wstring_view password);

// The vault key text of an account: the first four characters of the user name with A-Z
// lower-cased, followed by the password hash.
std::wstring deriveVaultKeyText(std::wstring_view userName, std::wstring_view passwordHash);

} // namespace tv
