/*
 * Converts between bytes and lowercase hex text, and views std::string data as the unsigned byte
 * pointers that the cipher and OpenSSL calls take.
 */
#pragma once
// Hexadecimal helpers for writing test vectors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::testing {

inline std::string fromHex(std::string_view hex) {
    // No checking: uppercase letters are folded to lowercase by setting bit 0x20, and any other
    // non-hex character gives a wrong value.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    // An odd trailing digit is dropped: "abc" gives the one byte 0xab.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    return bytes;
}

inline std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

inline const std::uint8_t* u8(std::string_view s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// The writable overload, for output buffers sized beforehand.
inline std::uint8_t* u8(std::string& s) {
    return reinterpret_cast<std::uint8_t*>(s.data());
}

} // namespace tv::testing
