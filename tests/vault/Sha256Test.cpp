/*
 * Checks Sha256 against published digests, then checks two more things: feeding one message in
 * pieces of many sizes gives the one-shot digest, and finish leaves the object ready for a new
 * message.
 */
#include "vault/Sha256.h"

#include "Hex.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

struct HashCase {
    const char* name;
    std::string message;
    const char* digest;
};

// The examples of FIPS 180-4 (and its companion example document).
const HashCase fipsCases[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnop"
     "qrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"million a", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256Test, PublishedExamples) {
    for (const HashCase& c : fipsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sha256Hex(c.message), c.digest);
    }
}

// Pieces of every size must hash like the whole message: the buffering across block
// boundaries is where incremental hashing goes wrong.
TEST(Sha256Test, IncrementalUpdatesMatchOneShot) {
    const HashCase& longCase = fipsCases[3];
    // Sizes around the 64-byte block: 55 is the longest tail whose padding and 8-byte length fit
    // in one block, 63 to 65 straddle a boundary, and 127 falls just under two blocks.
    for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u}) {
        SCOPED_TRACE(piece);
        Sha256 hash;
        // substr clamps the last piece, so the 112-byte message in pieces of 55 goes 55, 55, 2.
        for (std::size_t i = 0; i < longCase.message.size(); i += piece)
            hash.update(std::string_view(longCase.message).substr(i, piece));
        const Sha256::Digest digest = hash.finish();
        EXPECT_EQ(testing::toHex({reinterpret_cast<const char*>(digest.data()), digest.size()}),
                  longCase.digest);
    }
}

TEST(Sha256Test, FinishResetsForTheNextMessage) {
    Sha256 hash;
    hash.update("some earlier message");
    // The digest is dropped; only the reset matters, since the next digest must be that of "abc"
    // alone.
    hash.finish();
    hash.update("abc");
    const Sha256::Digest digest = hash.finish();
    EXPECT_EQ(testing::toHex({reinterpret_cast<const char*>(digest.data()), digest.size()}),
              fipsCases[1].digest);
}

} // namespace
} // namespace tv
