// TextArea: styles, several lines, the length limit and its change events (one per update,
// setText included, at most 511 characters).

#include "InputsTestSupport.h"

#include "toolkit/controls/TextArea.h"

namespace tv::test {
namespace {

using namespace platform;

class TextAreaTest : public InputsTest {};

TEST_F(TextAreaTest, StyleIsMultiLineWithAScrollBarAndIgnoresAlignment) {
    for (bool readOnly : {false, true}) {
        TextArea area;
        area.setReadOnly(readOnly);
        area.setAlignment(Alignment::Right);
        ASSERT_TRUE(area.create(&panel, Bounds{0, 0, 299, 99}));
        EXPECT_EQ(getClassName(area.getHandle()), L"EDIT");
        EXPECT_EQ(getStyle(area.getHandle()), readOnly ? 0x50A10844u : 0x50A10044u);
        EXPECT_EQ(area.getPreferredHeight(), -1);
    }
}

TEST_F(TextAreaTest, HoldsSeveralLinesBeforeAndAfterItsWindow) {
    TextArea area;
    area.setText(L"first line");
    place({&area}, 300, 100);
    EXPECT_EQ(getWindowText(area.getHandle()), L"first line");
    caretAt(area.getHandle(), 10);
    driver.type(L"\nsecond");
    EXPECT_EQ(area.getText(), L"first line\nsecond");
    area.destroyWindow();
    EXPECT_EQ(area.getText(), L"first line\nsecond");
}

TEST_F(TextAreaTest, EveryUpdateRaisesAnEventSetTextIncluded) {
    TextArea area;
    DataLog log;
    area.setDataChangeListener(&log);
    place({&area}, 300, 100);
    log.events.clear();

    area.setText(L"note");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, area.id);
    EXPECT_EQ(log.events[0].oldText, L"note"); // stored before the window took it
    EXPECT_EQ(log.events[0].newText, L"note");

    caretAt(area.getHandle(), 4);
    driver.type(L"s");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].oldText, L"note");
    EXPECT_EQ(log.events[1].newText, L"notes");
}

TEST_F(TextAreaTest, LimitAndLongTexts) {
    TextArea area;
    area.setMaxLength(5);
    DataLog log;
    area.setDataChangeListener(&log);
    place({&area}, 300, 100);
    platform::setFocus(area.getHandle());
    driver.type(L"abcdefgh");
    EXPECT_EQ(area.getText(), L"abcde");

    // The program's text is not cut by the limit; events carry at most 511 characters of it.
    area.setText(std::wstring(700, L'q'));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().newText.size(), 511u);
    area.destroyWindow();
    EXPECT_EQ(area.getText().size(), 700u);
}

} // namespace
} // namespace tv::test
