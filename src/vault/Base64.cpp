/*
 * Converts between bytes and Base64 text. The encoder packs each three bytes into a 24-bit group
 * and writes it as four 6-bit indexes into the alphabet. The decoder maps each character back
 * through a table built at compile time from the same alphabet, and folds values into a group
 * until four have arrived. For example, "Ma" is a final group of two bytes: 0x4D6100 splits into
 * 19, 22 and 4, giving "TWE=".
 */
#include "vault/Base64.h"

#include <array>
#include <cstdint>

namespace tv {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of each byte, or -1 when the byte is not in the alphabet.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    // Every entry starts at -1, so each byte not in the alphabet stays invalid.
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> decodeTable = makeDecodeTable();

} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string text;
    // Reserves four characters per started group of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return std::uint32_t{static_cast<unsigned char>(bytes[k])};
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += alphabet[(group >> 6) & 0x3F];
        text += alphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing low bytes count as zero, so the spare bits of the last character written are
        // zero.
        const std::uint32_t group = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::string base64Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        // The cast keeps bytes above 0x7F at indexes 128 to 255 rather than negative ones.
        const int value = decodeTable[static_cast<unsigned char>(c)];
        if (value < 0) // "=" or any other character ends the data
            break;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            count = 0;
        }
    }
    // A partial group: complete it with zero bits; j characters carry j - 1 whole bytes.
    if (count >= 2) {
        // Moves the first byte up to bits 16 to 23. "TWE" holds 79236; shifted by 6 it is
        // 0x4D6100, which gives "M" and "a".
        group <<= 6 * (4 - count);
        bytes += static_cast<char>(group >> 16);
        if (count == 3)
            bytes += static_cast<char>(group >> 8);
    }
    return bytes;
}

} // namespace tv
