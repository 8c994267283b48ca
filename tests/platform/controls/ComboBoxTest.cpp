// The "COMBOBOX" control (drop-down list kind): its item messages, the face, the popup list
// opened and worked with the mouse and the keyboard, and CBN_SELCHANGE only for a user's
// choice.

#include "ControlsSupport.h"

namespace tv::platform::test {
namespace {

// Sends a pointer to the caller's std::wstring as the message's lParam and returns the new item's
// index, or CB_ERR; a null lParam is refused, as the test below checks.
int add(Hwnd c, const std::wstring& text) {
    return static_cast<int>(
        sendMessage(c, kCbAddString, 0, reinterpret_cast<std::intptr_t>(&text)));
}
int curSel(Hwnd c) {
    return static_cast<int>(sendMessage(c, kCbGetCurSel));
}
int itemCount(Hwnd c) {
    return static_cast<int>(sendMessage(c, kCbGetCount));
}
// The text starts as a marker so that a refused index leaves it in place, which lets a test tell a
// failed read from an empty item.
std::wstring itemText(Hwnd c, int i) {
    std::wstring t = L"(untouched)";
    sendMessage(c, kCbGetLbText, i, reinterpret_cast<std::intptr_t>(&t));
    return t;
}
bool dropped(Hwnd c) {
    return sendMessage(c, kCbGetDroppedState) != 0;
}
Hwnd listOf(Hwnd c) {
    // The list's handle comes back as the message's integer result and is wrapped again as an
    // Hwnd.
    return Hwnd{static_cast<std::uint32_t>(sendMessage(c, kCbGetListWindow))};
}
int itemHeight(Hwnd c) {
    return static_cast<int>(sendMessage(c, kCbGetItemHeight));
}

class ComboTest : public ControlsTest {
protected:
    // A combo box with the five numbers, the given one selected, not notified of anything yet.
    Hwnd numbers(int selected = -1, Rect r = {10, 50, 210, 200}) {
        // Uses the default style, so items keep the order they were added in and the list may take
        // up to the rectangle's height.
        Hwnd c = makeCombo(0, r);
        for (const wchar_t* t : {L"one", L"two", L"three", L"four", L"five"})
            add(c, t);
        // With the default of -1, the combo starts with nothing selected.
        sendMessage(c, kCbSetCurSel, selected);
        // Pumping first and then clearing keeps anything caused by the set-up out of the notices
        // that each test checks.
        driver.pump();
        notices.clear();
        return c;
    }
    // The centre of row i of the open list (first row shown at the top), list client coordinates.
    Point row(Hwnd c, int i) { return {20, i * itemHeight(c) + itemHeight(c) / 2}; }
};

// ---- Items -----------------------------------------------------------------------------------

TEST_F(ComboTest, ItemsKeepTheirOrderAndAnswerBadIndexesWithAnError) {
    Hwnd c = makeCombo();
    // Without CBS_SORT, each add appends, so "b", "a" and "c" land at 0, 1 and 2 in that order.
    EXPECT_EQ(add(c, L"b"), 0);
    EXPECT_EQ(add(c, L"a"), 1);
    EXPECT_EQ(add(c, L"c"), 2);
    EXPECT_EQ(itemCount(c), 3);
    EXPECT_EQ(itemText(c, 1), L"a");
    EXPECT_EQ(sendMessage(c, kCbGetLbTextLen, 2), 1);
    EXPECT_EQ(curSel(c), CB_ERR);
    EXPECT_EQ(getWindowText(c), L"");

    // The check covers below the range, one past the last index (three items, so 3) and far past
    // it.
    for (int bad : {-1, 3, 1000}) {
        EXPECT_EQ(sendMessage(c, kCbGetLbText, bad, reinterpret_cast<std::intptr_t>(&bad)), CB_ERR);
        EXPECT_EQ(sendMessage(c, kCbGetLbTextLen, bad), CB_ERR);
        EXPECT_EQ(sendMessage(c, kCbDeleteString, bad), CB_ERR);
    }
    // Index 7 is refused, so the marker text is left as it was.
    EXPECT_EQ(itemText(c, 7), L"(untouched)");
    EXPECT_EQ(sendMessage(c, kCbAddString, 0, 0), CB_ERR) << "no text";

    // Long texts come back whole.
    const std::wstring longText(300, L'z');
    EXPECT_EQ(add(c, longText), 3);
    EXPECT_EQ(itemText(c, 3), longText);
    // Selecting an item copies its whole text onto the face.
    EXPECT_EQ(sendMessage(c, kCbSetCurSel, 3), 3);
    EXPECT_EQ(getWindowText(c), longText);
}

TEST_F(ComboTest, SortStyleKeepsItemsInOrderIgnoringCase) {
    Hwnd c = makeCombo(CBS_SORT);
    for (const wchar_t* t : {L"pear", L"Apple", L"banana", L"apple", L"cherry"})
        add(c, t);
    // Case is ignored, and "Apple", which was added before "apple", is also listed before it.
    const wchar_t* expected[] = {L"Apple", L"apple", L"banana", L"cherry", L"pear"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(itemText(c, i), expected[i]);
}

TEST_F(ComboTest, SelectionByMessageNeverNotifies) {
    Hwnd c = numbers();
    EXPECT_EQ(sendMessage(c, kCbSetCurSel, 2), 2);
    EXPECT_EQ(curSel(c), 2);
    EXPECT_EQ(getWindowText(c), L"three");
    // Index 9 on five items fails and also clears the selection, so the face goes blank.
    EXPECT_EQ(sendMessage(c, kCbSetCurSel, 9), CB_ERR);
    EXPECT_EQ(curSel(c), CB_ERR) << "a bad index clears the selection";
    EXPECT_EQ(getWindowText(c), L"");
    EXPECT_EQ(sendMessage(c, kCbSetCurSel, 0), 0);
    // Asking for -1 also returns CB_ERR, but here the cleared selection is what was asked for.
    EXPECT_EQ(sendMessage(c, kCbSetCurSel, -1), CB_ERR);
    EXPECT_EQ(curSel(c), CB_ERR);
    // Pumping flushes anything posted, so an empty notice list means that no message sent one.
    driver.pump();
    EXPECT_TRUE(notices.empty());
}

TEST_F(ComboTest, InsertingAndDeletingKeepTheSelectedItemSelected) {
    Hwnd c = numbers(1); // "two"
    const std::wstring x = L"x";
    // Inserting "x" at 0 pushes "two" from index 1 to 2, and the selection follows it.
    EXPECT_EQ(sendMessage(c, kCbInsertString, 0, reinterpret_cast<std::intptr_t>(&x)), 0);
    EXPECT_EQ(curSel(c), 2);
    EXPECT_EQ(getWindowText(c), L"two");
    // Index -1 appends: six items sit at 0 to 5, so the new one lands at 6.
    EXPECT_EQ(sendMessage(c, kCbInsertString, -1, reinterpret_cast<std::intptr_t>(&x)), 6);
    EXPECT_EQ(sendMessage(c, kCbInsertString, 99, reinterpret_cast<std::intptr_t>(&x)), CB_ERR);
    // Deleting returns the number of items left, here six, and the selection moves back from 2 to
    // 1.
    EXPECT_EQ(sendMessage(c, kCbDeleteString, 0), 6);
    EXPECT_EQ(curSel(c), 1);
    EXPECT_EQ(sendMessage(c, kCbDeleteString, 1), 5);
    EXPECT_EQ(curSel(c), CB_ERR) << "deleting the selected item clears the selection";
    sendMessage(c, kCbSetCurSel, 0);
    // Emptying the list returns 0 items and leaves nothing selected.
    EXPECT_EQ(sendMessage(c, kCbResetContent), 0);
    EXPECT_EQ(itemCount(c), 0);
    EXPECT_EQ(curSel(c), CB_ERR);
    EXPECT_TRUE(notices.empty());
}

// ---- Face ------------------------------------------------------------------------------------

TEST_F(ComboTest, FaceKeepsTheFontsHeightAndLeavesTheRestToWindowsBelow) {
    Hwnd c = numbers(-1, {10, 50, 210, 200});
    const int face = getWindowRect(c).height();
    // The face is sized from the font (one item height plus 6), not from the requested 150 pixels,
    // which the list keeps for itself.
    EXPECT_EQ(face, itemHeight(c) + 6);
    EXPECT_LT(face, 150);
    // Moving keeps the face height fixed while the width follows the new size.
    moveWindow(c, 10, 50, 200, 150);
    EXPECT_EQ(getWindowRect(c).height(), face);
    EXPECT_EQ(getWindowRect(c).width(), 200);

    // A window just below the face gets its own clicks.
    Hwnd below = makeEdit(0, {10, 50 + face + 2, 210, 50 + face + 27});
    driver.pump();
    driver.click(below);
    EXPECT_EQ(getFocus(), below);
    EXPECT_FALSE(dropped(c));
}

TEST_F(ComboTest, FaceShowsTheSelectedText) {
    Hwnd c = numbers();
    const Rect client = getClientRect(c);
    // The arrow button takes a scroll-bar width at the right, so text ink is looked for only to
    // its left.
    const int arrowLeft = client.width() - getSystemMetrics(SM_CXVSCROLL);
    auto textInk = [&] {
        int n = 0;
        // Counts pixels inside a 2-pixel margin that differ from the window colour, so only drawn
        // text is counted.
        for (int x = 2; x < arrowLeft - 2; ++x)
            for (int y = 2; y < client.height() - 2; ++y)
                if (driver.pixel(c, {x, y}) != sysColor(SysColor::Window))
                    ++n;
        return n;
    };
    EXPECT_EQ(textInk(), 0);
    sendMessage(c, kCbSetCurSel, 2);
    EXPECT_GT(textInk(), 0);
    // The arrow button is drawn at the right.
    EXPECT_EQ(driver.pixel(c, {arrowLeft + 3, 3}), sysColor(SysColor::ButtonFace));
}

// ---- The list with the mouse -----------------------------------------------------------------

TEST_F(ComboTest, ClickOpensTheListBelowAndAClickOnAnItemChoosesIt) {
    Hwnd c = numbers(0);
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    EXPECT_EQ(getFocus(), c);
    Hwnd list = listOf(c);
    ASSERT_TRUE(isWindow(list));
    EXPECT_EQ(getClassName(list), L"PopupListBoxClassName");
    EXPECT_TRUE(isWindowVisible(list));
    const Rect face = getWindowRect(c);
    const Rect popup = getWindowRect(list);
    // The popup starts at the face's bottom edge and matches its left edge and its width.
    EXPECT_EQ(popup.top, face.bottom);
    EXPECT_EQ(popup.left, face.left);
    EXPECT_EQ(popup.width(), face.width());
    EXPECT_EQ(getActiveWindow(), host()) << "the list never takes the activation";

    driver.click(list, row(c, 2));
    EXPECT_FALSE(dropped(c));
    EXPECT_FALSE(isWindowVisible(list));
    EXPECT_EQ(curSel(c), 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].control, c);
    EXPECT_EQ(notices[0].notification, CBN_SELCHANGE);
    // hostProc reads the control's text when the command arrives, so "three" proves the selection
    // changed before the parent was told.
    EXPECT_EQ(notices[0].text, L"three") << "the choice is made before the parent hears of it";
    EXPECT_EQ(getCapture(), Hwnd{});
}

TEST_F(ComboTest, ChoosingTheSelectedItemAgainSendsNothing) {
    Hwnd c = numbers(1);
    driver.click(c);
    // Picking row 1, which is already selected, closes the list without CBN_SELCHANGE.
    driver.click(listOf(c), row(c, 1));
    EXPECT_FALSE(dropped(c));
    EXPECT_EQ(curSel(c), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ComboTest, PressOnTheFaceDragOntoAnItemAndReleaseChoosesIt) {
    Hwnd c = numbers(0);
    // Opening and closing the list by message shows where it will appear, so the drag below can
    // aim at screen coordinates.
    const Rect popupWill = [&] {
        sendMessage(c, kCbShowDropdown, 1);
        Rect r = getWindowRect(listOf(c));
        sendMessage(c, kCbShowDropdown, 0);
        return r;
    }();
    const Point face = clientToScreen(c, driver.center(c));
    // Moves down three rows plus a few pixels, which lands inside row 3 ("four"); with 16-pixel
    // rows the point is top + 53, within 48 to 64.
    const Point target{popupWill.left + 20, popupWill.top + 1 + 3 * itemHeight(c) + 4};
    // One press on the face and one release over the item, with no click in between.
    driver.dragAt(face, target);
    EXPECT_FALSE(dropped(c));
    EXPECT_EQ(curSel(c), 3);
    EXPECT_EQ(notices.size(), 1u);

    // A press and release on the face alone leaves the list open.
    driver.click(c);
    EXPECT_TRUE(dropped(c));
    // The list is open, and a second press on the face closes it without choosing.
    driver.click(c); // a second press on the face closes it
    EXPECT_FALSE(dropped(c));
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ComboTest, ClickElsewhereClosesTheListWithoutChoosing) {
    Hwnd c = numbers(1);
    Hwnd other = makeEdit(0, {300, 10, 500, 35});
    driver.pump();
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    // Hovering over row 3 moves the highlight but is not a choice, so the selection stays at 1.
    driver.moveMouse(listOf(c), row(c, 3)); // hovering moves the highlight only
    driver.click(other);
    EXPECT_FALSE(dropped(c));
    EXPECT_EQ(curSel(c), 1);
    EXPECT_TRUE(notices.empty());
    // The click that closes the list is used up; focus reaches the edit only with a second click.
    EXPECT_EQ(getFocus(), c) << "the closing click goes no further";
    driver.click(other);
    EXPECT_EQ(getFocus(), other);
}

TEST_F(ComboTest, ListHiddenFromOutsideOrLosingTheFocusCloses) {
    Hwnd c = numbers(1);
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    // Hiding the list window directly counts as closing, and the mouse capture is released too.
    showWindow(listOf(c), SW_HIDE); // what the toolkit does on a click elsewhere
    EXPECT_FALSE(dropped(c));
    EXPECT_EQ(getCapture(), Hwnd{});

    Hwnd other = makeEdit(0, {300, 10, 500, 35});
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    // Moving focus away from the combo closes the list without choosing.
    setFocus(other);
    driver.pump();
    EXPECT_FALSE(dropped(c));
    EXPECT_FALSE(isWindowVisible(listOf(c)));
    EXPECT_EQ(curSel(c), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ComboTest, TheWheelDropsHalfANotchWhenItTurnsTheOtherWay) {
    Hwnd c = makeCombo(0, {10, 50, 210, 200});
    for (int i = 0; i < 30; ++i)
        add(c, L"item " + std::to_wstring(i));
    driver.pump();
    driver.click(c);
    Hwnd list = listOf(c);
    // A full notch (120) scrolls three items, as LongListShowsWhatFitsAndScrolls checks, so -240
    // puts item 6 at the top.
    driver.wheel(list, row(c, 1), -240); // six items down
    // Half a notch down, then half up, then half up again: exactly one notch up.
    for (int delta : {-60, 60, 60})
        driver.wheel(list, row(c, 1), delta);
    driver.click(list, row(c, 0));
    EXPECT_EQ(curSel(c), 3);
}

TEST_F(ComboTest, LongListShowsWhatFitsAndScrolls) {
    Hwnd c = makeCombo(0, {10, 50, 210, 200});
    for (int i = 0; i < 30; ++i)
        add(c, L"item " + std::to_wstring(i));
    driver.pump();
    driver.click(c);
    Hwnd list = listOf(c);
    const int face = getWindowRect(c).height();
    const Rect popup = getWindowRect(list);
    // The requested rectangle is 150 pixels high (200 - 50), and the face and list together stay
    // within it.
    EXPECT_LE(face + popup.height(), 150) << "the list stays within the requested height";
    EXPECT_GE(popup.height(), 3 * itemHeight(c));

    driver.wheel(list, row(c, 1), -120);
    driver.click(list, row(c, 0));
    EXPECT_EQ(curSel(c), 3) << "the wheel scrolled by three items";

    // F4 opens the list, End moves to item 29 and Enter chooses it, making the second notice after
    // the mouse choice.
    driver.press(VK_F4);
    driver.press(VK_END);
    driver.press(VK_RETURN);
    EXPECT_EQ(curSel(c), 29);
    EXPECT_EQ(getWindowText(c), L"item 29");
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(ComboTest, ANewFontChangesTheFaceButKeepsTheListWithinTheRequestedHeight) {
    Hwnd c = makeCombo(0, {10, 50, 210, 250});
    for (int i = 0; i < 30; ++i)
        add(c, L"item " + std::to_wstring(i));
    const int before = getWindowRect(c).height();
    setWindowFont(c, Font::create(L"Arial", -24), true);
    driver.pump();
    const int face = getWindowRect(c).height();
    EXPECT_GT(face, before);
    EXPECT_EQ(face, itemHeight(c) + 6);
    driver.click(c);
    // The requested height is now 200; the list shrinks to fit under the larger face, falling
    // short of 200 by less than one row plus 2 pixels.
    EXPECT_LE(face + getWindowRect(listOf(c)).height(), 200);
    EXPECT_GE(face + getWindowRect(listOf(c)).height(), 200 - itemHeight(c) - 2);
}

TEST_F(ComboTest, ListOpensAboveWhenTheScreenHasNoRoomBelow) {
    // The host sits at y 1000, 70 pixels high, low enough that a list under the face would not fit
    // on the driver's screen.
    Hwnd low =
        createWindow(0, L"ControlsHost", L"Low", WS_POPUP | WS_VISIBLE, 100, 1000, 400, 70, {});
    Hwnd c = createWindow(0, kComboBoxClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                          200, 200, low);
    for (int i = 0; i < 6; ++i)
        add(c, L"row " + std::to_wstring(i));
    driver.pump();
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    // Opened upward, the list's bottom meets the face's top edge.
    EXPECT_EQ(getWindowRect(listOf(c)).bottom, getWindowRect(c).top);
}

TEST_F(ComboTest, DestroyingTheComboBoxTakesItsListAlong) {
    Hwnd c = numbers();
    driver.click(c);
    Hwnd list = listOf(c);
    ASSERT_TRUE(isWindow(list));
    // The list is destroyed along with the combo even while it is open, and it leaves no capture
    // behind.
    destroyWindow(c);
    EXPECT_FALSE(isWindow(list));
    EXPECT_EQ(getCapture(), Hwnd{});
    // A later click must not reach the destroyed list.
    driver.click(host()); // nothing left that would react
}

TEST_F(ComboTest, ClosedBeforeOpeningWhenDisabledOrHidden) {
    Hwnd c = numbers(0);
    enableWindow(c, false);
    driver.click(c);
    EXPECT_FALSE(dropped(c));
    enableWindow(c, true);
    driver.click(c);
    ASSERT_TRUE(dropped(c));
    // Disabling the combo while its list is open closes the list.
    enableWindow(c, false);
    EXPECT_FALSE(dropped(c));
}

// ---- The keyboard ----------------------------------------------------------------------------

struct ComboKeyCase {
    const char* name;
    int selected;
    // Each pair holds a key and its modifiers; when the key is kLetter, the second member is the
    // character to type.
    std::vector<std::pair<int, unsigned>> keys; // 0 for a letter: next entry's mods is the char
    int expectSel;
    // This is the expected count of CBN_SELCHANGE, which is also the expected total number of
    // notices.
    std::size_t notices;
    bool expectDropped;
};
// Makes gtest print the case's name in failure messages instead of the struct's bytes.
void PrintTo(const ComboKeyCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kLetter = -1; // {kLetter, 't'} types the letter t

// Example, ClosedLettersCycleThroughMatches: starting on "one", each 't' moves to the next item
// starting with t ("two", then "three", then "two" again), each move notifies, giving selection 1
// and 3 notices.
const ComboKeyCase kComboKeys[] = {
    {"F4DownEnterChoosesTheNext", 0, {{VK_F4, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 1, 1, false},
    {"AltDownOpens", 0, {{VK_DOWN, kModAlt}}, 0, 0, true},
    {"AltUpClosesAgain", 0, {{VK_DOWN, kModAlt}, {VK_UP, kModAlt}}, 0, 0, false},
    {"F4TwiceClosesWithoutChoosing", 2, {{VK_F4, 0}, {VK_DOWN, 0}, {VK_F4, 0}}, 2, 0, false},
    {"EscapeClosesWithoutChoosing", 2, {{VK_F4, 0}, {VK_UP, 0}, {VK_ESCAPE, 0}}, 2, 0, false},
    {"ArrowsStopAtTheEndsOfTheOpenList",
     3,
     {{VK_F4, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
     4,
     1,
     false},
    {"HomeInTheOpenList", 3, {{VK_F4, 0}, {VK_HOME, 0}, {VK_RETURN, 0}}, 0, 1, false},
    {"EnterOnTheSelectedItemSendsNothing", 3, {{VK_F4, 0}, {VK_RETURN, 0}}, 3, 0, false},
    {"ClosedDownChoosesAtOnce", 0, {{VK_DOWN, 0}, {VK_DOWN, 0}}, 2, 2, false},
    {"ClosedDownWithoutSelectionTakesTheFirst", -1, {{VK_DOWN, 0}}, 0, 1, false},
    {"ClosedUpAtTheFirstSendsNothing", 0, {{VK_UP, 0}}, 0, 0, false},
    {"ClosedEndAndHome", 1, {{VK_END, 0}, {VK_HOME, 0}}, 0, 2, false},
    {"ClosedLettersCycleThroughMatches",
     0,
     {{kLetter, 't'}, {kLetter, 't'}, {kLetter, 't'}},
     1,
     3,
     false},
    {"LetterInTheOpenListMovesOnly", 0, {{VK_F4, 0}, {kLetter, 'f'}}, 0, 0, true},
    {"LetterThenEnterInTheOpenList",
     0,
     {{VK_F4, 0}, {kLetter, 'f'}, {kLetter, 'f'}, {VK_RETURN, 0}},
     4,
     1,
     false},
    {"UnknownLetterChangesNothing", 0, {{kLetter, 'z'}}, 0, 0, false},
};

class ComboKeys : public ComboTest, public ::testing::WithParamInterface<ComboKeyCase> {};

TEST_P(ComboKeys, Apply) {
    const ComboKeyCase& k = GetParam();
    Hwnd c = numbers(k.selected);
    // Focus is given before the keys are pressed so that they reach the combo.
    setFocus(c);
    driver.pump();
    for (auto [key, mods] : k.keys) {
        if (key == kLetter)
            driver.type(std::wstring(1, static_cast<wchar_t>(mods)));
        else
            driver.press(key, mods);
    }
    EXPECT_EQ(curSel(c), k.expectSel);
    EXPECT_EQ(countOf(CBN_SELCHANGE, c), k.notices);
    // Checking the total as well as the CBN_SELCHANGE count makes any other notification fail the
    // case.
    EXPECT_EQ(notices.size(), k.notices) << "nothing but CBN_SELCHANGE is sent";
    EXPECT_EQ(dropped(c), k.expectDropped);
}

INSTANTIATE_TEST_SUITE_P(Combo, ComboKeys, ::testing::ValuesIn(kComboKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Inside a dialog box ---------------------------------------------------------------------

Hwnd gDialogCombo;
// Counts the OK and Cancel commands that reach the dialog procedure.
int gDialogCommands = 0;

bool comboDialogProc(const Message& m) {
    if (m.id == MessageId::InitDialog) {
        gDialogCombo =
            createWindow(0, kComboBoxClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                         10, 10, 200, 150, m.window);
        for (const wchar_t* t : {L"hourly", L"fixed"})
            add(gDialogCombo, t);
        sendMessage(gDialogCombo, kCbSetCurSel, 0);
        return true;
    }
    // Notification 0 limits this to the OK and Cancel commands themselves, so the combo's
    // CBN_SELCHANGE does not end the dialog.
    if (m.id == MessageId::Command && m.notification == 0 &&
        (m.commandId == IDOK || m.commandId == IDCANCEL)) {
        ++gDialogCommands;
        // The command id becomes dialogBox's return value.
        endDialog(m.window, m.commandId);
        return true;
    }
    return false;
}

TEST_F(ComboTest, InADialogEnterAndEscapeWorkTheOpenListFirst) {
    gDialogCommands = 0;
    DialogBoxParams params;
    params.title = L"Invoice";
    params.bounds = Rect::fromSize(200, 200, 300, 200);
    // dialogBox does not return until the dialog ends, so the steps are queued for the driver and
    // run one after another while the dialog is up.
    driver.queue([&] {
        EXPECT_EQ(getFocus(), gDialogCombo);
        driver.press(VK_F4);
        driver.press(VK_DOWN);
        driver.press(VK_RETURN); // chooses; the dialog stays
    });
    driver.queue([&] {
        // Enter chose item 1 ("fixed") inside the open list and did not reach the dialog as OK.
        EXPECT_EQ(curSel(gDialogCombo), 1);
        EXPECT_EQ(gDialogCommands, 0);
        driver.press(VK_F4);
        driver.press(VK_ESCAPE); // closes the list only
    });
    driver.queue([&] {
        EXPECT_FALSE(dropped(gDialogCombo));
        EXPECT_EQ(gDialogCommands, 0);
        driver.press(VK_ESCAPE); // now the dialog
    });
    // Only the last Escape, pressed with the list closed, reaches the dialog as IDCANCEL.
    EXPECT_EQ(dialogBox(host(), params, comboDialogProc, 0), IDCANCEL);
    EXPECT_EQ(gDialogCommands, 1);
}

} // namespace
} // namespace tv::platform::test
