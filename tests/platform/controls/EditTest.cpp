// The single-line "EDIT" control, worked through the headless driver: keys, mouse, clipboard,
// undo, length limit, password and read-only styles, alignment, scrolling, caret, colours and
// the one EN_UPDATE per change.

#include "ControlsSupport.h"

#include "platform/Platform.h"

namespace tv::platform::test {
namespace {

// ---- Typing and change notifications ---------------------------------------------------------

TEST_F(ControlsTest, TypingSendsOneUpdatePerCharacterAfterTheChange) {
    // The default focused edit is single-line.
    Hwnd e = focusedEdit();
    driver.type(L"Hi 5");
    EXPECT_EQ(getWindowText(e), L"Hi 5");
    // Each character gives one notice, carrying the text after that character went in: the notice
    // follows the change.
    ASSERT_EQ(notices.size(), 4u);
    const wchar_t* seen[] = {L"H", L"Hi", L"Hi ", L"Hi 5"};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i].control, e);
        EXPECT_EQ(notices[i].notification, EN_UPDATE);
        EXPECT_EQ(notices[i].text, seen[i]);
    }
    EXPECT_EQ(sel(e), std::make_pair(4, 4));
}

TEST_F(ControlsTest, ProgramTextSendsExactlyOneUpdateEvenWhenUnchanged) {
    // Caret and selection are set first so the reset to (0, 0) by the new text is visible.
    Hwnd e = focusedEdit(0, L"old");
    setSel(e, 1, 2);
    setWindowText(e, L"new text");
    ASSERT_EQ(countOf(EN_UPDATE, e), 1u);
    EXPECT_EQ(notices[0].text, L"new text");
    EXPECT_EQ(sel(e), std::make_pair(0, 0));
    // The same text again still counts as a change and notifies.
    setWindowText(e, L"new text");
    EXPECT_EQ(countOf(EN_UPDATE, e), 2u);
    EXPECT_EQ(getWindowTextLength(e), 8);
}

TEST_F(ControlsTest, CreationTextIsShownWithoutAnUpdate) {
    // The pump lets creation finish; creation text must not produce a notice.
    Hwnd e = makeEdit(0, {10, 10, 210, 35}, L"start");
    driver.pump();
    EXPECT_EQ(getWindowText(e), L"start");
    EXPECT_EQ(countOf(EN_UPDATE), 0u);
}

TEST_F(ControlsTest, InputMethodTextIsInsertedAtTheCaret) {
    Hwnd e = focusedEdit(0, L"[]");
    setSel(e, 1, 1);
    InputEvent ev;
    ev.kind = InputEvent::Kind::Text;
    ev.text = L"héllo wörld €";
    // The text event goes straight to the backend, like committed input-method text.
    driver.backend().inject(ev);
    driver.pump();
    EXPECT_EQ(getWindowText(e), L"[héllo wörld €]");
    // Inserted at once, as a paste is: one update, one layout (not one per character).
    EXPECT_EQ(countOf(EN_UPDATE, e), 1u);
    // The caret follows the 13 inserted characters: 1 + 13 = 14.
    EXPECT_EQ(sel(e), std::make_pair(14, 14));

    // The host learns where the caret is, for the input method's window.
    const auto* surface = driver.backend().surface(surfaceOf(host()));
    ASSERT_NE(surface, nullptr);
    const Point caret = clientToScreen(e, posOf(e, 14));
    const Rect frame = getWindowRect(host());
    EXPECT_EQ(surface->textInputRect.left, caret.x - frame.left);
    EXPECT_EQ(surface->textInputRect.top, caret.y - frame.top);
}

TEST_F(ControlsTest, LongCommittedTextGoesInWholeWithoutItsControlCharacters) {
    // 10^4 characters of mixed scripts took minutes when each was laid out on its own.
    Hwnd e = focusedEdit(0, L"");
    // The text repeats a mix of scripts, an apostrophe and an emoji, then is cut to exactly 10000
    // code units.
    std::wstring text;
    while (text.size() < 10000)
        text += L"O'Brien \u05e9\u0645 \U0001F44D ";
    text.resize(10000);
    // Three bells in the text split it; each is removed, giving 10000 - 3 = 9997 characters and
    // four runs.
    for (std::size_t at : {2500u, 5000u, 7500u})
        text[at] = L'\x07';
    InputEvent ev;
    ev.kind = InputEvent::Kind::Text;
    ev.text = text;
    driver.backend().inject(ev);
    driver.pump();
    std::wstring kept;
    for (wchar_t c : text)
        if (c != L'\x07')
            kept += c;
    EXPECT_EQ(getWindowText(e), kept);
    // A bell is dropped and splits the text: each run between two is inserted at once.
    EXPECT_EQ(countOf(EN_UPDATE, e), 4u);
    EXPECT_EQ(sel(e), std::make_pair(9997, 9997));
}

TEST_F(ControlsTest, ControlCharactersAreNotInserted) {
    Hwnd e = focusedEdit(0, L"ab");
    setSel(e, 2, 2);
    // Each is sent as a raw Char message to bypass the key translation; the Return key is then
    // tried separately.
    for (wchar_t c : {L'\x02', L'\x1b', L'\r', L'\x7f', L'\x85'}) {
        Message m = makeMessage(e, MessageId::Char);
        m.character = c;
        sendMessage(m);
    }
    driver.press(VK_RETURN);
    EXPECT_EQ(getWindowText(e), L"ab");
    EXPECT_EQ(countOf(EN_UPDATE), 0u);
}

// ---- Keys ------------------------------------------------------------------------------------

struct Key {
    // Virtual key; mods defaults to none, so {{VK_LEFT}} means the plain key.
    int vk;
    unsigned mods = 0;
};

// One key test: text is set, setSel(anchor, caret) places the selection, keys are pressed, then
// text, ordered selection and the count of EN_UPDATE notices are checked.
struct KeyCase {
    const char* name;
    std::wstring text;
    int anchor;
    int caret;
    std::vector<Key> keys;
    std::wstring expectText;
    std::pair<int, int> expectSel;
    std::size_t updates;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Worked examples: anchor 5 with caret 1 plus Shift+Right moves the caret to 2 and reads back as
// (2, 5); Ctrl+Left from 13 stops at 8 and then 4; 'X' without Shift types a lower-case x.
const KeyCase kKeyCases[] = {
    {"LeftMovesBack", L"hello", 5, 5, {{VK_LEFT}}, L"hello", {4, 4}, 0},
    {"LeftAtStartStays", L"hello", 0, 0, {{VK_LEFT}}, L"hello", {0, 0}, 0},
    {"RightAtEndStays", L"hello", 5, 5, {{VK_RIGHT}}, L"hello", {5, 5}, 0},
    {"LeftCollapsesSelectionToStart", L"hello", 1, 4, {{VK_LEFT}}, L"hello", {1, 1}, 0},
    {"RightCollapsesSelectionToEnd", L"hello", 4, 1, {{VK_RIGHT}}, L"hello", {4, 4}, 0},
    {"ShiftLeftExtends",
     L"hello",
     5,
     5,
     {{VK_LEFT, kModShift}, {VK_LEFT, kModShift}},
     L"hello",
     {3, 5},
     0},
    {"ShiftRightShrinksBackwardSelection",
     L"hello",
     5,
     1,
     {{VK_RIGHT, kModShift}},
     L"hello",
     {2, 5},
     0},
    {"CtrlLeftGoesToWordStarts",
     L"one two three",
     13,
     13,
     {{VK_LEFT, kModControl}, {VK_LEFT, kModControl}},
     L"one two three",
     {4, 4},
     0},
    {"CtrlRightGoesToNextWord",
     L"one two three",
     0,
     0,
     {{VK_RIGHT, kModControl}},
     L"one two three",
     {4, 4},
     0},
    {"CtrlShiftRightSelectsWord",
     L"one two",
     0,
     0,
     {{VK_RIGHT, kModControl | kModShift}},
     L"one two",
     {0, 4},
     0},
    {"HomeGoesToStart", L"hello", 3, 3, {{VK_HOME}}, L"hello", {0, 0}, 0},
    {"EndGoesToEnd", L"hello", 1, 1, {{VK_END}}, L"hello", {5, 5}, 0},
    {"ShiftEndSelectsToEnd", L"hello", 2, 2, {{VK_END, kModShift}}, L"hello", {2, 5}, 0},
    {"ShiftHomeSelectsToStart", L"hello", 3, 3, {{VK_HOME, kModShift}}, L"hello", {0, 3}, 0},
    {"UpAndDownDoNothingOnOneLine", L"hello", 2, 2, {{VK_UP}, {VK_DOWN}}, L"hello", {2, 2}, 0},
    {"BackspaceDeletesBeforeCaret", L"hello", 5, 5, {{VK_BACK}}, L"hell", {4, 4}, 1},
    {"BackspaceAtStartChangesNothing", L"hello", 0, 0, {{VK_BACK}}, L"hello", {0, 0}, 0},
    {"BackspaceDeletesSelection", L"hello", 1, 4, {{VK_BACK}}, L"ho", {1, 1}, 1},
    {"CtrlBackspaceDeletesWordBefore",
     L"one two",
     7,
     7,
     {{VK_BACK, kModControl}},
     L"one ",
     {4, 4},
     1},
    {"DeleteRemovesAfterCaret", L"hello", 0, 0, {{VK_DELETE}}, L"ello", {0, 0}, 1},
    {"DeleteAtEndChangesNothing", L"hello", 5, 5, {{VK_DELETE}}, L"hello", {5, 5}, 0},
    {"DeleteRemovesSelection", L"hello", 4, 1, {{VK_DELETE}}, L"ho", {1, 1}, 1},
    {"CtrlDeleteRemovesWordAfter", L"one two", 0, 0, {{VK_DELETE, kModControl}}, L"two", {0, 0}, 1},
    {"TypingReplacesSelection", L"hello", 0, 5, {{'X'}}, L"x", {1, 1}, 1},
    {"CtrlASelectsAll", L"hello", 2, 2, {{'A', kModControl}}, L"hello", {0, 5}, 0},
    {"CtrlAThenTypingReplacesAll", L"hello", 2, 2, {{'A', kModControl}, {'Z'}}, L"z", {1, 1}, 1},
    {"TwoBackspacesTwoUpdates", L"abc", 3, 3, {{VK_BACK}, {VK_BACK}}, L"a", {1, 1}, 2},
};

class EditKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, Apply) {
    const KeyCase& c = GetParam();
    Hwnd e = focusedEdit(0, c.text);
    setSel(e, c.anchor, c.caret);
    for (const Key& k : c.keys)
        driver.press(k.vk, k.mods);
    EXPECT_EQ(getWindowText(e), c.expectText);
    EXPECT_EQ(sel(e), c.expectSel);
    EXPECT_EQ(countOf(EN_UPDATE, e), c.updates);
}

INSTANTIATE_TEST_SUITE_P(Edit, EditKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// (0, -1) selects all; an end of 99 is clamped to the length; a start of -1 drops the selection
// but leaves the caret at its last place, 5.
TEST_F(ControlsTest, SetSelClampsAndSelectsAll) {
    Hwnd e = focusedEdit(0, L"hello");
    setSel(e, 0, -1);
    EXPECT_EQ(sel(e), std::make_pair(0, 5));
    setSel(e, 3, 99);
    EXPECT_EQ(sel(e), std::make_pair(3, 5));
    setSel(e, -1, 0);
    EXPECT_EQ(sel(e), std::make_pair(5, 5)); // the selection goes, the caret stays
    // A reversed selection (4, 2): the result of kEmGetSel and the start it writes are both
    // expected to be 2.
    setSel(e, 4, 2);
    int start = -1;
    EXPECT_EQ(sendMessage(e, kEmGetSel, reinterpret_cast<std::intptr_t>(&start), 0), 2);
    EXPECT_EQ(start, 2);
}

TEST_F(ControlsTest, ReplaceSelInsertsAtTheCaretAndNotifies) {
    Hwnd e = focusedEdit(0, L"a-c");
    setSel(e, 1, 2);
    const std::wstring b = L"B";
    // The replacement text goes by pointer to a std::wstring; with 1 as first argument the change
    // can be undone, as kEmCanUndo then reports.
    sendMessage(e, kEmReplaceSel, 1, reinterpret_cast<std::intptr_t>(&b));
    EXPECT_EQ(getWindowText(e), L"aBc");
    EXPECT_EQ(sel(e), std::make_pair(2, 2));
    EXPECT_EQ(countOf(EN_UPDATE, e), 1u);
    EXPECT_EQ(sendMessage(e, kEmCanUndo), 1);
}

// ---- Clipboard and undo ----------------------------------------------------------------------

TEST_F(ControlsTest, ClipboardKeysCopyCutAndPaste) {
    Hwnd e = focusedEdit(0, L"hello world");
    setSel(e, 0, 5);
    // A copy changes no text, so no notice.
    driver.press('C', kModControl);
    EXPECT_EQ(getClipboardText(), L"hello");
    EXPECT_EQ(countOf(EN_UPDATE), 0u);

    setSel(e, 5, 11);
    driver.press('X', kModControl);
    EXPECT_EQ(getClipboardText(), L" world");
    EXPECT_EQ(getWindowText(e), L"hello");
    EXPECT_EQ(countOf(EN_UPDATE), 1u);

    setSel(e, 0, 0);
    // The caret ends after the pasted 6 characters.
    driver.press('V', kModControl);
    EXPECT_EQ(getWindowText(e), L" worldhello");
    EXPECT_EQ(sel(e), std::make_pair(6, 6));
    EXPECT_EQ(countOf(EN_UPDATE), 2u);

    // The classic alternatives: Ctrl+Insert copies, Shift+Delete cuts, Shift+Insert pastes.
    setSel(e, 0, 1);
    // Counting notices: cut, paste, cut, paste make 4.
    driver.press(VK_INSERT, kModControl);
    EXPECT_EQ(getClipboardText(), L" ");
    setSel(e, 6, 11);
    driver.press(VK_DELETE, kModShift);
    EXPECT_EQ(getClipboardText(), L"hello");
    EXPECT_EQ(getWindowText(e), L" world");
    driver.press(VK_INSERT, kModShift);
    EXPECT_EQ(getWindowText(e), L" worldhello");
    EXPECT_EQ(countOf(EN_UPDATE), 4u);
}

TEST_F(ControlsTest, PastingIntoOneLineKeepsTheFirstLineWithoutControlCharacters) {
    Hwnd e = focusedEdit();
    // Only the first line survives: the tab is kept, the \x01 dropped, and everything from "\r\n"
    // on left out.
    setClipboardText(L"first\tline\x01\r\nsecond line");
    driver.press('V', kModControl);
    EXPECT_EQ(getWindowText(e), L"first\tline");
    EXPECT_EQ(countOf(EN_UPDATE), 1u);

    // An empty clipboard pastes nothing, so no notice follows.
    setClipboardText(L"");
    driver.press('V', kModControl);
    EXPECT_EQ(countOf(EN_UPDATE), 1u); // nothing to paste, no change
}

TEST_F(ControlsTest, ClipboardMessagesActLikeTheKeys) {
    Hwnd e = focusedEdit(0, L"abc");
    setSel(e, 0, 1);
    // Each message returns 1 when it acted; the three that change text (cut, paste, clear) give
    // the three notices.
    EXPECT_EQ(sendMessage(e, kEmCopy), 1);
    EXPECT_EQ(getClipboardText(), L"a");
    EXPECT_EQ(sendMessage(e, kEmCut), 1);
    EXPECT_EQ(getWindowText(e), L"bc");
    setSel(e, 2, 2);
    EXPECT_EQ(sendMessage(e, kEmPaste), 1);
    EXPECT_EQ(getWindowText(e), L"bca");
    setSel(e, 0, 1);
    EXPECT_EQ(sendMessage(e, kEmClear), 1);
    EXPECT_EQ(getWindowText(e), L"ca");
    setSel(e, 1, 1);
    EXPECT_EQ(sendMessage(e, kEmCopy), 0); // nothing selected
    EXPECT_EQ(countOf(EN_UPDATE), 3u);
}

TEST_F(ControlsTest, UndoRevertsTheLastChangeAndRedoesItWhenRepeated) {
    Hwnd e = focusedEdit(0, L"x");
    setSel(e, 1, 1);
    EXPECT_EQ(sendMessage(e, kEmCanUndo), 0);
    // Text is 1 + 3 updates so far after typing; the two Ctrl+Z make 5. The second Ctrl+Z undoes
    // the undo.
    driver.type(L"abc"); // one run of typing is one change to undo
    driver.press('Z', kModControl);
    EXPECT_EQ(getWindowText(e), L"x");
    EXPECT_EQ(sel(e), std::make_pair(1, 1));
    driver.press('Z', kModControl);
    EXPECT_EQ(getWindowText(e), L"xabc");
    EXPECT_EQ(countOf(EN_UPDATE), 5u); // three keys, two undos

    // Moving the caret ends a run: the next typing is undone on its own.
    driver.press(VK_HOME);
    driver.type(L"12");
    EXPECT_EQ(getWindowText(e), L"12xabc");
    EXPECT_EQ(sendMessage(e, kEmUndo), 1);
    EXPECT_EQ(getWindowText(e), L"xabc");

    // A paste is one change; a program's text empties the undo buffer.
    setClipboardText(L"PP");
    // The paste and its undo together leave the text as before.
    driver.press('V', kModControl);
    driver.press('Z', kModControl);
    EXPECT_EQ(getWindowText(e), L"xabc");
    setWindowText(e, L"set");
    EXPECT_EQ(sendMessage(e, kEmCanUndo), 0);
    // Notices are cleared so the refused undo can be shown to notify nothing.
    notices.clear();
    driver.press('Z', kModControl);
    EXPECT_EQ(getWindowText(e), L"set");
    EXPECT_EQ(countOf(EN_UPDATE), 0u);
}

// ---- Length limit ----------------------------------------------------------------------------

TEST_F(ControlsTest, LengthLimitStopsTypingAndCutsPastes) {
    Hwnd e = focusedEdit();
    sendMessage(e, kEmLimitText, 5);
    EXPECT_EQ(sendMessage(e, kEmGetLimitText), 5);
    // Beeps are counted from here; the two refused characters "fg" each beep.
    const std::size_t beepsBefore = driver.backend().beeps().size();
    driver.type(L"abcdefg");
    EXPECT_EQ(getWindowText(e), L"abcde");
    EXPECT_EQ(countOf(EN_UPDATE), 5u);
    EXPECT_EQ(driver.backend().beeps().size(), beepsBefore + 2);

    // Typing over a selection has the selection's room.
    setSel(e, 1, 3);
    // Selection 1..3 removes "bc", freeing room for the 2 typed characters.
    driver.type(L"XY");
    EXPECT_EQ(getWindowText(e), L"aXYde");

    setSel(e, 3, 5);
    setClipboardText(L"123456");
    driver.press('V', kModControl);
    // Pasting over "de" has room for 2, so "123456" is cut to "12".
    EXPECT_EQ(getWindowText(e), L"aXY12");

    // A program's text is never cut.
    setWindowText(e, L"longer than five");
    EXPECT_EQ(getWindowText(e), L"longer than five");
}

TEST_F(ControlsTest, LengthLimitZeroOrLessMeansNoLimit) {
    for (int limit : {0, -1}) {
        Hwnd e = focusedEdit();
        // Limit 3 is set first so the later 0 or -1 is seen to remove it; both read back as 0.
        sendMessage(e, kEmLimitText, 3);
        sendMessage(e, kEmLimitText, limit);
        EXPECT_EQ(sendMessage(e, kEmGetLimitText), 0);
        driver.type(L"abcdefghij");
        EXPECT_EQ(getWindowText(e), L"abcdefghij") << "limit " << limit;
        // Destroyed so the next round starts with a fresh focused edit.
        destroyWindow(e);
    }
}

// ---- Password and read-only ------------------------------------------------------------------

TEST_F(ControlsTest, PasswordTextNeverReachesTheClipboardOrTheScreen) {
    Hwnd secret = focusedEdit(ES_PASSWORD, L"abc");
    setClipboardText(L"before");
    setSel(secret, 0, 3);
    driver.press('C', kModControl);
    driver.press('X', kModControl);
    // Neither the keys nor the messages copy or cut; the messages return 0.
    EXPECT_EQ(sendMessage(secret, kEmCopy), 0);
    EXPECT_EQ(sendMessage(secret, kEmCut), 0);
    EXPECT_EQ(getClipboardText(), L"before");
    EXPECT_EQ(getWindowText(secret), L"abc"); // the program can still read it
    EXPECT_EQ(countOf(EN_UPDATE), 0u);

    // Two password fields of equal length look the same whatever they hold; a plain field with
    // the same text looks different.
    setFocus(host());
    Hwnd other = makeEdit(ES_PASSWORD, {10, 50, 210, 75}, L"xyz");
    Hwnd plain = makeEdit(0, {10, 90, 210, 115}, L"abc");
    driver.pump();
    const auto a = clientPixels(secret);
    EXPECT_EQ(a, clientPixels(other));
    EXPECT_NE(a, clientPixels(plain));
    // Columns different from the window colour mean bullets were drawn.
    EXPECT_FALSE(inkColumns(secret, sysColor(SysColor::Window)).empty()) << "bullets are drawn";
}

TEST_F(ControlsTest, DoubleClickInAPasswordSelectsEverything) {
    Hwnd e = makeEdit(ES_PASSWORD, {10, 10, 210, 35}, L"two words");
    driver.pump();
    Point p = posOf(e, 1);
    // posOf gives the top; the offsets land inside the first character. A word double-click
    // selects all 9 characters here, space included.
    driver.doubleClick(e, {p.x + 2, p.y + 5});
    EXPECT_EQ(sel(e), std::make_pair(0, 9));
}

TEST_F(ControlsTest, ReadOnlyRefusesUserChangesButSelectsAndCopies) {
    // Caret at the end, where typing would add text.
    Hwnd e = focusedEdit(ES_READONLY, L"fixed");
    setSel(e, 5, 5);
    driver.type(L"ab");
    driver.press(VK_BACK);
    driver.press(VK_DELETE);
    setClipboardText(L"pasted");
    driver.press('V', kModControl);
    setSel(e, 0, 5);
    driver.press('X', kModControl);
    driver.press('Z', kModControl);
    EXPECT_EQ(getWindowText(e), L"fixed");
    EXPECT_EQ(countOf(EN_UPDATE), 0u);
    // The clipboard still holds "pasted" because the cut was refused too.
    EXPECT_EQ(getClipboardText(), L"pasted");

    driver.press('A', kModControl);
    driver.press('C', kModControl);
    EXPECT_EQ(getClipboardText(), L"fixed");

    // The program can still change it, and can lift the style.
    setWindowText(e, L"by program");
    EXPECT_EQ(getWindowText(e), L"by program");
    sendMessage(e, kEmSetReadOnly, 0);
    EXPECT_FALSE(getStyle(e) & ES_READONLY);
    setSel(e, 0, 0);
    driver.type(L"x");
    EXPECT_EQ(getWindowText(e), L"xby program");
}

// ---- Colours ---------------------------------------------------------------------------------

TEST_F(ControlsTest, ParentChoosesColoursThroughTheColourQuestions) {
    Hwnd editable = makeEdit(0, {10, 10, 210, 35});
    Hwnd readOnly = makeEdit(ES_READONLY, {10, 50, 210, 75});
    driver.pump();
    // colorQuestions records each colour query the parent got as (message id, control); this keeps
    // the ids asked for one control.
    auto askedWith = [&](Hwnd w) {
        std::vector<MessageId> ids;
        for (const auto& [id, control] : colorQuestions)
            if (control == w)
                ids.push_back(id);
        return ids;
    };
    ASSERT_FALSE(askedWith(editable).empty());
    ASSERT_FALSE(askedWith(readOnly).empty());
    for (MessageId id : askedWith(editable))
        EXPECT_EQ(id, MessageId::CtlColorEdit);
    for (MessageId id : askedWith(readOnly))
        EXPECT_EQ(id, MessageId::CtlColorStatic);

    // Unanswered: the neutral system colours.
    EXPECT_EQ(driver.pixel(editable, {1, 1}), sysColor(SysColor::Window));
    // Pixel (1,1) is inside the client area, where the background shows.
    EXPECT_EQ(driver.pixel(readOnly, {1, 1}), sysColor(SysColor::ButtonFace));

    // Answered: the parent's brush fills the background.
    colorAnswer = Brush::solid(rgb(250, 240, 10));
    invalidateRect(readOnly, nullptr, false);
    EXPECT_EQ(driver.pixel(readOnly, {1, 1}), rgb(250, 240, 10));

    // A disabled edit asks as a static one.
    colorQuestions.clear();
    enableWindow(editable, false);
    driver.pump();
    ASSERT_FALSE(askedWith(editable).empty());
    EXPECT_EQ(askedWith(editable).back(), MessageId::CtlColorStatic);
}

// ---- Alignment and horizontal scrolling ------------------------------------------------------

struct AlignCase {
    const char* name;
    std::uint32_t style;
};
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class EditAlignment : public ControlsTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(EditAlignment, PlacesTheTextInTheField) {
    Hwnd e = makeEdit(GetParam().style, {10, 10, 210, 35}, L"Wide text");
    driver.pump();
    // Columns drawn in a colour other than the window's; before and after count the blank columns
    // left and right of the text.
    const std::vector<int> ink = inkColumns(e, sysColor(SysColor::Window));
    ASSERT_FALSE(ink.empty());
    const int width = getClientRect(e).width();
    const int before = ink.front();
    const int after = width - 1 - ink.back();
    switch (GetParam().style) {
    case ES_LEFT:
        // The field is about 200 pixels wide, so the short text leaves over 50 blank on the far
        // side.
        EXPECT_LE(before, 4);
        EXPECT_GT(after, 50);
        break;
    case ES_CENTER:
        EXPECT_NEAR(before, after, 3);
        break;
    case ES_RIGHT:
        EXPECT_LE(after, 5);
        EXPECT_GT(before, 50);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Edit, EditAlignment,
                         ::testing::Values(AlignCase{"Left", ES_LEFT},
                                           AlignCase{"Centre", ES_CENTER},
                                           AlignCase{"Right", ES_RIGHT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, LongTextScrollsSidewaysToKeepTheCaretVisible) {
    // The field is far narrower than 26 letters.
    Hwnd e = focusedEdit(0, L"", {10, 10, 70, 35});
    const int width = getClientRect(e).width();
    driver.type(L"abcdefghijklmnopqrstuvwxyz");
    Point caret = posOf(e, 26);
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, width);
    // Caret at 26 is the text's end; it must be inside, so the start went past the left edge.
    EXPECT_LT(posOf(e, 0).x, 0) << "the start has scrolled out on the left";

    driver.press(VK_HOME);
    EXPECT_GE(posOf(e, 0).x, 0);
    EXPECT_LE(posOf(e, 0).x, 3);
    EXPECT_GE(posOf(e, 26).x, width) << "the end is out of view again";

    // Centred and right-aligned texts that do not fit scroll like left-aligned ones.
    Hwnd r = focusedEdit(ES_RIGHT, L"", {10, 50, 70, 75});
    driver.type(L"abcdefghijklmnopqrstuvwxyz");
    // The right-aligned field is as wide as the first, so width applies to it too.
    EXPECT_LT(posOf(r, 26).x, width);
    driver.press(VK_HOME);
    EXPECT_GE(posOf(r, 0).x, 0);
}

// ---- Mouse -----------------------------------------------------------------------------------

TEST_F(ControlsTest, MousePlacesCaretExtendsAndDragsSelections) {
    Hwnd e = makeEdit(0, {10, 10, 210, 35}, L"hello world");
    driver.pump();
    // posOf gives a character's top; 5 pixels lower lands inside the line.
    auto at = [&](int index) {
        Point p = posOf(e, index);
        return Point{p.x, p.y + 5};
    };
    driver.click(e, at(3));
    EXPECT_EQ(getFocus(), e) << "a click takes the focus";
    EXPECT_EQ(sel(e), std::make_pair(3, 3));

    // Shift held during the click extends from the anchor 3 to 8.
    driver.keyDown(VK_SHIFT, kModShift);
    driver.click(e, at(8));
    driver.keyUp(VK_SHIFT);
    EXPECT_EQ(sel(e), std::make_pair(3, 8));

    driver.drag(e, at(1), at(5));
    EXPECT_EQ(sel(e), std::make_pair(1, 5));
    // A drag from 9 to 6 reads back ordered as (6, 9).
    driver.drag(e, at(9), at(6)); // backwards
    EXPECT_EQ(sel(e), std::make_pair(6, 9));
    EXPECT_EQ(getCapture(), Hwnd{}) << "the release ends the drag";

    // Past the text's end: the end.
    driver.click(e, {getClientRect(e).width() - 3, 10});
    EXPECT_EQ(sel(e), std::make_pair(11, 11));
    EXPECT_EQ(countOf(EN_UPDATE), 0u);
}

TEST_F(ControlsTest, HoldingTheButtonBeyondTheEdgeKeepsSelecting) {
    Hwnd e = makeEdit(0, {10, 10, 70, 35}, L"abcdefghijklmnopqrstuvwxyz");
    driver.pump();
    const Point start = clientToScreen(e, {posOf(e, 1).x, 10});
    driver.moveMouseAt(start);
    driver.mouseDownAt(start);
    // 20 pixels past the right edge, with the button still down.
    const Point beyond = clientToScreen(e, {getClientRect(e).width() + 20, 10});
    driver.moveMouseAt(beyond);
    const int reached = sel(e).second;
    for (int i = 0; i < 5; ++i)
        driver.advanceClock(50);
    // Five 50 ms steps extend the selection by five characters, scrolling the text so the caret
    // stays inside the field.
    EXPECT_EQ(sel(e), std::make_pair(1, reached + 5)) << "one character per step";
    const Point caret = posOf(e, reached + 5);
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, getClientRect(e).width()) << "the text scrolled along";

    driver.mouseUpAt(beyond);
    driver.advanceClock(500);
    EXPECT_EQ(sel(e), std::make_pair(1, reached + 5)) << "releasing the button stops it";
}

TEST_F(ControlsTest, DoubleClickSelectsAWordAndDraggingOnExtendsByWords) {
    Hwnd e = makeEdit(0, {10, 10, 300, 35}, L"alpha beta, gamma");
    driver.pump();
    auto at = [&](int index) {
        Point p = posOf(e, index);
        return Point{p.x + 2, p.y + 5};
    };
    // Index 7 is inside "beta" (6..10); the comma at 10 is not part of the word.
    driver.doubleClick(e, at(7));
    EXPECT_EQ(sel(e), std::make_pair(6, 10));
    driver.doubleClick(e, at(2));
    EXPECT_EQ(sel(e), std::make_pair(0, 5));

    // Press twice, then drag on: whole words join the selection.
    driver.advanceClock(kDoubleClickTimeMs + 1);
    const Point from = clientToScreen(e, at(7));
    driver.moveMouseAt(from);
    driver.mouseDownAt(from);
    driver.mouseUpAt(from);
    driver.mouseDownAt(from);
    driver.moveMouseAt(clientToScreen(e, at(14)));
    driver.mouseUpAt(clientToScreen(e, at(14)));
    // Press, release, press at "beta" is a double click; dragging into "gamma" (12..17) extends to
    // that word's end, 17.
    EXPECT_EQ(sel(e), std::make_pair(6, 17));
}

TEST_F(ControlsTest, DisabledEditIgnoresTheMouseAndKeys) {
    Hwnd e = makeEdit(0, {10, 10, 210, 35}, L"text");
    enableWindow(e, false);
    driver.pump();
    // A click on the disabled field neither focuses it nor passes keys to it.
    driver.click(e);
    EXPECT_NE(getFocus(), e);
    driver.type(L"x");
    EXPECT_EQ(getWindowText(e), L"text");
    // Its text is drawn grey.
    bool grey = false;
    const Rect c = getClientRect(e);
    // Any pixel in the grey-text colour counts; the loops stop at the first one.
    for (int x = 0; x < c.width() && !grey; ++x)
        for (int y = 0; y < c.height() && !grey; ++y)
            grey = driver.pixel(e, {x, y}) == sysColor(SysColor::GrayText);
    EXPECT_TRUE(grey);
}

// ---- Caret -----------------------------------------------------------------------------------

TEST_F(ControlsTest, CaretBlinksByTheClockAndShowsAtOnceWhenItMoves) {
    Hwnd e = focusedEdit();
    // Looks 6 pixels below the caret's top at the text's end for the text colour.
    auto caretShown = [&] {
        Point p = posOf(e, static_cast<int>(getWindowTextLength(e)));
        return driver.pixel(e, {p.x, p.y + 6}) == sysColor(SysColor::WindowText);
    };
    EXPECT_TRUE(caretShown());
    driver.advanceClock(kCaretBlinkMs);
    EXPECT_FALSE(caretShown());
    driver.advanceClock(kCaretBlinkMs);
    EXPECT_TRUE(caretShown());
    driver.advanceClock(kCaretBlinkMs);
    EXPECT_FALSE(caretShown());

    // Typing shows it at once and restarts the blinking.
    driver.type(L"a");
    EXPECT_TRUE(caretShown());
    // Typing restarted the period: 100 ms before it ends the caret is still on, 100 ms after it is
    // off.
    driver.advanceClock(kCaretBlinkMs - 100);
    EXPECT_TRUE(caretShown());
    driver.advanceClock(200);
    EXPECT_FALSE(caretShown());

    // Without the focus there is no caret, and no blinking brings it back.
    driver.advanceClock(kCaretBlinkMs);
    ASSERT_TRUE(caretShown());
    setFocus(host());
    driver.pump();
    EXPECT_FALSE(caretShown());
    driver.advanceClock(kCaretBlinkMs);
    EXPECT_FALSE(caretShown());
}

// A blink changes one thin rectangle: only that reaches the screen, not the field, let alone the
// window, or a compositor would redo the whole window twice a second.
TEST_F(ControlsTest, ABlinkPresentsOnlyTheCaretsRectangle) {
    Hwnd e = focusedEdit(0, L"some text");
    setSel(e, 4, 4);
    driver.pump();
    const auto* surface = driver.backend().surface(surfaceOf(host()));
    ASSERT_NE(surface, nullptr);
    const Rect frame = getWindowRect(host());
    // Caret point converted to coordinates relative to the host's frame, as presented rectangles
    // are.
    Point caret = clientToScreen(e, posOf(e, 4));
    caret = {caret.x - frame.left, caret.y - frame.top};
    // The first blink hides the caret and the second shows it; both must present only a sliver.
    for (bool shownAfter : {false, true}) {
        const int presents = surface->presentCount;
        driver.advanceClock(kCaretBlinkMs);
        ASSERT_EQ(surface->presentCount, presents + 1) << "one present per blink";
        Rect all;
        int area = 0;
        for (const Rect& r : surface->lastPresented) {
            all = all.isEmpty() ? r : all.unite(r);
            area += r.width() * r.height();
        }
        EXPECT_TRUE(all.contains(caret)) << "shown after: " << shownAfter;
        EXPECT_LE(all.width(), 3) << "shown after: " << shownAfter;
        // At most 3 pixels wide and 90 pixels of area over all presented rectangles.
        EXPECT_LE(area, 3 * 30) << "shown after: " << shownAfter;
    }
}

// Ten seconds after the last key, click or move the caret stops blinking, shown, and nothing is
// painted any more; the next key brings the blinking back.
TEST_F(ControlsTest, TheCaretRestsShownTenSecondsAfterTheLastInput) {
    Hwnd e = focusedEdit(0, L"abc");
    auto caretShown = [&] {
        Point p = posOf(e, 3);
        return driver.pixel(e, {p.x, p.y + 6}) == sysColor(SysColor::WindowText);
    };
    const auto* surface = driver.backend().surface(surfaceOf(host()));
    ASSERT_NE(surface, nullptr);
    // A late timer (a busy machine) shifts the phases: the time runs out with the caret hidden
    // after 750 ms steps (13 blinks), shown after on-time ones (18). It rests shown either way.
    for (std::uint64_t step : {std::uint64_t{kCaretBlinkMs}, std::uint64_t{750}}) {
        driver.press(VK_END); // input: the blinking starts again from here
        for (std::uint64_t waited = 0; waited < kCaretBlinkForMs + step; waited += step)
            driver.advanceClock(step);
        EXPECT_TRUE(caretShown()) << step;
        const int presents = surface->presentCount;
        // Ten more periods must present nothing and leave the caret on.
        for (int i = 0; i < 10; ++i)
            driver.advanceClock(kCaretBlinkMs);
        EXPECT_EQ(surface->presentCount, presents) << "nothing drawn while it rests";
        EXPECT_TRUE(caretShown()) << step;
    }
    // Shift alone changes nothing in the text, but is the user back at the keyboard.
    driver.press(VK_SHIFT);
    driver.advanceClock(kCaretBlinkMs);
    EXPECT_FALSE(caretShown()) << "blinking again";
}

TEST_F(ControlsTest, SelectionIsHighlightedOnlyWithTheFocus) {
    // Wide letters so a pixel one right of index 1's left edge lies inside the selection.
    Hwnd e = focusedEdit(0, L"mmmm");
    setSel(e, 0, 4);
    const Point p = posOf(e, 1);
    auto highlighted = [&] {
        for (int y = p.y; y < p.y + 10; ++y)
            if (driver.pixel(e, {p.x + 1, y}) == sysColor(SysColor::Highlight))
                return true;
        return false;
    };
    EXPECT_TRUE(highlighted());
    setFocus(host());
    driver.pump();
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(sel(e), std::make_pair(0, 4)) << "the selection is kept, only hidden";
}

// ---- Robustness ------------------------------------------------------------------------------

TEST_F(ControlsTest, ParentMayDestroyTheEditWhileItIsNotified) {
    Hwnd e = focusedEdit();
    // Destroying the edit on its first notice must stop the typing: the second character finds no
    // window and adds no notice.
    onCommand = [&](const Message& m) { destroyWindow(m.control); };
    driver.type(L"ab");
    EXPECT_FALSE(isWindow(e));
    EXPECT_EQ(countOf(EN_UPDATE), 1u);
}

TEST_F(ControlsTest, ParentMaySetTheTextWhileItIsNotified) {
    // A parent that upper-cases what is typed: its own change notifies once more, and typing
    // goes on from the new text.
    Hwnd e = focusedEdit();
    // Each typed character notifies, then the parent's upper-cased text notifies again: 'a', "A",
    // "Ab", "AB" make 4. The upper != t test stops the parent reacting to its own change.
    onCommand = [&](const Message& m) {
        std::wstring t = getWindowText(m.control);
        std::wstring upper = t;
        for (wchar_t& c : upper)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        if (upper != t) {
            setWindowText(m.control, upper);
            setSel(m.control, static_cast<int>(upper.size()), static_cast<int>(upper.size()));
        }
    };
    driver.type(L"ab");
    EXPECT_EQ(getWindowText(e), L"AB");
    EXPECT_EQ(countOf(EN_UPDATE), 4u);
}

// ---- Inside a dialog box ---------------------------------------------------------------------

struct DialogRun {
    // Shared with editDialogProc through gRun, as the procedure is a plain function; editStyle
    // applies to the first edit only.
    std::uint32_t editStyle = 0;
    // Both edits are filled in while the dialog initialises.
    Hwnd first;
    Hwnd second;
    // The first edit's text, taken just before the dialog ends.
    std::wstring text;
};
// Set by a test before dialogBox and reset after it; editDialogProc dereferences it.
DialogRun* gRun = nullptr;

bool editDialogProc(const Message& m) {
    if (m.id == MessageId::InitDialog) {
        // The first edit gets the extra style; both are tab stops.
        gRun->first = createWindow(0, kEditClassName, L"",
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | gRun->editStyle,
                                   10, 10, 200, 60, m.window);
        gRun->second =
            createWindow(0, kEditClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 10,
                         80, 200, 25, m.window);
        return true; // the focus goes to the first tab stop
    }
    // Enter and Escape reach the dialog as a command with notification 0 and IDOK or IDCANCEL.
    if (m.id == MessageId::Command && m.notification == 0 &&
        (m.commandId == IDOK || m.commandId == IDCANCEL)) {
        gRun->text = getWindowText(gRun->first);
        // The command id becomes dialogBox's result.
        endDialog(m.window, m.commandId);
        return true;
    }
    return false;
}

TEST_F(ControlsTest, InADialogEnterAndEscapeGoToTheDialogAndTabMovesOn) {
    DialogRun run;
    gRun = &run;
    DialogBoxParams params;
    params.title = L"Edit dialog";
    params.bounds = Rect::fromSize(200, 200, 300, 200);
    // Queued actions run while the dialog's modal loop waits, in order: Tab moves the focus on, so
    // "cd" goes into the second edit.
    driver.queue([&] { driver.type(L"ab\tcd"); });
    driver.queue([&] {
        EXPECT_EQ(getFocus(), run.second);
        EXPECT_EQ(getWindowText(run.second), L"cd");
        driver.press(VK_RETURN);
    });
    EXPECT_EQ(dialogBox(host(), params, editDialogProc, 0), IDOK);
    EXPECT_EQ(run.text, L"ab");
    gRun = nullptr;
}

TEST_F(ControlsTest, InADialogAMultiLineEditTakesEnterButNotEscape) {
    DialogRun run;
    run.editStyle = ES_MULTILINE | ES_AUTOVSCROLL;
    gRun = &run;
    DialogBoxParams params;
    params.title = L"Notes";
    params.bounds = Rect::fromSize(200, 200, 300, 200);
    // In the multi-line first edit '\n' is inserted, not sent to the dialog; Escape still ends it
    // with IDCANCEL.
    driver.queue([&] { driver.type(L"ab\ncd"); });
    driver.queue([&] { driver.press(VK_ESCAPE); });
    EXPECT_EQ(dialogBox(host(), params, editDialogProc, 0), IDCANCEL);
    EXPECT_EQ(run.text, L"ab\ncd");
    gRun = nullptr;
}

} // namespace
} // namespace tv::platform::test
