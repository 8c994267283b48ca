// MaskedField: numeric entry and mask entry key by key (accepted, refused with a beep, dropped
// silently), the caret it leaves, change events, read-only fields, Tab, and the edit procedure
// the masked fields share.

#include "InputsTestSupport.h"

#include "toolkit/controls/MaskedField.h"

namespace tv::test {
namespace {

using namespace platform;

enum class Beep { No, Yes };

struct KeyCase {
    const wchar_t* start; // text before the keys
    int caret;            // caret before the keys
    const wchar_t* keys;  // typed one after the other ('\b' is Backspace)
    const wchar_t* text;  // text after
    int caretAfter;
    Beep beep; // whether any of the keys beeped
};

class MaskedFieldTest : public InputsTest {
protected:
    // Types the case's keys into a fresh field set up by `configure` and checks the outcome.
    template <typename Configure> void run(const KeyCase& c, Configure configure) {
        MaskedField field;
        configure(field);
        field.setText(c.start);
        ASSERT_TRUE(field.create(&panel, Bounds{10, 10, 309, 34}));
        caretAt(field.getHandle(), c.caret);
        const std::size_t beepsBefore = beeps();
        driver.type(c.keys);
        const std::wstring what = std::wstring(L"'") + c.start + L"' caret " +
                                  std::to_wstring(c.caret) + L" keys '" + c.keys + L"'";
        EXPECT_EQ(field.getText(), c.text) << ::testing::PrintToString(what);
        EXPECT_EQ(caretOf(field.getHandle()), c.caretAfter) << ::testing::PrintToString(what);
        EXPECT_EQ(beeps() > beepsBefore, c.beep == Beep::Yes) << ::testing::PrintToString(what);
    }
};

TEST_F(MaskedFieldTest, NumericEntry) {
    const KeyCase cases[] = {
        // Digits after the point stop at `decimals` without a beep; before it they are free.
        {L"12.34", 5, L"5", L"12.34", 5, Beep::No},
        {L"12.34", 1, L"9", L"192.34", 2, Beep::No},
        {L"12.3", 4, L"45", L"12.34", 5, Beep::No},
        {L"", 0, L"123456789", L"123456789", 9, Beep::No},
        // The point cuts what follows the caret, and is taken even when there is one.
        {L"1234", 2, L".", L"12.", 3, Beep::No},
        {L"1234", 4, L".", L"1234.", 5, Beep::No},
        {L"12.5", 4, L".", L"12.5.", 5, Beep::No},
        // Backspace removes the character before the caret; at the start it beeps.
        {L"123", 1, L"\b", L"23", 0, Beep::No},
        {L"12.34", 5, L"\b\b", L"12.", 3, Beep::No},
        {L"123", 0, L"\b", L"123", 0, Beep::Yes},
        // Everything else beeps.
        {L"12", 2, L"-", L"12", 2, Beep::Yes},
        {L"12", 2, L" ", L"12", 2, Beep::Yes},
        {L"12", 2, L"a", L"12", 2, Beep::Yes},
        {L"12", 2, L",", L"12", 2, Beep::Yes},
    };
    for (const KeyCase& c : cases)
        run(c, [](MaskedField& f) { f.setNumeric(true); });
}

TEST_F(MaskedFieldTest, NumericDecimalsSetting) {
    const KeyCase noDecimals{L"3.", 2, L"1", L"3.", 2, Beep::No};
    run(noDecimals, [](MaskedField& f) {
        f.setNumeric(true);
        f.setDecimals(0);
    });
    const KeyCase four{L"3.", 2, L"123456", L"3.1234", 6, Beep::No};
    run(four, [](MaskedField& f) {
        f.setNumeric(true);
        f.setDecimals(4);
        f.setMask(L"##"); // not consulted in numeric entry
    });
}

TEST_F(MaskedFieldTest, MaskEntry) {
    const wchar_t* phone = L"(###) ###-####";
    const wchar_t* date = L"##/##/####";
    struct MaskCase {
        const wchar_t* mask;
        KeyCase keys;
    };
    const MaskCase cases[] = {
        // Literals before a placeholder are skipped and filled in.
        {phone, {L"", 0, L"5", L"(5", 2, Beep::No}},
        {phone, {L"", 0, L"5551234567", L"(555) 123-4567", 14, Beep::No}},
        // A literal group after the typed character is shown at once, the caret after it.
        {date, {L"", 0, L"12", L"12/", 3, Beep::No}},
        {date, {L"12/", 3, L"05", L"12/05/", 6, Beep::No}},
        {date, {L"", 0, L"12052024", L"12/05/2024", 10, Beep::No}},
        // Backspace removes back to the previous placeholder, literals passed over included.
        {date, {L"12/05/", 6, L"\b", L"12/0", 4, Beep::No}},
        {date, {L"12/", 3, L"\b", L"1", 1, Beep::No}},
        {date, {L"12/05/2024", 5, L"\b", L"12/0", 4, Beep::No}},
        // Backspace at caret 1 always empties the text; at 0 it beeps.
        {date, {L"12/05/2024", 1, L"\b", L"", 0, Beep::No}},
        {date, {L"12/05", 0, L"\b", L"12/05", 0, Beep::Yes}},
        // Past the last placeholder every character beeps.
        {date, {L"12/05/2024", 10, L"1", L"12/05/2024", 10, Beep::Yes}},
        // Typing overwrites; a caret on a literal moves to the next placeholder.
        {date, {L"12/05/2024", 0, L"9", L"92/05/2024", 1, Beep::No}},
        {date, {L"12/05/2024", 2, L"7", L"12/75/2024", 4, Beep::No}},
        {date, {L"12", 2, L"3", L"12/3", 4, Beep::No}},
        // Characters of the wrong class beep.
        {date, {L"", 0, L"a", L"", 0, Beep::Yes}},
        {L"@@-**", {L"", 0, L"xy", L"xy-", 3, Beep::No}},
        {L"@@-**", {L"", 0, L"1", L"", 0, Beep::Yes}},
        {L"@@-**", {L"xy-", 3, L"7b", L"xy-7b", 5, Beep::No}},
        {L"@@-**", {L"xy-", 3, L"%", L"xy-", 3, Beep::Yes}},
        // A program's text longer than the mask is cut when a key is accepted.
        {date, {L"12/05/20245", 11, L"\b", L"12/05/202", 9, Beep::No}},
    };
    for (const MaskCase& c : cases)
        run(c.keys, [&](MaskedField& f) { f.setMask(c.mask); });
}

TEST_F(MaskedFieldTest, TypingNeverReplacesASelection) {
    MaskedField field;
    field.setMask(L"##/##/####");
    field.setText(L"12/05/2024");
    place({&field});
    platform::setFocus(field.getHandle());
    sendMessage(field.getHandle(), kEmSetSel, 0, -1); // everything selected
    driver.type(L"3");
    EXPECT_EQ(field.getText(), L"32/05/2024");
    EXPECT_EQ(caretOf(field.getHandle()), 1);
}

TEST_F(MaskedFieldTest, RefusalsBeepWithTheExclamationSound) {
    MaskedField field;
    field.setNumeric(true);
    place({&field});
    platform::setFocus(field.getHandle());
    driver.type(L"x");
    ASSERT_EQ(driver.backend().beeps().size(), 1u);
    EXPECT_EQ(driver.backend().beeps()[0], MB_ICONEXCLAMATION);
}

TEST_F(MaskedFieldTest, AcceptedKeysRaiseChangeEventsRefusedOnesNone) {
    MaskedField field;
    field.setMask(L"##/##/####");
    DataLog log;
    field.setDataChangeListener(&log);
    place({&field});
    platform::setFocus(field.getHandle());
    driver.type(L"1x2");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].sourceId, field.id);
    EXPECT_EQ(log.events[0].oldText, L"");
    EXPECT_EQ(log.events[0].newText, L"1");
    EXPECT_EQ(log.events[1].oldText, L"1");
    EXPECT_EQ(log.events[1].newText, L"12/");

    field.setText(L"01/01/2025");
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(field.getText(), L"01/01/2025");
}

TEST_F(MaskedFieldTest, ReadOnlyAndMasklessFieldsAreNotFiltered) {
    MaskedField readOnly;
    readOnly.setReadOnly(true);
    readOnly.setNumeric(true);
    readOnly.setText(L"42");
    MaskedField plain; // no mask, not numeric
    place({&readOnly, &plain});
    EXPECT_EQ(getStyle(readOnly.getHandle()), 0x50810800u);
    EXPECT_EQ(getStyle(plain.getHandle()), 0x50810000u);

    caretAt(readOnly.getHandle(), 2);
    driver.type(L"ab");
    EXPECT_EQ(readOnly.getText(), L"42");
    EXPECT_EQ(beeps(), 0u); // the read-only edit refuses on its own, silently

    caretAt(plain.getHandle(), 0);
    driver.type(L"Any text - 1.5");
    EXPECT_EQ(plain.getText(), L"Any text - 1.5");
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(MaskedFieldTest, OtherEditingStillWorksThroughTheEdit) {
    MaskedField field;
    field.setMask(L"##/##/####");
    field.setText(L"12/05/2024");
    place({&field});
    caretAt(field.getHandle(), 0);
    driver.press(VK_DELETE); // not a typed character: the edit deletes
    EXPECT_EQ(field.getText(), L"2/05/2024");
    driver.press(VK_END);
    EXPECT_EQ(caretOf(field.getHandle()), 9);
}

TEST_F(MaskedFieldTest, TabMovesTheFocus) {
    MaskedField first;
    first.setNumeric(true);
    MaskedField second;
    second.setMask(L"###");
    place({&first, &second});
    platform::setFocus(first.getHandle());
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), second.getHandle());
    driver.press(VK_TAB, kModShift);
    EXPECT_EQ(getFocus(), first.getHandle());
    EXPECT_EQ(first.getText(), L"");
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(MaskedFieldTest, FieldsShareTheEditProcedureAndOutliveEachOther) {
    MaskedField kept;
    kept.setMask(L"###");
    ASSERT_TRUE(kept.create(&panel, Bounds{10, 10, 109, 34}));
    EXPECT_EQ(getWindowProc(kept.getHandle()), &MaskedField::windowProc);
    {
        MaskedField gone;
        gone.setNumeric(true);
        ASSERT_TRUE(gone.create(&panel, Bounds{10, 40, 109, 64}));
        platform::setFocus(gone.getHandle());
        driver.type(L"7");
        EXPECT_EQ(gone.getText(), L"7");
    }
    caretAt(kept.getHandle(), 0);
    driver.type(L"1a2");
    EXPECT_EQ(kept.getText(), L"12");
    EXPECT_EQ(kept.getPreferredHeight(), 25);
}

} // namespace
} // namespace tv::test
