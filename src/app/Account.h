#pragma once
// Signing in, making the first account and changing its password, and the rules every sign-in
// password obeys. What a sign-in yields (the account and its vault key) becomes the main frame's
// session (vault/Session.h).

#include "vault/Secrets.h"
#include "vault/Session.h"

#include <string>
#include <string_view>

namespace tv {

// The typed user name without blanks, tabs and line feeds at either end; carriage returns and
// other white space stay.
std::wstring normalizeUserName(std::wstring_view typed);

// Whether a password holds at least one each of: a character that is neither letter nor digit,
// a digit, an upper-case letter and a lower-case letter. Letters are classified by Unicode, the
// same on every machine whatever locale the session runs in.
bool hasPasswordCharacterClasses(std::wstring_view password);

// The rule every new sign-in password meets, as the user is told it.
inline constexpr const wchar_t* passwordRuleMessage =
    L"Password must be at least 8-characters long, must contain a minimum of 1 uppercase "
    L"character, 1 lowercase character, 1 digit, and 1 special character.";

// The first thing wrong with a new sign-in password and its typed confirmation, checked in the
// order the user is told: fewer than 8 characters, a confirmation that differs, then a missing
// character class (hasPasswordCharacterClasses).
enum class NewPasswordProblem { None, TooShort, Mismatch, MissingCharacterClasses };
NewPasswordProblem checkNewPassword(std::wstring_view password, std::wstring_view confirmation);

// What the user is told of `problem` (null for none): each form words a short password and a
// differing confirmation its own way; a missing character class is told by the rule itself.
const wchar_t* newPasswordMessage(NewPasswordProblem problem, const wchar_t* tooShortMessage,
                                  const wchar_t* mismatchMessage);

// The user name, the password's hash and the e-mail address of the first `users` row.
struct AccountRecord {
    std::wstring id;
    std::wstring username;
    std::wstring email;
    std::wstring password; // the stored verifier or hash
};

// Reads the first `users` row. False, leaving the record empty, when the query fails or the
// table has no row.
bool loadAccount(AccountRecord& record);

// The sign-in hash an earlier build stored for every password holding a character above 0xFF:
// that build dropped such text whole before hashing, so all those passwords shared one hash.
// Depends on the application key text.
std::wstring legacyUnreadablePasswordHash();

// Whether `password` holds a character that the earlier build could not hash.
bool hasCharacterBeyondLatin1(std::wstring_view password);

// The format of the file's sign-in and vault, recorded as SQLite's user_version: 0 for files of
// earlier builds (a plain hash, entries under the fixed ciphers); 1 for a memory-hard verifier, a
// wrapped vault key and entries bound to their row; 2 from the first sign-in of this version on:
// entries bound to their row and the labels shown beside them, under a vault key made anew then.
// Builds of format 0 cannot sign in to a file of a later format; builds of format 1 open none of
// the entries of a file of format 2.
inline constexpr int earlierFileFormat = 0;
inline constexpr int rowBoundFileFormat = 1;
inline constexpr int currentFileFormat = 2;
// The stored format; -1 with SQLite's message when it cannot be read.
int storedFileFormat(std::wstring& error);

enum class SignInResult {
    SignedIn,      // the password is right and the vault key is held
    Upgraded,      // the same, after the file was brought to the current format
    ReadOnly,      // right password, but a file of an earlier format that cannot be written: the
                   // user is signed in to look at the records, the vault stays shut
    WrongPassword, // nothing opened, nothing changed
    Refused,       // the stored sign-in cannot be trusted; `error` says why and what to do
    Failed,        // the database refused; `error` holds SQLite's message
};

// Checks `password` against the row of `stored.id`, read afresh. On success `signedIn` holds the
// account (its id, user name and stored verifier) and the unwrapped vault key (none for
// ReadOnly); on any other result it is left empty. An earlier build's account is upgraded first, in
// one transaction (new verifier, a new vault key wrapped under the password, every entry sealed
// anew, the format recorded), then the file is vacuumed so the old texts leave its free pages;
// stored limits weaker than the current ones are raised. `writable` false: never writes.
SignInResult signInAccount(const AccountRecord& stored, std::wstring_view password, bool writable,
                           SignedIn& signedIn, std::wstring& error);

// Stores the first account and signs it in: fills the first `users` row when one is there (an
// empty user name or hash) or inserts it, with its verifier and a new wrapped vault key, seals
// any vault entries of an earlier build under the new key and records the format, all in one
// transaction. `signedIn` then holds the new account and its vault key. False with SQLite's
// message, changing nothing.
bool createAccount(const std::wstring& userName, const std::wstring& email,
                   std::wstring_view password, SignedIn& signedIn, std::wstring& error);

// Whether `password` is the session's account's, checked against its sign-in as stored now (an
// earlier build's hash only in a file of the earlier format, which a read-only file stays).
// When it cannot be checked at all (the file cannot be read, the account is gone, the stored
// sign-in asks for more than the program ever uses, no cryptography library), `error` says why;
// for a password that is simply wrong it is left empty.
bool currentPasswordMatches(const Session& session, std::wstring_view password,
                            std::wstring& error);

// Stores the verifier of `fresh` and a new random vault key wrapped under it, and seals every
// entry that opens under the session's key anew under the new one, all in one transaction: an
// old copy of the file and the old password never open what is stored after the change. Needs
// the session's vault key; the session then holds the new verifier and key. False with SQLite's
// message (or why) in `error`, changing nothing.
bool storeNewPassword(Session& session, std::wstring_view fresh, std::wstring& error);

// Seals every entry that opens under `from` (bound to its labels, or with `rowBoundToo` also in
// the row-bound form of format 1) anew under `to`, bound to its row and labels; entries that do
// not open are left as they are. The number sealed, or -1 with SQLite's message. Runs inside the
// caller's transaction.
int resealVaultEntries(const SecretBytes& from, const SecretBytes& to, bool rowBoundToo,
                       std::wstring& error);

// Seals, under `key` and bound to its labels, every entry still in an earlier build's form whose
// envelope opens: entries already sealed and values that open to nothing are left. The number
// sealed, or -1 with SQLite's message. Runs inside the caller's transaction.
int sealEarlierVaultEntries(const SecretBytes& key, std::wstring& error);

// The notice shown once after a file was upgraded.
std::wstring upgradeNoticeText();

} // namespace tv
