#pragma once
// Data files compiled into the executable (images for buttons and toolbars), addressed by a
// 16-bit number and a type name such as "PNG", "JPG" or "GIF".
//
// Files are embedded at build time with the CMake function tv_embed_resources (see
// cmake/EmbedResources.cmake), which generates a source file that registers every file here
// during static initialisation. Type names compare without regard to ASCII case.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tv::platform {

struct ResourceData {
    int id = 0;
    std::string_view type;
    std::span<const std::uint8_t> bytes;
};

// Registers bytes that live as long as the program (static arrays). Only the low 16 bits of the
// id count. A second registration of the same id and type replaces the first. Returns true so it
// can initialise a static.
bool registerResource(int id, std::string_view type, std::span<const std::uint8_t> bytes);

// The resource with this number (low 16 bits) and type, or nothing.
std::optional<ResourceData> findResource(int id, std::string_view type);

// What tv_embed_resources generates: one static of this type per embedded file.
struct ResourceRegistration {
    ResourceRegistration(int id, std::string_view type, const std::uint8_t* bytes,
                         std::size_t size) {
        registerResource(id, type, {bytes, size});
    }
};

} // namespace tv::platform
