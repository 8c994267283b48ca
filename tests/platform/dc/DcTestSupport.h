#pragma once
// Helpers for the device-context tests: small bitmaps read back as character pictures.

#include "platform/Dc.h"
#include "platform/internal/Cairo.h" // the layer's own tests reach Cairo to check its pixels

#include <string>
#include <vector>

namespace tv::platform::test {

constexpr Colorref kWhite = rgb(255, 255, 255);
constexpr Colorref kBlack = rgb(0, 0, 0);
constexpr Colorref kRed = rgb(255, 0, 0);
constexpr Colorref kGreen = rgb(0, 255, 0);
constexpr Colorref kBlue = rgb(0, 0, 255);

// A bitmap of w x h filled with `paper`.
inline Bitmap paperBitmap(int w, int h, Colorref paper = kWhite) {
    Bitmap b(w, h);
    Dc dc(b);
    dc.fillRect({0, 0, w, h}, paper);
    return b;
}

// One character per pixel: the character mapped to the pixel's colour, '?' for any other.
inline std::vector<std::string> picture(const Bitmap& b,
                                        const std::vector<std::pair<char, Colorref>>& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string row;
        for (int x = 0; x < b.width(); ++x) {
            const Colorref c = b.pixel(x, y);
            char ch = '?';
            for (const auto& [mark, colour] : legend)
                if (colour == c) {
                    ch = mark;
                    break;
                }
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

// '.' white, '#' black, 'o' red: the usual legend of the shape tests.
inline std::vector<std::string> picture(const Bitmap& b) {
    return picture(b, {{'.', kWhite}, {'#', kBlack}, {'o', kRed}});
}

// The smallest rectangle holding every pixel that is not `paper`.
inline Rect inkBounds(const Bitmap& b, Colorref paper) {
    Rect r{b.width(), b.height(), 0, 0};
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != paper) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.isEmpty() ? Rect{} : r;
}

inline int countColour(const Bitmap& b, Colorref c) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += b.pixel(x, y) == c;
    return n;
}

} // namespace tv::platform::test
