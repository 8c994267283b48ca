/*
 * Pins the vault's text cipher and sign-in hash. The cases cover how wide text becomes bytes, how
 * a key text becomes a sixteen-byte key, the length and alphabet of cipher text, fixed reference
 * outputs, round trips in many scripts, and what decipherText returns for input it cannot use. The
 * fixture installs the standard application key text for each test and restores the previous one
 * afterwards, because hashSignInPassword reads that shared setting. Enciphering is expected to be
 * deterministic, and input that cannot be deciphered yields an empty string rather than an error.
 */
#include "vault/Cipher.h"

#include "vault/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tv {
namespace {

using namespace std::string_literals;

// Installs the application key text for a test and puts back whatever was there before.
class CipherTest : public ::testing::Test {
protected:
    // Saved before it is replaced, so TearDown can restore it even after a test changes the key
    // text.
    void SetUp() override {
        saved_ = applicationKeyText();
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
    }
    void TearDown() override { setApplicationKeyText(saved_); }

private:
    std::wstring saved_;
};

// Equal to the hash that the reference test below expects for the password "password"; used here
// only as a 64-character hash input to deriveVaultKeyText.
const std::wstring hashOfAdmin =
    L"5efafd8005eb6237ff5e3d14cc8d0a848f0e1504163c66f53a73878fc4e6ca85";

struct BytesCase {
    const char* name;
    std::wstring text;
    std::string bytes;
};

// Text is stored one byte per character when every character is at most 0xFF; otherwise the whole
// text goes to UTF-8. The round trips fit reading bytes back as UTF-8 only when that gives a
// character above 0xFF, so C3 A9 comes back as two Latin-1 characters rather than one.
const BytesCase bytesCases[] = {
    {"ASCII", L"O'Brien", "O'Brien"},
    {"Latin-1 stays one byte per character", L"Zo\u00EB \u00FF", "Zo\xEB \xFF"},
    {"Latin-1 that happens to be valid UTF-8", L"\u00C3\u00A9", "\xC3\xA9"},
    {"above 0xFF turns the whole text into UTF-8", L"Zo\u00EB \u0141", "Zo\xC3\xAB \xC5\x81"},
    {"CJK", L"\u6771\u4EAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
    {"emoji", L"\U0001F600", "\xF0\x9F\x98\x80"},
    {"embedded NUL", L"a\0b"s, "a\0b"s},
};

TEST_F(CipherTest, TextBecomesBytesAndBack) {
    for (const BytesCase& c : bytesCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toCipherBytes(c.text), c.bytes);
        EXPECT_EQ(fromCipherBytes(c.bytes), c.text);
    }
}

struct KeyCase {
    const char* name;
    std::wstring keyText;
    std::string key;
};

// Key texts become bytes the same way as other text, then are cut or filled to 16 bytes from the
// end of the pad text: four bytes take its last twelve, and Łuka is five bytes, so it takes
// eleven.
const KeyCase keyCases[] = {
    {"empty key text gives the pad text", L"", "QZ5kPd7%&41Xr3Tu"},
    {"four characters take the pad text's last twelve", L"abcd", "abcdPd7%&41Xr3Tu"},
    {"fifteen characters take its last one", L"123456789012345", "123456789012345u"},
    {"exactly sixteen", L"0123456789abcdef", "0123456789abcdef"},
    {"longer key texts are cut", L"YgtwpkIzifyAmwGjzb", "YgtwpkIzifyAmwGj"},
    {"Latin-1 characters are one byte", L"\u00E9t\u00E9",
     "\xE9t\xE9"
     "kPd7%&41Xr3Tu"},
    {"other characters count in UTF-8 bytes", L"\u0141uka",
     "\xC5\x81uka"
     "d7%&41Xr3Tu"},
};

TEST_F(CipherTest, CipherKeyCompletesOrCutsTheKeyText) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cipherKey(c.keyText), c.key);
    }
}

TEST_F(CipherTest, CipherTextLengthFollowsTheBlockCount) {
    // Each block is 16 bytes, and a byte count that is a non-zero multiple of 16 gets a whole
    // extra block. So 15 bytes give one block and 24 characters, 16 bytes give two blocks and 44
    // characters, and 100 bytes give seven blocks, 112 bytes and 152 characters. Empty text gives
    // empty cipher text.
    struct {
        std::wstring plain;
        std::size_t length;
    } const cases[] = {
        {L"", 0},
        {L"a", 24},
        {std::wstring(15, L'x'), 24},
        {std::wstring(16, L'x'), 44},
        {std::wstring(17, L'x'), 44},
        {std::wstring(32, L'x'), 64},
        {std::wstring(100, L'x'), 152},
        {L"\u6771\u4EAC", 24},            // 6 UTF-8 bytes
        {std::wstring(6, L'\u6771'), 44}, // 18 UTF-8 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.plain.size()));
        const std::wstring cipher = encipherText(c.plain, L"key");
        EXPECT_EQ(cipher.size(), c.length);
        // Only the standard Base64 alphabet and = may appear.
        EXPECT_TRUE(std::all_of(cipher.begin(), cipher.end(), [](wchar_t ch) {
            return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') ||
                   (ch >= L'0' && ch <= L'9') || ch == L'+' || ch == L'/' || ch == L'=';
        }));
    }
}

// Reference values made with the openssl command line (AES-128-CBC, key "YgtwpkIzifyAmwGj",
// IV "mqzrvwtkplxbnhjc", then sha256sum of the Base64 text). They pin the stored formats that
// existing databases depend on.
TEST_F(CipherTest, MatchesReferenceCipherTextsAndHashes) {
    struct {
        std::wstring password;
        const wchar_t* cipher;
        const wchar_t* hash;
    } const cases[] = {
        {L"password", L"1hf3Q2NRQev/2b3w+k8Bla==",
         L"5efafd8005eb6237ff5e3d14cc8d0a848f0e1504163c66f53a73878fc4e6ca85"},
        {L"Zo\u00EB", L"D6K6qfUMoP3wmnKpNCC0Dg==",
         L"aef2f90f4164bb462710882d6b0fb0769eb3e50b820822e5523a35c1695d8edb"},
        {L"\u6771\u4EAC", L"BABAHQrcRMgCEVmHXSvaIw==",
         L"7bc81f5472f1f40b954943461f2b8cae7fb5a5c007ec6e8e64db10d3db73cc09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.password));
        // Enciphered under the standard application key text that SetUp installed, so these values
        // hold only with that key in place.
        EXPECT_EQ(encipherText(c.password, applicationKeyText()), c.cipher);
        EXPECT_EQ(hashSignInPassword(c.password), c.hash);
    }
}

TEST_F(CipherTest, SignInHashIsSixtyFourLowerCaseHexDigits) {
    for (const std::wstring& password :
         {L""s, L"a"s, L"password"s, L"Tr0ub4dor&3"s, std::wstring(40, L'z'), L"\u00FCber"s,
          L"\u043F\u0430\u0440\u043E\u043B\u044C"s, L"\U0001F511 key"s}) {
        SCOPED_TRACE(::testing::PrintToString(password));
        // 64 characters are 32 bytes in lower-case hex, whatever the password's length or script;
        // the second call checks that the result repeats.
        const std::wstring hash = hashSignInPassword(password);
        EXPECT_EQ(hash.size(), 64u);
        EXPECT_TRUE(std::all_of(hash.begin(), hash.end(), [](wchar_t c) {
            return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
        }));
        EXPECT_EQ(hashSignInPassword(password), hash) << "the hash must be stable";
    }
}

TEST_F(CipherTest, SignInHashDependsOnTheApplicationKeyText) {
    const std::wstring withKey = hashSignInPassword(L"password");
    // TearDown restores the key text after this test, so the change does not reach other tests.
    setApplicationKeyText(L"another application key");
    EXPECT_NE(hashSignInPassword(L"password"), withKey);
}

// Earlier builds turned any text holding a character above 0xFF into nothing, so all such
// passwords shared one hash and any of them signed in to any such account.
TEST_F(CipherTest, PasswordsBeyondLatin1HashApart) {
    // The hash every such password used to get: one block of padding under the application key.
    const std::wstring sharedLegacyHash =
        L"d0dcb5d3c69afce3b7d387f2f168551518e75e05362676b0d3f29913e7caf156";
    // Each pair differs in one character; in the last pair the euro sign makes one text UTF-8,
    // while the pound sign keeps the other Latin-1.
    const std::pair<std::wstring, std::wstring> pairs[] = {
        {L"\u6771\u4EAC", L"\u5927\u962A"},
        {L"\u0141ukasz", L"\u0141ukasy"},
        {L"\U0001F600", L"\U0001F601"},
        {L"\u043F\u0430\u0440\u043E\u043B\u044C", L"\u043F\u0430\u0440\u043E\u043B\u044F"},
        {L"caf\u00E9 \u20AC", L"caf\u00E9 \u00A3"}, // one of them is Latin-1
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(::testing::PrintToString(first));
        EXPECT_NE(hashSignInPassword(first), hashSignInPassword(second));
        EXPECT_NE(hashSignInPassword(first), sharedLegacyHash);
        // Also distinct from the hash of an empty password.
        EXPECT_NE(hashSignInPassword(first), hashSignInPassword(L""));
    }
}

TEST_F(CipherTest, TextInAnyScriptRoundTrips) {
    const std::wstring vaultKeyLatin = deriveVaultKeyText(L"Admin", hashOfAdmin);
    const std::wstring vaultKeyPolish = deriveVaultKeyText(L"\u0141ukasz", hashOfAdmin);
    // Six key texts by fourteen texts give 84 combinations, including the empty key, keys derived
    // from user names, and a key of 18 UTF-8 bytes that must be cut to 16.
    const std::wstring keyTexts[] = {
        L"",           L"k",           applicationKeyText(),
        vaultKeyLatin, vaultKeyPolish, L"\u6771\u4EAC\u90FD\u6E0B\u8C37\u533A"};
    const std::wstring texts[] = {
        L"a",
        L"O'Brien",
        L"\u0141ukasz",
        L"Zo\u00EB",
        L"\u6771\u4EAC",
        L"\U0001F600\U0001F511",
        L"\u043F\u0430\u0440\u043E\u043B\u044C",
        L"mixed: na\u00EFve \u6771\u4EAC \U0001F600 \u05E9\u05DC\u05D5\u05DD",
        L"\u00C3\u00A9 looks like UTF-8 but is Latin-1",
        std::wstring(15, L'x'),
        std::wstring(16, L'\u00FF'),
        std::wstring(33, L'\u20AC'),
        L"embedded\0NUL and\u0001control"s,
        L"USERENCRYPTIONKEY:abcd|PASSWORD:xyz",
    };
    for (const std::wstring& key : keyTexts) {
        for (const std::wstring& text : texts) {
            SCOPED_TRACE(::testing::PrintToString(key) + " / " + ::testing::PrintToString(text));
            const std::wstring cipher = encipherText(text, key);
            EXPECT_EQ(decipherText(cipher, key), text);
            EXPECT_EQ(encipherText(text, key), cipher) << "enciphering must be deterministic";
        }
    }
}

// A vault password is enciphered twice (under the account's key text, then inside an envelope
// under the application key text); both layers must carry any script.
TEST_F(CipherTest, VaultPasswordBeyondLatin1SurvivesBothLayers) {
    const std::wstring keyText = deriveVaultKeyText(L"\u7528\u6237\u540D\u5B57", hashOfAdmin);
    const std::wstring password = L"\u5BC6\u7801-\u00E9-\U0001F512";
    // The inner layer uses the derived key text, whose four-character prefix is Chinese here.
    const std::wstring inner = encipherText(password, keyText);
    const std::wstring envelope = L"USERENCRYPTIONKEY:" + keyText + L"|PASSWORD:" + inner;
    const std::wstring stored = encipherText(envelope, applicationKeyText());

    const std::wstring opened = decipherText(stored, applicationKeyText());
    // ASSERT ends the test if the outer layer fails, since the inner check would then be
    // meaningless.
    ASSERT_EQ(opened, envelope);
    EXPECT_EQ(decipherText(inner, keyText), password);
}

TEST_F(CipherTest, KeyTextsAgreeingInTheirFirstSixteenCharactersActAlike) {
    const std::wstring plain = L"secret";
    // Only the first 16 key bytes count, so a longer key text acts like its 16-byte prefix and
    // deciphering works across different tails, while one changed letter within the first sixteen
    // changes the output.
    EXPECT_EQ(encipherText(plain, L"0123456789abcdefXYZ"),
              encipherText(plain, L"0123456789abcdef"));
    EXPECT_NE(encipherText(plain, L"0123456789abcdeF"), encipherText(plain, L"0123456789abcdef"));
    EXPECT_EQ(decipherText(encipherText(plain, L"0123456789abcdef-one"), L"0123456789abcdef-two"),
              plain);
}

TEST_F(CipherTest, DecipherIgnoresWhatFollowsTheData) {
    const std::wstring plain = L"fifteen bytes!!";
    const std::wstring cipher = encipherText(plain, L"key");
    // Fifteen bytes make one padded block of 16 bytes, which encode to 22 characters plus two
    // padding signs; decoding stops at the first =, so anything appended after it is ignored.
    ASSERT_EQ(cipher.substr(22), L"==");
    EXPECT_EQ(decipherText(cipher + L"garbage", L"key"), plain);
    EXPECT_EQ(decipherText(cipher + L"\u6771", L"key"), plain);

    // Decoded bytes beyond the last whole block are dropped.
    const std::string bytes = base64Decode(toCipherBytes(cipher));
    // 1 to 15 surplus bytes never complete a second block, so they are dropped before deciphering.
    for (const char* surplus : {"x", "xy", "fifteen extra!!"}) {
        SCOPED_TRACE(surplus);
        const std::string longer = base64Encode(bytes + surplus);
        // The Base64 text is pure ASCII, so it is widened one character at a time.
        EXPECT_EQ(decipherText(std::wstring(longer.begin(), longer.end()), L"key"), plain);
    }
}

TEST_F(CipherTest, UndecipherableTextGivesEmptyText) {
    const std::wstring key = L"the right key";
    const std::wstring good = encipherText(L"a password of some length", key);
    // 25 ASCII bytes fill two blocks of 32 bytes, which encode to 44 characters.
    ASSERT_EQ(good.size(), 44u);
    std::wstring lastBlockTampered = good;
    // Character 40 encodes bits of byte 30, inside the second block; switching between A and B
    // changes it whatever it was.
    lastBlockTampered[40] = lastBlockTampered[40] == L'A' ? L'B' : L'A';
    // The first 22 characters carry exactly the 16 bytes of the first block.
    std::wstring truncatedToOneBlock = good.substr(0, 22);

    // Each case must give empty text: too few bytes, a stop before the first whole block, a
    // damaged or missing final block, the wrong key, wide characters, sixteen zero bytes, or 48
    // bytes of repeated letters.
    struct {
        const char* name;
        std::wstring cipher;
        std::wstring key;
    } const cases[] = {
        {"empty", L"", key},
        {"decodes to nothing", L"!!!!", key},
        {"decodes to fewer than 16 bytes", L"QUJDREVGR0hJSktMTU5P", key},
        {"stops before the first whole block", L"QUJDREVG=R0hJSktMTU5PUFFSU1RVVldY", key},
        {"last block tampered", lastBlockTampered, key},
        {"only the first block", truncatedToOneBlock, key},
        {"wrong key", good, L"the wrong key"},
        {"characters beyond Latin-1", L"\u6771\u4EAC\u6771\u4EAC\u6771\u4EAC\u6771\u4EAC", key},
        {"sixteen zero bytes", L"AAAAAAAAAAAAAAAAAAAAAA==", key},
        {"a run of letters", std::wstring(64, L'Q'), key},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decipherText(c.cipher, c.key), L"");
    }
}

TEST_F(CipherTest, EmptyApplicationKeyStillWorks) {
    setApplicationKeyText(L"");
    const std::wstring cipher = encipherText(L"password", applicationKeyText());
    // An empty key text is filled entirely from the pad text, so it enciphers exactly as the pad
    // text does.
    EXPECT_EQ(cipher, encipherText(L"password", L"QZ5kPd7%&41Xr3Tu"));
    EXPECT_EQ(decipherText(cipher, L""), L"password");
    EXPECT_EQ(hashSignInPassword(L"password").size(), 64u);
}

TEST(VaultKeyTextTest, LowerCasedFirstFourCharactersThenTheHash) {
    // deriveVaultKeyText keeps at most four characters of the user name, lower-cases only A to Z
    // and appends the hash unchanged, so ZZTOP gives zzto and an empty name gives only the hash.
    const std::wstring hash(64, L'e');
    struct {
        std::wstring userName;
        std::wstring prefix;
    } const cases[] = {
        {L"Admin", L"admi"},
        {L"ZZTOP", L"zztop"},
        {L"abc", L"abc"},
        {L"", L""},
        {L"\u00C4BCD", L"\u00C4bcd"}, // only A-Z are lower-cased
        {L"\u0141UKASZ", L"\u0141uka"},
        {L"a1-B", L"a1-b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.userName));
        EXPECT_EQ(deriveVaultKeyText(c.userName, hash), c.prefix.substr(0, 4) + hash);
    }
    // Four name characters plus the 64-character hash.
    EXPECT_EQ(deriveVaultKeyText(L"user", hash).size(), 68u);
}

} // namespace
} // namespace tv
