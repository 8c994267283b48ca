#pragma once
// Window icons drawn at build time (packaging's tv_render_icon --pixels), read where they lie:
// "TVIC", the number of pictures, then for each its width and height and its pixels row by row
// as RGBA (not premultiplied), every number 32-bit little-endian.

#include <cstdint>
#include <span>
#include <vector>

namespace tv::platform {

struct PreparedIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba; // width * height * 4 bytes, inside the data read
};

// The pictures, pointing into `data`; empty when it is not in that form (anything cut short or
// left over, no pictures or more than 32, a side of 0 or above 1024).
std::vector<PreparedIcon> readPreparedIcons(std::span<const std::uint8_t> data);

} // namespace tv::platform
