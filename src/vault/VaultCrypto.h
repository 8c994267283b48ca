#pragma once
// How the sign-in password and the vault hold against someone who has the database file.
//
// Sign-in: a memory-hard verifier (Argon2id with a salt of its own; its parameters are stored in
// its text, so they can be raised later). Vault: one random 256-bit key per account, stored only
// wrapped (XChaCha20-Poly1305) under a key derived from the sign-in password by the same KDF with
// another salt. Entries: each value sealed under the vault key with a fresh random nonce and its
// row id and the labels shown beside it as associated data, so a value altered, moved to another
// row or shown under other labels does not open. Nothing here reads or writes the database.

#include "vault/Secrets.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The cost of one derivation from a password: passes over memLimit bytes.
struct KdfLimits {
    unsigned long long opsLimit = 0;
    std::size_t memLimit = 0;
};

// What the program derives with: 64 MiB and five passes, so that a sign-in (the verifier, then
// unwrapping the vault key: two derivations) costs some 0.37 s of processor time on a small
// two-core machine (bench/vault), and every guess an attacker makes as much.
inline constexpr KdfLimits standardKdfLimits{5, std::size_t{64} << 20};

// The limits new verifiers and wrapped keys are made with (standardKdfLimits unless changed).
KdfLimits passwordKdfLimits();
// Changes them for the rest of the run. Tests make the derivation cheap with this; stored texts
// carry their own limits, so whatever made them still opens them.
void setPasswordKdfLimits(KdfLimits limits);

// Stored texts whose limits exceed these are refused rather than tried: a file from elsewhere
// must not make each sign-in attempt take minutes and gigabytes. A small multiple of the
// program's own (some three times the passes, sixteen times the memory), so that limits raised in
// a later version still open.
inline constexpr KdfLimits highestAcceptedKdfLimits{16, std::size_t{1} << 30};

// ---- Sign-in verifier ----

// Whether `stored` is a verifier made here (and not an earlier build's hash).
bool isSignInVerifier(std::wstring_view stored);

// A new verifier of `password` under passwordKdfLimits(), with a fresh random salt.
bool makeSignInVerifier(std::wstring_view password, std::wstring& verifier, std::wstring& error);

enum class VerifierCheck { Match, NoMatch, Unusable };
// Compares in constant time. Unusable: not a verifier, or limits beyond the accepted ones.
VerifierCheck checkSignInVerifier(std::wstring_view password, std::wstring_view verifier);

// The limits a stored verifier or wrapped key was made with; empty when it is not one.
std::optional<KdfLimits> verifierLimits(std::wstring_view verifier);
std::optional<KdfLimits> wrappedKeyLimits(std::wstring_view wrapped);
// Whether stored limits fall short of passwordKdfLimits() in passes or memory.
bool weakerThanCurrent(const KdfLimits& stored);

// ---- Vault key ----

inline constexpr std::size_t vaultKeyBytes = 32;

// A new random vault key in guarded memory.
bool makeVaultKey(SecretBytes& key);

// The stored form of `key` wrapped under `password` (fresh salt and nonce, passwordKdfLimits()):
// "1$<passes>$<memory bytes>$<salt>$<nonce and sealed key>" in Base64 parts.
bool wrapVaultKey(const SecretBytes& key, std::wstring_view password, std::wstring& wrapped,
                  std::wstring& error);

// Opens a wrapped key with `password`. False, leaving `key` empty, when the password is not the
// one it was wrapped under or the text was altered, is not a wrapped key, or asks for limits
// beyond the accepted ones.
bool unwrapVaultKey(std::wstring_view wrapped, std::wstring_view password, SecretBytes& key);

// ---- Vault entries ----

// What the vault screen shows beside an entry's password. Sealed with it as associated data, so
// labels changed or swapped with another entry's do not open: a password only ever opens under
// the row and the names it was stored with.
struct VaultEntryLabels {
    std::int64_t id = 0;
    std::wstring accountName, userName, email;
};

// Whether `stored` has one of the forms this build writes or has written ("v2:" bound to the
// labels, "v1:" bound to the row alone); an earlier build's texts have neither.
bool isSealedVaultEntry(std::wstring_view stored);
// Whether `stored` is bound to its labels ("v2:"), the only form files of format 2 open.
bool isLabelBoundVaultEntry(std::wstring_view stored);

// The stored form of `plain` with `labels`: "v2:" and Base64 of nonce and cipher text; the
// associated data is the row id and each label, each preceded by its length. Two seals of one
// text differ. Empty when the key is missing.
std::wstring sealVaultEntry(const SecretBytes& key, const VaultEntryLabels& labels,
                            std::wstring_view plain);

// The plain text of a "v2:" value stored with `labels`; empty optional when it does not open
// (other key, other row or labels, altered, another form).
std::optional<std::wstring> openVaultEntry(const SecretBytes& key, const VaultEntryLabels& labels,
                                           std::wstring_view stored);

// The form files of format 1 hold, bound to the row id and column only: opened once, when the
// next sign-in seals the entry anew with its labels (and by tests that make such files).
std::wstring sealRowBoundVaultEntry(const SecretBytes& key, std::int64_t id,
                                    std::wstring_view column, std::wstring_view plain);
std::optional<std::wstring> openRowBoundVaultEntry(const SecretBytes& key, std::int64_t id,
                                                   std::wstring_view column,
                                                   std::wstring_view stored);

} // namespace tv
