// TextField: styles, the text kept before and after the window, the length limit, change events
// (one per user change, none for setText, at most 511 characters), Tab and read-only colours.

#include "InputsTestSupport.h"
#include "SetterCases.h"

#include "toolkit/controls/MaskedField.h"
#include "toolkit/controls/TextArea.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/views/BarChart.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"
#include "toolkit/views/Report.h"

namespace tv::test {
namespace {

using namespace platform;

// Adds nothing to InputsTest; the tests use its panel, driver, place, caretAt and other helpers.
class TextFieldTest : public InputsTest {};

TEST_F(TextFieldTest, StyleFollowsTheOptions) {
    // One row per option combination with the exact style the created window must carry; alignment
    // stays a plain int so a row can also give -1, which static_cast turns into an Alignment like
    // any other value.
    struct Case {
        bool password;
        bool readOnly;
        int alignment;
        std::uint32_t style;
    };
    const Case cases[] = {
        {false, false, -1, 0x50810000}, {true, false, -1, 0x50810020},
        {false, true, -1, 0x50810800},  {true, true, 0, 0x50810821},
        {false, false, 1, 0x50810002},
    };
    for (const Case& c : cases) {
        TextField field;
        field.setPassword(c.password);
        field.setReadOnly(c.readOnly);
        field.setAlignment(static_cast<Alignment>(c.alignment));
        ASSERT_TRUE(field.create(&panel, Bounds{0, 0, 199, 24}));
        EXPECT_EQ(getClassName(field.getHandle()), L"EDIT");
        EXPECT_EQ(getStyle(field.getHandle()), c.style)
            << "password " << c.password << " readOnly " << c.readOnly << " alignment "
            << c.alignment;
        // Every row expects 25, so the preferred height follows neither the options nor the
        // 24-pixel create height.
        EXPECT_EQ(field.getPreferredHeight(), 25);
    }
}

TEST_F(TextFieldTest, TextSetBeforeTheWindowIsShownAndSurvivesIt) {
    TextField field;
    field.setText(L"Acme Ltd");
    place({&field});
    EXPECT_EQ(getWindowText(field.getHandle()), L"Acme Ltd");

    // Position 8 is the end of the text, so the typed words are appended; getText after
    // destroyWindow shows the field kept its own copy of the edit.
    caretAt(field.getHandle(), 8);
    driver.type(L" Inc");
    EXPECT_EQ(field.getText(), L"Acme Ltd Inc");
    field.destroyWindow();
    EXPECT_EQ(field.getText(), L"Acme Ltd Inc");
}

TEST_F(TextFieldTest, MaxLengthBelowOneMeansNoLimit) {
    // Limits of -1 and 0 keep all 15 typed characters, while 10 keeps exactly 10; the limit is set
    // before the window exists and still holds once it does.
    for (int limit : {-1, 0, 10}) {
        TextField field;
        field.setMaxLength(limit);
        ASSERT_TRUE(field.create(&panel, Bounds{0, 0, 299, 24}));
        platform::setFocus(field.getHandle());
        driver.type(L"abcdefghijklmno");
        EXPECT_EQ(field.getText().size(), limit == 10 ? 10u : 15u) << "maxLength " << limit;
    }
}

TEST_F(TextFieldTest, EachUserChangeRaisesOneEventAndSetTextNone) {
    TextField field;
    DataLog log;
    field.setDataChangeListener(&log);
    field.setText(L"ab");
    place({&field});
    EXPECT_TRUE(log.events.empty()); // creation pushes the text: no event

    // With the caret after "ab", typing c makes "abc"; each event carries the text just before and
    // just after that one change.
    caretAt(field.getHandle(), 2);
    driver.type(L"c");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, field.id);
    EXPECT_EQ(log.events[0].oldText, L"ab");
    EXPECT_EQ(log.events[0].newText, L"abc");

    driver.press(VK_BACK);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].oldText, L"abc");
    EXPECT_EQ(log.events[1].newText, L"ab");

    // Setting the text from the program updates the window but leaves the count at 2; TextArea, by
    // contrast, logs its setText.
    field.setText(L"something else");
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(getWindowText(field.getHandle()), L"something else");

    // A key that changes nothing (Backspace at the start) raises nothing either.
    caretAt(field.getHandle(), 0);
    driver.press(VK_BACK);
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(TextFieldTest, ChangeEventsCarryAtMost511CharactersButTheTextIsKeptWhole) {
    TextField field;
    DataLog log;
    field.setDataChangeListener(&log);
    place({&field});
    const std::wstring longText(600, L'a');
    // The 600 characters come from setText, which logs nothing, so the first event below is the
    // typed b.
    field.setText(longText);

    // The b lands past the first 511 characters, so the event's old and new text are the same 511
    // a's even though the text changed.
    caretAt(field.getHandle(), 600);
    driver.type(L"b");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].oldText, std::wstring(511, L'a'));
    EXPECT_EQ(log.events[0].newText, std::wstring(511, L'a'));

    // A change inside the first 511 characters shows in the event.
    caretAt(field.getHandle(), 0);
    // A z at position 0 shifts the rest right, so the new text is z plus the first 510 a's: 511
    // characters.
    driver.type(L"z");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].newText, L"z" + std::wstring(510, L'a'));

    // What the user typed is all there once the window is gone.
    field.destroyWindow();
    // The stored text is z, the 600 a's and b, 602 characters in all.
    EXPECT_EQ(field.getText(), L"z" + longText + L"b");
}

TEST_F(TextFieldTest, EditsOfAnotherControlAreNotTaken) {
    TextField first;
    TextField second;
    DataLog log;
    first.setDataChangeListener(&log);
    place({&first, &second});
    // The handle passed to onEditUpdate is the second field's, so the first field must ignore it:
    // no event, and its stored text stays empty.
    MessageContext context{panel.getHandle(), nullptr};
    setWindowText(second.getHandle(), L"typed elsewhere");
    first.onEditUpdate(second.getHandle(), L"typed elsewhere", context);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(first.text(), L"");
}

TEST_F(TextFieldTest, TabMovesTheFocusAndNeverReachesTheText) {
    TextField first;
    TextField second;
    place({&first, &second});
    platform::setFocus(first.getHandle());
    // Tab moves forward and Shift+Tab back; both texts staying empty shows no tab character was
    // inserted.
    driver.press(VK_TAB);
    EXPECT_EQ(getFocus(), second.getHandle());
    driver.press(VK_TAB, kModShift);
    EXPECT_EQ(getFocus(), first.getHandle());
    EXPECT_EQ(first.getText(), L"");
    EXPECT_EQ(second.getText(), L"");
}

TEST_F(TextFieldTest, ReadOnlyRefusesTypingAndShowsTheWindowBackground) {
    TextField editable;
    TextField readOnly;
    readOnly.setReadOnly(true);
    readOnly.setText(L"fixed");
    place({&editable, &readOnly});
    platform::setFocus(readOnly.getHandle());
    driver.type(L"x");
    EXPECT_EQ(readOnly.getText(), L"fixed");

    // One point, 3 pixels in from the read-only field's right and top edges, is sampled in both
    // fields: the read-only one must show windowBackground there, the editable one the system
    // Window colour.
    const Point inside{getClientRect(readOnly.getHandle()).right - 3, 3};
    EXPECT_EQ(driver.pixel(readOnly.getHandle(), inside), windowBackground);
    EXPECT_EQ(driver.pixel(editable.getHandle(), inside), sysColor(SysColor::Window));
}

TEST_F(TextFieldTest, PasswordFieldShowsNoText) {
    TextField secret;
    secret.setPassword(true);
    secret.setText(L"WWWWWWWW");
    TextField plain;
    plain.setText(L"WWWWWWWW");
    place({&secret, &plain});
    EXPECT_EQ(secret.getText(), L"WWWWWWWW");
    // The wide letters cover different pixels than the bullets do.
    int differences = 0;
    // The same eight letters, drawn plainly and masked, must differ in more than 10 of the 88
    // pixels along row 11, while getText still returns the real text.
    for (int x = 2; x < 90; ++x) {
        if (driver.pixel(secret.getHandle(), {x, 11}) != driver.pixel(plain.getHandle(), {x, 11}))
            ++differences;
    }
    EXPECT_GT(differences, 10);
}

// Whether the edit window, once there is one, carries the style bits too.
bool windowStyled(const EditInput& input, std::uint32_t bits, bool on) {
    // With no window there is nothing to check, so it answers true; otherwise it tests whether all
    // given bits are set and compares that with on. ES_READONLY | ES_MULTILINE needs both bits;
    // one bit with on false needs that bit clear.
    return !input.getHandle() || ((getStyle(input.getHandle()) & bits) == bits) == on;
}

TEST_F(TextFieldTest, InputAndViewSettersRepaintOnlyWhatChanged) {
    // Column setters need columns, so the column cases build their grid here; each column check
    // also requires the other column unchanged, so a setter may touch only the index it is given.
    auto gridWithTwoColumns = [] {
        auto grid = std::make_unique<Grid>();
        grid->addColumn(L"name", L"Name");
        grid->addColumn(L"id", L"ID");
        return grid;
    };
    // Edit controls are checked through their getters and, once created, their window style; the
    // other views only through their getters.
    const SetterCase cases[] = {
        setterCase<TextField>(
            "field read-only", [](TextField& f) { f.setReadOnly(true); },
            [](const TextField& f) {
                return f.isReadOnly() && windowStyled(f, ES_READONLY, true);
            }),
        setterCase<TextField>(
            "field password", [](TextField& f) { f.setPassword(true); },
            [](const TextField& f) {
                return f.isPassword() && windowStyled(f, ES_PASSWORD, true);
            }),
        setterCase<TextField>(
            "field alignment", [](TextField& f) { f.setAlignment(Alignment::Right); },
            [](const TextField& f) {
                return f.alignment() == Alignment::Right && windowStyled(f, ES_RIGHT, true);
            }),
        setterCase<MaskedField>(
            "masked alignment", [](MaskedField& f) { f.setAlignment(Alignment::Centre); },
            [](const MaskedField& f) {
                // ES_RIGHT must also be clear, so a window carrying both alignment flags fails.
                return f.alignment() == Alignment::Centre && windowStyled(f, ES_CENTER, true) &&
                       windowStyled(f, ES_RIGHT, false);
            }),
        setterCase<TextArea>(
            "area read-only", [](TextArea& a) { a.setReadOnly(true); },
            [](const TextArea& a) {
                // Read-only must be added without dropping the multi-line style.
                return a.isReadOnly() && windowStyled(a, ES_READONLY | ES_MULTILINE, true);
            }),
        setterCase<MaskedField>(
            "masked read-only", [](MaskedField& f) { f.setReadOnly(true); },
            [](const MaskedField& f) {
                return f.isReadOnly() && windowStyled(f, ES_READONLY, true);
            }),
        setterCase<BarChart>(
            "chart title", [](BarChart& c) { c.setTitle(L"Year"); },
            [](const BarChart& c) { return c.title() == L"Year"; }),
        setterCase<BarChart>(
            "chart data",
            [](BarChart& c) {
                c.setData({{L"Invoiced", 0x123456}}, {{L"Jan", L"2025", {5}}});
            },
            [](const BarChart& c) {
                return c.series() == std::vector<BarSeries>{{L"Invoiced", 0x123456}} &&
                       c.groups() == std::vector<BarGroup>{{L"Jan", L"2025", {5}}};
            }),
        setterCase<Grid>(
            "grid stripes", [](Grid& g) { g.setStriped(false); },
            [](const Grid& g) { return !g.isStriped(); }),
        setterCase<Grid>(
            "grid selected row", [](Grid& g) { g.setSelectedRow(2); },
            [](const Grid& g) { return g.selectedRow() == 2; }),
        preparedCase<Grid>(
            "grid column sortable", gridWithTwoColumns,
            [](Grid& g) { g.setColumnSortable(1, true); },
            [](const Grid& g) { return g.column(1).sortable && !g.column(0).sortable; }),
        preparedCase<Grid>(
            "grid column editable", gridWithTwoColumns,
            [](Grid& g) { g.setColumnEditable(0, true); },
            [](const Grid& g) { return g.column(0).editable && !g.column(1).editable; }),
        preparedCase<Grid>(
            "grid column hidden", gridWithTwoColumns, [](Grid& g) { g.setColumnVisible(0, false); },
            [](const Grid& g) { return !g.column(0).visible && g.column(1).visible; }),
        setterCase<GridPanel>(
            "panel margin", [](GridPanel& p) { p.setMargin(3); },
            [](const GridPanel& p) { return p.margin() == 3; }),
        setterCase<GridPanel>(
            "panel row gap", [](GridPanel& p) { p.setRowGap(1); },
            [](const GridPanel& p) { return p.rowGap() == 1; }),
        setterCase<GridPanel>(
            "panel least fill height", [](GridPanel& p) { p.setMinFillHeight(12); },
            [](const GridPanel& p) { return p.minFillHeight() == 12; }),
        setterCase<GridPanel>(
            "panel scroll unit", [](GridPanel& p) { p.setScrollUnit(7); },
            [](const GridPanel& p) { return p.scrollUnit() == 7; }),
        setterCase<GridPanel>(
            "panel insets",
            [](GridPanel& p) {
                p.setInsets(Rect{1, 2, 3, 4});
            },
            [](const GridPanel& p) {
                return p.insets() == Rect{1, 2, 3, 4};
            }),
        setterCase<Report>(
            "report margin", [](Report& r) { r.setMargin(4); },
            [](const Report& r) { return r.margin() == 4; }),
    };
    // The shown component is pumped before each check, so a pending repaint can only come from the
    // setter call itself.
    expectSettersRepaintOnlyWhatChanged(driver, cases);
}

TEST_F(TextFieldTest, OptionsChangedOnAShownFieldApplyAtOnce) {
    TextField field;
    field.setText(L"abc");
    place({&field});
    // Read-only is set after the window exists, so the refused x shows the change applies at once.
    field.setReadOnly(true);
    platform::setFocus(field.getHandle());
    driver.type(L"x");
    EXPECT_EQ(field.getText(), L"abc");

    field.setReadOnly(false);
    field.setMaxLength(4);
    // A selection from 3 to 3 puts the caret after "abc"; with limit 4 only the x fits, giving
    // "abcx".
    sendMessage(field.getHandle(), kEmSetSel, 3, 3);
    driver.type(L"xyz");
    EXPECT_EQ(field.getText(), L"abcx");
    field.setMaxLength(0); // no limit again
    // The caret is still after the x, so yz is appended once the limit is lifted.
    driver.type(L"yz");
    EXPECT_EQ(field.getText(), L"abcxyz");

    // The text moves to where the alignment says, and back.
    TextField shown;
    shown.setText(L"WWW");
    place({&shown});
    const Rect client = getClientRect(shown.getHandle());
    // Pumps so the last alignment change is drawn, takes the colour 3 pixels inside the right and
    // top edges as background, and scans column by column, skipping 2 rows at top and bottom, for
    // the first pixel whose distance from it exceeds 3 * 80 * 80; -1 means none.
    auto leftmostInk = [&] {
        driver.pump();
        const Colorref background = driver.pixel(shown.getHandle(), {client.right - 3, 3});
        for (int x = 0; x < client.right; ++x)
            for (int y = 2; y < client.bottom - 2; ++y)
                if (colorDistance(driver.pixel(shown.getHandle(), {x, y}), background) >
                    3 * 80 * 80)
                    return x;
        return -1;
    };
    const int left = leftmostInk();
    ASSERT_GE(left, 0);
    // Left-aligned text must start in the first quarter; right alignment moves it past the middle,
    // and going back to left must give the very same column.
    ASSERT_LT(left, client.right / 4);
    shown.setAlignment(Alignment::Right);
    EXPECT_GT(leftmostInk(), client.right / 2);
    shown.setAlignment(Alignment::Left);
    EXPECT_EQ(leftmostInk(), left);
}

} // namespace
} // namespace tv::test
