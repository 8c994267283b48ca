/*
 * Holds the process-wide colour roles and the theme that chooses among named colour schemes. Each
 * scheme is a column holding every role, and writeScheme copies a column into the role globals
 * through the roleSlots table, skipping roles marked keepRole. Theme::load reads "name:variant"
 * from the first line of the theme file, applies that scheme, and then raises the variant. As a
 * result, next() first tries the following variant of the same scheme before it steps on through
 * schemeOrder and finally wraps to the default colours. Each step is saved back to the file, which
 * lives in the program's directory when that is writable and otherwise under the user's config
 * directory.
 */
#include "toolkit/core/Theme.h"

#include "base/Numbers.h"
#include "base/Text.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tv {

namespace {

// Marks a role that a scheme leaves as it is; no real colour has bits above 0x00FFFFFF.
constexpr Colorref keepRole = 0xFFFFFFFF;

// Colour columns: the start-up values and one per scheme (gray has two variants).

constexpr ColorRoles startupColumn{
    .windowBackground = 0xF3F3F3,
    .windowText = 0x5A4B32,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xF1F1F1,
    .barBottomColor = 0xBFBFBF,
    .barTextColor = 0x000000,
    .headerTopColor = 0xF1F1F1,
    .headerBottomColor = 0xF1F1F1,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xEAEAEA,
    .buttonBottomColor = 0xD6D6D6,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0x808080,
    .shadowColor = 0xB2B2B2,
    .linkHoverColor = 0x000000,
    .style8TextColor = 0x000000,
    .style17TextColor = 0x000000,
    .iconBackground = 0xF3F3F3,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x6C6C6C,
    .scrollTrackColor = 0xD3D3D3,
    .scrollTopColor = 0xD3D3D3,
    .scrollBottomColor = 0xD3D3D3,
    .scrollArrowColor = 0x4E4E4E,
};

// The column that applyDefault and wrap() write. It matches the start-up column except for the
// panel, content, alternate-row and scroll roles.
constexpr ColorRoles defaultScheme{
    .windowBackground = 0xF3F3F3,
    .windowText = 0x5A4B32,
    .panelBackground = 0xFFFFFF,
    .panelText = 0x000000,
    .contentBackground = 0xFFFFFF,
    .contentText = 0x000000,
    .alternateRowColor = 0xFFFFFF,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xF1F1F1,
    .barBottomColor = 0xBFBFBF,
    .barTextColor = 0x000000,
    .headerTopColor = 0xF1F1F1,
    .headerBottomColor = 0xF1F1F1,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xEAEAEA,
    .buttonBottomColor = 0xD6D6D6,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0x808080,
    .shadowColor = 0xB2B2B2,
    .linkHoverColor = 0x000000,
    .style8TextColor = 0x000000,
    .style17TextColor = 0x000000,
    .iconBackground = 0xF3F3F3,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x6C6C6C,
    .scrollTrackColor = 0xFFFFFF,
    .scrollTopColor = 0xF1F1F1,
    .scrollBottomColor = 0xBFBFBF,
    .scrollArrowColor = 0x000000,
};

// From this column on, every scheme marks style8TextColor and style17TextColor as keepRole. Only
// the start-up and default columns ever set those two roles.
constexpr ColorRoles darkScheme{
    .windowBackground = 0x323232,
    .windowText = 0xD7D7D7,
    .panelBackground = 0x323232,
    .panelText = 0xD7D7D7,
    .contentBackground = 0x323232,
    .contentText = 0xD7D7D7,
    .alternateRowColor = 0x323232,
    .selectionColor = 0x7F7F7F,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0x4E4E4E,
    .barBottomColor = 0x1C1C1C,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0x4E4E4E,
    .headerBottomColor = 0x4E4E4E,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0x505050,
    .buttonBottomColor = 0x2D2D2D,
    .buttonTextColor = 0xFFFFFF,
    .disabledTextColor = 0x808080,
    .shadowColor = 0x585858,
    .linkHoverColor = 0xD7D7D7,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0x323232,
    .iconForeground = 0xFFFFFF,
    .borderColor = 0xB2B2B2,
    .scrollTrackColor = 0x323232,
    .scrollTopColor = 0x4E4E4E,
    .scrollBottomColor = 0x1C1C1C,
    .scrollArrowColor = 0xFFFFFF,
};

constexpr ColorRoles silverScheme{
    .windowBackground = 0xF1F1F1,
    .windowText = 0x000000,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xF9F9F9,
    .barBottomColor = 0xDDDDDD,
    .barTextColor = 0x000000,
    .headerTopColor = 0xF9F9F9,
    .headerBottomColor = 0xF9F9F9,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xF1F1F1,
    .buttonBottomColor = 0xDDDDDD,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0xC6C6C6,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xF1F1F1,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0xB2B2B2,
    .scrollTrackColor = 0xF1F1F1,
    .scrollTopColor = 0xF9F9F9,
    .scrollBottomColor = 0xDDDDDD,
    .scrollArrowColor = 0x000000,
};

constexpr ColorRoles taupeScheme{
    .windowBackground = 0xE0E0E0,
    .windowText = 0x444444,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0xC0C0C0,
    .selectionTextColor = 0x222222,
    .barTopColor = 0x626262,
    .barBottomColor = 0x303030,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0x626262,
    .headerBottomColor = 0x626262,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0x808080,
    .shadowColor = 0xA8A8A8,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xE0E0E0,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x9E9E9E,
    .scrollTrackColor = 0xF1F1F1,
    .scrollTopColor = 0x626262,
    .scrollBottomColor = 0x303030,
    .scrollArrowColor = 0xFFFFFF,
};

constexpr ColorRoles goldScheme{
    .windowBackground = 0xE1F7FD,
    .windowText = 0x142A30,
    .panelBackground = 0xE4EEF1,
    .panelText = 0x000000,
    .contentBackground = 0xE4EEF1,
    .contentText = 0x000000,
    .alternateRowColor = 0xE4EEF1,
    .selectionColor = 0xA4C7D0,
    .selectionTextColor = 0x000000,
    .barTopColor = 0xC8DEE4,
    .barBottomColor = 0x96ACB2,
    .barTextColor = 0x142A30,
    .headerTopColor = 0xC8DEE4,
    .headerBottomColor = 0xC8DEE4,
    .headerTextColor = 0x142A30,
    .buttonTopColor = 0xD2E8EE,
    .buttonBottomColor = 0xBED4DA,
    .buttonTextColor = 0x001F1F,
    .disabledTextColor = 0x808080,
    .shadowColor = 0xB2B2B2,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xE1F7FD,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x6C6C6C,
    .scrollTrackColor = 0xE4EEF1,
    .scrollTopColor = 0xC8DEE4,
    .scrollBottomColor = 0x96ACB2,
    .scrollArrowColor = 0x142A30,
};

constexpr ColorRoles purpleScheme{
    .windowBackground = 0xF1F1F1,
    .windowText = 0x280716,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0x644352,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0x8C6B7A,
    .barBottomColor = 0x644352,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0x8C6B7A,
    .headerBottomColor = 0x8C6B7A,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0x808080,
    .shadowColor = 0xB2B2B2,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xF1F1F1,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x6C6C6C,
    .scrollTrackColor = 0xF1F1F1,
    .scrollTopColor = 0x8C6B7A,
    .scrollBottomColor = 0x644352,
    .scrollArrowColor = 0xFFFFFF,
};

// Gray is the one scheme with two columns; applyGray picks between them by variant.
constexpr ColorRoles gray1Scheme{
    .windowBackground = 0xE7E7E7,
    .windowText = 0x000000,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xE1E1E1,
    .barBottomColor = 0xA7A7A7,
    .barTextColor = 0x000000,
    .headerTopColor = 0xE1E1E1,
    .headerBottomColor = 0xE1E1E1,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0x808080,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xE7E7E7,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x808080,
    .scrollTrackColor = 0xF1F1F1,
    .scrollTopColor = 0xE1E1E1,
    .scrollBottomColor = 0xA7A7A7,
    .scrollArrowColor = 0x000000,
};

constexpr ColorRoles gray2Scheme{
    .windowBackground = 0xDADADA,
    .windowText = 0x000000,
    .panelBackground = 0xF1F1F1,
    .panelText = 0x000000,
    .contentBackground = 0xF1F1F1,
    .contentText = 0x000000,
    .alternateRowColor = 0xF1F1F1,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xE3E3E3,
    .barBottomColor = 0xDADADA,
    .barTextColor = 0x000000,
    .headerTopColor = 0xE3E3E3,
    .headerBottomColor = 0xE3E3E3,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0x808080,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xDADADA,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x808080,
    .scrollTrackColor = 0xF1F1F1,
    .scrollTopColor = 0xE3E3E3,
    .scrollBottomColor = 0xDADADA,
    .scrollArrowColor = 0x000000,
};

constexpr ColorRoles greenScheme{
    .windowBackground = 0xFFFFFF,
    .windowText = 0x000000,
    .panelBackground = 0xF7FBF4,
    .panelText = 0x000000,
    .contentBackground = 0xF7FBF4,
    .contentText = 0x000000,
    .alternateRowColor = 0xF7FBF4,
    .selectionColor = 0x2C6718,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0x4A8536,
    .barBottomColor = 0x2C6718,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0x4A8536,
    .headerBottomColor = 0x4A8536,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0x808080,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xFFFFFF,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x808080,
    .scrollTrackColor = 0xF7FBF4,
    .scrollTopColor = 0x4A8536,
    .scrollBottomColor = 0x2C6718,
    .scrollArrowColor = 0xFFFFFF,
};

constexpr ColorRoles blueScheme{
    .windowBackground = 0xF1F1F1,
    .windowText = 0x000000,
    .panelBackground = 0xFFFFF5,
    .panelText = 0x000000,
    .contentBackground = 0xFFFFF5,
    .contentText = 0x000000,
    .alternateRowColor = 0xFFFFF5,
    .selectionColor = 0x946900,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0xB28700,
    .barBottomColor = 0x946900,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0xB28700,
    .headerBottomColor = 0xB28700,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0xC6C6C6,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xF1F1F1,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0xB2B2B2,
    .scrollTrackColor = 0xFFFFF5,
    .scrollTopColor = 0xB28700,
    .scrollBottomColor = 0x946900,
    .scrollArrowColor = 0xFFFFFF,
};

constexpr ColorRoles darkblueScheme{
    .windowBackground = 0xF1F1F1,
    .windowText = 0x000000,
    .panelBackground = 0xFFFFFF,
    .panelText = 0x000000,
    .contentBackground = 0xFFFFFF,
    .contentText = 0x000000,
    .alternateRowColor = 0xFFFFFF,
    .selectionColor = 0x533C00,
    .selectionTextColor = 0xFFFFFF,
    .barTopColor = 0x6D4E00,
    .barBottomColor = 0x533C00,
    .barTextColor = 0xFFFFFF,
    .headerTopColor = 0x6D4E00,
    .headerBottomColor = 0x6D4E00,
    .headerTextColor = 0xFFFFFF,
    .buttonTopColor = 0xF6F6F6,
    .buttonBottomColor = 0xE2E2E2,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0x808080,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xF1F1F1,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x808080,
    .scrollTrackColor = 0xFFFFFF,
    .scrollTopColor = 0x6D4E00,
    .scrollBottomColor = 0x533C00,
    .scrollArrowColor = 0xFFFFFF,
};

constexpr ColorRoles beigeScheme{
    .windowBackground = 0xC9DAE3,
    .windowText = 0x000000,
    .panelBackground = 0xE1EBF0,
    .panelText = 0x000000,
    .contentBackground = 0xE1EBF0,
    .contentText = 0x000000,
    .alternateRowColor = 0xE1EBF0,
    .selectionColor = 0xB5C6CF,
    .selectionTextColor = 0x000000,
    .barTopColor = 0xC9DAE3,
    .barBottomColor = 0xB5C6CF,
    .barTextColor = 0x000000,
    .headerTopColor = 0xC9DAE3,
    .headerBottomColor = 0xC9DAE3,
    .headerTextColor = 0x000000,
    .buttonTopColor = 0xE0EDF1,
    .buttonBottomColor = 0xCCD9DD,
    .buttonTextColor = 0x000000,
    .disabledTextColor = 0xB2B2B2,
    .shadowColor = 0x808080,
    .linkHoverColor = 0x000000,
    .style8TextColor = keepRole,
    .style17TextColor = keepRole,
    .iconBackground = 0xC9DAE3,
    .iconForeground = 0x4E4E4E,
    .borderColor = 0x808080,
    .scrollTrackColor = 0xE1EBF0,
    .scrollTopColor = 0xC9DAE3,
    .scrollBottomColor = 0xB5C6CF,
    .scrollArrowColor = 0x000000,
};

// Pairs each member of ColorRoles with the process-wide role it stands for.
struct RoleSlot {
    // The member of a scheme column to read.
    Colorref ColorRoles::*member;
    // The global that the member's value is written to.
    Colorref* role;
};

} // namespace

// Each role starts with the start-up column. startupColumn is constexpr, so these globals are
// constant-initialised and already hold their values before any dynamic initialisation that reads
// them.
Colorref windowBackground = startupColumn.windowBackground;
Colorref windowText = startupColumn.windowText;
Colorref panelBackground = startupColumn.panelBackground;
Colorref panelText = startupColumn.panelText;
Colorref contentBackground = startupColumn.contentBackground;
Colorref contentText = startupColumn.contentText;
Colorref alternateRowColor = startupColumn.alternateRowColor;
Colorref selectionColor = startupColumn.selectionColor;
Colorref selectionTextColor = startupColumn.selectionTextColor;
Colorref barTopColor = startupColumn.barTopColor;
Colorref barBottomColor = startupColumn.barBottomColor;
Colorref barTextColor = startupColumn.barTextColor;
Colorref headerTopColor = startupColumn.headerTopColor;
Colorref headerBottomColor = startupColumn.headerBottomColor;
Colorref headerTextColor = startupColumn.headerTextColor;
Colorref buttonTopColor = startupColumn.buttonTopColor;
Colorref buttonBottomColor = startupColumn.buttonBottomColor;
Colorref buttonTextColor = startupColumn.buttonTextColor;
Colorref disabledTextColor = startupColumn.disabledTextColor;
Colorref shadowColor = startupColumn.shadowColor;
Colorref linkHoverColor = startupColumn.linkHoverColor;
Colorref style8TextColor = startupColumn.style8TextColor;
Colorref style17TextColor = startupColumn.style17TextColor;
Colorref iconBackground = startupColumn.iconBackground;
Colorref iconForeground = startupColumn.iconForeground;
Colorref borderColor = startupColumn.borderColor;
Colorref scrollTrackColor = startupColumn.scrollTrackColor;
Colorref scrollTopColor = startupColumn.scrollTopColor;
Colorref scrollBottomColor = startupColumn.scrollBottomColor;
Colorref scrollArrowColor = startupColumn.scrollArrowColor;

// A copy of the start-up colours for code outside this file. resetColorRoles goes back to the same
// values.
const ColorRoles startupColorRoles = startupColumn;

namespace {

// One slot for each role the columns name. writeScheme, currentColorRoles and setColorRoles touch
// only the roles listed here, so a role without a slot is never copied.
const std::array<RoleSlot, 30> roleSlots{{
    {&ColorRoles::windowBackground, &windowBackground},
    {&ColorRoles::windowText, &windowText},
    {&ColorRoles::panelBackground, &panelBackground},
    {&ColorRoles::panelText, &panelText},
    {&ColorRoles::contentBackground, &contentBackground},
    {&ColorRoles::contentText, &contentText},
    {&ColorRoles::alternateRowColor, &alternateRowColor},
    {&ColorRoles::selectionColor, &selectionColor},
    {&ColorRoles::selectionTextColor, &selectionTextColor},
    {&ColorRoles::barTopColor, &barTopColor},
    {&ColorRoles::barBottomColor, &barBottomColor},
    {&ColorRoles::barTextColor, &barTextColor},
    {&ColorRoles::headerTopColor, &headerTopColor},
    {&ColorRoles::headerBottomColor, &headerBottomColor},
    {&ColorRoles::headerTextColor, &headerTextColor},
    {&ColorRoles::buttonTopColor, &buttonTopColor},
    {&ColorRoles::buttonBottomColor, &buttonBottomColor},
    {&ColorRoles::buttonTextColor, &buttonTextColor},
    {&ColorRoles::disabledTextColor, &disabledTextColor},
    {&ColorRoles::shadowColor, &shadowColor},
    {&ColorRoles::linkHoverColor, &linkHoverColor},
    {&ColorRoles::style8TextColor, &style8TextColor},
    {&ColorRoles::style17TextColor, &style17TextColor},
    {&ColorRoles::iconBackground, &iconBackground},
    {&ColorRoles::iconForeground, &iconForeground},
    {&ColorRoles::borderColor, &borderColor},
    {&ColorRoles::scrollTrackColor, &scrollTrackColor},
    {&ColorRoles::scrollTopColor, &scrollTopColor},
    {&ColorRoles::scrollBottomColor, &scrollBottomColor},
    {&ColorRoles::scrollArrowColor, &scrollArrowColor},
}};

// Writes a scheme's column; roles it keeps stay as they are.
void writeScheme(const ColorRoles& scheme) {
    // Example: darkScheme marks style8TextColor and style17TextColor as keepRole. Applying dark
    // therefore leaves both at whatever the previous scheme or the start-up column gave them.
    for (const RoleSlot& slot : roleSlots) {
        const Colorref value = scheme.*slot.member;
        if (value != keepRole)
            *slot.role = value;
    }
}

// Order in which next() steps through the schemes.
constexpr std::array<std::wstring_view, 11> schemeOrder{L"dark",   L"silver",   L"taupe", L"gold",
                                                        L"purple", L"gray",     L"light", L"green",
                                                        L"blue",   L"darkblue", L"beige"};

// Saturates at INT_MAX so that a huge variant read from the file cannot overflow. Such a variant
// is above every scheme's count, so next() simply moves on to the next scheme.
int incremented(int value) {
    return value == INT_MAX ? value : value + 1;
}

// The variant as the C library's wide string-to-long conversion reads it: text that is not a
// number reads 0 and values beyond int are clamped.
int readVariant(std::wstring_view text) {
    return readLeadingInt(text);
}

struct FileCloser {
    // Lets FilePtr close the stream on every way out of a function, including an exception thrown
    // inside load() or save().
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The first line of the file with its line end, at most 254 characters; nothing when the file
// cannot be read or is empty.
std::optional<std::wstring> readFirstLine(const std::filesystem::path& path) {
    // Opened in text mode. A file that is missing or cannot be opened yields nothing; load() then
    // keeps the name it had, with variant 1.
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file)
        return std::nullopt;
    std::string bytes;
    int c = 0;
    // The names are short; a line longer than this holds no scheme anyway.
    while (bytes.size() < 4096 && (c = std::fgetc(file.get())) != EOF) {
        // Bytes are gathered up to and including the first newline. A file with no newline is read
        // up to end of file or the byte cap.
        bytes += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // An empty file is treated like a missing one.
    if (bytes.empty())
        return std::nullopt;
    // Decoded before the cut, so the limit of 254 counts wide characters, not bytes.
    std::wstring line = fromUtf8(bytes);
    if (line.size() > 254)
        line.resize(254);
    return line;
}

// The user's config directory is an absolute XDG_CONFIG_HOME, or else .config under HOME, or else
// .config under the home directory in the password database. The result is empty when none of
// these is known.
std::filesystem::path configDirectory() {
    // Relative values are ignored, as the base-directory convention asks.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg);
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env)
        home = env;
    else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        // Scratch space for the entry's strings. If it is too small, getpwuid_r reports an error,
        // and the home stays empty.
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && *found->pw_dir)
            home = found->pw_dir;
    }
    // An empty result makes themeFilePathFor fall back to the program's directory.
    if (home.empty())
        return {};
    return home / ".config";
}

} // namespace

// A snapshot of the live roles, read back through the slots. Passing it to setColorRoles restores
// the same values.
ColorRoles currentColorRoles() {
    ColorRoles roles{};
    for (const RoleSlot& slot : roleSlots)
        roles.*slot.member = *slot.role;
    return roles;
}

// Copies every role exactly as given. Unlike writeScheme, it does not skip keepRole values.
void setColorRoles(const ColorRoles& roles) {
    for (const RoleSlot& slot : roleSlots)
        *slot.role = roles.*slot.member;
}

// Goes back to the start-up column, not to defaultScheme. The two differ in the panel,
// alternate-row and scroll colours.
void resetColorRoles() {
    setColorRoles(startupColumn);
}

// The directory of the running executable, read from /proc/self/exe. The result is empty when the
// link cannot be read.
std::filesystem::path executableDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink writes no terminator and silently truncates. A length equal to the buffer size
        // may therefore be cut short, so the buffer doubles from 256 and the call repeats. At
        // 65536 bytes it gives up and answers empty.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::filesystem::path(std::string(buffer.data(), length)).parent_path();
        if (buffer.size() >= 65536)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

// Chooses where the theme file lives. With no program directory, the bare file name is used,
// relative to the working directory. A writable program directory holds the file itself. Otherwise
// the file goes in the program's own folder under the config directory, or back in the program
// directory when there is no config directory.
std::filesystem::path themeFilePathFor(const std::filesystem::path& programDir) {
    if (programDir.empty())
        return themeFileName;
    // access checks write permission on the directory itself, not on an existing theme file.
    if (access(programDir.c_str(), W_OK) == 0)
        return programDir / themeFileName;
    const std::filesystem::path config = configDirectory();
    if (config.empty())
        return programDir / themeFileName;
    return config / "tallyvane" / themeFileName;
}

// Resolved only once. A filePath that is already set is kept on every later load() and save().
void Theme::resolveFilePath() {
    if (filePath.empty())
        filePath = themeFilePathFor(executableDirectory());
}

// Reads the saved scheme and puts it on screen. Trace with the file "gray:1": variant becomes 1,
// applyGray writes the first gray column, and variant becomes 2. The next call to next() then
// tries gray's second column before any other scheme.
void Theme::load() {
    try {
        resolveFilePath();
        // Reset before reading, so that a missing file or a line without a variant both mean
        // variant 1.
        variant = 1;
        if (const auto line = readFirstLine(filePath)) {
            // The text before the first colon is the name and the text after it is the variant. A
            // line with no colon changes only the name.
            const auto pieces = splitAt(*line, L':');
            if (!pieces.empty())
                name = pieces[0];
            if (pieces.size() >= 2)
                variant = readVariant(pieces[1]);
        }
    } catch (...) {
        // Any exception while resolving the path or reading the file leaves the colours untouched
        // and skips the increment.
        return;
    }
    // "light" is in schemeOrder, so a saved light theme counts as known even though applyNamed
    // writes nothing for it.
    bool known = false;
    for (const std::wstring_view scheme : schemeOrder)
        known = known || scheme == name;
    if (known) {
        // A variant the scheme lacks (blue:2) applies nothing; the name stays.
        applyNamed(name);
    } else {
        // A name outside schemeOrder becomes "default" and gets the default column. next() then
        // finds no position for it and wraps.
        name = L"default";
        applyDefault();
    }
    // Records that the variant just applied has been used, so that next() first tries the
    // following variant of the same scheme.
    variant = incremented(variant);
}

// Writes the current name and variant, then raises the variant. An empty name writes nothing and
// leaves the variant as it is.
void Theme::save() {
    if (name.empty())
        return;
    try {
        resolveFilePath();
        // Creates the config folder when the path lies under it. Errors are ignored; if the folder
        // is still missing, fopen fails and nothing is written.
        if (const auto dir = filePath.parent_path(); !dir.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(dir, ignored);
        }
        if (FilePtr file{std::fopen(filePath.c_str(), "w")}) {
            // Written as name:variant with no line end. The variant is the one now on screen,
            // which load() later reads back and raises again.
            const std::string line = toUtf8(name) + ":" + std::to_string(variant);
            std::fputs(line.c_str(), file.get());
        }
    } catch (...) {
    }
    // Counted even when the file could not be written; otherwise next() would apply the same
    // scheme again on every call and the theme could never change.
    variant = incremented(variant);
}

// Starts at the current scheme's position in schemeOrder and tries each scheme from there. A name
// outside the order, such as "default", leaves i at the end, so the loop is skipped and wrap()
// runs.
void Theme::next() {
    std::size_t i = 0;
    while (i < schemeOrder.size() && schemeOrder[i] != name)
        ++i;
    for (std::size_t k = i; k < schemeOrder.size(); ++k) {
        const std::wstring candidate(schemeOrder[k]);
        // Light is passed over by next() and never applied here. Its variant is reset, so the
        // following scheme starts at its first column.
        if (candidate == L"light") {
            variant = 1;
            continue;
        }
        // For the scheme already on screen, this is the raised variant, so gray steps from its
        // first column to its second before moving on. Every later scheme is tried with variant 1.
        // Trace from "gray" with variant 3: gray fails, light is skipped, and green applies and
        // saves "green:1".
        if (applyNamed(candidate)) {
            name = candidate;
            save();
            return;
        }
        // A scheme that has run out of variants hands on variant 1 to the next one.
        variant = 1;
    }
    // Every scheme after the current one is used up, so the cycle ends on the default colours.
    wrap();
}

// The default colours go on screen and into the file, and the next step starts over at "dark".
void Theme::wrap() {
    // The file records "default" with the variant at hand. The in-memory name and variant are then
    // set so that the following next() applies dark's first column.
    applyDefault();
    name = L"default";
    save();
    name = L"dark";
    variant = 1;
}

// Applies the scheme of that name; false for a name that is not a scheme, or a variant the
// scheme does not have. "light" applies nothing and succeeds.
bool Theme::applyNamed(const std::wstring& scheme) {
    // Light writes no colours; the roles stay as they are.
    if (scheme == L"light")
        return true;
    if (scheme == L"dark")
        return applyDark();
    if (scheme == L"silver")
        return applySilver();
    if (scheme == L"taupe")
        return applyTaupe();
    if (scheme == L"gold")
        return applyGold();
    if (scheme == L"purple")
        return applyPurple();
    if (scheme == L"gray")
        return applyGray();
    if (scheme == L"green")
        return applyGreen();
    if (scheme == L"blue")
        return applyBlue();
    if (scheme == L"darkblue")
        return applyDarkblue();
    if (scheme == L"beige")
        return applyBeige();
    return false;
}

// Always succeeds, since the default column has a single variant.
bool Theme::applyDefault() {
    writeScheme(defaultScheme);
    return true;
}

namespace {
// Schemes with one column accept any variant up to 1, including 0 or a negative number from
// unreadable variant text. They refuse 2 and above, which makes next() move on.
bool applyOneVariant(int variant, const ColorRoles& scheme) {
    if (variant > 1)
        return false;
    writeScheme(scheme);
    return true;
}
} // namespace

bool Theme::applyDark() {
    return applyOneVariant(variant, darkScheme);
}
bool Theme::applySilver() {
    return applyOneVariant(variant, silverScheme);
}
bool Theme::applyTaupe() {
    return applyOneVariant(variant, taupeScheme);
}
bool Theme::applyGold() {
    return applyOneVariant(variant, goldScheme);
}
bool Theme::applyPurple() {
    return applyOneVariant(variant, purpleScheme);
}
bool Theme::applyGreen() {
    return applyOneVariant(variant, greenScheme);
}
bool Theme::applyBlue() {
    return applyOneVariant(variant, blueScheme);
}
bool Theme::applyDarkblue() {
    return applyOneVariant(variant, darkblueScheme);
}
bool Theme::applyBeige() {
    return applyOneVariant(variant, beigeScheme);
}

// Variant 1 or below gives the first gray column and 2 gives the second. Anything higher fails, so
// next() moves past gray.
bool Theme::applyGray() {
    if (variant <= 1)
        writeScheme(gray1Scheme);
    else if (variant == 2)
        writeScheme(gray2Scheme);
    else
        return false;
    return true;
}

// The single Theme, constructed on first call. C++ runs that construction once, even with
// concurrent first callers.
Theme& theme() {
    static Theme instance;
    return instance;
}

} // namespace tv
