// Sealing vault passwords: the double encipherment, opening envelopes of every shape, and
// re-keying the passwords table after a sign-in password change.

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

const std::wstring aliceKey =
    L"alic5efafd8005eb6237ff5e3d14cc8d0a848f0e1504163c66f53a73878fc4e6ca85";
const std::wstring aliceNewKey =
    L"alic0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";
const std::wstring bobKey = L"bob_00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class VaultSealTest : public dbtest::DatabaseTest {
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

    // Stores an entry as the vault screen does and answers its id.
    std::wstring addEntry(const std::wstring& account, const std::wstring& stored) {
        exec(L"INSERT INTO passwords (accountname, username, email, password) VALUES(" +
             sqlText(account) + L",'me','me@example.com'," + sqlText(stored) + L")");
        return std::to_wstring(Database::lastInsertId());
    }
    std::wstring storedOf(const std::wstring& id) {
        RowSet r = rows(L"SELECT password FROM passwords WHERE id=" + id);
        return r.empty() ? std::wstring() : r[0][0];
    }

private:
    std::wstring savedKey_;
};

TEST_F(VaultSealTest, SealedPasswordOpensUnderItsKeyTextOnly) {
    const std::wstring stored = sealVaultPassword(L"s3cret O'Hara \u00E9\u4E2D", aliceKey);
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
               c == L'+' || c == L'/' || c == L'=';
    }));

    std::wstring keyPart, inner;
    ASSERT_TRUE(openVaultPassword(stored, keyPart, inner));
    EXPECT_EQ(keyPart, aliceKey);
    EXPECT_EQ(inner, encipherText(L"s3cret O'Hara \u00E9\u4E2D", aliceKey));

    EXPECT_EQ(revealVaultPassword(stored, aliceKey), L"s3cret O'Hara \u00E9\u4E2D");
    EXPECT_EQ(revealVaultPassword(stored, bobKey), L"");
    EXPECT_EQ(revealVaultPassword(stored, L""), L"");

    // Fixed initialisation vector: equal passwords under one key text seal alike.
    EXPECT_EQ(sealVaultPassword(L"s3cret O'Hara \u00E9\u4E2D", aliceKey), stored);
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

    Database::close();
    EXPECT_FALSE(openVaultPassword(stored, keyPart, inner));
    EXPECT_TRUE(keyPart.empty() && inner.empty());
}

TEST_F(VaultSealTest, RekeyingResealsTheEntriesOfTheOldKeyTextAndNothingElse) {
    const std::wstring mail = addEntry(L"Mail", sealVaultPassword(L"m4il'pass", aliceKey));
    const std::wstring bank = addEntry(L"Bank", sealVaultPassword(L"b\u00E4nk \u4E2D", aliceKey));
    const std::wstring bobs = addEntry(L"Bob's", sealVaultPassword(L"bobpw", bobKey));
    const std::wstring junk = addEntry(L"Junk", L"garbage");
    const std::wstring empty = addEntry(L"Empty", L"");
    const std::wstring bobsBefore = storedOf(bobs);

    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey), 2);

    EXPECT_EQ(revealVaultPassword(storedOf(mail), aliceNewKey), L"m4il'pass");
    EXPECT_EQ(revealVaultPassword(storedOf(bank), aliceNewKey), L"b\u00E4nk \u4E2D");
    EXPECT_EQ(revealVaultPassword(storedOf(mail), aliceKey), L"");
    EXPECT_EQ(storedOf(bobs), bobsBefore);
    EXPECT_EQ(storedOf(junk), L"garbage");
    EXPECT_EQ(storedOf(empty), L"");

    // Re-keying again from the old key text finds nothing left to do.
    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey), 0);
}

// A refused write part-way through re-seals nothing: the entries already done are rolled back,
// on the function's own transaction as on the caller's.
TEST_F(VaultSealTest, AFailedRekeyLeavesEveryEntryAsItWas) {
    addEntry(L"Mail", sealVaultPassword(L"mail", aliceKey));
    addEntry(L"Bank", sealVaultPassword(L"bank", aliceKey));
    exec(L"CREATE TRIGGER refuse BEFORE UPDATE ON passwords WHEN OLD.accountname='Bank' "
         L"BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const RowSet before = rows(L"SELECT id, password FROM passwords ORDER BY id");

    std::wstring error;
    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey, error), -1);
    EXPECT_EQ(error, L"refused");
    EXPECT_EQ(rows(L"SELECT id, password FROM passwords ORDER BY id"), before);

    Transaction callers;
    ASSERT_TRUE(callers.begin(error));
    error.clear();
    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey, error), -1);
    EXPECT_EQ(error, L"refused");
    // The caller's transaction is still open, for the caller to roll back.
    EXPECT_EQ(sqlite3_get_autocommit(Database::nativeHandle()), 0);
}

TEST_F(VaultSealTest, RekeyingWithoutAVaultTableChangesNothing) {
    exec(L"DROP TABLE passwords");
    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey), 0);
    Database::close();
    EXPECT_EQ(rekeyVault(aliceKey, aliceNewKey), 0);
}

} // namespace
} // namespace tv
