#pragma once
// How buttons, toolbar buttons, menu entries and the title bar describe their icon, and how a
// drawn icon is coloured.

#include "platform/Geometry.h"

#include <string>

namespace tv {

struct IconSpec {
    // What kind of icon; any other value draws nothing.
    enum Kind : int { None = 0, File = 1, Drawn = 2, Resource = 3 };

    int kind = None;
    std::wstring path;      // File: the image file
    int iconNumber = 0;     // Drawn: the pictogram's number
    int resourceId = 0;     // Resource: the embedded image's number (low 16 bits count)
    int resourceFormat = 0; // Resource: 2 "GIF", 3 "JPG", anything else "PNG"

    static IconSpec none() { return {}; }
    static IconSpec file(std::wstring imagePath) {
        IconSpec s;
        s.kind = File;
        s.path = std::move(imagePath);
        return s;
    }
    static IconSpec drawn(int number) {
        IconSpec s;
        s.kind = Drawn;
        s.iconNumber = number;
        return s;
    }
    static IconSpec resource(int id, int format) {
        IconSpec s;
        s.kind = Resource;
        s.resourceId = id;
        s.resourceFormat = format;
        return s;
    }

    // Whether this spec puts anything on a button face.
    bool present() const { return kind == File || kind == Drawn || kind == Resource; }
};

// How a drawn icon is coloured.
struct IconStyle {
    // Parts of a pictogram that follow the caller take the caller's fill colour when set, else
    // the device context's current background colour.
    bool useFillColor = false;
    // Every coloured fill becomes the theme's iconBackground; strokes and captions that have a
    // colour of their own become iconForeground. Outlines keep outlineColor.
    bool monochrome = false;
    // Colour of the one-pixel outlines.
    platform::Colorref outlineColor = 0;
    // Largest side of the icon box in pixels.
    int maxSize = 48;
};

} // namespace tv
