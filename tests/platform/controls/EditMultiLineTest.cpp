// The multi-line "EDIT" control: line breaks, wrapping, moving by lines and pages, vertical
// scrolling by keys, wheel and its scroll bar.

#include "ControlsSupport.h"

namespace tv::platform::test {
namespace {

// Multi-line area with automatic vertical scrolling and a vertical scroll bar; without
// ES_AUTOHSCROLL its lines wrap at the width, as LongLinesWrapAtWordsWithinTheWidth checks.
constexpr std::uint32_t kArea = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;

std::wstring numberedLines(int n) {
    std::wstring t;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            t += L'\n';
        t += L"line " + std::to_wstring(i);
    }
    return t;
}

// Index of the topmost line shown, counted from 0.
int firstVisible(Hwnd e) {
    return static_cast<int>(sendMessage(e, kEmGetFirstVisibleLine));
}
int lineCount(Hwnd e) {
    return static_cast<int>(sendMessage(e, kEmGetLineCount));
}

// Typing the newline counts as a character: five characters give five EN_UPDATE notices. Index 3
// is the 'c' on the second line.
TEST_F(ControlsTest, MultiLineEnterBreaksTheLine) {
    Hwnd e = focusedEdit(kArea, L"", {10, 10, 210, 110});
    driver.type(L"ab\ncd");
    EXPECT_EQ(getWindowText(e), L"ab\ncd");
    EXPECT_EQ(lineCount(e), 2);
    EXPECT_EQ(countOf(EN_UPDATE), 5u);
    EXPECT_GT(posOf(e, 3).y, posOf(e, 0).y) << "the second line lies below the first";
    // Three backspaces remove 'd', 'c' and then the line break itself, leaving one line.
    driver.press(VK_BACK);
    driver.press(VK_BACK);
    driver.press(VK_BACK);
    EXPECT_EQ(getWindowText(e), L"ab");
    EXPECT_EQ(lineCount(e), 1);
}

// Both "\r\n" and a lone '\r' become '\n', whether set by the program or pasted. Caret 5 is the
// end of "a\nb\nc", so the paste's leading break starts a new line.
TEST_F(ControlsTest, MultiLineBreaksFromTheProgramAndClipboardBecomeNewlines) {
    Hwnd e = focusedEdit(kArea, L"", {10, 10, 210, 110});
    setWindowText(e, L"a\r\nb\rc");
    EXPECT_EQ(getWindowText(e), L"a\nb\nc");
    EXPECT_EQ(lineCount(e), 3);
    setSel(e, 5, 5);
    setClipboardText(L"\r\nx\r\ny");
    driver.press('V', kModControl);
    EXPECT_EQ(getWindowText(e), L"a\nb\nc\nx\ny");
}

// One key sequence on the three-line text: the caret is placed at caret, keys are pressed in
// order, and the caret must end at expectCaret with nothing selected.
struct MoveCase {
    const char* name;
    int caret;
    std::vector<std::pair<int, unsigned>> keys;
    int expectCaret;
};
// Gives gtest the case name to print instead of the raw struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// Text: "abcdef\nxy\nabcdef" - lines start at 0, 7 and 10.
const MoveCase kMoveCases[] = {
    {"DownKeepsTheColumnThroughAShortLine", 5, {{VK_DOWN, 0}, {VK_DOWN, 0}}, 15},
    {"DownOnAShortLineStopsAtItsEnd", 5, {{VK_DOWN, 0}}, 9},
    {"UpComesBack", 15, {{VK_UP, 0}, {VK_UP, 0}}, 5},
    {"UpOnTheFirstLineGoesToItsStart", 3, {{VK_UP, 0}}, 0},
    {"DownOnTheLastLineGoesToItsEnd", 12, {{VK_DOWN, 0}}, 16},
    {"HomeAndEndStayOnTheLine", 8, {{VK_END, 0}}, 9},
    {"HomeGoesToTheLineStart", 9, {{VK_HOME, 0}}, 7},
    {"CtrlEndGoesToTheTextEnd", 2, {{VK_END, kModControl}}, 16},
    {"CtrlHomeGoesToTheTextStart", 12, {{VK_HOME, kModControl}}, 0},
    {"RightCrossesTheLineBreak", 6, {{VK_RIGHT, 0}}, 7},
};

class EditLineMoves : public ControlsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditLineMoves, Apply) {
    const MoveCase& c = GetParam();
    Hwnd e = focusedEdit(kArea, L"abcdef\nxy\nabcdef", {10, 10, 210, 110});
    setSel(e, c.caret, c.caret);
    for (auto [key, mods] : c.keys)
        driver.press(key, mods);
    EXPECT_EQ(sel(e), std::make_pair(c.expectCaret, c.expectCaret));
}

INSTANTIATE_TEST_SUITE_P(Edit, EditLineMoves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Down from column 1 clamps nowhere on "xy", going 1 to 8 to 11; the anchor stays at 1, so the
// selection is (1, 11).
TEST_F(ControlsTest, ShiftDownSelectsAcrossLines) {
    Hwnd e = focusedEdit(kArea, L"abcdef\nxy\nabcdef", {10, 10, 210, 110});
    setSel(e, 1, 1);
    driver.press(VK_DOWN, kModShift);
    driver.press(VK_DOWN, kModShift);
    EXPECT_EQ(sel(e), std::make_pair(1, 11));
}

TEST_F(ControlsTest, LongLinesWrapAtWordsWithinTheWidth) {
    // A narrow field, so the 45-character text needs several lines.
    Hwnd e = focusedEdit(kArea, L"", {10, 10, 130, 200});
    const std::wstring text = L"alpha beta gamma delta epsilon zeta eta theta";
    setWindowText(e, text);
    EXPECT_GT(lineCount(e), 2);
    const Rect client = getClientRect(e);
    // Client x where the scroll bar begins, taking the bar to sit at the client's right edge.
    const int barLeft = client.width() - getSystemMetrics(SM_CXVSCROLL);
    int previousY = -1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        Point p = posOf(e, static_cast<int>(i));
        EXPECT_LE(p.x, barLeft) << "position " << i << " lies under the scroll bar";
        EXPECT_GE(p.y, previousY) << "lines run downwards";
        previousY = p.y;
        // Every line starts with a word, not with a space or inside one.
        if (i > 0 && i < text.size() && p.y > posOf(e, static_cast<int>(i) - 1).y) {
            EXPECT_NE(text[i], L' ');
            EXPECT_EQ(text[i - 1], L' ') << "wrapped inside a word at " << i;
        }
    }
    // Without wrapping (ES_AUTOHSCROLL) the text stays on one line.
    Hwnd flat = focusedEdit(kArea | ES_AUTOHSCROLL, text, {10, 220, 130, 300});
    EXPECT_EQ(lineCount(flat), 1);
}

// Sixty 'w' with no space cannot wrap at a word, so the break must fall inside it. Positions run
// to 60 to include the one after the last character.
TEST_F(ControlsTest, AWordLongerThanTheWidthBreaksInside) {
    Hwnd e = focusedEdit(kArea, std::wstring(60, L'w'), {10, 10, 110, 200});
    EXPECT_GT(lineCount(e), 1);
    const int barLeft = getClientRect(e).width() - getSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i <= 60; ++i)
        EXPECT_LE(posOf(e, i).x, barLeft);
}

TEST_F(ControlsTest, TypingAtTheBottomScrollsToKeepTheCaretVisible) {
    // Only a few lines fit in this height; eight "row\n" make nine lines, the last empty.
    Hwnd e = focusedEdit(kArea, L"", {10, 10, 210, 70});
    const int height = getClientRect(e).height();
    for (int i = 0; i < 8; ++i)
        driver.type(L"row\n");
    EXPECT_GT(firstVisible(e), 0);
    // The caret at the text's end must lie inside the client area vertically, which needs
    // firstVisible above 0.
    Point caret = posOf(e, static_cast<int>(getWindowTextLength(e)));
    EXPECT_GE(caret.y, 0);
    EXPECT_LT(caret.y, height);
    driver.press(VK_HOME, kModControl);
    EXPECT_EQ(firstVisible(e), 0);
}

TEST_F(ControlsTest, PageKeysMoveByWhatIsShown) {
    Hwnd e = focusedEdit(kArea, numberedLines(30), {10, 10, 210, 110});
    const int shown = [&] {
        // Lines whose top lies inside the client area, fully.
        const Point l0 = posOf(e, 0);
        const Point l1 = posOf(e, 7);
        const int lh = l1.y - l0.y;
        return (getClientRect(e).height() - l0.y) / lh;
    }();
    ASSERT_GT(shown, 2);
    // Page Down scrolls by exactly that count and moves the caret to the start of the line that
    // count below, 7*shown while shown stays at most 10.
    driver.press(VK_NEXT);
    EXPECT_EQ(firstVisible(e), shown);
    int start = -1;
    // kEmGetSel writes the selection start through the pointer in its first argument.
    sendMessage(e, kEmGetSel, reinterpret_cast<std::intptr_t>(&start), 0);
    EXPECT_EQ(start, 7 * shown) << "the caret went down by a page too";
    driver.press(VK_PRIOR);
    EXPECT_EQ(firstVisible(e), 0);
    EXPECT_EQ(sel(e).first, 0);
}

TEST_F(ControlsTest, WheelAndScrollBarScrollWithoutMovingTheCaret) {
    Hwnd e = focusedEdit(kArea, numberedLines(30), {10, 10, 210, 110});
    // One notch (-120) scrolls three lines down; two half notches add up to one more, giving 6;
    // +240 is two notches up, 6 - 6 = 0.
    driver.wheel(e, -120);
    EXPECT_EQ(firstVisible(e), 3);
    driver.wheel(e, -60);
    driver.wheel(e, -60);
    EXPECT_EQ(firstVisible(e), 6) << "two half notches make one";
    driver.wheel(e, 240);
    EXPECT_EQ(firstVisible(e), 0);
    EXPECT_EQ(sel(e), std::make_pair(0, 0));

    const Rect c = getClientRect(e);
    // Middle of the scroll bar column; SM_CXVSCROLL is also used as the arrow's height for the
    // track click.
    const int barX = c.width() - getSystemMetrics(SM_CXVSCROLL) / 2;
    driver.click(e, {barX, c.height() - 3}); // down arrow
    EXPECT_EQ(firstVisible(e), 1);
    driver.click(e, {barX, 3}); // up arrow
    EXPECT_EQ(firstVisible(e), 0);
    driver.click(e, {barX, c.height() - getSystemMetrics(SM_CXVSCROLL) - 3}); // track: a page
    EXPECT_GT(firstVisible(e), 1);

    // Dragging the thumb to the bottom shows the last lines.
    driver.press(VK_HOME, kModControl);
    int thumbY = -1;
    for (int y = getSystemMetrics(SM_CXVSCROLL); y < c.height() && thumbY < 0; ++y)
        if (driver.pixel(e, {barX, y}) == sysColor(SysColor::ButtonFace))
            thumbY = y + 2;
    ASSERT_GE(thumbY, 0);
    driver.drag(e, {barX, thumbY}, {barX, c.height() + 40});
    EXPECT_EQ(firstVisible(e) + (c.height() - 1) / (posOf(e, 7).y - posOf(e, 0).y), 30);
    EXPECT_EQ(sel(e), std::make_pair(0, 0));
}

// Trace: -60 leaves half a notch pending; +60 turns the other way, so the pending half is dropped
// instead of cancelling; the next +60 completes a notch, 6 - 3 = 3. Keeping the half would leave
// the view at 6.
TEST_F(ControlsTest, TheWheelDropsHalfANotchWhenItTurnsTheOtherWay) {
    Hwnd e = focusedEdit(kArea, numberedLines(30), {10, 10, 210, 110});
    driver.wheel(e, -240);
    ASSERT_EQ(firstVisible(e), 6);
    // Half a notch down, then half up, then half up again: exactly one notch up.
    for (int delta : {-60, 60, 60})
        driver.wheel(e, delta);
    EXPECT_EQ(firstVisible(e), 3);
}

TEST_F(ControlsTest, DraggingBelowTheEditSelectsOnLineByLine) {
    // Not focused: the press itself gives the focus. The pump lets creation and layout finish
    // before positions are read.
    Hwnd e = makeEdit(kArea, {10, 10, 210, 110}, numberedLines(30));
    driver.pump();
    // posOf gives a character's top; 5 pixels lower lands inside the line.
    const Point start = clientToScreen(e, {posOf(e, 2).x, posOf(e, 2).y + 5});
    driver.moveMouseAt(start);
    driver.mouseDownAt(start);
    driver.moveMouseAt(clientToScreen(e, {40, getClientRect(e).height() + 30}));
    const int first = firstVisible(e);
    // Each 50 ms step with the button held below the field scrolls one line, four in all, while
    // the anchor stays at index 2.
    for (int i = 0; i < 4; ++i)
        driver.advanceClock(50);
    EXPECT_EQ(firstVisible(e), first + 4);
    EXPECT_EQ(sel(e).first, 2);
    driver.mouseUpAt(clientToScreen(e, {40, getClientRect(e).height() + 30}));
}

TEST_F(ControlsTest, LineScrollMessageScrollsWithinTheText) {
    Hwnd e = focusedEdit(kArea, numberedLines(12), {10, 10, 210, 110});
    sendMessage(e, kEmLineScroll, 4);
    EXPECT_EQ(firstVisible(e), 4);
    sendMessage(e, kEmLineScroll, 100);
    const int last = firstVisible(e);
    EXPECT_GT(last, 4);
    EXPECT_LT(last, 12);
    sendMessage(e, kEmLineScroll, -100);
    EXPECT_EQ(firstVisible(e), 0);
}

TEST_F(ControlsTest, ClickOnALinePlacesTheCaretThere) {
    Hwnd e = makeEdit(kArea, {10, 10, 210, 110}, L"first\nsecond\nthird");
    driver.pump();
    // "first\n" is 6 characters, so index 9 falls after "sec"; index 15 falls after "th" on
    // "third", as "second\n" ends at 13.
    Point p = posOf(e, 9); // "sec|ond"
    driver.click(e, {p.x, p.y + 5});
    EXPECT_EQ(sel(e), std::make_pair(9, 9));
    Point q = posOf(e, 15); // "th|ird"
    driver.drag(e, {p.x, p.y + 5}, {q.x, q.y + 5});
    EXPECT_EQ(sel(e), std::make_pair(9, 15));
}

} // namespace
} // namespace tv::platform::test
