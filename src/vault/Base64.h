#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648), the stored form of cipher text.

#include <string>
#include <string_view>

namespace tv {

// Encodes bytes; a final group of one or two bytes is completed with "=" to four characters.
std::string base64Encode(std::string_view bytes);

// Decodes groups of four characters into three bytes each. Decoding stops quietly at the first
// "=" or at the first character outside the alphabet (A-Z, a-z, 0-9, "+", "/"), so whatever
// follows is ignored. A final group of 2 or 3 characters gives 1 or 2 bytes (its spare bits are
// dropped); a lone final character gives nothing. Never fails.
std::string base64Decode(std::string_view text);

} // namespace tv
