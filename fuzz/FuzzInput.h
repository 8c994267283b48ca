#pragma once
// Splits a fuzzer's bytes into the pieces a target needs: small numbers and texts. Texts are the
// bytes up to the next NUL (or the end), read as the program reads outside text (UTF-8, with
// Latin-1 for bytes that are not), so a seed file is easy to write by hand.

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tv::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return bytes_.empty(); }

    // The next byte; 0 once the input is used up.
    std::uint8_t byte() {
        if (bytes_.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }

    // The bytes up to the next NUL, which is consumed too.
    std::string_view rawText() {
        const std::size_t end = bytes_.find('\0');
        std::string_view piece = bytes_.substr(0, end);
        bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
        return piece;
    }
    std::wstring text() { return fromUtf8(rawText()); }

    // Everything not read yet.
    std::string_view rest() {
        std::string_view all = bytes_;
        bytes_ = {};
        return all;
    }

private:
    std::string_view bytes_;
};

// Stops the run when a property the code promises does not hold; libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace tv::fuzz
