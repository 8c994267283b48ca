#pragma once
// Named values the widgets take: a button's colour style, where its icon sits, how a text is
// aligned, a list's sort direction and the kind of a search condition. The numbers are the ones
// the screens have always used.

namespace tv {

// A row of the button colour-style table (see buttonStyleColors); unknown rows draw as Default.
enum class ButtonStyle : int {
    Default = 1, // the theme's button colours
    DarkBlue = 2,
    Blue = 3,
    Red = 4,
    Green = 5,
    Orange = 6,
    Grey = 7,
    Silver = 8, // caption from the theme
    Azure = 9,
    SkyBlue = 10,
    Teal = 11,
    Cyan = 12,
    Pink = 13,
    Indigo = 14,
    Vermilion = 15,
    Brown = 16,
    White = 17, // caption from the theme
    Scarlet = 18,
    Window = 19, // the window's background and text colours
    Custom = 20, // the button's customFillColor and customTextColor
};

// Where a button's icon sits beside its caption.
enum class IconPosition : int { Left = 1, Above = 2, Right = 3, Below = 4 };

// Horizontal alignment of a text.
enum class Alignment : int { Left = -1, Centre = 0, Right = 1 };

// The order of a sorted list column.
enum class SortDirection : int { Ascending = 1, Descending = 2, None = 3 };

// How a search condition matches a column.
enum class FilterKind : int {
    Contains = 6, // the column contains the text
};

} // namespace tv
