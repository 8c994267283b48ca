// Our primitives against OpenSSL on random inputs of every length up to a few blocks.

#include "vault/Base64.h"
#include "vault/Cipher.h"
#include "vault/Rijndael.h"
#include "vault/Sha256.h"

#include "Hex.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>

namespace tv {
namespace {

using testing::toHex;
using testing::u8;

// Each length is tried three times; the runs share one generator, so every run gets different
// bytes.
constexpr int runsPerLength = 3;
// Lengths 0 to 100 take SHA-256 past its 64-byte block, including the lengths where the length
// field spills into a second block. They also give Base64 every remainder of 3 many times over.
constexpr std::size_t maxLength = 100;

// The bytes are drawn as int because std::uniform_int_distribution does not accept char types;
// each value 0..255 is then narrowed into one char.
std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

std::string opensslSha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EXPECT, not ASSERT, because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value; the same holds for the OpenSSL helpers below.
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
    return toHex({reinterpret_cast<const char*>(digest), size});
}

std::string opensslBase64(std::string_view bytes) {
    // EVP_EncodeBlock writes 4 characters per started group of 3 bytes, adds no line breaks and
    // ends with a NUL. For 5 bytes that is (5 + 2) / 3 = 2 groups, 8 characters plus 1 for the
    // NUL.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), u8(bytes),
                                     static_cast<int>(bytes.size()));
    // The returned count leaves out the NUL, so the resize drops it.
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// AES-128-CBC with PKCS#7 padding (OpenSSL's default), or without padding.
std::string opensslAesCbc(bool encrypt, std::string_view key, std::string_view iv,
                          std::string_view input, bool pad) {
    // The context is owned by a unique_ptr with OpenSSL's free function, so it is released on
    // every return.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    // The key and IV are read through u8, so each view must hold at least the 16 bytes AES-128-CBC
    // takes.
    EXPECT_EQ(EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, u8(key), u8(iv),
                                encrypt ? 1 : 0),
              1);
    // Padding is set after the init; with padding off the input must be whole blocks, or the final
    // call fails.
    EVP_CIPHER_CTX_set_padding(context.get(), pad ? 1 : 0);
    // Padding adds at most one block, and a whole block when the input is already aligned: 32
    // bytes of input give 48 of output.
    std::string output(input.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    EXPECT_EQ(EVP_CipherUpdate(context.get(), u8(output), &written, u8(input),
                               static_cast<int>(input.size())),
              1);
    // The final call appends the last, padded block right after what the update call wrote.
    EXPECT_EQ(EVP_CipherFinal_ex(context.get(), u8(output) + written, &finalWritten), 1);
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

TEST(CrossCheckTest, Sha256MatchesOpenssl) {
    // Each test uses its own fixed seed, so a failure repeats exactly.
    std::mt19937 random(2024);
    for (std::size_t size = 0; size <= maxLength; ++size) {
        for (int run = 0; run < runsPerLength; ++run) {
            const std::string message = randomBytes(random, size);
            ASSERT_EQ(sha256Hex(message), opensslSha256(message)) << "length " << size;
        }
    }
}

TEST(CrossCheckTest, Base64MatchesOpenssl) {
    std::mt19937 random(4648);
    for (std::size_t size = 0; size <= maxLength; ++size) {
        for (int run = 0; run < runsPerLength; ++run) {
            const std::string bytes = randomBytes(random, size);
            const std::string text = base64Encode(bytes);
            ASSERT_EQ(text, opensslBase64(bytes)) << "length " << size;
            // Decoding our own encoding must give the bytes back.
            ASSERT_EQ(base64Decode(text), bytes) << "length " << size;
        }
    }
}

// The raw block cipher in CBC mode over whole blocks, random keys and chain blocks.
TEST(CrossCheckTest, RijndaelCbcMatchesOpenssl) {
    std::mt19937 random(197);
    // One to seven blocks, 40 random keys and IVs for each.
    for (std::size_t blocks = 1; blocks <= 7; ++blocks) {
        for (int run = 0; run < 40; ++run) {
            const std::string key = randomBytes(random, CRijndael::KeySize);
            const std::string iv = randomBytes(random, CRijndael::BlockSize);
            const std::string plain = randomBytes(random, blocks * CRijndael::BlockSize);

            std::string cipher(plain.size(), '\0');
            CRijndael encryptor;
            // Each direction uses a fresh object keyed with the same IV, so nothing encryptCbc
            // leaves in the encryptor can affect decryption.
            encryptor.makeKey(u8(key), u8(iv));
            encryptor.encryptCbc(u8(plain), u8(cipher), plain.size());
            // OpenSSL runs with padding off, so both outputs have the plain text's length and can
            // be compared directly.
            ASSERT_EQ(toHex(cipher), toHex(opensslAesCbc(true, key, iv, plain, false)));

            std::string back(cipher.size(), '\0');
            CRijndael decryptor;
            decryptor.makeKey(u8(key), u8(iv));
            decryptor.decryptCbc(u8(cipher), u8(back), cipher.size());
            ASSERT_EQ(toHex(back), toHex(plain));
        }
    }
}

// The whole text layer: padding, the fixed IV, the key from the key text and the Base64 form.
TEST(CrossCheckTest, EncipherTextMatchesOpensslAndDeciphersBack) {
    std::mt19937 random(1197);
    // Characters start at 1, so the text never holds a NUL.
    std::uniform_int_distribution<int> latin1(1, 0xFF);
    std::uniform_int_distribution<int> anyCharacter(1, 0x2FFFF);
    // This must be the 16-byte IV the text layer uses, or the expected cipher text could never
    // match.
    const std::string iv = "mqzrvwtkplxbnhjc";
    // The empty text is not tried; lengths run from 1.
    for (std::size_t size = 1; size <= maxLength; ++size) {
        for (int run = 0; run < runsPerLength; ++run) {
            // Mostly one-byte text, every third run with characters from the wider planes.
            std::wstring plain(size, L'\0');
            for (wchar_t& c : plain) {
                c = static_cast<wchar_t>(run == 2 ? anyCharacter(random) : latin1(random));
                if (c >= 0xD800 && c <= 0xDFFF) // not characters; keep the text round-trippable
                    c = L'?';
            }
            // Key text built from 0 to 23 random bytes (size % 24), so an empty key text is
            // included.
            const std::wstring keyText = fromCipherBytes(randomBytes(random, size % 24));
            const std::string key = cipherKey(keyText);

            const std::wstring cipher = encipherText(plain, keyText);
            // The expected form is the text's cipher bytes, AES-CBC with PKCS#7 padding under the
            // derived key, then Base64.
            const std::string expected =
                opensslBase64(opensslAesCbc(true, key, iv, toCipherBytes(plain), true));
            // The Base64 result is ASCII, so it is widened one char per wchar_t before comparing.
            ASSERT_EQ(cipher, std::wstring(expected.begin(), expected.end())) << "length " << size;
            ASSERT_EQ(decipherText(cipher, keyText), plain) << "length " << size;
        }
    }
}

} // namespace
} // namespace tv
