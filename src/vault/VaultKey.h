#pragma once
// The signed-in user's vault key text: what new vault entries are sealed under and which stored
// entries the vault screen may open. It belongs to the vault; the shell only writes it.
//
// Set at sign-in and at account creation (deriveVaultKeyText of the user name and the sign-in
// hash), replaced by a sign-in password change (which re-seals the vault from the old key text
// to the new one), and kept at logout. Empty until someone has signed in: nothing opens then.

#include <string>

namespace tv {

extern std::wstring vaultKeyText;

} // namespace tv
