// Vault passwords in an earlier build's form: the double encipherment and opening envelopes of
// every shape (what the first sign-in reads to convert a file).

#include "vault/VaultSeal.h"

#include "TestDatabase.h"
#include "data/Schema.h"
#include "vault/Cipher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace tv {
namespace {

// The two key texts only need to differ; the tests show that a password sealed under one key text
// does not reveal under the other.
const std::wstring aliceKey =
    L"alic5efafd8005eb6237ff5e3d14cc8d0a848f0e1504163c66f53a73878fc4e6ca85";
const std::wstring bobKey = L"bob_00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class VaultSealTest : public dbtest::DatabaseTest {
protected:
    // The application key text is process-wide, so it is saved here and restored in TearDown;
    // installing the standard one lets the envelope test encipher by hand under
    // applicationKeyText() and still be opened.
    void SetUp() override {
        DatabaseTest::SetUp();
        savedKey_ = applicationKeyText();
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        // Opening needs the database: the last test closes it and even a well-formed sealed value
        // then fails.
        createSchema();
    }
    void TearDown() override {
        setApplicationKeyText(savedKey_);
        DatabaseTest::TearDown();
    }

private:
    std::wstring savedKey_;
};

TEST_F(VaultSealTest, SealedPasswordOpensUnderItsKeyTextOnly) {
    const std::wstring stored = sealVaultPassword(L"s3cret O'Hara \u00E9\u4E2D", aliceKey);
    ASSERT_FALSE(stored.empty());
    // The stored form uses only base64 characters.
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
               c == L'+' || c == L'/' || c == L'=';
    }));

    std::wstring keyPart, inner;
    // Opening removes the outer layer and splits the envelope; the inner part is still enciphered
    // under the user's key text, which is the double encipherment.
    ASSERT_TRUE(openVaultPassword(stored, keyPart, inner));
    EXPECT_EQ(keyPart, aliceKey);
    EXPECT_EQ(inner, encipherText(L"s3cret O'Hara \u00E9\u4E2D", aliceKey));

    EXPECT_EQ(revealVaultPassword(stored, aliceKey), L"s3cret O'Hara \u00E9\u4E2D");
    // A wrong or empty key text yields an empty string rather than an error.
    EXPECT_EQ(revealVaultPassword(stored, bobKey), L"");
    EXPECT_EQ(revealVaultPassword(stored, L""), L"");

    // Fixed initialisation vector: equal passwords under one key text seal alike.
    EXPECT_EQ(sealVaultPassword(L"s3cret O'Hara \u00E9\u4E2D", aliceKey), stored);
    // The key text enters both the inner cipher and the envelope's key part, so another key text
    // gives a different stored value.
    EXPECT_NE(sealVaultPassword(L"s3cret O'Hara \u00E9\u4E2D", bobKey), stored);
}

TEST_F(VaultSealTest, EnvelopesOfEveryShape) {
    struct Case {
        const char* name;
        std::wstring envelope;
        bool opens;
        std::wstring keyPart;
        std::wstring inner;
    };
    // The key part is empty when its marker is missing. Opening fails when the password marker is
    // absent, comes first, or has nothing after it. Only the first marker splits the envelope.
    const Case cases[] = {
        {"regular", L"USERENCRYPTIONKEY:k1|PASSWORD:abc", true, L"k1", L"abc"},
        {"empty key part", L"USERENCRYPTIONKEY:|PASSWORD:abc", true, L"", L"abc"},
        {"no key marker", L"something|PASSWORD:abc", true, L"", L"abc"},
        {"password marker at the very start", L"|PASSWORD:abc", false, L"", L""},
        {"nothing after the password marker", L"USERENCRYPTIONKEY:k1|PASSWORD:", false, L"", L""},
        {"no password marker", L"USERENCRYPTIONKEY:k1", false, L"", L""},
        {"second password marker stays in the inner text",
         L"USERENCRYPTIONKEY:k|PASSWORD:a|PASSWORD:b", true, L"k", L"a|PASSWORD:b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start as "stale" to show they are overwritten on every call, and emptied on
        // failure.
        std::wstring keyPart = L"stale", inner = L"stale";
        EXPECT_EQ(openVaultPassword(encipherText(c.envelope, applicationKeyText()), keyPart, inner),
                  c.opens);
        EXPECT_EQ(keyPart, c.keyPart);
        EXPECT_EQ(inner, c.inner);
    }
}

TEST_F(VaultSealTest, NothingOpensWithoutADatabaseOrFromTextThatIsNotSealed) {
    const std::wstring stored = sealVaultPassword(L"pw", aliceKey);
    std::wstring keyPart, inner;
    EXPECT_FALSE(openVaultPassword(L"", keyPart, inner));
    EXPECT_FALSE(openVaultPassword(L"not base64 at all!", keyPart, inner));
    EXPECT_FALSE(openVaultPassword(encipherText(L"x", L"another key"), keyPart, inner));

    // Once the database is closed, nothing opens and both outputs come back empty.
    Database::close();
    EXPECT_FALSE(openVaultPassword(stored, keyPart, inner));
    EXPECT_TRUE(keyPart.empty() && inner.empty());
}

} // namespace
} // namespace tv
