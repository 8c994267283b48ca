/*
 * Starts libsodium once and hands out its guarded allocations, wiping and comparison. Each new
 * SecretBytes first asks sodiumReady(), so while libsodium is down, really or by the test switch,
 * every buffer comes out empty.
 */
#include "vault/Secrets.h"

#include <sodium.h>

#include <utility>

namespace tv {

namespace {

bool& simulatedFailure() {
    static bool failing = false;
    return failing;
}

} // namespace

bool sodiumReady() {
    // sodium_init runs on the first call only; the test switch is read on every call.
    static const bool ready = sodium_init() >= 0;
    return ready && !simulatedFailure();
}

std::wstring sodiumFailureMessage() {
    return L"Tallyvane's cryptography library (libsodium) could not start: the system gave it no "
           L"source of random numbers (is /dev/urandom there and readable?). Until it can start, "
           L"passwords can be neither checked nor stored. Tallyvane.db was not changed.";
}

void simulateSodiumFailure(bool failing) {
    simulatedFailure() = failing;
}

SecretBytes::SecretBytes(std::size_t size) {
    // Zero size or a library that did not start leaves the object empty without allocating.
    if (!sodiumReady() || size == 0)
        return;
    data_ = static_cast<unsigned char*>(sodium_malloc(size));
    if (!data_)
        return;
    size_ = size;
    sodium_memzero(data_, size_);
}

SecretBytes::~SecretBytes() {
    reset();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    // Self-move is skipped, or reset() would free the buffer it is about to take.
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void SecretBytes::reset() {
    if (data_)
        sodium_free(data_); // zeroes the bytes before it unlocks and frees them
    data_ = nullptr;
    size_ = 0;
}

void wipeText(std::wstring& text) {
    if (!text.empty())
        sodium_memzero(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    // Lengths are compared first, so only equal lengths reach the constant-time byte comparison.
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace tv
