#include "vault/VaultKey.h"

namespace tv {

std::wstring vaultKeyText;

} // namespace tv
