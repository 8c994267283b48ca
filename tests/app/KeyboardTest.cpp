// Every screen's actions without a pointer: signing in, choosing a work screen, the toolbar, a
// list's rows and buttons, a dialog's OK and Cancel, sorting a list and picking a date, all from
// the keyboard alone.

#include "ShellTestSupport.h"

#include "billing/ClientDialog.h"

namespace tv::test {
namespace {

using platform::getFocus;
using platform::kModAlt;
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
    // Signs in and shows the Receivables screen, chosen from the home menu by its letter.
    ReceivablesComponent& openReceivables() {
        storeAccount(L"Alice", L"Secret1!");
        start();
        signInByKeyboard(L"Alice", L"Secret1!");
        EXPECT_TRUE(tabTo(home().menu.getHandle()));
        driver.type(L"r");
        EXPECT_EQ(home().cards.currentCard(), L"Receivables");
        return home().receivablesScreen;
    }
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
    EXPECT_EQ(home().cards.currentCard(), L"Clients");
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(home().cards.currentCard(), L"Timesheet");
    driver.type(L"p"); // the next entry starting with the letter
    EXPECT_EQ(home().cards.currentCard(), L"Payments");
    driver.type(L"p");
    EXPECT_EQ(home().cards.currentCard(), L"Passwords");

    // The toolbar: Right moves to "Change Password", Enter opens its dialog, Esc closes it.
    ASSERT_TRUE(tabTo(home().toolbar.getHandle()));
    EXPECT_EQ(home().toolbar.keyboardButton(), 0);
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
    EXPECT_EQ(clients.grid.selectedRow(), 0);
    driver.press(VK_DOWN, kModControl);
    EXPECT_EQ(clients.grid.selectedRow(), 1);
    driver.press(platform::VK_UP, kModControl);
    EXPECT_EQ(clients.grid.selectedRow(), 0);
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

TEST_F(KeyboardTest, TheDatePickersCalendarIsWorkedFromTheKeyboard) {
    struct Key {
        int vk;
        unsigned modifiers = 0;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys; // after the calendar opened on 2024-01-31
        const wchar_t* chosen; // the "as of" day afterwards
    };
    const Case cases[] = {
        {"Right: the next day", {{platform::VK_RIGHT}, {VK_RETURN}}, L"2024-02-01"},
        {"Left: the day before", {{platform::VK_LEFT}, {VK_RETURN}}, L"2024-01-30"},
        {"Down: a week on", {{VK_DOWN}, {VK_RETURN}}, L"2024-02-07"},
        {"Up: a week back", {{platform::VK_UP}, {VK_RETURN}}, L"2024-01-24"},
        {"Page Down: a month on, the day kept where it can be",
         {{platform::VK_NEXT}, {VK_RETURN}},
         L"2024-02-29"},
        {"Page Up: a month back over the year's end",
         {{platform::VK_PRIOR}, {VK_RETURN}},
         L"2023-12-31"},
        {"Ctrl+Page Down: a year on",
         {{platform::VK_NEXT, kModControl}, {VK_RETURN}},
         L"2025-01-31"},
        {"Home: the month's first day", {{platform::VK_HOME}, {VK_RETURN}}, L"2024-01-01"},
        {"End after Home: the month's last day",
         {{platform::VK_HOME}, {platform::VK_END}, {VK_RETURN}},
         L"2024-01-31"},
        {"Space chooses as Enter does", {{platform::VK_RIGHT}, {VK_SPACE}}, L"2024-02-01"},
        {"Escape closes without a choice", {{platform::VK_RIGHT}, {VK_ESCAPE}}, L"2024-01-31"},
    };
    ReceivablesComponent& screen = openReceivables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(screen.setAsOf(L"2024-01-31"));
        ASSERT_TRUE(tabTo(screen.asOfPicker.getHandle()));
        driver.press(VK_DOWN, kModAlt);
        ASSERT_TRUE(screen.asOfPicker.isPopupOpen());
        for (const Key& k : c.keys)
            driver.press(k.vk, k.modifiers);
        EXPECT_FALSE(screen.asOfPicker.isPopupOpen());
        EXPECT_EQ(screen.asOf(), c.chosen);
        EXPECT_EQ(screen.asOfPicker.date(), c.chosen);
    }
    // F4 and Space open it too; F4 closes it again.
    driver.press(platform::VK_F4);
    EXPECT_TRUE(screen.asOfPicker.isPopupOpen());
    driver.press(platform::VK_F4);
    EXPECT_FALSE(screen.asOfPicker.isPopupOpen());
    driver.press(VK_SPACE);
    EXPECT_TRUE(screen.asOfPicker.isPopupOpen());
    driver.press(VK_ESCAPE);
    EXPECT_FALSE(screen.asOfPicker.isPopupOpen());
}

TEST_F(KeyboardTest, CtrlAndAColumnsNumberSortsTheListByThatColumn) {
    struct Case {
        const char* name;
        int vk;
        const wchar_t* column; // sorted by afterwards
        SortDirection direction;
    };
    // The sort marker's order: a column is sorted one way first and the other way at once again.
    const Case cases[] = {
        {"Ctrl+2: the second column", '2', L"name", SortDirection::Ascending},
        {"Ctrl+2 again: the other way", '2', L"name", SortDirection::Descending},
        {"Ctrl+1: the first column", '1', L"clientid", SortDirection::Ascending},
        {"Ctrl+5: the fifth", '5', L"outstanding", SortDirection::Ascending},
        {"Ctrl+9: the ninth, an ageing column", '9', L"days60", SortDirection::Ascending},
    };
    ReceivablesComponent& screen = openReceivables();
    ASSERT_TRUE(tabTo(screen.grid.getHandle()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.press(c.vk, kModControl);
        EXPECT_EQ(screen.grid.sortColumn(), c.column);
        EXPECT_EQ(screen.grid.sortDirection(), c.direction);
    }
}

} // namespace
} // namespace tv::test
