/*
 * Checks CRijndael's CBC encryption and decryption against published AES-128 vectors: whole and
 * one block per call, in place, after re-keying, and on misuse. Each object is keyed with makeKey
 * before encryptCbc or decryptCbc. It carries the chain from one call to the next until makeKey
 * starts it again, so each check uses a fresh or re-keyed object. Misuse must throw CipherError
 * with a fixed message and leave the buffer untouched.
 */
#include "vault/Rijndael.h"

#include "Hex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tv {
namespace {

using testing::fromHex;
using testing::toHex;
using testing::u8;

struct VectorCase {
    const char* name;
    const char* key;
    const char* chain; // nullptr: the zero block, i.e. a single block is plain AES
    const char* plain;
    const char* cipher;
};

const VectorCase vectorCases[] = {
    // FIPS 197, appendix C.1 (AES-128) and appendix B (the cipher example).
    {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", nullptr,
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 B", "2b7e151628aed2a6abf7158809cf4f3c", nullptr, "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    // NIST SP 800-38A F.2.1, CBC-AES128: four chained blocks.
    {"SP 800-38A CBC", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
};

// Keys a fresh object, then feeds `input` in calls of `piece` bytes, each writing at the same
// offset of the output. input.size() must be a multiple of `piece`, since every call takes a full
// piece: 64 bytes with piece 16 gives four calls, at offsets 0, 16, 32 and 48.
std::string runCbc(bool encrypt, const VectorCase& c, std::string_view input, std::size_t piece) {
    const std::string key = fromHex(c.key);
    // Without a chain the string stays empty and is never passed; makeKey gets nullptr instead.
    const std::string chain = c.chain ? fromHex(c.chain) : std::string();
    CRijndael cipher;
    cipher.makeKey(u8(key), c.chain ? u8(chain) : nullptr);
    std::string output(input.size(), '\0');
    for (std::size_t i = 0; i < input.size(); i += piece) {
        if (encrypt)
            cipher.encryptCbc(u8(input.substr(i)), u8(output) + i, piece);
        else
            cipher.decryptCbc(u8(input.substr(i)), u8(output) + i, piece);
    }
    return output;
}

TEST(RijndaelTest, PublishedVectorsBothWays) {
    for (const VectorCase& c : vectorCases) {
        SCOPED_TRACE(c.name);
        const std::string plain = fromHex(c.plain);
        const std::string cipher = fromHex(c.cipher);
        EXPECT_EQ(toHex(runCbc(true, c, plain, plain.size())), c.cipher);
        EXPECT_EQ(toHex(runCbc(false, c, cipher, cipher.size())), c.plain);
        // One call per block continues the chain exactly like one call for all of them.
        EXPECT_EQ(toHex(runCbc(true, c, plain, CRijndael::BlockSize)), c.cipher);
        EXPECT_EQ(toHex(runCbc(false, c, cipher, CRijndael::BlockSize)), c.plain);
    }
}

TEST(RijndaelTest, WorksInPlace) {
    const VectorCase& c = vectorCases[2];
    const std::string key = fromHex(c.key);
    const std::string chain = fromHex(c.chain);
    std::string buffer = fromHex(c.plain);

    CRijndael encryptor;
    encryptor.makeKey(u8(key), u8(chain));
    encryptor.encryptCbc(u8(buffer), u8(buffer), buffer.size());
    EXPECT_EQ(toHex(buffer), c.cipher);

    // A second object keyed alike, because the encryptor's chain has moved on past the four blocks
    // it encrypted.
    CRijndael decryptor;
    decryptor.makeKey(u8(key), u8(chain));
    decryptor.decryptCbc(u8(buffer), u8(buffer), buffer.size());
    EXPECT_EQ(toHex(buffer), c.plain);
}

TEST(RijndaelTest, MakeKeyRestartsTheChain) {
    const VectorCase& c = vectorCases[2];
    const std::string key = fromHex(c.key);
    const std::string chain = fromHex(c.chain);
    const std::string plain = fromHex(c.plain);
    std::string out(plain.size(), '\0');

    CRijndael cipher;
    cipher.makeKey(u8(key), u8(chain));
    cipher.encryptCbc(u8(plain), u8(out), plain.size());
    // Without this re-key the second call would chain on from the first call's last cipher block
    // and would not match the vector.
    cipher.makeKey(u8(key), u8(chain));
    cipher.encryptCbc(u8(plain), u8(out), plain.size());
    EXPECT_EQ(toHex(out), c.cipher);
}

struct MisuseCase {
    const char* name;
    // Performs one misuse on a fresh object and its buffer; `message` is the what() text expected
    // from the CipherError it throws.
    std::function<void(CRijndael&, std::string&)> run;
    const char* message;
};

TEST(RijndaelTest, MisuseRaisesTheDocumentedErrors) {
    // Static, so the capture-less lambdas below can use it; 16 bytes is an AES-128 key length.
    static const std::string key(16, 'k');
    // The comma in the cases below runs this makeKey first, so the error comes from the length
    // check rather than from a missing key.
    const auto keyed = [](CRijndael& cipher) { cipher.makeKey(u8(key), nullptr); };
    const MisuseCase cases[] = {
        {"no key", [](CRijndael& c, std::string&) { c.makeKey(nullptr, u8(key)); }, "Empty key"},
        {"encrypt before makeKey",
         [](CRijndael& c, std::string& b) { c.encryptCbc(u8(b), u8(b), 16); },
         "Object not Initialized"},
        {"decrypt before makeKey",
         [](CRijndael& c, std::string& b) { c.decryptCbc(u8(b), u8(b), 16); },
         "Object not Initialized"},
        {"encrypt nothing",
         [&](CRijndael& c, std::string& b) { keyed(c), c.encryptCbc(u8(b), u8(b), 0); },
         "Data not multiple of Block Size"},
        {"decrypt nothing",
         [&](CRijndael& c, std::string& b) { keyed(c), c.decryptCbc(u8(b), u8(b), 0); },
         "Data not multiple of Block Size"},
        {"encrypt 15 bytes",
         [&](CRijndael& c, std::string& b) { keyed(c), c.encryptCbc(u8(b), u8(b), 15); },
         "Data not multiple of Block Size"},
        {"decrypt 17 bytes",
         [&](CRijndael& c, std::string& b) { keyed(c), c.decryptCbc(u8(b), u8(b), 17); },
         "Data not multiple of Block Size"},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRijndael cipher;
        // 32 bytes of 'x' serve as both input and output, so any byte written before the error
        // shows up in the check below.
        std::string buffer(32, 'x');
        try {
            c.run(cipher, buffer);
            // Reached only when run returns; any exception other than CipherError escapes the loop
            // and gtest reports it as an error.
            ADD_FAILURE() << "no error raised";
        } catch (const CipherError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(buffer, std::string(32, 'x')) << "a refused run must not touch the data";
    }
}

} // namespace
} // namespace tv
