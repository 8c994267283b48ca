#include "app/Account.h"

#include "app/Backup.h"
#include "base/Text.h"

#include "data/Database.h"
#include "vault/Base64.h"
#include "vault/Cipher.h"
#include "vault/Sha256.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultEntry.h"
#include "vault/VaultSeal.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace tv {

using namespace std::string_literals;

std::wstring normalizeUserName(std::wstring_view typed) {
    return std::wstring(trimmed(typed, L" \t\n"));
}

namespace {

// Character classes by Unicode (C.UTF-8), whatever locale the display toolkit installed for the
// session; the plain C locale when that one is missing. Never freed: used until exit.
locale_t classificationLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

} // namespace

bool hasPasswordCharacterClasses(std::wstring_view password) {
    const locale_t loc = classificationLocale();
    bool special = false, digit = false, upper = false, lower = false;
    for (wchar_t c : password) {
        const auto wc = static_cast<wint_t>(c);
        if (!iswalnum_l(wc, loc))
            special = true;
        else if (iswdigit_l(wc, loc))
            digit = true;
        else if (iswupper_l(wc, loc))
            upper = true;
        else if (iswlower_l(wc, loc))
            lower = true;
    }
    return special && digit && upper && lower;
}

NewPasswordProblem checkNewPassword(std::wstring_view password, std::wstring_view confirmation) {
    if (password.size() < 8)
        return NewPasswordProblem::TooShort;
    if (password != confirmation)
        return NewPasswordProblem::Mismatch;
    if (!hasPasswordCharacterClasses(password))
        return NewPasswordProblem::MissingCharacterClasses;
    return NewPasswordProblem::None;
}

const wchar_t* newPasswordMessage(NewPasswordProblem problem, const wchar_t* tooShortMessage,
                                  const wchar_t* mismatchMessage) {
    switch (problem) {
    case NewPasswordProblem::None:
        break;
    case NewPasswordProblem::TooShort:
        return tooShortMessage;
    case NewPasswordProblem::Mismatch:
        return mismatchMessage;
    case NewPasswordProblem::MissingCharacterClasses:
        return passwordRuleMessage;
    }
    return nullptr;
}

bool loadAccount(AccountRecord& record) {
    record = {};
    RowSet rows;
    std::wstring error;
    if (!Database::query(L"SELECT id, username, email, password FROM users", error, rows) ||
        rows.empty())
        return false;
    Row& row = rows.front();
    row.resize(4);
    record = {row[0], row[1], row[2], row[3]};
    return true;
}

std::wstring legacyUnreadablePasswordHash() {
    // The earlier build enciphered such a password as zero bytes: one block of padding. CBC's
    // first block depends only on the first plain block, so it is the first block of sixteen
    // padding bytes enciphered today.
    const std::wstring paddingBlock(16, wchar_t{16});
    const std::string cipher =
        base64Decode(toCipherBytes(encipherText(paddingBlock, applicationKeyText()))).substr(0, 16);
    const std::string hex = sha256Hex(base64Encode(cipher));
    return std::wstring(hex.begin(), hex.end());
}

bool hasCharacterBeyondLatin1(std::wstring_view password) {
    return std::any_of(password.begin(), password.end(),
                       [](wchar_t c) { return c > 0xFF || c < 0; });
}

int storedFileFormat(std::wstring& error) {
    RowSet rows;
    if (!Database::query(L"PRAGMA user_version", error, rows) || rows.empty() ||
        rows.front().empty())
        return -1;
    const std::optional<std::int64_t> version = readId(rows.front().front());
    return version ? static_cast<int>(*version) : -1;
}

std::wstring upgradeNoticeText() {
    return L"Your sign-in and your password vault are now protected in a stronger way, and "
           L"Tallyvane.db has been converted to it. Earlier versions of Tallyvane cannot open "
           L"the converted file.\n\nCopies of Tallyvane.db in the folder " +
           fromUtf8(backupFolderName) +
           L" made before today still hold your vault in the old, weak form: anyone who gets "
           L"one of those copies can read the passwords stored in it. Delete those copies once "
           L"you no longer need them.";
}

namespace {

constexpr const wchar_t* restoreAdvice =
    L" Put back a copy of Tallyvane.db from the folder Tallyvane-backups that you know to be "
    L"yours (close Tallyvane first), or ask whoever set up this computer for help.";

// The stored sign-in and wrapped key of the row `id`, as they are now.
bool readSignIn(std::int64_t id, std::wstring& verifier, std::wstring& wrapped,
                std::wstring& error) {
    RowSet rows;
    if (!Database::query(L"SELECT password, vaultkey FROM users WHERE id=?", {id}, error, rows))
        return false;
    if (rows.empty()) {
        error = L"The account is no longer stored in Tallyvane.db.";
        return false;
    }
    rows.front().resize(2);
    verifier = rows.front()[0];
    wrapped = rows.front()[1];
    return true;
}

bool storedAccountId(const AccountRecord& stored, std::int64_t& id, std::wstring& error) {
    const std::optional<std::int64_t> read = readId(stored.id);
    if (!read) {
        error = L"No account is signed in (its id \"" + stored.id + L"\" is not a number).";
        return false;
    }
    id = *read;
    return true;
}

// The new verifier, a new vault key and that key wrapped under the password: the slow part of
// making or upgrading an account, done before any transaction opens.
bool deriveAccountSecrets(std::wstring_view password, std::wstring& verifier, SecretBytes& key,
                          std::wstring& wrapped, std::wstring& error) {
    if (!sodiumReady()) {
        error = sodiumFailureMessage();
        return false;
    }
    if (!makeVaultKey(key)) {
        error = L"No vault key could be made (the system gave no locked memory for it).";
        return false;
    }
    return makeSignInVerifier(password, verifier, error) &&
           wrapVaultKey(key, password, wrapped, error);
}

bool recordCurrentFormat(std::wstring& error) {
    return Database::execute(L"PRAGMA user_version=" + std::to_wstring(currentFileFormat), error);
}

// Brings an earlier build's account and vault to the current format in one transaction; the key
// it made comes back in `key`.
bool upgradeAccount(std::int64_t id, std::wstring_view password, std::wstring& verifier,
                    SecretBytes& key, std::wstring& error) {
    std::wstring wrapped;
    if (!deriveAccountSecrets(password, verifier, key, wrapped, error))
        return false;
    Transaction transaction;
    if (!transaction.begin(error) ||
        !Database::execute(L"UPDATE users SET password=?, vaultkey=? WHERE id=?",
                           {verifier, wrapped, id}, error) ||
        sealEarlierVaultEntries(key, error) < 0 || !recordCurrentFormat(error) ||
        !transaction.commit(error)) {
        key.reset();
        return false;
    }
    // The old texts were overwritten in place (secure_delete); the rebuild also drops every page
    // that ever held them. Failing to vacuum loses nothing.
    std::wstring ignored;
    Database::execute(L"VACUUM", ignored);
    return true;
}

// Brings a file of format 1 to the current one: a new vault key, wrapped under the password, and
// every entry that opens under the old key sealed under the new one with its labels, all in one
// transaction. `key` and `wrapped` then hold the new key and its wrapping.
bool bindEntriesToLabels(std::int64_t id, std::wstring_view password, SecretBytes& key,
                         std::wstring& wrapped, std::wstring& error) {
    SecretBytes fresh;
    std::wstring freshWrapped;
    if (!makeVaultKey(fresh)) {
        error = L"No vault key could be made (the system gave no locked memory for it).";
        return false;
    }
    if (!wrapVaultKey(fresh, password, freshWrapped, error))
        return false;
    Transaction transaction;
    if (!transaction.begin(error) || resealVaultEntries(key, fresh, true, error) < 0 ||
        !Database::execute(L"UPDATE users SET vaultkey=? WHERE id=?", {freshWrapped, id}, error) ||
        !recordCurrentFormat(error) || !transaction.commit(error))
        return false;
    key = std::move(fresh);
    wrapped = std::move(freshWrapped);
    return true;
}

// Stores a stronger verifier and key wrapping when the stored ones were made with weaker limits,
// and answers the verifier stored now. Best effort: the sign-in stands either way.
std::wstring raiseWeakLimits(std::int64_t id, std::wstring_view password,
                             const std::wstring& verifier, const std::wstring& wrapped,
                             const SecretBytes& key) {
    const std::optional<KdfLimits> v = verifierLimits(verifier);
    const std::optional<KdfLimits> w = wrappedKeyLimits(wrapped);
    if (v && w && !weakerThanCurrent(*v) && !weakerThanCurrent(*w))
        return verifier;
    std::wstring newVerifier, newWrapped, error;
    if (!makeSignInVerifier(password, newVerifier, error) ||
        !wrapVaultKey(key, password, newWrapped, error) ||
        !Database::execute(L"UPDATE users SET password=?, vaultkey=? WHERE id=?",
                           {newVerifier, newWrapped, id}, error))
        return verifier;
    return newVerifier;
}

} // namespace

SignInResult signInAccount(const AccountRecord& stored, std::wstring_view password, bool writable,
                           SignedIn& signedIn, std::wstring& error) {
    signedIn = {};
    std::int64_t id = 0;
    std::wstring verifier, wrapped;
    if (!storedAccountId(stored, id, error) || !readSignIn(id, verifier, wrapped, error))
        return SignInResult::Failed;
    if (password.empty() || verifier.empty())
        return SignInResult::WrongPassword;
    // Without the library nothing can be checked; the file is not to blame.
    if (!sodiumReady()) {
        error = sodiumFailureMessage();
        return SignInResult::Failed;
    }
    const int format = storedFileFormat(error);
    if (format < 0)
        return SignInResult::Failed;

    if (isSignInVerifier(verifier)) {
        switch (checkSignInVerifier(password, verifier)) {
        case VerifierCheck::NoMatch:
            return SignInResult::WrongPassword;
        case VerifierCheck::Unusable:
            error = L"The stored sign-in of this account asks for more work or memory than "
                    L"Tallyvane ever uses, so Tallyvane.db was changed outside Tallyvane."s +
                    restoreAdvice;
            return SignInResult::Refused;
        case VerifierCheck::Match:
            break;
        }
        SecretBytes key;
        if (!unwrapVaultKey(wrapped, password, key)) {
            error = L"The password is right, but the vault key stored with it does not open: "
                    L"Tallyvane.db was changed outside Tallyvane or is damaged."s +
                    restoreAdvice;
            return SignInResult::Refused;
        }
        if (format < currentFileFormat) {
            // Entries bound to their row alone: until they are sealed anew with their labels the
            // vault stays shut, as their labels could have been swapped.
            if (!writable) {
                signedIn.account = {id, stored.username, verifier};
                return SignInResult::ReadOnly;
            }
            if (!bindEntriesToLabels(id, password, key, wrapped, error))
                return SignInResult::Failed;
        }
        signedIn.account = {id, stored.username,
                            writable ? raiseWeakLimits(id, password, verifier, wrapped, key)
                                     : verifier};
        signedIn.vaultKey = std::move(key);
        return SignInResult::SignedIn;
    }

    // An earlier build's hash. Once a file is converted it never holds one again: one written
    // there since is someone's way in, not the user's.
    if (format >= rowBoundFileFormat) {
        error = L"The stored sign-in of this account is in an old form that Tallyvane no longer "
                L"writes to this file, so Tallyvane.db was changed outside Tallyvane."s +
                restoreAdvice;
        return SignInResult::Refused;
    }
    if (verifier == legacyUnreadablePasswordHash()) {
        error = L"This account's password cannot be checked. An earlier version of Tallyvane "
                L"stored the same value for every password that holds a character outside "
                L"Latin-1 (such as \u20AC or letters of non-Latin scripts), so any such password "
                L"would be let in, and the password vault stored with it is readable by anyone "
                L"who has the file."s +
                restoreAdvice +
                L" A copy made before the password was last set holds a sign-in that can be "
                L"checked.";
        return SignInResult::Refused;
    }
    if (!equalInConstantTime(toUtf8(hashSignInPassword(password)), toUtf8(verifier)))
        return SignInResult::WrongPassword;
    if (!writable) {
        signedIn.account = {id, stored.username, verifier};
        return SignInResult::ReadOnly;
    }
    SecretBytes key;
    std::wstring upgraded;
    if (!upgradeAccount(id, password, upgraded, key, error))
        return SignInResult::Failed;
    signedIn.account = {id, stored.username, upgraded};
    signedIn.vaultKey = std::move(key);
    return SignInResult::Upgraded;
}

bool createAccount(const std::wstring& userName, const std::wstring& email,
                   std::wstring_view password, SignedIn& signedIn, std::wstring& error) {
    signedIn = {};
    std::wstring verifier, wrapped;
    SecretBytes key;
    if (!deriveAccountSecrets(password, verifier, key, wrapped, error))
        return false;

    Transaction transaction;
    if (!transaction.begin(error))
        return false;
    // Sign-in reads the first row: a row there without a user name or hash is the one to fill,
    // or the new account would sit behind it, never to be reached.
    RowSet first;
    if (!Database::query(L"SELECT id, username, password, vaultkey FROM users LIMIT 1", error,
                         first))
        return false;
    if (!first.empty()) {
        // Read again under the write lock: another window on the same new file (or a lock that
        // hid the account when the form was shown) may have made the account since. Filling the
        // row then would replace its sign-in and vault key, and every entry would be lost.
        first.front().resize(4);
        const std::wstring &user = first.front()[1], &hash = first.front()[2],
                           &storedKey = first.front()[3];
        if (!storedKey.empty() || isSignInVerifier(hash) || (!user.empty() && !hash.empty())) {
            error = L"An account is already stored in Tallyvane.db (made in another Tallyvane "
                    L"window, perhaps), so no new one was made and nothing was changed. Close "
                    L"Tallyvane and start it again to sign in.";
            return false;
        }
    }
    const std::optional<std::int64_t> firstId =
        first.empty() || first.front().empty() ? std::nullopt : readId(first.front().front());
    std::int64_t id = 0;
    if (firstId) {
        id = *firstId;
        if (!Database::execute(
                L"UPDATE users SET username=?, email=?, password=?, vaultkey=? WHERE id=?",
                {userName, email, verifier, wrapped, id}, error))
            return false;
    } else {
        if (!Database::execute(L"INSERT INTO users (username, email, password, vaultkey) "
                               L" VALUES(?,?,?,?)",
                               {userName, email, verifier, wrapped}, error))
            return false;
        id = Database::lastInsertId();
    }
    if (sealEarlierVaultEntries(key, error) < 0 || !recordCurrentFormat(error) ||
        !transaction.commit(error))
        return false;

    signedIn.account = {id, userName, verifier};
    signedIn.vaultKey = std::move(key);
    return true;
}

bool currentPasswordMatches(const Session& session, std::wstring_view password,
                            std::wstring& error) {
    error.clear();
    std::wstring verifier, wrapped, readError;
    if (password.empty())
        return false;
    if (!readSignIn(session.account().id, verifier, wrapped, readError)) {
        error = L"The current password cannot be checked: Tallyvane.db could not be read (" +
                readError + L").";
        return false;
    }
    if (isSignInVerifier(verifier)) {
        if (!sodiumReady()) {
            error = sodiumFailureMessage();
            return false;
        }
        switch (checkSignInVerifier(password, verifier)) {
        case VerifierCheck::Match:
            return true;
        case VerifierCheck::NoMatch:
            return false;
        case VerifierCheck::Unusable:
            error = L"The current password cannot be checked: the stored sign-in asks for more "
                    L"work or memory than Tallyvane ever uses, so Tallyvane.db was changed "
                    L"outside Tallyvane."s +
                    restoreAdvice;
            return false;
        }
        return false;
    }
    // Signed in to a read-only file of the earlier format, which keeps its plain hash (its
    // shared hash never matches: no sign-in got past it).
    const int format = storedFileFormat(readError);
    if (format < 0) {
        error = L"The current password cannot be checked: Tallyvane.db could not be read (" +
                readError + L").";
        return false;
    }
    return format == earlierFileFormat && verifier != legacyUnreadablePasswordHash() &&
           equalInConstantTime(toUtf8(hashSignInPassword(password)), toUtf8(verifier));
}

bool storeNewPassword(Session& session, std::wstring_view fresh, std::wstring& error) {
    if (!session.vaultUnlocked()) {
        error = L"The vault is shut (Tallyvane.db could not be written when you signed in), so "
                L"the password cannot be changed.";
        return false;
    }
    // The slow derivations first, outside the transaction.
    std::wstring verifier, wrapped;
    SecretBytes key;
    if (!deriveAccountSecrets(fresh, verifier, key, wrapped, error))
        return false;
    Transaction transaction;
    if (!transaction.begin(error) ||
        resealVaultEntries(session.vaultKey(), key, false, error) < 0 ||
        !Database::execute(L"UPDATE users SET password=?, vaultkey=? WHERE id=?",
                           {verifier, wrapped, session.account().id}, error) ||
        !transaction.commit(error))
        return false;
    session.replaceVaultKey(std::move(key));
    session.setPasswordHash(verifier);
    return true;
}

int resealVaultEntries(const SecretBytes& from, const SecretBytes& to, bool rowBoundToo,
                       std::wstring& error) {
    const RecordTable<VaultEntry>& fields = vaultEntryFields();
    RowSet rows;
    if (!Database::query(fields.select(), error, rows))
        return -1;
    int sealed = 0;
    for (const Row& row : rows) {
        VaultEntry entry;
        if (!fields.read(row, entry) || entry.password.empty())
            continue;
        const std::optional<VaultEntryLabels> labels = labelsOf(entry);
        if (!labels)
            continue;
        std::optional<std::wstring> plain = openVaultEntry(from, *labels, entry.password);
        if (!plain && rowBoundToo)
            plain = openRowBoundVaultEntry(from, labels->id, L"password", entry.password);
        if (!plain)
            continue;
        entry.password = sealVaultEntry(to, *labels, *plain);
        wipeText(*plain);
        if (entry.password.empty()) {
            error = L"The vault key is missing, so no entry could be sealed.";
            return -1;
        }
        const SqlStatement seal = fields.update(entry, {&VaultEntry::password});
        if (!Database::execute(seal.sql, seal.values, error))
            return -1;
        ++sealed;
    }
    return sealed;
}

int sealEarlierVaultEntries(const SecretBytes& key, std::wstring& error) {
    const RecordTable<VaultEntry>& fields = vaultEntryFields();
    RowSet rows;
    if (!Database::query(fields.select(), error, rows))
        return -1;
    int sealed = 0;
    for (const Row& row : rows) {
        VaultEntry entry;
        if (!fields.read(row, entry) || entry.password.empty() ||
            isSealedVaultEntry(entry.password))
            continue;
        // The envelope names the key text it was sealed under, so every such entry opens, the
        // ones of an earlier password included: none may stay readable in the file.
        std::wstring keyPart, inner;
        if (!openVaultPassword(entry.password, keyPart, inner))
            continue;
        std::wstring plain = decipherText(inner, keyPart);
        const std::optional<VaultEntryLabels> labels = labelsOf(entry);
        if (plain.empty() || !labels)
            continue;
        // Only the password changes: the entry's other columns stay exactly as stored.
        entry.password = sealVaultEntry(key, *labels, plain);
        wipeText(plain);
        const SqlStatement seal = fields.update(entry, {&VaultEntry::password});
        if (!Database::execute(seal.sql, seal.values, error))
            return -1;
        ++sealed;
    }
    return sealed;
}

} // namespace tv
