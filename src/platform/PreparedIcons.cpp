/*
 * Parses the packed icon format described in the header and returns spans into the caller's
 * buffer, so that buffer must outlive the result. Any malformed part makes the whole result empty
 * rather than partial.
 */
#include "platform/PreparedIcons.h"

#include <algorithm>
#include <iterator>

namespace tv::platform {

namespace {

constexpr std::uint32_t kMaxPictures = 32;
constexpr std::uint32_t kMaxSide = 1024;

// Reads little-endian: the loop takes byte at+3 first, so bytes 01 00 00 00 read as 1. The bound
// is tested by subtraction so that at + 4 cannot overflow.
bool read32(std::span<const std::uint8_t> data, std::size_t at, std::uint32_t& value) {
    if (at > data.size() || data.size() - at < 4)
        return false;
    value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | data[at + i];
    return true;
}

} // namespace

std::vector<PreparedIcon> readPreparedIcons(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t magic[] = {'T', 'V', 'I', 'C'};
    std::uint32_t count = 0;
    if (data.size() < std::size(magic) ||
        !std::equal(std::begin(magic), std::end(magic), data.begin()) || !read32(data, 4, count) ||
        count == 0 || count > kMaxPictures)
        return {};
    std::vector<PreparedIcon> icons;
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t width = 0, height = 0;
        if (!read32(data, at, width) || !read32(data, at + 4, height) || width == 0 ||
            height == 0 || width > kMaxSide || height > kMaxSide)
            return {};
        at += 8;
        // The side limits cap this at 1024 × 1024 × 4 bytes, computed in size_t. Here at is never
        // past the end, because the height read that just succeeded ended at or before it.
        const std::size_t bytes = std::size_t{width} * height * 4;
        if (data.size() - at < bytes)
            return {};
        icons.push_back(
            {static_cast<int>(width), static_cast<int>(height), data.subspan(at, bytes)});
        at += bytes;
    }
    // Trailing bytes mean the data is not in this form, so they reject everything.
    if (at != data.size())
        return {};
    return icons;
}

} // namespace tv::platform
