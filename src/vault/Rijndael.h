#pragma once
// AES-128 (Rijndael with a 16-byte key and a 16-byte block) in CBC mode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace tv {

// Raised by CRijndael on misuse. Its message is one of "Empty key", "Object not Initialized" or
// "Data not multiple of Block Size". Callers outside this module never see it: the text
// operations built on the class catch it at once.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One object per encipher or decipher run: makeKey, then any number of encryptCbc or decryptCbc
// calls that continue the chain from where the last one stopped. Table-driven, so not hardened
// against cache-timing observers on the same machine; it protects data at rest.
class CRijndael {
public:
    static constexpr std::size_t KeySize = 16;
    static constexpr std::size_t BlockSize = 16;

    CRijndael() = default;
    virtual ~CRijndael();
    CRijndael(const CRijndael&) = delete;
    CRijndael& operator=(const CRijndael&) = delete;

    // Expands `key` (16 bytes) for both directions and sets the initial and current chain
    // blocks to `chain` (16 bytes; a null `chain` means sixteen zero bytes).
    // Throws CipherError("Empty key") when `key` is null.
    void makeKey(const std::uint8_t* key, const std::uint8_t* chain);

    // CBC over `size` bytes (a non-zero multiple of 16) from `in` to `out`, continuing from the
    // current chain block. `in` and `out` may be the same buffer.
    // Throws CipherError("Object not Initialized") before makeKey and
    // CipherError("Data not multiple of Block Size") for a bad size.
    void encryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void decryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t size);

private:
    static constexpr int Rounds = 10;
    using Block = std::array<std::uint8_t, BlockSize>;
    using RoundKeys = std::array<std::array<std::uint32_t, 4>, Rounds + 1>;

    void checkRun(std::size_t size) const;
    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    RoundKeys encryptKeys_{};
    RoundKeys decryptKeys_{};
    Block initialChain_{};
    Block chain_{};
    bool keyMade_ = false;
};

} // namespace tv
