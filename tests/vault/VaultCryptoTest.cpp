// The sign-in verifier, the wrapped vault key and sealed entries: what opens with what, and that
// nothing altered, moved, wrong or hostile opens at all.

#include "vault/VaultCrypto.h"

#include "vault/Session.h"
#include "vault/VaultSeal.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <string>

namespace tv {
namespace {

// Cheap derivations keep the suite fast; the limits are stored with every text, so they are
// what the tests below read back.
constexpr KdfLimits testLimits{1, std::size_t{8} << 10};

class VaultCryptoTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = passwordKdfLimits();
        setPasswordKdfLimits(testLimits);
    }
    void TearDown() override { setPasswordKdfLimits(saved_); }

    static std::wstring verifierOf(const std::wstring& password) {
        std::wstring verifier, error;
        EXPECT_TRUE(makeSignInVerifier(password, verifier, error));
        return verifier;
    }
    static SecretBytes newKey() {
        SecretBytes key;
        EXPECT_TRUE(makeVaultKey(key));
        return key;
    }
    static std::wstring bytesOf(const SecretBytes& key) {
        return std::wstring(key.data(), key.data() + key.size());
    }

private:
    KdfLimits saved_;
};

TEST(VaultCryptoDefaults, TheProgramDerivesWithAtLeast64MiBAndThreePasses) {
    EXPECT_GE(standardKdfLimits.memLimit, std::size_t{64} << 20);
    EXPECT_GE(standardKdfLimits.opsLimit, 3u);
}

TEST_F(VaultCryptoTest, AVerifierMatchesItsPasswordOnlyAndCarriesSaltAndLimits) {
    const std::wstring password = L"Secret1! \u00E9\u4E2D'\"";
    const std::wstring verifier = verifierOf(password);
    EXPECT_TRUE(isSignInVerifier(verifier));
    EXPECT_EQ(verifier.find(password), std::wstring::npos);
    // A salt of its own: the same password never gives the same text twice.
    EXPECT_NE(verifierOf(password), verifier);
    const std::optional<KdfLimits> limits = verifierLimits(verifier);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->opsLimit, testLimits.opsLimit);
    EXPECT_EQ(limits->memLimit, testLimits.memLimit);

    struct Case {
        const char* name;
        std::wstring typed;
        VerifierCheck expected;
    };
    const Case cases[] = {
        {"the password", password, VerifierCheck::Match},
        {"one character more", password + L"x", VerifierCheck::NoMatch},
        {"letter case counts", L"secret1! \u00E9\u4E2D'\"", VerifierCheck::NoMatch},
        {"empty", L"", VerifierCheck::NoMatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSignInVerifier(c.typed, verifier), c.expected) << c.name;
}

TEST_F(VaultCryptoTest, TextsThatAreNotVerifiersOrAskTooMuchAreUnusable) {
    const std::wstring good = verifierOf(L"pw");
    std::wstring hugeMemory = good, manyPasses = good;
    hugeMemory.replace(hugeMemory.find(L"m=8,"), 4, L"m=99999999999,");
    manyPasses.replace(manyPasses.find(L"t=1,"), 4, L"t=100000,");
    const std::wstring cases[] = {
        L"",           std::wstring(64, L'a'), // an earlier build's hash
        L"$argon2id$", hugeMemory,
        manyPasses,
    };
    for (const std::wstring& c : cases)
        EXPECT_EQ(checkSignInVerifier(L"pw", c), VerifierCheck::Unusable) << c.size();
}

// An edited verifier or wrapped key must not make each attempt take minutes and gigabytes:
// beyond 16 passes or 1 GiB it is refused without deriving anything.
TEST_F(VaultCryptoTest, LimitsBeyondSixteenPassesOrOneGibibyteAreRefusedUntried) {
    const SecretBytes key = newKey();
    struct Case {
        unsigned long long passes;
        bool accepted;
    };
    for (const Case c : {Case{16, true}, Case{17, false}, Case{64, false}}) {
        SCOPED_TRACE(c.passes);
        setPasswordKdfLimits({c.passes, testLimits.memLimit});
        const std::wstring verifier = verifierOf(L"Secret1!");
        std::wstring wrapped, error;
        ASSERT_TRUE(wrapVaultKey(key, L"Secret1!", wrapped, error));
        EXPECT_EQ(checkSignInVerifier(L"Secret1!", verifier),
                  c.accepted ? VerifierCheck::Match : VerifierCheck::Unusable);
        SecretBytes opened;
        EXPECT_EQ(unwrapVaultKey(wrapped, L"Secret1!", opened), c.accepted);
    }
    setPasswordKdfLimits(testLimits);
    // Memory just over 1 GiB (in KiB, as the verifier states it), which would take a second and
    // a gibibyte to try; at 1 GiB exactly the limits themselves are accepted.
    std::wstring overGiB = verifierOf(L"Secret1!");
    overGiB.replace(overGiB.find(L"m=8,"), 4, L"m=1048577,");
    EXPECT_EQ(checkSignInVerifier(L"Secret1!", overGiB), VerifierCheck::Unusable);
    std::wstring atGiB = verifierOf(L"Secret1!");
    atGiB.replace(atGiB.find(L"m=8,"), 4, L"m=1048576,");
    const std::optional<KdfLimits> limits = verifierLimits(atGiB);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->memLimit, std::size_t{1} << 30);
}

TEST_F(VaultCryptoTest, AWrappedKeyOpensWithItsPasswordOnlyAndAlteredNever) {
    const SecretBytes key = newKey();
    std::wstring wrapped, again, error;
    ASSERT_TRUE(wrapVaultKey(key, L"Secret1!", wrapped, error)) << error.size();
    ASSERT_TRUE(wrapVaultKey(key, L"Secret1!", again, error));
    EXPECT_NE(wrapped, again); // a salt and nonce of its own each time

    SecretBytes opened;
    ASSERT_TRUE(unwrapVaultKey(wrapped, L"Secret1!", opened));
    EXPECT_EQ(bytesOf(opened), bytesOf(key));
    ASSERT_TRUE(unwrapVaultKey(again, L"Secret1!", opened));
    EXPECT_EQ(bytesOf(opened), bytesOf(key));

    EXPECT_FALSE(unwrapVaultKey(wrapped, L"Secret1?", opened));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(unwrapVaultKey(wrapped, L"", opened));
    // Every character of the salt and the sealed key, changed in turn.
    const std::size_t saltStart = wrapped.find(L'$', wrapped.find(L'$', 2) + 1) + 1;
    for (std::size_t i = saltStart; i < wrapped.size(); ++i) {
        if (wrapped[i] == L'$' || wrapped[i] == L'=')
            continue;
        std::wstring altered = wrapped;
        altered[i] = altered[i] == L'A' ? L'B' : L'A';
        EXPECT_FALSE(unwrapVaultKey(altered, L"Secret1!", opened)) << i;
    }
    for (const std::wstring& broken :
         {std::wstring(), std::wstring(L"1$1$8192$$"), wrapped.substr(0, wrapped.size() - 4),
          L"2" + wrapped.substr(1)})
        EXPECT_FALSE(unwrapVaultKey(broken, L"Secret1!", opened)) << broken.size();
    const std::optional<KdfLimits> limits = wrappedKeyLimits(wrapped);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->memLimit, testLimits.memLimit);
}

TEST_F(VaultCryptoTest, EntriesOpenOnlyUnderTheirKeyRowAndLabels) {
    const SecretBytes key = newKey();
    const VaultEntryLabels bank{7, L"bank.example", L"alice", L"alice@example.com"};
    const std::wstring texts[] = {L"p",
                                  L"O'Hara \"quoted\"",
                                  L"\u043F\u0430\u0440\u043E\u043B\u044C",
                                  L"\u5BC6\u7801 \U0001F511",
                                  std::wstring(5000, L'x'),
                                  L""};
    for (const std::wstring& text : texts) {
        const std::wstring sealed = sealVaultEntry(key, bank, text);
        ASSERT_TRUE(isSealedVaultEntry(sealed));
        ASSERT_TRUE(isLabelBoundVaultEntry(sealed));
        EXPECT_EQ(openVaultEntry(key, bank, sealed), std::optional<std::wstring>(text));
        // Equal texts seal apart; the seal holds nothing of the text.
        EXPECT_NE(sealVaultEntry(key, bank, text), sealed);
        if (text.size() > 3) {
            EXPECT_EQ(sealed.find(text), std::wstring::npos);
        }
        EXPECT_FALSE(openVaultEntry(newKey(), bank, sealed)) << "another key";
        EXPECT_FALSE(openVaultEntry(SecretBytes(), bank, sealed)) << "no key";
        EXPECT_FALSE(openRowBoundVaultEntry(key, 7, L"password", sealed)) << "another form";
    }

    // Whatever the person sees beside the password is bound to it: another row, any label
    // changed, labels swapped among themselves or with another entry's, or texts that only run
    // into each other differently.
    const std::wstring sealed = sealVaultEntry(key, bank, L"s3cret");
    const VaultEntryLabels others[] = {
        {8, bank.accountName, bank.userName, bank.email},
        {7, L"forum.example", bank.userName, bank.email},
        {7, bank.accountName, L"alice2", bank.email},
        {7, bank.accountName, bank.userName, L""},
        {7, bank.userName, bank.accountName, bank.email},
        {7, L"bank.examplealice", L"", bank.email},
        {7, L"bank.example", L"alicealice@example.com", L""},
        {7, L"bank.Example", bank.userName, bank.email},
    };
    for (const VaultEntryLabels& other : others)
        EXPECT_FALSE(openVaultEntry(key, other, sealed))
            << other.id << " " << other.accountName.size() << " " << other.userName.size();

    for (std::size_t i = 3; i < sealed.size(); ++i) {
        if (sealed[i] == L'=')
            continue;
        std::wstring altered = sealed;
        altered[i] = altered[i] == L'A' ? L'B' : L'A';
        EXPECT_FALSE(openVaultEntry(key, bank, altered)) << "character " << i;
    }
    const std::wstring notSealed[] = {
        L"",
        L"v2:",
        L"v2:AAAA",
        sealed.substr(0, sealed.size() - 8),
        L"plain text",
        sealRowBoundVaultEntry(key, 7, L"password", L"s3cret"),         // the form of format 1
        sealVaultPassword(L"s3cret", L"alic" + std::wstring(64, L'0')), // an earlier build's form
    };
    for (const std::wstring& text : notSealed)
        EXPECT_FALSE(openVaultEntry(key, bank, text)) << text.size();
    EXPECT_EQ(sealVaultEntry(SecretBytes(), bank, L"x"), L"");

    // The row-bound form of format 1 still opens for its conversion, bound to row and column.
    const std::wstring rowBound = sealRowBoundVaultEntry(key, 7, L"password", L"s3cret");
    EXPECT_TRUE(isSealedVaultEntry(rowBound));
    EXPECT_FALSE(isLabelBoundVaultEntry(rowBound));
    EXPECT_EQ(openRowBoundVaultEntry(key, 7, L"password", rowBound),
              std::optional<std::wstring>(L"s3cret"));
    EXPECT_FALSE(openRowBoundVaultEntry(key, 8, L"password", rowBound));
    EXPECT_FALSE(openRowBoundVaultEntry(key, 7, L"username", rowBound));
}

TEST_F(VaultCryptoTest, SecretBytesAreZeroedAtFirstAndEmptyAfterReset) {
    SecretBytes bytes(32);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytesOf(bytes), std::wstring(32, L'\0'));
    SecretBytes moved(std::move(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(moved.size(), 32u);
    moved.reset();
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(equalInConstantTime("abc", "abc"));
    EXPECT_FALSE(equalInConstantTime("abc", "abd"));
    EXPECT_FALSE(equalInConstantTime("abc", "abcd"));
}

// Once a session held a key the process writes no core file and no other process of the user may
// read its memory; ending the session wipes the key and leaves who was signed in.
TEST(VaultKeySession, AHeldKeyMeansNoCoreDumpsAndEndingTheSessionWipesIt) {
    const FixedClock clock{2025, 1, 6};
    SecretBytes key;
    ASSERT_TRUE(makeVaultKey(key));
    Session session(clock, SignedIn{{3, L"Alice", L"verifier"}, std::move(key)});
    EXPECT_TRUE(session.vaultUnlocked());
    EXPECT_EQ(session.vaultKey().size(), vaultKeyBytes);
    EXPECT_EQ(&session.clock(), &clock);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u);
    session.end();
    EXPECT_FALSE(session.vaultUnlocked());
    EXPECT_TRUE(session.vaultKey().empty());
    EXPECT_EQ(session.account().id, 3);
    EXPECT_EQ(session.account().userName, L"Alice");
}

} // namespace
} // namespace tv
