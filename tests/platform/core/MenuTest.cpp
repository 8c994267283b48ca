// Drop-down menus: picking with the pointer or the keyboard, dismissing, and menu handles.

#include "Support.h"

#include "platform/DropDownMenu.h"

namespace tv::platform::test {
namespace {

class Menus : public PlatformTest {
protected:
    Hwnd frame = make("frame", kPopup, Rect::fromSize(100, 100, 400, 300));
    Hwnd bar = make("bar", kChild, Rect::fromSize(0, 0, 400, 30), frame);
    MenuHandle menu = createPopupMenu();
    int picked = -1;

    Menus() {
        appendMenu(menu, MF_STRING, 11, L"Open");
        appendMenu(menu, MF_SEPARATOR, 0, L"");
        appendMenu(menu, MF_STRING | MF_GRAYED, 12, L"Close");
        appendMenu(menu, MF_STRING, 13, L"Exit");
        // The bar drops the menu down under itself when pressed, as a menu bar does.
        hook(bar, [this](const Message& m) -> std::optional<MessageResult> {
            if (m.id == MessageId::LButtonDown)
                picked = trackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                        clientToScreen(bar, {20, 30}), bar);
            return std::nullopt;
        });
        setFocus(bar);
    }

    static Hwnd dropDown() {
        for (Hwnd h : enumTopLevelWindows())
            if (getClassName(h) == L"tv.Menu")
                return h;
        return {};
    }
};

TEST_F(Menus, AClickOnAnItemAnswersItsCommand) {
    driver.queue([&] {
        Hwnd d = dropDown();
        ASSERT_TRUE(d);
        EXPECT_EQ(getWindowRect(d).left, 120);
        EXPECT_EQ(getWindowRect(d).top, 130);
        EXPECT_EQ(getActiveWindow(), frame); // the menu does not take the activation
        driver.click(d, {30, 5});
    });
    driver.click(bar, {20, 10});
    EXPECT_EQ(picked, 11);
    EXPECT_FALSE(dropDown());
    EXPECT_EQ(getFocus(), bar);
}

TEST_F(Menus, TheKeyboardSkipsSeparatorsAndGreyedItems) {
    driver.queue([&] {
        driver.press(VK_DOWN); // Open
        driver.press(VK_DOWN); // past the separator and Close: Exit
        driver.press(VK_RETURN);
    });
    driver.click(bar, {20, 10});
    EXPECT_EQ(picked, 13);
}

TEST_F(Menus, EscapeOrAClickOutsideDismissesTheMenuWithoutACommand) {
    driver.queue([&] { driver.press(VK_ESCAPE); });
    driver.click(bar, {20, 10});
    EXPECT_EQ(picked, 0);
    picked = -1;
    record({MessageId::LButtonDown});
    driver.queue([&] { driver.click(frame, {350, 250}); });
    driver.click(bar, {20, 10});
    EXPECT_EQ(picked, 0);
    EXPECT_FALSE(dropDown());
    // The click that dismissed the menu went to the menu, not to the frame below.
    EXPECT_EQ(log, (std::vector<std::string>{"bar:lButtonDown"}));
}

TEST_F(Menus, DestroyingAMenuDestroysItsDropDowns) {
    MenuHandle barMenu = createMenu();
    EXPECT_TRUE(appendMenu(barMenu, MF_POPUP, menu.value, L"File"));
    EXPECT_EQ(getMenuItemCount(barMenu), 1);
    EXPECT_EQ(getMenuItemCount(menu), 4);
    EXPECT_TRUE(destroyMenu(barMenu));
    EXPECT_FALSE(isMenu(barMenu));
    EXPECT_FALSE(isMenu(menu));
    EXPECT_FALSE(appendMenu(menu, MF_STRING, 1, L"x"));
    EXPECT_EQ(getMenuItemCount(menu), -1);
    EXPECT_EQ(trackPopupMenu(menu, 0, {0, 0}, frame), 0);
    EXPECT_NE(createPopupMenu(), menu); // handles are not reused
}

} // namespace
} // namespace tv::platform::test
