// Window icons drawn at build time, read where they lie: every picture found in well-formed data,
// nothing at all (never a read past the end) from data cut short, padded or out of bounds.
#include "platform/PreparedIcons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// "TVIC", the count, then each picture's size and its pixels (each byte its offset, so a
// picture read from the wrong place shows).
Bytes prepared(std::uint32_t count,
               const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sizes,
               std::size_t pixelsOf = SIZE_MAX) {
    Bytes out = {'T', 'V', 'I', 'C'};
    put32(out, count);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        put32(out, sizes[i].first);
        put32(out, sizes[i].second);
        const std::size_t bytes = std::size_t{sizes[i].first} * sizes[i].second * 4;
        for (std::size_t b = 0; b < std::min(bytes, pixelsOf); ++b)
            out.push_back(static_cast<std::uint8_t>(out.size()));
    }
    return out;
}

TEST(PreparedIcons, EveryPictureIsFoundWithItsSizeAndPixels) {
    const Bytes data = prepared(3, {{16, 16}, {24, 24}, {2, 3}});
    const std::vector<PreparedIcon> icons = readPreparedIcons(data);
    ASSERT_EQ(icons.size(), 3u);
    std::size_t at = 8;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        at += 8;
        EXPECT_EQ(icons[i].rgba.size(), std::size_t(icons[i].width) * icons[i].height * 4) << i;
        EXPECT_EQ(icons[i].rgba.data(), data.data() + at) << "read in place: " << i;
        at += icons[i].rgba.size();
    }
    EXPECT_EQ(icons[2].width, 2);
    EXPECT_EQ(icons[2].height, 3);
}

TEST(PreparedIcons, DataNotInThatFormGivesNothing) {
    struct Case {
        std::string what;
        Bytes data;
    };
    Bytes wrongMagic = prepared(1, {{16, 16}});
    wrongMagic[0] = 'X';
    Bytes padded = prepared(1, {{16, 16}});
    Bytes cutShort = prepared(1, {{16, 16}});
    cutShort.resize(14);
    padded.push_back(0);
    const std::vector<Case> cases = {
        {"empty", {}},
        {"the magic alone", {'T', 'V', 'I', 'C'}},
        {"another magic", wrongMagic},
        {"no pictures", prepared(0, {})},
        {"more pictures said than there are", prepared(2, {{16, 16}})},
        {"too many pictures said", prepared(33, {{1, 1}})},
        {"a picture's size cut short", cutShort},
        {"its pixels cut short", prepared(1, {{16, 16}}, 16 * 16 * 4 - 1)},
        {"bytes left over", padded},
        {"no width", prepared(1, {{0, 16}})},
        {"no height", prepared(1, {{16, 0}})},
        // So large a count of pixels would wrap a 32-bit size; it is refused before that.
        {"a side beyond 1024", prepared(1, {{0x40000001u, 4}}, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(readPreparedIcons(c.data).empty()) << c.what;
}

} // namespace
} // namespace tv::platform
