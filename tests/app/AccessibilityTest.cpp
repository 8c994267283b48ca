// What a screen reader is told about the program's screens and dialogs: the tree of roles,
// names and states each one shows, the table behind a list, the actions it may ask for, and the
// events that follow the keyboard, a click and a page step.

#include "ShellTestSupport.h"

#include "billing/ClientDialog.h"
#include "toolkit/core/Accessible.h"

#include <gmock/gmock.h>

#include <functional>

namespace tv::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

using platform::AccessibilityProvider;
using platform::AccessibleEvent;
using platform::AccessibleEventKind;
using platform::AccessibleInfo;
using platform::AccessibleRef;
using platform::AccessibleRole;

// Dereferences the platform's provider without checking it, so one must be installed before any
// test below calls this.
AccessibilityProvider& provider() {
    return *platform::accessibilityProvider();
}

// Turns accessibility on before each test so that trees are served and events are raised; the
// helpers build the account, the sign-in and the client rows the tests read.
class AccessibilityTest : public ShellTest {
public:
    AccessibilityTest() { platform::setAccessibilityActive(true); }

    // Searches only under the main frame's window (child id 0); shownTree and the Cancel lookup
    // search from other roots to reach nodes outside it.
    AccessibleRef find(AccessibleRole role, const std::wstring& name) {
        return findAccessible({frame->getHandle(), 0}, role, name);
    }
    // The backend's recorded events, read whole by the test that turns listening off instead of
    // being taken.
    std::vector<AccessibleEvent>& events() { return driver.backend().accessibleEvents(); }

    // ASSERT only returns from this helper, so a failed insert ends the helper but the calling
    // test runs on.
    void addClients(int count) {
        ASSERT_TRUE(Database::isOpen());
        std::wstring error;
        // One transaction around all the inserts, so a hundred rows are committed in a single
        // step.
        ASSERT_TRUE(Database::execute(L"BEGIN", error));
        for (int i = 1; i <= count; ++i) {
            // Padded, so that the list's order by name is the order they were added in.
            std::wstring n = std::to_wstring(i);
            // Left-pads to three digits: 7 becomes "007" (two zeros), 42 becomes "042", 100 gets
            // none; the phone numbers reuse it, giving "555-007".
            n.insert(0, 3 - std::min<std::size_t>(3, n.size()), L'0');
            ASSERT_TRUE(Database::execute(
                L"INSERT INTO clients (name, telephone, contactname, contacttelephone) VALUES("
                L"'Client " +
                    n + L"','555-" + n + L"','Contact " + n + L"','777-" + n + L"')",
                error))
                << toUtf8(error);
        }
        ASSERT_TRUE(Database::execute(L"COMMIT", error));
    }
    // An empty result from signIn is required, so any text it returns fails the test here.
    void signInAsAlice() {
        storeAccount(L"Alice", L"Secret1!");
        start();
        ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    }
    // Rows go in after sign-in because addClients needs an open database; the menu entry then
    // shows the list, and the pump lets it load them.
    void openClients(int clients) {
        signInAsAlice();
        addClients(clients);
        chooseMenuEntry(L"Clients");
        driver.pump();
    }
};

// The state ShowsItsTree drives the shell into before it reads a tree.
enum class Screen { SignIn, FirstAccount, Home, Clients, ClientDialog };

// One screen or dialog: what brings it on the screen, the node its tree starts at and the tree
// a screen reader walks there (roles, names taken from captions, states, reading order).
struct ScreenCase {
    // Names the test instance through the instantiation's name generator and through PrintTo.
    const char* label;
    Screen screen;
    AccessibleRole role; // the tree starts at the first node of this role and name
    const wchar_t* name;
    // What describeTree must print: one node per line, two spaces of indent per level, then role,
    // quoted name and bracketed states.
    const wchar_t* tree;
    int depth = 64; // levels read under the node
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.label;
}

class ScreenTreeTest : public AccessibilityTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Takes the first top-level window that holds a matching node and prints its tree; "(nothing)"
    // makes a missing node read plainly in the failure.
    std::wstring shownTree(const ScreenCase& c) {
        for (Hwnd top : platform::accessibleTopLevels()) {
            if (const AccessibleRef node = findAccessible({top, 0}, c.role, c.name))
                return describeTree(node, c.depth);
        }
        return L"(nothing)";
    }
};

} // namespace

TEST_P(ScreenTreeTest, ShowsItsTree) {
    const ScreenCase& c = GetParam();
    // Each case builds only the state its screen needs; every case but the dialog is checked after
    // the switch.
    switch (c.screen) {
    case Screen::SignIn:
        // A stored account makes the shell open on the sign-in form rather than the first-account
        // form.
        storeAccount(L"Alice", L"Secret1!");
        start();
        break;
    case Screen::FirstAccount:
        // No account is stored, so the shell asks for the first one to be created.
        start();
        break;
    case Screen::Home:
        signInAsAlice();
        break;
    case Screen::Clients:
        // Two clients fit on one page, so the list has no scroll bar, as the ClientsList tree
        // expects.
        openClients(2);
        break;
    case Screen::ClientDialog: {
        openClients(1);
        std::wstring seen;
        // Read inside the dialog's own loop, then cancelled as a user would with Esc.
        driver.queue([&] { seen = shownTree(c); });
        driver.queue([&] { driver.press(platform::VK_ESCAPE); });
        // The click returns only after the queued Esc has closed the modal dialog, so seen holds
        // the tree by the time it is compared.
        driver.click(frame->homePanel.clientsScreen.addButton.getHandle());
        EXPECT_EQ(seen, c.tree);
        // Returns early because the dialog is gone and the check after the switch would find
        // nothing.
        return;
    }
    }
    EXPECT_EQ(shownTree(c), c.tree);
}

// Each instance takes its label as its name, so a failure reads like
// Screens/ScreenTreeTest.ShowsItsTree/ClientDialog.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTreeTest,
    ::testing::Values(
        ScreenCase{"SignIn", Screen::SignIn, AccessibleRole::Window,
                   L"Marrowick - Contract Billing Software",
                   L"window \"Marrowick - Contract Billing Software\"\n"
                   L"  title bar \"Marrowick - Contract Billing Software\"\n"
                   L"    push button \"Minimize\"\n"
                   L"    push button \"Maximize\"\n"
                   L"    push button \"Close\"\n"
                   L"  panel \"\"\n"
                   L"    panel \"\"\n"
                   L"      panel \"\"\n"
                   L"        label \"Enter your credentials\"\n"
                   L"        label \"User Name:\"\n"
                   L"        text \"User Name\" [focused editable]\n"
                   L"        label \"Password:\"\n"
                   L"        password text \"Password\" [editable]\n"
                   L"        push button \"Login\"\n"
                   L"        label \"\"\n"
                   L"        label \"\"\n"
                   L"  status bar \"\"\n"
                   L"    push button \"Next Theme\"\n"},
        ScreenCase{"FirstAccount", Screen::FirstAccount, AccessibleRole::Window,
                   L"Marrowick - Contract Billing Software",
                   L"window \"Marrowick - Contract Billing Software\"\n"
                   L"  title bar \"Marrowick - Contract Billing Software\"\n"
                   L"    push button \"Minimize\"\n"
                   L"    push button \"Maximize\"\n"
                   L"    push button \"Close\"\n"
                   L"  panel \"\"\n"
                   L"    panel \"\"\n"
                   L"      panel \"\"\n"
                   L"        label \"Create a new user account\"\n"
                   L"        label \"User Name:\"\n"
                   L"        text \"User Name\" [focused editable]\n"
                   L"        label \"Password:\"\n"
                   L"        password text \"Password\" [editable]\n"
                   L"        label \"Confirm Password:\"\n"
                   L"        password text \"Confirm Password\" [editable]\n"
                   L"        label \"Email Address:\"\n"
                   L"        text \"Email Address\" [editable]\n"
                   L"        push button \"Create User\"\n"
                   L"        label \"It appears that you have not created an account yet, please "
                   L"enter a\"\n"
                   L"        label \"username and a password to create a new account.\"\n"
                   L"  status bar \"\"\n"
                   L"    push button \"Next Theme\"\n"},
        ScreenCase{"HomeToolbar", Screen::Home, AccessibleRole::ToolBar, L"",
                   L"tool bar \"\"\n"
                   L"  push button \"Logout\"\n"
                   L"  push button \"Change Password\"\n"
                   L"  push button \"Profile\"\n"},
        ScreenCase{"HomeMenu", Screen::Home, AccessibleRole::Menu, L"",
                   L"menu \"\" [focused]\n"
                   L"  menu item \"Clients\"\n"
                   L"  menu item \"Timesheet\"\n"
                   L"  menu item \"Invoices\"\n"
                   L"  menu item \"Payments\"\n"
                   L"  menu item \"Passwords\"\n"
                   L"  menu item \"Receivables\"\n"},
        ScreenCase{"HomeCards", Screen::Clients, AccessibleRole::PageTabList, L"",
                   L"page tab list \"\"\n"
                   L"  page tab \"Clients\" [selected]\n"
                   L"    panel \"\"\n"
                   L"  page tab \"Timesheet\" [hidden]\n"
                   L"  page tab \"Invoices\" [hidden]\n"
                   L"  page tab \"Payments\" [hidden]\n"
                   L"  page tab \"Passwords\" [hidden]\n"
                   L"  page tab \"Receivables\" [hidden]\n",
                   2},
        ScreenCase{"ClientsList", Screen::Clients, AccessibleRole::Table, L"Client Entries",
                   L"table \"Client Entries\"\n"
                   L"  column header \"Client Name\"\n"
                   L"  column header \"Telephone\"\n"
                   L"  column header \"Contact Name\"\n"
                   L"  column header \"Contact Telephone\"\n"
                   L"  table cell \"Client 001\"\n"
                   L"  table cell \"555-001\"\n"
                   L"  table cell \"Contact 001\"\n"
                   L"  table cell \"777-001\"\n"
                   L"  table cell \"Client 002\"\n"
                   L"  table cell \"555-002\"\n"
                   L"  table cell \"Contact 002\"\n"
                   L"  table cell \"777-002\"\n"},
        ScreenCase{"ClientDialog", Screen::ClientDialog, AccessibleRole::Dialog,
                   L"Client Information",
                   L"dialog \"Client Information\" [modal]\n"
                   L"  panel \"\"\n"
                   L"    label \"Name:\"\n"
                   L"    text \"Name\" [focused editable]\n"
                   L"    label \"Address:\"\n"
                   L"    text \"Address\" [editable]\n"
                   L"    text \"Address\" [editable]\n"
                   L"    label \"Telephone:\"\n"
                   L"    text \"Telephone\" [editable]\n"
                   L"    label \"Contact Name:\"\n"
                   L"    text \"Contact Name\" [editable]\n"
                   L"    label \"Contact Telephone:\"\n"
                   L"    text \"Contact Telephone\" [editable]\n"
                   L"    label \"Client Name:\"\n"
                   L"    text \"Client Name\" [editable]\n"
                   L"    push button \"Tax and e-invoicing...\"\n"
                   L"    push button \"OK\"\n"
                   L"    push button \"Cancel\"\n"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.label); });

// ---- Events ----

TEST_F(AccessibilityTest, TabAndShiftTabTellTheFieldThatGetsTheFocus) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    driver.click(frame->loginPanel.userNameField.getHandle());
    // Drops the events the click raised, so only the Tab's focus change is compared.
    driver.takeAccessibleEvents();
    driver.press(platform::VK_TAB);
    EXPECT_EQ(driver.takeAccessibleEvents(), std::vector<std::wstring>{L"focus password text \"Password\""});
    // Shift+Tab moves the focus back to the previous field.
    driver.press(platform::VK_TAB, platform::kModShift);
    EXPECT_EQ(driver.takeAccessibleEvents(), std::vector<std::wstring>{L"focus text \"User Name\""});
}

TEST_F(AccessibilityTest, TypingTellsTheTextAndAClickOnLoginTellsTheBalloonThatOpens) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    driver.click(frame->loginPanel.userNameField.getHandle());
    driver.takeAccessibleEvents();
    // Each typed character raises its own text event: two letters give two events.
    driver.type(L"Al");
    EXPECT_EQ(driver.takeAccessibleEvents(),
              (std::vector<std::wstring>{L"text text \"User Name\"", L"text text \"User Name\""}));
    // Set directly and its events dropped, so that only the events of the click are read next.
    frame->loginPanel.passwordField.setText(L"wrong");
    driver.takeAccessibleEvents();
    driver.click(frame->loginPanel.actionButton.getHandle());
    const std::vector<std::wstring> seen = driver.takeAccessibleEvents();
    // Contains rather than equality, because the failed sign-in may raise other events beside the
    // balloon.
    EXPECT_THAT(seen, Contains(std::wstring(L"open tool tip \"Invalid credentials\"")));
}

TEST_F(AccessibilityTest, APageStepTellsTheTableItsRowsChangedAndAClickTellsTheSelection) {
    openClients(100);
    Grid& grid = frame->homePanel.clientsScreen.grid;
    const AccessibleRef table = find(AccessibleRole::Table, L"Client Entries");
    ASSERT_TRUE(table);
    // Between 3 and 99 rows per page, so that a page step really moves the list and the next page
    // still has rows.
    const int perPage = grid.rowsPerPage();
    ASSERT_GT(perPage, 2);
    ASSERT_LT(perPage, 100);

    // Half a row pitch plus one pixel below the header falls inside the first data row.
    driver.click(grid.getHandle(), Point{20, grid.headerHeight() + Grid::rowPitch / 2 + 1});
    std::vector<std::wstring> seen = driver.takeAccessibleEvents();
    EXPECT_THAT(seen, Contains(std::wstring(L"selection table \"Client Entries\"")));

    // Page Down must raise exactly two events, in this order: a content change on the table, then
    // a new value on its scroll bar.
    driver.press(platform::VK_NEXT);
    seen = driver.takeAccessibleEvents();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"content table \"Client Entries\"",
                                               L"value scroll bar \"\""}));
    // The cells under the table now are the next page's.
    std::vector<AccessibleRef> cells;
    provider().children(table, cells);
    AccessibleInfo firstCell;
    // The table's children begin with the four column headers, so index 4 is the first cell of the
    // first row shown.
    ASSERT_GT(cells.size(), 4u);
    ASSERT_TRUE(provider().describe(cells[4], firstCell));
    ASSERT_GT(grid.pageStart(), 0);
    EXPECT_EQ(firstCell.name, grid.getCell(0, 0));
    // With page start p the first cell names client p+1: a page start of 20 gives "Client 021".
    EXPECT_EQ(firstCell.name, L"Client 0" + std::to_wstring(grid.pageStart() + 1));
}

TEST_F(AccessibilityTest, TheListsScrollBarTellsItsRangeAndMovesTheListWhenItsValueIsSet) {
    openClients(100);
    Grid& grid = frame->homePanel.clientsScreen.grid;
    const AccessibleRef table = find(AccessibleRole::Table, L"Client Entries");
    ASSERT_TRUE(table);
    std::vector<AccessibleRef> kids;
    provider().children(table, kids);
    ASSERT_FALSE(kids.empty());
    const AccessibleRef bar = kids.back(); // read after the cells
    AccessibleInfo about;
    ASSERT_TRUE(provider().describe(bar, about));
    EXPECT_EQ(about.role, AccessibleRole::ScrollBar);
    // Masks in only the three states under test, so other states the bar carries do not fail the
    // check.
    EXPECT_EQ(about.states &
                  (platform::accessibleState::Vertical | platform::accessibleState::Enabled |
                   platform::accessibleState::Showing),
              platform::accessibleState::Vertical | platform::accessibleState::Enabled |
                  platform::accessibleState::Showing);
    EXPECT_EQ(provider().parent(bar), table);
    // Along the list's right edge.
    const platform::Rect list = platform::getWindowRect(grid.getHandle());
    // The bar's bounds share the list's screen coordinates: its top-left corner lies inside the
    // list, it ends near the right edge and covers over half the height.
    EXPECT_TRUE(list.contains(platform::Point{about.bounds.left, about.bounds.top}));
    EXPECT_GE(about.bounds.right, list.right - 12);
    EXPECT_GT(about.bounds.height(), list.height() / 2);

    const int perPage = grid.rowsPerPage();
    platform::AccessibleValue value;
    ASSERT_TRUE(provider().value(bar, value));
    EXPECT_EQ(value.current, 0);
    EXPECT_EQ(value.minimum, 0);
    // The maximum is the last possible first row: with 20 rows per page it may be 80 or 81.
    EXPECT_GE(value.maximum, 100 - perPage);
    EXPECT_LE(value.maximum, 100 - perPage + 1);

    const struct {
        double wanted;
        std::int64_t first; // the list's first row after it
    } cases[] = {{40, 40}, {-5, 0}, {1e9, static_cast<std::int64_t>(value.maximum)}, {7.6, 7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(provider().setValue(bar, c.wanted)) << c.wanted;
        // The pump comes before the reads, and the list's first row must match the value the bar
        // reports back.
        driver.pump();
        EXPECT_EQ(grid.pageStart(), c.first) << c.wanted;
        ASSERT_TRUE(provider().value(bar, value));
        EXPECT_EQ(value.current, static_cast<double>(c.first)) << c.wanted;
    }
    // The table has no value of its own; only its bar reads and takes one.
    EXPECT_FALSE(provider().value(table, value));
    EXPECT_FALSE(provider().setValue(table, 3));
    // A list short enough to need no bar has none to read: see the ClientsList tree.
}

TEST_F(AccessibilityTest, AScreensPageTabShowsItAsTheMenuWouldAndTheChangeIsTold) {
    openClients(3);
    driver.takeAccessibleEvents();
    const AccessibleRef payments = find(AccessibleRole::PageTab, L"Payments");
    ASSERT_TRUE(payments);
    // Action 0 of a page tab shows that tab's screen, as picking it in the menu would.
    ASSERT_TRUE(provider().doAction(payments, 0));
    driver.pump();
    EXPECT_EQ(frame->homePanel.cards.currentCard(), L"Payments");
    // Payments is the fourth menu entry, index 3, as in the HomeMenu tree.
    EXPECT_EQ(frame->homePanel.menu.selected(), 3); // the menu shows the screen chosen
    AccessibleInfo about;
    ASSERT_TRUE(provider().describe(payments, about));
    EXPECT_TRUE(about.states & platform::accessibleState::Selected);
    const std::vector<std::wstring> seen = driver.takeAccessibleEvents();
    // The tab list reports the change with a selection event.
    EXPECT_THAT(seen, Contains(std::wstring(L"selection page tab list \"\"")));
    // The screen shown reads under its tab, the others' under none.
    std::vector<AccessibleRef> under;
    provider().children(payments, under);
    ASSERT_EQ(under.size(), 1u);
    // The selected tab's one child is the Payments screen's own window.
    EXPECT_EQ(under[0].window, frame->homePanel.paymentsScreen.getHandle());
    // The vector is reused; the check needs children to replace its contents, and the hidden
    // Clients tab has none.
    provider().children(find(AccessibleRole::PageTab, L"Clients"), under);
    EXPECT_TRUE(under.empty());
}

TEST_F(AccessibilityTest, NothingIsToldWhileNobodyListens) {
    storeAccount(L"Alice", L"Secret1!");
    // Turned off after the fixture turned it on and before start, so nothing the shell does is
    // recorded.
    platform::setAccessibilityActive(false);
    start();
    driver.click(frame->loginPanel.userNameField.getHandle());
    driver.press(platform::VK_TAB);
    driver.type(L"x");
    // events() is read directly because nothing in this test takes from it.
    EXPECT_TRUE(events().empty());
}

// ---- What assistive technology may read and do ----

TEST_F(AccessibilityTest, TheTableGivesTheWholeListPagedOnDemandWithoutMovingTheView) {
    openClients(100);
    Grid& grid = frame->homePanel.clientsScreen.grid;
    const AccessibleRef table = find(AccessibleRole::Table, L"Client Entries");
    ASSERT_TRUE(table);
    platform::AccessibleTable info;
    ASSERT_TRUE(provider().table(table, info));
    EXPECT_EQ(info.rows, 100);
    EXPECT_EQ(info.columns, 4);
    EXPECT_EQ(info.headers, (std::vector<std::wstring>{L"Client Name", L"Telephone",
                                                       L"Contact Name", L"Contact Telephone"}));
    // No row is focused until one is selected, shown as -1.
    EXPECT_EQ(info.focusedRow, -1);

    const struct {
        std::int64_t row;
        int column;
        const wchar_t* text;
    } cells[] = {
        {0, 0, L"Client 001"}, {98, 2, L"Contact 099"}, {99, 3, L"777-100"}, {-1, 1, L"Telephone"}};
    for (const auto& c : cells) {
        const AccessibleRef cell = provider().cell(table, c.row, c.column);
        ASSERT_TRUE(cell) << c.row;
        AccessibleInfo about;
        ASSERT_TRUE(provider().describe(cell, about));
        EXPECT_EQ(about.name, c.text);
        std::int64_t row = 0;
        int column = 0;
        ASSERT_TRUE(provider().cellPosition(cell, row, column));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    // The far cells are served from the data, not from the page shown, so reading them leaves the
    // view where it was.
    EXPECT_EQ(grid.pageStart(), 0); // reading far rows did not scroll
    EXPECT_EQ(grid.getCell(0, 0), L"Client 001");
    // One row or one column past the end gives no cell.
    EXPECT_FALSE(provider().cell(table, 100, 0));
    EXPECT_FALSE(provider().cell(table, 0, 4));

    // selectRow moves the list's selection, and the table info then reports that row as the
    // focused one.
    ASSERT_TRUE(provider().selectRow(table, 60));
    EXPECT_EQ(grid.selectedRow(), 60);
    ASSERT_TRUE(provider().table(table, info));
    EXPECT_EQ(info.focusedRow, 60);
}

TEST_F(AccessibilityTest, AScreenReaderCanSignInThroughTheTreeAloneAndNeverReadsThePassword) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    const AccessibleRef user = find(AccessibleRole::Text, L"User Name");
    const AccessibleRef password = find(AccessibleRole::PasswordText, L"Password");
    const AccessibleRef login = find(AccessibleRole::PushButton, L"Login");
    ASSERT_TRUE(user && password && login);

    // Both fields are filled through the tree alone, with no keys pressed.
    ASSERT_TRUE(provider().setText(user, L"Alice"));
    ASSERT_TRUE(provider().setText(password, L"Secret1!"));
    platform::AccessibleText text;
    ASSERT_TRUE(provider().text(user, text));
    EXPECT_EQ(text.text, L"Alice");
    ASSERT_TRUE(provider().text(password, text));
    // The password field reads as one U+25CF mask character per character: eight for an
    // eight-character password, never its text.
    EXPECT_EQ(text.text, std::wstring(8, L'\u25CF'));

    AccessibleInfo about;
    ASSERT_TRUE(provider().describe(login, about));
    EXPECT_EQ(about.actions, std::vector<std::wstring>{L"press"});
    // The press is posted: it runs once the loop goes on, not inside the caller.
    ASSERT_TRUE(provider().doAction(login, 0));
    // The press is not done yet right after doAction; the home panel appears only once the loop is
    // pumped.
    EXPECT_FALSE(showing(frame->homePanel));
    driver.pump();
    EXPECT_TRUE(showing(frame->homePanel));
    // An action index beyond those a button offers is refused.
    EXPECT_FALSE(provider().doAction(find(AccessibleRole::PushButton, L"Logout"), 3));
}

TEST_F(AccessibilityTest, MenuEntriesAndToolbarButtonsArePressedThroughTheirActions) {
    signInAsAlice();
    const AccessibleRef clients = find(AccessibleRole::MenuItem, L"Clients");
    ASSERT_TRUE(clients);
    ASSERT_TRUE(provider().doAction(clients, 0));
    driver.pump();
    EXPECT_EQ(frame->homePanel.cards.currentCard(), L"Clients");
    AccessibleInfo about;
    ASSERT_TRUE(provider().describe(clients, about));
    EXPECT_TRUE(about.states & platform::accessibleState::Selected);

    const AccessibleRef add = find(AccessibleRole::PushButton, L"Add");
    ASSERT_TRUE(add);
    bool opened = false;
    // Queued before Add is pressed, so it runs inside the dialog's loop: it records whether the
    // dialog opened and then cancels it through the Cancel button's action.
    driver.queue([&] {
        opened = findOpenDialog<ClientDialog>() != nullptr;
        const AccessibleRef cancel =
            findAccessible({platform::getActiveWindow(), 0}, AccessibleRole::PushButton, L"Cancel");
        ASSERT_TRUE(cancel);
        provider().doAction(cancel, 0);
    });
    ASSERT_TRUE(provider().doAction(add, 0));
    driver.pump();
    EXPECT_TRUE(opened);
    EXPECT_EQ(findOpenDialog<ClientDialog>(), nullptr);
    // Cancelling stored nothing: the clients table is still empty, since this test adds no rows.
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM clients")[0][0], L"0");
}

} // namespace tv::test
