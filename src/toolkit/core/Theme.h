#pragma once
// The colour roles every toolkit control paints with, and the Theme that swaps the whole set for
// one of the named colour schemes and remembers the choice in a one-line file.

#include "platform/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tv {

// Colours are 0x00BBGGRR, red in the low byte, as everywhere in the windowing layer.
using platform::Colorref;
using platform::rgb;

// The process-wide colour roles. Drawing code reads them at every paint, so a scheme change
// shows at the next repaint. Written only by the scheme operations below and by
// setColorRoles/resetColorRoles.
extern Colorref windowBackground;
extern Colorref windowText;
extern Colorref panelBackground;
extern Colorref panelText;
extern Colorref contentBackground;
extern Colorref contentText;
extern Colorref alternateRowColor;
extern Colorref selectionColor;
extern Colorref selectionTextColor;
extern Colorref barTopColor;
extern Colorref barBottomColor;
extern Colorref barTextColor;
extern Colorref headerTopColor;
extern Colorref headerBottomColor;
extern Colorref headerTextColor;
extern Colorref buttonTopColor;
extern Colorref buttonBottomColor;
extern Colorref buttonTextColor;
extern Colorref disabledTextColor;
extern Colorref shadowColor;
extern Colorref linkHoverColor;
extern Colorref style8TextColor;
extern Colorref style17TextColor;
extern Colorref iconBackground;
extern Colorref iconForeground;
extern Colorref borderColor;
extern Colorref scrollTrackColor;
extern Colorref scrollTopColor;
extern Colorref scrollBottomColor;
extern Colorref scrollArrowColor;

// All 30 roles at once, in the order above: a scheme's column, or a snapshot of the roles.
struct ColorRoles {
    Colorref windowBackground;
    Colorref windowText;
    Colorref panelBackground;
    Colorref panelText;
    Colorref contentBackground;
    Colorref contentText;
    Colorref alternateRowColor;
    Colorref selectionColor;
    Colorref selectionTextColor;
    Colorref barTopColor;
    Colorref barBottomColor;
    Colorref barTextColor;
    Colorref headerTopColor;
    Colorref headerBottomColor;
    Colorref headerTextColor;
    Colorref buttonTopColor;
    Colorref buttonBottomColor;
    Colorref buttonTextColor;
    Colorref disabledTextColor;
    Colorref shadowColor;
    Colorref linkHoverColor;
    Colorref style8TextColor;
    Colorref style17TextColor;
    Colorref iconBackground;
    Colorref iconForeground;
    Colorref borderColor;
    Colorref scrollTrackColor;
    Colorref scrollTopColor;
    Colorref scrollBottomColor;
    Colorref scrollArrowColor;

    friend bool operator==(const ColorRoles&, const ColorRoles&) = default;
};

// The roles' values before any scheme is applied.
extern const ColorRoles startupColorRoles;

ColorRoles currentColorRoles();
void setColorRoles(const ColorRoles& roles);
// Puts every role back to its start-up value.
void resetColorRoles();

// The name of the theme file.
inline constexpr const char* themeFileName = "pluitheme.dat";

// The directory of the running executable; empty when it cannot be found.
std::filesystem::path executableDirectory();

// Where the theme file lives for a program in `programDir`: beside the program when that directory
// can be written, else in $XDG_CONFIG_HOME/tallyvane (default ~/.config/tallyvane), as an installed
// program cannot write its own directory. An empty `programDir` gives the bare file name (the
// current directory), as does the fallback when no home directory is known.
std::filesystem::path themeFilePathFor(const std::filesystem::path& programDir);

class Theme {
public:
    // Scheme in effect; "light" is a known name with no colours of its own.
    std::wstring name = L"darkblue";
    // Variant to try next for `name`; load and save leave it one above the variant in effect.
    int variant = 1;
    // Full path of the theme file; worked out by the first load or save when empty. Tests set it.
    std::filesystem::path filePath;

    // Reads the file and applies the scheme it names. A missing or unreadable file applies the
    // scheme already in `name`; an unknown name applies the default colours.
    void load();
    // Writes "name:variant" (no line end), then increments `variant`. A file that cannot be
    // written is ignored.
    void save();
    // Steps to the next scheme (or the next variant of "gray") and saves it.
    void next();

    // Each writes its column when `variant` allows it (at most 1; "gray" also 2) and returns true;
    // otherwise writes nothing and returns false. applyDefault always applies.
    bool applyDefault();
    bool applyDark();
    bool applySilver();
    bool applyTaupe();
    bool applyGold();
    bool applyPurple();
    bool applyGray();
    bool applyGreen();
    bool applyBlue();
    bool applyDarkblue();
    bool applyBeige();

private:
    void resolveFilePath();
    bool applyNamed(const std::wstring& scheme);
    void wrap();
};

// The one process-wide theme.
Theme& theme();

} // namespace tv
