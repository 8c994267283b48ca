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

// The drawn pictograms, by the number that chooses them (0, 4, 28 and 62 have none).
enum class DrawnIcon : int {
    Add = 1,
    AddOns = 2,
    Archive = 3,
    Bank = 5,
    Barcode = 6,
    Alerts = 7,
    BusinessType = 8,
    Book = 9,
    Bookmark = 10,
    Calculator = 11,
    Calendar = 12,
    Camera = 13,
    Cart = 14,
    Coins = 15,
    Done = 16,
    Clipboard = 17,
    Theme = 18,
    Clock = 19,
    Cancel = 20,
    Terms = 21,
    Documents = 22,
    Customers = 23,
    Database = 24,
    Delete = 25,
    Discount = 26,
    Download = 27,
    Edit = 29,
    EMail = 30,
    Employee = 31,
    Folder = 32,
    Error = 33,
    Spreadsheet = 34,
    SignOut = 35,
    Expenses = 36,
    View = 37,
    Filter = 38,
    Find = 39,
    Flag = 40,
    Save = 41,
    Forward = 42,
    Fuel = 43,
    GiftCard = 44,
    Gift = 45,
    Web = 46,
    Chart = 47,
    Help = 48,
    Home = 49,
    Invoice = 50,
    Job = 51,
    Layaway = 52,
    PriceTag = 53,
    Layers = 54,
    Link = 55,
    List = 56,
    Lock = 57,
    Location = 58,
    Remove = 59,
    FolderAlt = 60,
    DoneGreen = 61,
    Password = 63,
    Note = 64,
    Telephone = 65,
    PieChart = 66,
    Payment = 67,
    Print = 68,
    PurchaseOrder = 69,
    Power = 70,
    Product = 71,
    User = 72,
    Card = 73,
    Quote = 74,
    HomeAlt = 75,
    Receipt = 76,
    Refresh = 77,
    Rent = 78,
    Report = 79,
    Undo = 80,
    Trend = 81,
    BarcodeAlt = 82,
    Service = 83,
    AdminSetup = 84,
    Settings = 85,
    Security = 86,
    TextMessage = 87,
    Vendor = 88,
    Favourite = 89,
    Tax = 90,
    ToDo = 91,
    Delivery = 92,
    Upload = 93,
    Warning = 94,
    AlignLeft = 95,
    Centre = 96,
    AlignRight = 97,
    Justify = 98,
    Menu = 99,
    Indent = 100,
    Maximise = 101,
    Restore = 102,
    Minimise = 103,
    Close = 104,
    Information = 105,
};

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
    static IconSpec drawn(DrawnIcon icon) {
        IconSpec s;
        s.kind = Drawn;
        s.iconNumber = static_cast<int>(icon);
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

    bool operator==(const IconSpec&) const = default;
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
