// Masked and numeric entry worked key by key on the headless backend, as a person types: any
// mask, any starting text and caret, any keys (characters of every script, Backspace, Delete,
// caret movement, selection). Typing may refuse keys but never breaks the field: numeric text
// stays digits and points, mask text stays within the mask and fits its placeholders.

#include "FuzzInput.h"

#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/controls/MaskedField.h"
#include "toolkit/core/Component.h"

#include <algorithm>
#include <cwctype>

namespace {

using namespace tv;
using namespace tv::platform;

class Host : public Component {
public:
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override {
        text.clear();
        style = WS_POPUP | WS_VISIBLE;
        className = L"FuzzHostClass";
        registerClass = true;
        return true;
    }
    void onCreated() override {}
};

// Every character at a placeholder fits it and every other one is the mask's literal.
bool fitsMask(const std::wstring& text, const std::wstring& mask) {
    if (text.size() > mask.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t m = mask[i], c = text[i];
        const auto w = static_cast<wint_t>(c);
        const bool ok = m == L'#'   ? std::iswdigit(w) != 0
                        : m == L'@' ? std::iswalpha(w) != 0
                        : m == L'*' ? std::iswalnum(w) != 0
                                    : c == m;
        if (!ok)
            return false;
    }
    return true;
}

bool isNumericText(const std::wstring& text) {
    for (wchar_t c : text)
        if (!(c >= L'0' && c <= L'9') && c != L'.')
            return false;
    return true;
}

// Digits after the first point; 0 without one. (A later "." is taken as typed and counts
// towards the limit, so "12.5." takes no more digits at two decimals.)
std::size_t decimalsOf(const std::wstring& text) {
    const std::size_t point = text.find(L'.');
    if (point == std::wstring::npos)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(),
                      [](wchar_t c) { return c >= L'0' && c <= L'9'; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::fuzz::FuzzInput input(data, size);
    const std::uint8_t options = input.byte();
    const int decimals = static_cast<int>(input.byte() % 8) - 1; // -1..6
    const int caret = input.byte();
    const std::wstring mask = input.text();
    const std::wstring start = input.text();
    const std::wstring keys = input.text();
    if (keys.size() > 64)
        return 0; // each key is a full round through the window layer; longer adds nothing

    // One layer and host window for the whole run: setting them up costs far more than a field.
    static tv::testing::Driver driver;
    static Host host;
    static const bool hostOpen = host.create(nullptr, Bounds::fromSize(100, 100, 400, 100), true);
    if (!hostOpen)
        return 0;
    MaskedField field;
    field.numeric = (options & 1) != 0;
    field.readOnly = (options & 2) != 0;
    field.decimals = decimals;
    field.mask = mask;
    field.setText(start);
    if (!field.create(&host, Bounds{10, 10, 309, 34}))
        return 0;
    setFocus(field.getHandle());
    sendMessage(field.getHandle(), kEmSetSel, caret, caret);

    // The properties hold for typing only; Delete and a read-only field act as a plain edit.
    const bool typingOnly = !field.readOnly && (options & 4) == 0;
    const bool checkNumeric = typingOnly && field.numeric && isNumericText(start);
    const std::size_t allowedDecimals =
        std::max<std::size_t>(decimalsOf(start), static_cast<std::size_t>(std::max(decimals, 0)));
    const bool checkMask = typingOnly && !field.numeric && !mask.empty() && fitsMask(start, mask);

    for (wchar_t k : keys) {
        switch (k) {
        case 0x01:
            driver.press(VK_LEFT);
            break;
        case 0x02:
            driver.press(VK_RIGHT);
            break;
        case 0x03:
            driver.press(VK_HOME);
            break;
        case 0x04:
            driver.press(VK_END, kModShift);
            break;
        case 0x05:
            driver.press(VK_LEFT, kModShift);
            break;
        case 0x06:
            if (!typingOnly)
                driver.press(VK_DELETE);
            break;
        default:
            driver.type(std::wstring_view(&k, 1));
        }
        const std::wstring now = field.getText();
        if (checkNumeric) {
            tv::fuzz::require(isNumericText(now), "numeric text holds digits and points only");
            tv::fuzz::require(decimalsOf(now) <= allowedDecimals,
                              "typing adds no decimals beyond the allowed ones");
        }
        if (checkMask)
            tv::fuzz::require(fitsMask(now, mask), "mask text fits the mask");
    }
    return 0;
}
