/*
 * Checks base64Encode and base64Decode in both directions against published encodings and
 * round-trips every prefix and suffix of the 256 byte values. It also pins how decoding treats
 * malformed text: it never reports an error, stops at the first padding or foreign character, and
 * keeps the whole bytes decoded so far.
 */
#include "vault/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

struct EncodeCase {
    std::string bytes;
    const char* text;
};

// RFC 4648 section 10, plus bytes that use the last characters of the alphabet.
const EncodeCase rfcCases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\xFB\xEF\xFF", 3), "++//"},
    {std::string("\0\0\0", 3), "AAAA"},
};

TEST(Base64Test, PublishedExamplesBothWays) {
    for (const EncodeCase& c : rfcCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Sizes 0 to 256 cover every remainder modulo 3, so each padding length is tried from both
    // ends of the byte range; tail starts at byte 256 minus size.
    for (std::size_t size = 0; size <= all.size(); ++size) {
        const std::string head = all.substr(0, size);
        const std::string tail = all.substr(all.size() - size);
        EXPECT_EQ(base64Decode(base64Encode(head)), head);
        EXPECT_EQ(base64Decode(base64Encode(tail)), tail);
    }
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string bytes;
};

// Decoding never fails: it stops at the first "=" or foreign character and keeps what it has.
const DecodeCase oddInputCases[] = {
    {"stops at =", "Zm9v=YmFy", "foo"},
    {"ignores text appended after padding", "Zm9vYg==Zm9v", "foob"},
    {"stops at a blank", "Zm9v YmFy", "foo"},
    {"stops at a line break", "Zm9v\r\nYmFy", "foo"},
    {"stops at URL-safe characters", "Zm9v-_8A", "foo"},
    {"stops at a non-ASCII byte", "Zm9v\xC3\xA9YmFy", "foo"},
    {"stops at a NUL", std::string("Zm9v\0YmFy", 9), "foo"},
    {"only foreign characters", "!!!!", ""},
    {"only padding", "====", ""},
    {"final group of three characters", "Zm9vYmE", "fooba"},
    {"final group of two characters", "Zm9vYg", "foob"},
    {"a lone final character gives nothing", "Zm9vY", "foo"},
    {"a lone character", "Z", ""},
    {"spare bits of a final group are dropped", "Zh==", "f"},
};

// A lone final character holds only 6 bits, less than a byte, so it adds nothing; in "Zh==" the
// bits of h left after the one whole byte are dropped, giving f.
TEST(Base64Test, DecodingRulesForOddInput) {
    for (const DecodeCase& c : oddInputCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

} // namespace
} // namespace tv
