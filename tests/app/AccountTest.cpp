// The account rules shared by the sign-in panel and the password change: user name trimming,
// the password character classes, reading the stored account, and sign-in hashes written by the
// earlier build that could not hash characters above 0xFF.

#include "app/Account.h"

#include "TestDatabase.h"
#include "base/Text.h"
#include "data/Schema.h"
#include "vault/Cipher.h"
#include "vault/VaultCrypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <string>

namespace tv {
namespace {

using namespace std::string_literals;

TEST(UserNameNormalisation, TrimsBlanksTabsAndLineFeedsOnly) {
    struct Case {
        std::wstring typed, expected;
    };
    const Case cases[] = {
        {L"  bob  ", L"bob"},
        {L"\t\n alice\n\t ", L"alice"},
        {L"\ralice\r", L"\ralice\r"}, // carriage returns stay
        {L" \x00A0"
         L"carol",
         L"\x00A0"
         L"carol"},
        {L"ann smith", L"ann smith"}, // inner blanks stay
        {L" \t\n", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeUserName(c.typed), c.expected) << "typed: [" << c.typed.size() << "]";
}

TEST(PasswordClasses, NeedsSpecialDigitUpperAndLower) {
    struct Case {
        const char* name;
        std::wstring password;
        bool ok;
    };
    const Case cases[] = {
        {"all four", L"Secret1!", true},
        {"a blank is special", L"Secret1 x", true},
        {"no special", L"Secret12", false},
        {"no digit", L"Secret!!", false},
        {"no upper case", L"secret1!", false},
        {"no lower case", L"SECRET1!", false},
        {"accented letters have a case", L"\u00C9t\u00E91\u00DF!", true},
        {"accented upper case alone", L"\u00C9T\u00C91!!!!", false},
        {"a letter without case counts for nothing", L"\u4E2D\u6587Ab1!", true},
        {"a letter without case is not special either", L"\u4E2D\u6587Ab12", false},
        {"empty", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasPasswordCharacterClasses(c.password), c.ok) << c.name;
}

class AccountTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        savedKey_ = applicationKeyText();
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        createSchema();
    }
    void TearDown() override {
        setApplicationKeyText(savedKey_);
        DatabaseTest::TearDown();
    }

private:
    std::wstring savedKey_;
};

TEST_F(AccountTest, LoadAccountReadsTheFirstUserRow) {
    AccountRecord record{L"x", L"x", L"x", L"x"};
    EXPECT_FALSE(loadAccount(record));
    EXPECT_EQ(record.id + record.username + record.email + record.password, L"");

    exec(L"INSERT INTO users (username, email, password) VALUES('O''Neil','o@example.com','h1')");
    exec(L"INSERT INTO users (username, email, password) VALUES('second','s@example.com','h2')");
    ASSERT_TRUE(loadAccount(record));
    EXPECT_EQ(record.id, L"1");
    EXPECT_EQ(record.username, L"O'Neil");
    EXPECT_EQ(record.email, L"o@example.com");
    EXPECT_EQ(record.password, L"h1");

    Database::close();
    EXPECT_FALSE(loadAccount(record));
    EXPECT_EQ(record.username, L"");
}

// Two windows on a new file both offer the first account (or a passing lock hid the account
// when the form was shown): the later creation must not replace the account made meanwhile, whose
// verifier and vault key every entry depends on. Checked under the transaction's write lock.
TEST_F(AccountTest, TheFirstAccountNeverReplacesAnAccountStoredMeanwhile) {
    const KdfLimits saved = passwordKdfLimits();
    setPasswordKdfLimits({1, std::size_t{8} << 10});
    SecretBytes someKey;
    ASSERT_TRUE(makeVaultKey(someKey));
    std::wstring verifier, wrapped, error;
    ASSERT_TRUE(makeSignInVerifier(L"Other1!x", verifier, error));
    ASSERT_TRUE(wrapVaultKey(someKey, L"Other1!x", wrapped, error));
    struct Case {
        const char* name;
        std::wstring user, hash, vaultkey;
    };
    const Case cases[] = {
        {"an account of this build", L"first", verifier, wrapped},
        {"an account of an earlier build", L"first", L"0123abcd", L""},
        {"a verifier without a user name", L"", verifier, L""},
        {"a vault key alone", L"", L"", wrapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(L"DELETE FROM users");
        ASSERT_TRUE(Database::execute(
            L"INSERT INTO users (username, email, password, vaultkey) VALUES(?,?,?,?)",
            {c.user, L"first@example.com", c.hash, c.vaultkey}, error));
        const RowSet before = rows(L"SELECT * FROM users");

        SignedIn signedIn;
        error.clear();
        EXPECT_FALSE(createAccount(L"second", L"s@example.com", L"Second1!", signedIn, error));
        EXPECT_NE(error.find(L"already stored"), std::wstring::npos) << toUtf8(error);
        EXPECT_TRUE(signedIn.vaultKey.empty());
        EXPECT_EQ(rows(L"SELECT * FROM users"), before);
        EXPECT_EQ(rows(L"PRAGMA user_version"), RowSet{{L"0"}});
    }
    setPasswordKdfLimits(saved);
}

std::string opensslSha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// What the earlier build stored for any password holding a character above 0xFF: the hash of
// one block of padding enciphered under the application key, worked out here with OpenSSL.
std::wstring earlierBuildsSharedHash() {
    const std::string key = "YgtwpkIzifyAmwGj"; // the application key text cut to 16
    const std::string iv = "mqzrvwtkplxbnhjc";
    const std::string block(16, '\x10');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    auto u8 = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    EXPECT_EQ(EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, u8(key), u8(iv)), 1);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    unsigned char out[32];
    int written = 0;
    EXPECT_EQ(EVP_EncryptUpdate(context.get(), out, &written, u8(block), 16), 1);
    EXPECT_EQ(written, 16);
    unsigned char base64[32] = {};
    const int length = EVP_EncodeBlock(base64, out, 16);
    const std::string hex =
        opensslSha256Hex(std::string(reinterpret_cast<const char*>(base64), length));
    return std::wstring(hex.begin(), hex.end());
}

TEST_F(AccountTest, TheEarlierBuildsSharedHashIsRecognised) {
    EXPECT_EQ(legacyUnreadablePasswordHash(), earlierBuildsSharedHash());
}

} // namespace
} // namespace tv
