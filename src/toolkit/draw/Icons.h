#pragma once
// Icons: how buttons, toolbar buttons, menu entries and the title bar describe their icon, how a
// drawn icon is coloured, and the library of drawn icons: small pictograms made of lines and
// shapes on the pixel grid, chosen by number, for buttons, toolbars, menus, the title bar and the
// status bar.
//
// Graphics::drawIcon works out the icon box and calls drawPictogram; the functions here are also
// what the icon sheet and the tests use.

#include "platform/Dc.h"
#include "platform/Geometry.h"

#include <string>
#include <string_view>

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

namespace tv::icons {

// Pictograms are numbered 1 to this; 0, 4, 28 and 62 have none.
inline constexpr int lastIconNumber = 105;

bool hasPictogram(int number);

// A few words saying what the pictogram shows, for icon sheets ("" without a pictogram).
std::wstring_view iconName(int number);

// The caption the pictogram carries (lines separated by '\n'; "" for none). Captions are printed
// only where they fit the picture, so very small boxes show the picture alone.
std::wstring_view iconCaption(int number, int boxWidth);

// Draws pictogram `number` into `box` (the icon box, see iconBox in Graphics.h). May change the
// context's pen, brush, colours, font and clip: callers save and restore its state around it.
// `fillColor` is the caller's colour for the parts that follow the caller (used when
// style.useFillColor is set; otherwise those parts take the context's background colour).
void drawPictogram(platform::Dc& dc, int number, const platform::Rect& box, const IconStyle& style,
                   platform::Colorref fillColor);

} // namespace tv::icons
