#pragma once
// The library of drawn icons: small pictograms made of lines and shapes on the pixel grid,
// chosen by number, for buttons, toolbars, menus, the title bar and the status bar.
//
// Graphics::drawIcon works out the icon box and calls drawPictogram; the functions here are also
// what the icon sheet and the tests use.

#include "platform/Dc.h"
#include "toolkit/IconSpec.h"

#include <string_view>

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
