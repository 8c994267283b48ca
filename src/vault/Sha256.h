#pragma once
// SHA-256 (FIPS 180-4), used for the stored sign-in password hash.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// Incremental SHA-256: feed bytes with update() in pieces of any size, then finish().
class Sha256 {
public:
    static constexpr std::size_t DigestSize = 32;
    using Digest = std::array<std::uint8_t, DigestSize>;

    Sha256() { reset(); }

    void reset();
    void update(const std::uint8_t* data, std::size_t size);
    void update(std::string_view bytes) {
        update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    // Pads, returns the digest and resets the object for a new message.
    Digest finish();

private:
    static constexpr std::size_t BlockSize = 64;

    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, BlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha256::Digest sha256(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits, most significant byte first.
std::string sha256Hex(std::string_view bytes);

} // namespace tv
