// Every screen's actions without a pointer: signing in, choosing a work screen, the toolbar, a
// list's rows and buttons, and a dialog's OK and Cancel, all from the keyboard alone.

#include "ShellTestSupport.h"

#include "billing/ClientDialog.h"

namespace tv::test {
namespace {

using platform::getFocus;
using platform::kModControl;
using platform::kModShift;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_TAB;

class KeyboardTest : public ShellTest {
protected:
    // Presses Tab until the focus is on `target` (at most 30 times); false when it never is.
    bool tabTo(Hwnd target) {
        for (int i = 0; i < 30 && getFocus() != target; ++i)
            driver.press(VK_TAB);
        return getFocus() == target;
    }
    void signInByKeyboard(const std::wstring& user, const std::wstring& password) {
        driver.press('A', kModControl);
        driver.type(user);
        driver.press(VK_TAB);
        driver.press('A', kModControl); // the field starts with a text of its own
        driver.type(password);
        driver.press(VK_RETURN);
    }
    void addClients(int count) {
        std::wstring error;
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(Database::execute(
                L"INSERT INTO clients (name) VALUES('Client " + std::to_wstring(i) + L"')", error));
    }
    HomePanel& home() { return frame->homePanel; }
};

TEST_F(KeyboardTest, TheSignInStartsInTheUserNameAndEnterSignsIn) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    EXPECT_EQ(getFocus(), frame->loginPanel.userNameField.getHandle());

    signInByKeyboard(L"Alice", L"wrong");
    EXPECT_EQ(balloon(), L"Invalid credentials");
    EXPECT_FALSE(showing(home()));

    hideBalloon();
    replaceText(frame->loginPanel.userNameField, L"Alice");
    driver.press(VK_TAB);
    driver.press('A', kModControl);
    driver.type(L"Secret1!");
    driver.press(VK_RETURN);
    EXPECT_TRUE(showing(home()));

    // Logging out brings the focus back to the user name, ready to type.
    clickToolbarButton(L"Logout");
    EXPECT_EQ(getFocus(), frame->loginPanel.userNameField.getHandle());
}

TEST_F(KeyboardTest, TabReachesTheLoginButtonAndSpacePressesIt) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    driver.type(L"Alice"); // appended to the field's starting text: a wrong user name
    ASSERT_TRUE(tabTo(frame->loginPanel.actionButton.getHandle()));
    driver.press(VK_SPACE);
    EXPECT_EQ(balloon(), L"Invalid credentials");
}

TEST_F(KeyboardTest, TheHomeMenuAndToolbarAreWorkedFromTheKeyboard) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    signInByKeyboard(L"Alice", L"Secret1!");
    ASSERT_TRUE(showing(home()));

    ASSERT_TRUE(tabTo(home().menu.getHandle()));
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(home().cards.currentCard, L"Clients");
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(home().cards.currentCard, L"Timesheet");
    driver.type(L"p"); // the next entry starting with the letter
    EXPECT_EQ(home().cards.currentCard, L"Payments");
    driver.type(L"p");
    EXPECT_EQ(home().cards.currentCard, L"Passwords");

    // The toolbar: Right moves to "Change Password", Enter opens its dialog, Esc closes it.
    ASSERT_TRUE(tabTo(home().toolbar.getHandle()));
    EXPECT_EQ(home().toolbar.keyboardButton, 0);
    driver.press(VK_RIGHT);
    std::wstring opened;
    driver.queue([&] { opened = platform::getWindowText(platform::getActiveWindow()); });
    driver.queue([&] { driver.press(VK_ESCAPE); });
    driver.press(VK_RETURN);
    EXPECT_EQ(opened, L"Change Password");
}

TEST_F(KeyboardTest, AListsRowsAreSelectedAndOpenedAndItsButtonsPressedFromTheKeyboard) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    signInByKeyboard(L"Alice", L"Secret1!");
    addClients(3);
    ASSERT_TRUE(tabTo(home().menu.getHandle()));
    driver.press(VK_DOWN, kModControl);
    ClientsComponent& clients = home().clientsScreen;
    ASSERT_TRUE(showing(clients));

    ASSERT_TRUE(tabTo(clients.grid.getHandle()));
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(clients.grid.selectedRow, 0);
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(clients.grid.selectedRow, 1);
    driver.press(platform::VK_UP, kModControl);
    EXPECT_EQ(clients.grid.selectedRow, 0);
    driver.press(VK_DOWN, kModControl);

    // Enter opens the selected row; in the dialog Enter is OK.
    driver.queue([&] {
        ClientDialog* dialog = findOpenDialog<ClientDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameField.getText(), L"Client 2");
        driver.press(platform::VK_END);
        driver.type(L" Ltd");
    });
    driver.queue([&] { driver.press(VK_RETURN); });
    driver.press(VK_RETURN);
    EXPECT_EQ(findOpenDialog<ClientDialog>(), nullptr);
    EXPECT_EQ(rows(L"SELECT name FROM clients ORDER BY id")[1][0], L"Client 2 Ltd");

    // Tab goes on from the list to its buttons; Space on "Add" opens the dialog, Esc cancels.
    ASSERT_TRUE(tabTo(clients.addButton.getHandle()));
    bool opened = false;
    driver.queue([&] { opened = findOpenDialog<ClientDialog>() != nullptr; });
    driver.queue([&] { driver.press(VK_ESCAPE); });
    driver.press(VK_SPACE);
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients")[0][0], L"3");
}

TEST_F(KeyboardTest, EnterOnADialogsFocusedButtonPressesThatButton) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    signInByKeyboard(L"Alice", L"Secret1!");
    ASSERT_TRUE(tabTo(home().menu.getHandle()));
    driver.press(VK_DOWN, kModControl);
    ClientsComponent& clients = home().clientsScreen;
    driver.queue([&] { driver.type(L"Acme"); });
    driver.queue([&] {
        ClientDialog* dialog = findOpenDialog<ClientDialog>();
        ASSERT_NE(dialog, nullptr);
        // Shift+Tab from the name field wraps round to the last tab stop: Cancel.
        driver.press(VK_TAB, kModShift);
        EXPECT_EQ(getFocus(), dialog->cancelButton.getHandle());
    });
    driver.queue([&] { driver.press(VK_RETURN); });
    ASSERT_TRUE(tabTo(clients.addButton.getHandle()));
    driver.press(VK_RETURN);
    EXPECT_EQ(findOpenDialog<ClientDialog>(), nullptr);
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients")[0][0], L"0");
}

} // namespace
} // namespace tv::test
