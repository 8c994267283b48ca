// What a screen reader is told about the parts controls draw inside themselves - a combo box's
// list and items, a calendar's buttons, months and days, an open menu's items, a card panel's
// page tabs - their states, where they are, what their actions do and the events a change sends.

#include "InputsTestSupport.h"

#include "base/Text.h"
#include "platform/Accessibility.h"
#include "platform/ComboBoxClass.h"
#include "toolkit/containers/CardPanel.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/core/Accessible.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tv::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

using namespace platform;

// Turns accessibility on for each test and off again afterwards, so the provider answers while the
// test runs.
class AccessiblePartsTest : public InputsTest {
protected:
    AccessiblePartsTest() { setAccessibilityActive(true); }
    ~AccessiblePartsTest() override { setAccessibilityActive(false); }

    static AccessibilityProvider& provider() { return *accessibilityProvider(); }
    // Part 0 is the control's own node. Its parts share the control's handle under other part
    // numbers, as day() below shows.
    static std::wstring tree(const Component& c) { return describeTree({c.getHandle(), 0}); }
    static AccessibleInfo about(const AccessibleRef& node) {
        AccessibleInfo info;
        EXPECT_TRUE(provider().describe(node, info));
        return info;
    }
    static AccessibleRef find(const Component& c, AccessibleRole role, const std::wstring& name) {
        return findAccessible({c.getHandle(), 0}, role, name);
    }
    // Integer midpoint, for example {10, 20, 30, 41} gives (20, 30). A click there lands inside a
    // part's reported bounds.
    static Point middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }


    // Pins today, so the calendar's Today button and the today cell are day 6 of January 2025.
    FixedClock clock{2025, 1, 6}; // a Monday
};

// ---- Combo box ----

class ComboPartsTest : public AccessiblePartsTest {
protected:
    // The log is attached after the initial choice of "Fixed", so it starts empty, which the
    // listener counts below assume.
    ComboPartsTest() {
        for (const wchar_t* item : {L"Hourly", L"Fixed", L"Annual"})
            combo.addItem(item);
        combo.accessibleName = L"Rate";
        combo.setSelectedText(L"Fixed");
        combo.setSelectionChangeListener(&log);
    }
    ComboBox combo;
    SelectionLog log;
};

// While the list is closed, it and its items are told as hidden. Opening removes the hidden marks
// and shows the box as focused and expanded.
TEST_F(ComboPartsTest, HoldsItsListAndItemsWhichShowWhereTheOpenListDrawsThem) {
    place({&combo});
    EXPECT_EQ(tree(combo), L"combo box \"Rate\"\n"
                           L"  list \"\" [hidden]\n"
                           L"    list item \"Hourly\" [hidden]\n"
                           L"    list item \"Fixed\" [selected hidden]\n"
                           L"    list item \"Annual\" [hidden]\n");

    // Action 0 of the combo box's own node opens the list. The dropped-state query then confirms
    // the list is really open.
    ASSERT_TRUE(provider().doAction({combo.getHandle(), 0}, 0)); // "open"
    driver.pump();
    ASSERT_NE(sendMessage(combo.getHandle(), kCbGetDroppedState), 0);
    EXPECT_EQ(tree(combo), L"combo box \"Rate\" [focused expanded]\n"
                           L"  list \"\"\n"
                           L"    list item \"Hourly\"\n"
                           L"    list item \"Fixed\" [selected]\n"
                           L"    list item \"Annual\"\n");
    // A click where the item says it is chooses that item.
    const AccessibleRef annual = find(combo, AccessibleRole::ListItem, L"Annual");
    ASSERT_TRUE(annual);
    // Clicking the middle of the bounds the item reports must choose that item. This shows the
    // bounds match where the open list draws it.
    driver.clickAt(middle(about(annual).bounds));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].text, L"Annual");
    EXPECT_TRUE(about(annual).states & accessibleState::Selected);
}

TEST_F(ComboPartsTest, AnItemsActionChoosesItAndEveryChangeOfTheChoiceIsTold) {
    place({&combo});
    setFocus(combo.getHandle());
    // Drains the events raised by the focus change, so each step sees only its own.
    driver.takeAccessibleEvents();
    const AccessibleRef annual = find(combo, AccessibleRole::ListItem, L"Annual");
    ASSERT_TRUE(annual);
    EXPECT_EQ(about(annual).actions, std::vector<std::wstring>{L"activate"});

    struct Step {
        const char* what;
        std::function<void()> act;
        const wchar_t* chosen;
        std::size_t listenerEvents; // what the listener heard in all, after the step
        bool told;                  // a selection event for the list
    };
    // Counts are cumulative. Choosing the already chosen item tells nothing. The program's choice
    // is told to screen readers but not to the listener, so the count stays at 1. Down from
    // "Hourly" moves to "Fixed" and is the second change the listener hears.
    const Step steps[] = {
        {"the item's action", [&] { provider().doAction(annual, 0); }, L"Annual", 1, true},
        {"the same item again", [&] { provider().doAction(annual, 0); }, L"Annual", 1, false},
        {"the program's choice", [&] { combo.setSelectedText(L"Hourly"); }, L"Hourly", 1, true},
        {"the keyboard", [&] { driver.press(VK_DOWN); }, L"Fixed", 2, true},
    };
    for (const Step& s : steps) {
        s.act();
        driver.pump();
        EXPECT_EQ(getWindowText(combo.getHandle()), s.chosen) << s.what;
        EXPECT_EQ(log.events.size(), s.listenerEvents) << s.what;
        const std::vector<std::wstring> seen = driver.takeAccessibleEvents();
        // The list part has no name, so its selection event reads with an empty name.
        const auto toldOfIt = Contains(std::wstring(L"selection list \"\""));
        if (s.told)
            EXPECT_THAT(seen, toldOfIt) << s.what;
        else
            EXPECT_THAT(seen, Not(toldOfIt)) << s.what;
        const AccessibleRef chosen = find(combo, AccessibleRole::ListItem, s.chosen);
        EXPECT_TRUE(about(chosen).states & accessibleState::Selected) << s.what;
    }
}

// ---- Calendar ----

class CalendarPartsTest : public AccessiblePartsTest {
protected:
    void open() {
        // The listener is attached after the calendar is created, and the pump lets the creation
        // finish before a test reads parts.
        ASSERT_TRUE(calendar.create(&panel, Bounds::fromSize(10, 10, 402, 357)));
        calendar.setSelectionChangeListener(&log);
        driver.pump();
    }
    // A day cell's part number is its day of the month.
    AccessibleRef day(int number) { return {calendar.getHandle(), std::uint64_t(number)}; }
    Calendar calendar{clock};
    SelectionLog log;
};

TEST_F(CalendarPartsTest, DaysAreNamedByTheirFullDateWithTheChosenOneSelectedAndTodayTold) {
    open();
    calendar.setDate(L"2024-02-29");
    driver.pump();
    std::vector<AccessibleRef> kids;
    provider().children({calendar.getHandle(), 0}, kids);
    // Children come in order: three header buttons, twelve months, then one cell per day of the
    // shown month. February 2024 is a leap month, so kids[15] is the 1st.
    ASSERT_EQ(kids.size(), 3u + 12u + 29u); // the header's buttons, the months, February 2024

    const struct {
        AccessibleRef node;
        AccessibleRole role;
        const wchar_t* name;
        bool selected;
    } cases[] = {
        {kids[0], AccessibleRole::PushButton, L"Previous Year", false},
        {kids[1], AccessibleRole::PushButton, L"Today", false},
        {kids[2], AccessibleRole::PushButton, L"Next Year", false},
        {kids[3], AccessibleRole::PushButton, L"January", false},
        {kids[4], AccessibleRole::PushButton, L"February", true},
        {kids[15], AccessibleRole::TableCell, L"Thursday, 1 February 2024", false},
        {day(28), AccessibleRole::TableCell, L"Wednesday, 28 February 2024", false},
        {day(29), AccessibleRole::TableCell, L"Thursday, 29 February 2024", true},
    };
    for (const auto& c : cases) {
        const AccessibleInfo info = about(c.node);
        EXPECT_EQ(info.role, c.role) << toUtf8(c.name);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ((info.states & accessibleState::Selected) != 0, c.selected) << toUtf8(c.name);
        EXPECT_TRUE(info.states & accessibleState::Showing) << toUtf8(c.name);
        EXPECT_EQ(provider().parent(c.node), (AccessibleRef{calendar.getHandle(), 0}));
    }
    AccessibleInfo none;
    // Part 30 is not a day of February 2024, so describing it fails.
    EXPECT_FALSE(provider().describe(day(30), none));

    // Today's cell says so; the others do not.
    calendar.setDate(L"2025-01-20");
    // Day 6 is the fixed clock's today, so only that cell carries the "Today" description.
    EXPECT_EQ(about(day(6)).name, L"Monday, 6 January 2025");
    EXPECT_EQ(about(day(6)).description, L"Today");
    EXPECT_EQ(about(day(7)).description, L"");
    // The chosen day is told as focused only once the calendar itself has the focus.
    EXPECT_EQ(about(day(20)).states & accessibleState::Focused, 0u);
    setFocus(calendar.getHandle());
    EXPECT_TRUE(about(day(20)).states & accessibleState::Focused);
}

TEST_F(CalendarPartsTest, EachPartIsWhereItSaysAndItsActionDoesWhatAClickThereDoes) {
    open();
    calendar.setDate(L"2025-01-20");
    driver.pump();
    // A click where the cell says it is chooses that day.
    driver.clickAt(middle(about(day(10)).bounds));
    EXPECT_EQ(calendar.selectedDateText(), L"2025-01-10");

    const struct {
        std::uint64_t part;
        const char* shows; // the month shown after the action
        const wchar_t* chosen;
    } cases[] = {
        {Calendar::nextYearPart, "2026-01", L"2025-01-10"},
        {Calendar::firstMonthPart + 2, "2026-03", L"2025-01-10"},
        {5, "2026-03", L"2026-03-05"},
        {Calendar::todayPart, "2025-01", L"2025-01-06"},
        {Calendar::previousYearPart, "2024-01", L"2025-01-06"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(provider().doAction({calendar.getHandle(), c.part}, 0)) << c.part;
        driver.pump();
        // "%04d-%02d" needs 7 characters plus the terminator, so 16 is more than enough.
        char shown[16];
        std::snprintf(shown, sizeof shown, "%04d-%02d", calendar.shownYear(),
                      calendar.shownMonth());
        EXPECT_EQ(std::string(shown), c.shows) << c.part;
        EXPECT_EQ(calendar.selectedDateText(), c.chosen) << c.part;
    }
}

TEST_F(CalendarPartsTest, TheFocusFollowsTheChosenDayAndAnotherMonthIsToldAsNewContent) {
    open();
    calendar.setDate(L"2025-01-20");
    setFocus(calendar.getHandle());
    driver.pump();
    // Drains the events of the setup, so only the click's events are checked.
    driver.takeAccessibleEvents();

    driver.clickAt(middle(about(day(10)).bounds));
    std::vector<std::wstring> seen = driver.takeAccessibleEvents();
    EXPECT_THAT(seen, Contains(std::wstring(L"selection calendar \"\"")));
    EXPECT_THAT(seen, Contains(std::wstring(L"focus table cell \"Friday, 10 January 2025\"")));

    // Set by the program while the calendar has the focus: told the same way.
    calendar.setDate(L"2025-01-21");
    seen = driver.takeAccessibleEvents();
    // A date set by the program while the calendar has the focus moves the focus event to the new
    // cell, just as a click does.
    EXPECT_THAT(seen, Contains(std::wstring(L"focus table cell \"Tuesday, 21 January 2025\"")));

    // firstMonthPart + 1 is February. Showing another month sends exactly one content event and no
    // selection or focus event.
    provider().doAction({calendar.getHandle(), Calendar::firstMonthPart + 1}, 0);
    driver.pump();
    seen = driver.takeAccessibleEvents();
    EXPECT_EQ(seen, std::vector<std::wstring>{L"content calendar \"\""});
    std::vector<AccessibleRef> kids;
    provider().children({calendar.getHandle(), 0}, kids);
    EXPECT_EQ(kids.size(), 3u + 12u + 28u); // February 2025
    // The chosen day is in January: no cell of February is selected.
    for (const AccessibleRef& k : kids) {
        // Parts up to 31 are taken as day cells, matching how day() numbers them.
        if (k.part <= 31) {
            EXPECT_EQ(about(k).states & accessibleState::Selected, 0u) << k.part;
        }
    }
}

// ---- An open menu ----

TEST_F(AccessiblePartsTest, AnOpenMenuListsItsItemsFollowsTheKeysAndAnItemsActionChoosesIt) {
    TestFrame frame;
    ActionLog chosen;
    frame.setMenuBarShown(true);
    frame.menuBar.setActionListener(&chosen);
    ASSERT_TRUE(frame.open());
    Menu& file = frame.menuBar.addMenu(L"File");
    file.addItem(101, L"Open");
    file.addItem(102, L"Quit");
    driver.pump();
    const AccessibleRef title = find(frame, AccessibleRole::MenuItem, L"File");
    ASSERT_TRUE(title);

    // Opened by the title's action; the open menu's loop runs the queued step.
    std::wstring shown;
    std::vector<std::wstring> keyEvents;
    // Searches every top-level window and keeps the first menu named "File" it finds.
    auto openedMenu = [] {
        AccessibleRef menu;
        for (Hwnd top : accessibleTopLevels())
            if (!menu)
                menu = findAccessible({top, 0}, AccessibleRole::Menu, L"File");
        return menu;
    };
    // An ASSERT inside this lambda ends only the lambda. A failure there shows up afterwards as
    // missing results in the outer checks.
    driver.queue([&] {
        const AccessibleRef menu = openedMenu();
        ASSERT_TRUE(menu);
        driver.takeAccessibleEvents();
        // Down moves the focus to the first item, so exactly one focus event is expected.
        driver.press(VK_DOWN);
        keyEvents = driver.takeAccessibleEvents();
        shown = describeTree(menu);
        // A click where an item says it is chooses that item.
        const AccessibleRef quit = findAccessible(menu, AccessibleRole::MenuItem, L"Quit");
        ASSERT_TRUE(quit);
        // Clicking the middle of "Quit"'s reported bounds chooses it, sending command 102.
        driver.clickAt(middle(about(quit).bounds));
    });
    ASSERT_TRUE(provider().doAction(title, 0));
    driver.pump();
    EXPECT_EQ(shown, L"menu \"File\" [focused]\n"
                     L"  menu item \"Open\" [focused selected]\n"
                     L"  menu item \"Quit\"\n");
    EXPECT_EQ(keyEvents, std::vector<std::wstring>{L"focus menu item \"Open\""});
    ASSERT_EQ(chosen.events.size(), 1u);
    EXPECT_EQ(chosen.events[0].commandId, 102);

    // An item's action chooses it too.
    driver.queue([&] {
        const AccessibleRef menu = openedMenu();
        ASSERT_TRUE(menu);
        const AccessibleRef open = findAccessible(menu, AccessibleRole::MenuItem, L"Open");
        ASSERT_TRUE(open);
        EXPECT_EQ(about(open).actions, std::vector<std::wstring>{L"activate"});
        ASSERT_TRUE(provider().doAction(open, 0));
    });
    // Opens the menu again with the title's action. This time the queued step chooses "Open"
    // through the item's action, giving command 101.
    ASSERT_TRUE(provider().doAction(title, 0));
    driver.pump();
    ASSERT_EQ(chosen.events.size(), 2u);
    EXPECT_EQ(chosen.events[1].commandId, 101);
    // No queued steps are left, which shows both steps ran inside the open menu.
    EXPECT_EQ(driver.pendingSteps(), 0u);
}

// ---- Cards ----

TEST_F(AccessiblePartsTest, PageTabsHoldTheirCardsAndActivatingOneAsksTheOwnerToShowIt) {
    CardPanel cards;
    cards.setPageTabs(true);
    Probe first, second;
    first.accessibleName = L"one";
    second.accessibleName = L"two";
    cards.addCard(L"First", &first);
    cards.addCard(L"Second", &second);
    cards.showCard(L"First");
    place({&cards}, 400, 300);
    EXPECT_EQ(tree(cards), L"page tab list \"\"\n"
                           L"  page tab \"First\" [selected]\n"
                           L"    panel \"one\"\n"
                           L"  page tab \"Second\" [hidden]\n");
    // Tabs are numbered from 1 in the order the cards were added. Each card's window hangs under
    // its tab, and the tab reports the whole panel's window rect as its bounds.
    const AccessibleRef firstTab{cards.getHandle(), 1};
    const AccessibleRef secondTab{cards.getHandle(), 2};
    EXPECT_EQ(provider().parent({first.getHandle(), 0}), firstTab);
    EXPECT_EQ(provider().parent(firstTab), (AccessibleRef{cards.getHandle(), 0}));
    EXPECT_EQ(about(firstTab).bounds, getWindowRect(cards.getHandle()));

    // With an owner, the owner decides (it shows the card where the user picks screens).
    SelectionLog owner;
    cards.setSelectionChangeListener(&owner);
    driver.takeAccessibleEvents();
    // With a listener set, the action only reports index 1, "Second", to it. The shown card stays
    // "First".
    ASSERT_TRUE(provider().doAction(secondTab, 0));
    driver.pump();
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0].index, 1);
    EXPECT_EQ(owner.events[0].text, L"Second");
    EXPECT_EQ(cards.currentCard(), L"First");

    // Without one, the panel shows it itself, and the change is told.
    cards.setSelectionChangeListener(nullptr);
    ASSERT_TRUE(provider().doAction(secondTab, 0));
    driver.pump();
    EXPECT_EQ(cards.currentCard(), L"Second");
    const std::vector<std::wstring> seen = driver.takeAccessibleEvents();
    EXPECT_THAT(seen, Contains(std::wstring(L"selection page tab list \"\"")));
    EXPECT_EQ(tree(cards), L"page tab list \"\"\n"
                           L"  page tab \"First\" [hidden]\n"
                           L"  page tab \"Second\" [selected]\n"
                           L"    panel \"two\"\n");

    // Cards that are not screens to pick stay a plain panel with the card shown.
    cards.setPageTabs(false);
    EXPECT_EQ(tree(cards), L"panel \"\"\n"
                           L"  panel \"two\"\n");
}

} // namespace
} // namespace tv::test
