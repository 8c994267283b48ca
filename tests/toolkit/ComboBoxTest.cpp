// ComboBox: items before and after creation, the selected text kept in the object, and
// selection events for the user's choices only.

#include "InputsTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "toolkit/controls/ComboBox.h"

namespace tv::test {
namespace {

using namespace platform;

// Fixture over InputsTest whose helpers read the native combo box back through messages. Tests can
// then compare what the window shows with what the ComboBox object stores.
class ComboBoxTest : public InputsTest {
protected:
    // Asks the window for its item count, then fetches each row by index with kCbGetLbText, which
    // writes into the wstring whose address is passed. A control with no items gives an empty
    // vector.
    std::vector<std::wstring> listed(const ComboBox& combo) {
        std::vector<std::wstring> texts;
        auto n = static_cast<int>(sendMessage(combo.getHandle(), kCbGetCount));
        for (int i = 0; i < n; ++i) {
            std::wstring t;
            sendMessage(combo.getHandle(), kCbGetLbText, i, reinterpret_cast<std::intptr_t>(&t));
            texts.push_back(t);
        }
        return texts;
    }
    // The index the window itself marks as current; the creation test expects CB_ERR when nothing
    // has been chosen.
    int shownIndex(const ComboBox& combo) {
        return static_cast<int>(sendMessage(combo.getHandle(), kCbGetCurSel));
    }
    // Opens the list with a click on the face and clicks item `index`.
    void chooseWithTheMouse(const ComboBox& combo, int index) {
        // A click at (10, 8), near the top-left of the face, drops the list down; the list window
        // must be visible before the row click can land.
        driver.click(combo.getHandle(), {10, 8});
        Hwnd list{static_cast<std::uint32_t>(sendMessage(combo.getHandle(), kCbGetListWindow))};
        // A failed ASSERT here returns only from this helper; the calling test goes on and fails
        // at its own later checks.
        ASSERT_TRUE(isWindowVisible(list));
        auto rowHeight = static_cast<int>(sendMessage(combo.getHandle(), kCbGetItemHeight));
        // Clicks the middle of the row: with a row height of 20, index 2 is clicked at y = 2 * 20
        // + 10 = 50 in list coordinates.
        driver.click(list, {10, index * rowHeight + rowHeight / 2});
    }
};

TEST_F(ComboBoxTest, StyleAndSizes) {
    ComboBox combo;
    place({&combo});
    EXPECT_EQ(getClassName(combo.getHandle()), L"COMBOBOX");
    // The style is compared as one whole value, so a change to any of its flags fails this check.
    EXPECT_EQ(getStyle(combo.getHandle()), 0x50A10203u);
    EXPECT_EQ(combo.getPreferredHeight(), 25);
}

TEST_F(ComboBoxTest, ItemsKeepTheirOrderBeforeAndAfterCreation) {
    ComboBox combo;
    combo.addItem(L"Hourly");
    combo.addItem(L"Fixed");
    combo.addItem(L"Annual");
    // place creates the window; the three items stored before creation must reach the native list
    // in the order they were added.
    place({&combo});
    EXPECT_EQ(listed(combo), (std::vector<std::wstring>{L"Hourly", L"Fixed", L"Annual"}));
    // No selected text was set, so the window shows no choice.
    EXPECT_EQ(shownIndex(combo), CB_ERR);

    // Added while the list is open: it shows at once.
    driver.click(combo.getHandle(), {10, 8});
    // The list is still dropped down from the click; the new item must reach the window at once,
    // and items() counts it with the three earlier ones.
    combo.addItem(L"Daily");
    EXPECT_EQ(listed(combo).back(), L"Daily");
    EXPECT_EQ(combo.items().size(), 4u);
}

TEST_F(ComboBoxTest, SelectedTextSetBeforeCreationIsSelectedAtCreation) {
    ComboBox combo;
    combo.addItem(L"Hourly");
    combo.addItem(L"Fixed");
    combo.setSelectedText(L"Fixed");
    // getSelectedText reads the window and selectedText the stored value, so before creation only
    // the stored value holds the text.
    EXPECT_EQ(combo.getSelectedText(), L""); // no window yet
    EXPECT_EQ(combo.selectedText(), L"Fixed");
    place({&combo});
    // The stored text is matched at creation: "Fixed" is the second item, index 1.
    EXPECT_EQ(shownIndex(combo), 1);
    EXPECT_EQ(combo.getSelectedText(), L"Fixed");
    EXPECT_EQ(getWindowText(combo.getHandle()), L"Fixed");
}

TEST_F(ComboBoxTest, SetSelectedTextCases) {
    ComboBox combo;
    // Two equal "Name" entries and a lower-case "name" test the duplicate rule and the case rule.
    for (const wchar_t* item : {L"Name", L"Phone", L"Name", L"name"})
        combo.addItem(item);
    place({&combo});

    combo.setSelectedText(L"Name"); // equal texts: the first
    EXPECT_EQ(shownIndex(combo), 0);
    combo.setSelectedText(L"name"); // exact, case-sensitive
    EXPECT_EQ(shownIndex(combo), 3);

    // A text that is no item leaves the shown choice; getSelectedText then tells the truth.
    combo.setSelectedText(L"Fax");
    // The stored text takes the unmatched value while the window stays on index 3.
    EXPECT_EQ(combo.selectedText(), L"Fax");
    EXPECT_EQ(shownIndex(combo), 3);
    // Reading through getSelectedText overwrites the stored text with the window's choice, so
    // selectedText follows it on the next line.
    EXPECT_EQ(combo.getSelectedText(), L"name");
    EXPECT_EQ(combo.selectedText(), L"name");
}

TEST_F(ComboBoxTest, NothingSelectedGivesAnEmptyText) {
    ComboBox combo;
    combo.addItem(L"One");
    // "stale" matches no item, so at creation nothing is selected: the text is empty and the index
    // is -1.
    combo.setSelectedText(L"stale");
    place({&combo});
    EXPECT_EQ(combo.getSelectedText(), L"");
    EXPECT_EQ(combo.getSelectedIndex(), -1);
}

TEST_F(ComboBoxTest, ClearItemsEmptiesTheListButKeepsTheSelectedText) {
    ComboBox combo;
    combo.addItem(L"A");
    combo.addItem(L"B");
    combo.setSelectedText(L"B");
    place({&combo});
    // Clearing empties both the stored items and the native list, but leaves the stored text alone
    // so it can be applied again later.
    combo.clearItems();
    EXPECT_TRUE(combo.items().empty());
    EXPECT_TRUE(listed(combo).empty());
    EXPECT_EQ(combo.selectedText(), L"B");
    combo.addItem(L"C");
    combo.addItem(L"B");
    // Applying the stored text again after new items: "B" is now second after "C", index 1.
    combo.setSelectedText(combo.selectedText());
    EXPECT_EQ(shownIndex(combo), 1);
}

TEST_F(ComboBoxTest, OnlyTheUsersChoicesRaiseSelectionEvents) {
    ComboBox combo;
    SelectionLog log;
    combo.setSelectionChangeListener(&log);
    for (const wchar_t* item : {L"Name", L"Phone", L"Contact"})
        combo.addItem(item);
    combo.setSelectedText(L"Name");
    place({&combo});
    // Selections made by code, whether before or after creation, raise no event.
    combo.setSelectedText(L"Phone");
    EXPECT_TRUE(log.events.empty());

    // A mouse pick of row 2 gives one event carrying the component id, the index and the text, and
    // it also updates the stored text.
    chooseWithTheMouse(combo, 2);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, combo.id);
    EXPECT_EQ(log.events[0].index, 2);
    EXPECT_EQ(log.events[0].text, L"Contact");
    EXPECT_EQ(combo.selectedText(), L"Contact");

    chooseWithTheMouse(combo, 2); // the same item again: no change, no event
    EXPECT_EQ(log.events.size(), 1u);

    platform::setFocus(combo.getHandle());
    // With the focus on the closed list, the Up key moves from index 2 to index 1, which raises
    // the second event.
    driver.press(VK_UP); // the closed list chooses at once
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].index, 1);
    EXPECT_EQ(log.events[1].text, L"Phone");
    EXPECT_EQ(combo.getSelectedText(), L"Phone");
}

TEST_F(ComboBoxTest, AClickElsewhereClosesTheListAndTabMovesOn) {
    ComboBox combo;
    combo.addItem(L"A");
    // The probe is a tab stop placed after the combo, so it is where Tab should land.
    Probe other{WS_TABSTOP};
    place({&combo, &other});
    driver.click(combo.getHandle(), {10, 8});
    Hwnd list{static_cast<std::uint32_t>(sendMessage(combo.getHandle(), kCbGetListWindow))};
    ASSERT_TRUE(isWindowVisible(list));
    // A click far from the combo, on the panel, must close the dropped list.
    driver.click(panel.getHandle(), {700, 500});
    EXPECT_FALSE(isWindowVisible(list));

    platform::setFocus(combo.getHandle());
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), other.getHandle());
}

TEST_F(ComboBoxTest, AGridPanelGivesItRoomForTheList) {
    ComboBox combo;
    combo.addItem(L"A");
    // Only 25 pixels of height are asked for in the grid.
    place({&combo}, 200, 25);
    // The face keeps its own height; the list may drop over the rest of the 150 pixels.
    EXPECT_LE(getWindowRect(combo.getHandle()).height(), 30);
    driver.click(combo.getHandle(), {10, 8});
    Hwnd list{static_cast<std::uint32_t>(sendMessage(combo.getHandle(), kCbGetListWindow))};
    EXPECT_TRUE(isWindowVisible(list));
    // The list must start at or below the face's bottom edge, with an overlap of at most one
    // pixel.
    EXPECT_GE(getWindowRect(list).top, getWindowRect(combo.getHandle()).bottom - 1);
}

} // namespace
} // namespace tv::test
