#pragma once
// Key material held in memory that is locked (never swapped out), fenced by guard pages and
// wiped when it is let go: libsodium's guarded allocations behind an owner of our own.

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// False when libsodium cannot be initialised (no source of randomness): nothing may be sealed.
bool sodiumReady();

// What the user is told when sodiumReady() is false: what failed, not a damaged file.
std::wstring sodiumFailureMessage();

// Makes sodiumReady() answer as if libsodium could not start (true) or as it really did (false).
// For tests of what the user is told then.
void simulateSodiumFailure(bool failing);

class SecretBytes {
public:
    SecretBytes() = default;
    // `size` bytes of guarded memory, zeroed; empty() when the allocation failed.
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return data_ == nullptr; }
    // Wipes and frees now.
    void reset();

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Overwrites the characters of `text` with zeros (in a way the compiler cannot leave out) and
// empties it: for plain passwords held only as long as they are needed.
void wipeText(std::wstring& text);

// Equal lengths and equal bytes, in a time that depends on the length only.
bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace tv
