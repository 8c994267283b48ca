// Placeholder bodies; the registry follows.
#include "platform/Resource.h"

namespace tv::platform {
bool registerResource(int, std::string_view, std::span<const std::uint8_t>) {
    return true;
}
std::optional<ResourceData> findResource(int, std::string_view) {
    return std::nullopt;
}
} // namespace tv::platform
