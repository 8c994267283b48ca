// The registry of embedded data files. Filled during static initialisation by the sources that
// tv_embed_resources generates, so it lives in a function-local static (no order problems).
#include "platform/Resource.h"

#include <map>
#include <string>
#include <utility>

namespace tv::platform {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

using Key = std::pair<int, std::string>;

std::map<Key, std::pair<std::string, std::span<const std::uint8_t>>>& registry() {
    static std::map<Key, std::pair<std::string, std::span<const std::uint8_t>>> entries;
    return entries;
}

} // namespace

bool registerResource(int id, std::string_view type, std::span<const std::uint8_t> bytes) {
    registry()[{id & 0xFFFF, upper(type)}] = {std::string(type), bytes};
    return true;
}

std::optional<ResourceData> findResource(int id, std::string_view type) {
    const auto& entries = registry();
    const auto it = entries.find({id & 0xFFFF, upper(type)});
    if (it == entries.end())
        return std::nullopt;
    return ResourceData{it->first.first, it->first.second, it->second.second};
}

} // namespace tv::platform
