// The built-in controls keep their state in their windows: it goes when the window is
// destroyed, and when the layer's reset forgets every window without a message.

#include "ControlsSupport.h"

#include "platform/Desktop.h" // the window records, to watch the state they own
#include "platform/Platform.h"

#include <memory>

namespace tv::platform::test {
namespace {

std::weak_ptr<detail::ControlState> stateOf(Hwnd h) {
    detail::WindowData* w = detail::find(h);
    return w ? std::weak_ptr<detail::ControlState>(w->control)
             : std::weak_ptr<detail::ControlState>();
}

class ControlStateTest : public ControlsTest {
protected:
    // An edit and a combo box whose list has been opened (the list shares the combo's state).
    struct Controls {
        Hwnd edit, combo, list;
    };
    Controls makeControls() {
        Controls c;
        c.edit = makeEdit(ES_MULTILINE | WS_VSCROLL, {10, 10, 210, 110}, L"text");
        c.combo = makeCombo(0, {10, 150, 210, 300});
        const std::wstring item = L"item";
        sendMessage(c.combo, kCbAddString, 0, reinterpret_cast<std::intptr_t>(&item));
        driver.pump();
        driver.click(c.combo);
        c.list = Hwnd{static_cast<std::uint32_t>(sendMessage(c.combo, kCbGetListWindow))};
        return c;
    }
};

TEST_F(ControlStateTest, StateGoesWithTheWindowAndWithTheReset) {
    for (const bool reset : {false, true}) {
        const Controls c = makeControls();
        ASSERT_TRUE(isWindow(c.list));
        const auto edit = stateOf(c.edit);
        const auto combo = stateOf(c.combo);
        ASSERT_FALSE(edit.expired());
        ASSERT_FALSE(combo.expired());
        EXPECT_EQ(stateOf(c.list).lock(), combo.lock()) << "the list works on its combo's state";
        EXPECT_EQ(getWindowUserData(c.list), 0) << "the program's slot stays free";
        if (reset) {
            resetPlatform();
        } else {
            destroyWindow(c.edit);
            destroyWindow(c.combo);
        }
        EXPECT_TRUE(edit.expired()) << (reset ? "reset" : "destroyed");
        EXPECT_TRUE(combo.expired()) << (reset ? "reset" : "destroyed");
        EXPECT_FALSE(isWindow(c.list));
    }
}

} // namespace
} // namespace tv::platform::test
