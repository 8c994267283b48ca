// Editing grid cells in place: the text editor, the list editor, the date dialog, how an edit
// ends (Enter, Esc, Tab, clicks, scrolling, the focus moving away) and the cell change handler.

#include "GridTestSupport.h"

#include "base/Dates.h"
#include "platform/ComboBoxClass.h"
#include "platform/Keys.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/controls/TextField.h"

#include <chrono>
#include <memory>

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

// The components inside a top-level window, depth first.
template <class T> T* findComponent(Hwnd root, const std::function<bool(T&)>& match) {
    for (Hwnd child : platform::getChildren(root)) {
        if (auto* c = dynamic_cast<T*>(componentFromWindow(child)); c && match(*c))
            return c;
        if (T* inner = findComponent<T>(child, match))
            return inner;
    }
    return nullptr;
}

class GridEditTest : public GridTest {
protected:
    GridEditTest() {
        grid.setDateClock(&clock);
        grid.setCellChangeHandler(&accepting); // without a handler edits are dropped
    }

    // "Today" of the date cells' dialog: 2025-01-06.
    FixedClock clock{2025, 1, 6};
    ChangeLog accepting;

    // An unpaged grid of `count` rows: name (editable text), kind (a choice), note (not
    // editable), due (editable date).
    void openTable(int count, int visibleRows = 6, int hostWidth = 900, int hostHeight = 700) {
        grid.addColumn(L"name", L"Name", true, 3);
        grid.addColumn(L"kind", L"Kind", true, 2, Alignment::Left, cellType::Choice,
                       {L"Hourly", L"Fixed"});
        grid.addColumn(L"note", L"Note", true, 2);
        grid.addColumn(L"due", L"Due", true, 2, Alignment::Centre, cellType::Date);
        for (int k : {0, 1, 3})
            grid.setColumnEditable(static_cast<std::size_t>(k), true);
        open(600, heightForRows(visibleRows), hostWidth, hostHeight);
        for (int i = 0; i < count; ++i) {
            const std::int64_t r = grid.addRow();
            grid.setCell(r, 0, L"Client " + std::to_wstring(i));
            grid.setCell(r, 1, L"Hourly");
            grid.setCell(r, 2, L"note " + std::to_wstring(i));
            grid.setCell(r, 3, L"2024-03-05");
        }
        driver.pump();
    }
    Point cellPoint(int k, int column) const {
        const GridColumn& c = grid.columns()[static_cast<std::size_t>(column)];
        return {(c.left + c.right) / 2, rowY(k)};
    }
    void doubleClickCell(int k, int column) {
        driver.doubleClick(grid.getHandle(), cellPoint(k, column));
    }
    bool editorShown(Component& editor) { return isWindowVisible(editor.getHandle()); }
};

TEST_F(GridEditTest, TextCellsAreEditedInPlaceAndEnterKeepsTheText) {
    RowLog doubleClicks;
    grid.setRowDoubleClickListener(&doubleClicks);
    openTable(3);
    doubleClickCell(1, 0);
    ASSERT_EQ(grid.editors().active(), &grid.editors().textEditor);
    EXPECT_EQ(grid.editors().activeKind(), cellType::Text);
    EXPECT_EQ(grid.editors().row(), 1);
    EXPECT_EQ(grid.editors().column(), 0);
    EXPECT_TRUE(editorShown(grid.editors().textEditor));
    EXPECT_EQ(getFocus(),
              grid.editors().textEditor.getHandle()); // typing goes straight into the cell
    // Over the cell: its left edge and top, its width, 25 pixels high.
    const Rect placed = getWindowRect(grid.editors().textEditor.getHandle());
    const Point origin = screenOf(grid.getHandle(), Point{0, 0});
    EXPECT_EQ(placed.left - origin.x, grid.columns()[0].left);
    EXPECT_EQ(placed.top - origin.y, grid.rows()[1].hitRect.top);
    EXPECT_EQ(placed.width(), grid.columns()[0].right - grid.columns()[0].left + 1);
    EXPECT_EQ(placed.height(), 25);
    EXPECT_EQ(grid.editors().textEditor.getText(), L"Client 1");
    EXPECT_TRUE(doubleClicks.events.empty());

    driver.type(L"Smith & Sons"); // the whole text was selected: replaced
    driver.press(VK_RETURN);
    EXPECT_EQ(grid.getCell(1, 0), L"Smith & Sons");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_FALSE(editorShown(grid.editors().textEditor));
    EXPECT_EQ(getFocus(), grid.getHandle());
    EXPECT_EQ(grid.selectedRow(), 1);
    EXPECT_EQ(grid.selectedColumn(), 0);

    // A column that is not editable: an ordinary double click.
    doubleClickCell(2, 2);
    EXPECT_EQ(grid.editors().active(), nullptr);
    ASSERT_EQ(doubleClicks.events.size(), 1u);
    EXPECT_EQ(doubleClicks.events[0].row, 2);
}

TEST_F(GridEditTest, EscDropsWhatWasTyped) {
    openTable(3);
    doubleClickCell(0, 0);
    driver.type(L"Gone");
    driver.press(VK_ESCAPE);
    EXPECT_EQ(grid.getCell(0, 0), L"Client 0");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_FALSE(editorShown(grid.editors().textEditor));
}

TEST_F(GridEditTest, TheHandlerJudgesEveryEdit) {
    ChangeLog handler;
    openTable(3);
    struct Case {
        const char* what;
        bool handled;
        bool answer;
        bool raise;
        int column;           // 0: text typed, 1: the list's next option (Down)
        const wchar_t* typed; // text column only
        const wchar_t* kept;
    };
    const Case cases[] = {
        {"accepted", true, true, false, 0, L"Acme", L"Acme"},
        {"refused", true, false, false, 0, L"Other", L"Acme"},
        {"the handler throws", true, true, true, 0, L"Boom", L"Acme"},
        {"no handler: the text is dropped", false, true, false, 0, L"Gone", L"Acme"},
        {"no handler: the choice is dropped", false, true, false, 1, nullptr, L"Hourly"},
        {"a choice accepted", true, true, false, 1, nullptr, L"Fixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.changes.clear();
        handler.answer = c.answer;
        handler.raise = c.raise;
        grid.setCellChangeHandler(c.handled ? &handler : nullptr);
        doubleClickCell(2, c.column);
        if (c.column == 0) {
            driver.type(c.typed);
            driver.press(VK_RETURN);
        } else {
            driver.press(VK_DOWN); // a choice made with the list closed ends the edit
        }
        EXPECT_EQ(grid.getCell(2, c.column), c.kept);
        EXPECT_EQ(grid.editors().active(), nullptr);
        if (!c.handled) {
            EXPECT_TRUE(handler.changes.empty());
            continue;
        }
        ASSERT_EQ(handler.changes.size(), 1u);
        EXPECT_EQ(handler.changes[0].gridId, grid.id);
        EXPECT_EQ(handler.changes[0].row, 2);
        EXPECT_EQ(handler.changes[0].column, c.column == 0 ? L"name" : L"kind");
        EXPECT_EQ(handler.changes[0].newText, c.column == 0 ? c.typed : L"Fixed");
    }
    // Nothing changed: the handler is not asked.
    handler.changes.clear();
    grid.setCellChangeHandler(&handler);
    doubleClickCell(2, 0);
    driver.press(VK_RETURN);
    EXPECT_TRUE(handler.changes.empty());
}

TEST_F(GridEditTest, ScrollingEndsTheEditInTheRowItBelongsTo) {
    openTable(20, 5);
    focusGrid();
    driver.press(VK_NEXT);
    ASSERT_EQ(grid.pageStart(), 5);
    driver.pump();
    doubleClickCell(1, 0); // absolute row 6
    ASSERT_EQ(grid.editors().row(), 6);
    driver.type(L"Edited");
    grid.onPointer(PointerEvent::wheel(-1));
    EXPECT_EQ(grid.pageStart(), 6);
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_EQ(grid.getCell(6, 0), L"Edited");
    EXPECT_EQ(grid.getCell(1, 0), L"Client 1");
    EXPECT_EQ(grid.getCell(7, 0), L"Client 7");
}

TEST_F(GridEditTest, PagedEditsAreJudgedForTheirAbsoluteRow) {
    ListPager pager;
    ChangeLog handler;
    grid.addColumn(L"name", L"Name", true, 1);
    grid.setColumnEditable(0, true);
    grid.setPager(&pager);
    grid.setCellChangeHandler(&handler);
    open(400, heightForRows(10));
    focusGrid();
    driver.press(VK_NEXT);
    driver.press(VK_NEXT);
    driver.pump();
    doubleClickCell(3, 0);
    ASSERT_EQ(grid.editors().row(), 23);
    driver.type(L"Renamed");
    grid.onKey(
        KeyEvent::press(NamedKey::Down)); // the view moves: the edit ends before the new rows come
    ASSERT_EQ(handler.changes.size(), 1u);
    EXPECT_EQ(handler.changes[0].row, 23);
    EXPECT_EQ(handler.changes[0].oldText, L"Client 23");
    EXPECT_EQ(handler.changes[0].newText, L"Renamed");
    EXPECT_EQ(pager.last().pageStart, 21);
}

TEST_F(GridEditTest, ClicksAndTheFocusLeavingEndTheEdit) {
    TextField other;
    ASSERT_TRUE(host.open(900, 700));
    ASSERT_TRUE(other.create(&host, Bounds::fromSize(700, 10, 150, 25)));
    openTable(3);

    // A click on another row keeps the edit and selects that row.
    doubleClickCell(0, 0);
    driver.type(L"First");
    driver.click(grid.getHandle(), cellPoint(2, 2));
    EXPECT_EQ(grid.getCell(0, 0), L"First");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_EQ(grid.selectedRow(), 2);

    // Moving to another control keeps the edit and leaves the focus there.
    doubleClickCell(1, 0);
    driver.type(L"Second");
    driver.click(other.getHandle());
    EXPECT_EQ(grid.getCell(1, 0), L"Second");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_FALSE(editorShown(grid.editors().textEditor));
    EXPECT_EQ(getFocus(), other.getHandle());

    // The grid losing the focus while it shows an editor ends the edit too.
    grid.beginEdit(2, 0);
    setFocus(grid.getHandle());
    ASSERT_NE(grid.editors().active(), nullptr);
    grid.editors().textEditor.setText(L"Third");
    setFocus(other.getHandle());
    driver.pump();
    EXPECT_EQ(grid.getCell(2, 0), L"Third");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_EQ(getFocus(), other.getHandle());
}

TEST_F(GridEditTest, TabMovesToTheNextAndPreviousEditableCell) {
    openTable(3);
    doubleClickCell(0, 0);
    driver.type(L"A");
    driver.press(VK_TAB); // name -> kind (the list editor)
    EXPECT_EQ(grid.getCell(0, 0), L"A");
    EXPECT_EQ(grid.editors().active(), &grid.editors().listEditor);
    EXPECT_EQ(grid.editors().row(), 0);
    EXPECT_EQ(grid.editors().column(), 1);
    driver.press(VK_TAB); // kind -> (note is not editable; due is a dialog) -> name of row 1
    EXPECT_EQ(grid.editors().active(), &grid.editors().textEditor);
    EXPECT_EQ(grid.editors().row(), 1);
    EXPECT_EQ(grid.editors().column(), 0);
    driver.press(VK_TAB, kModShift); // back to the kind of row 0
    EXPECT_EQ(grid.editors().row(), 0);
    EXPECT_EQ(grid.editors().column(), 1);
    driver.press(VK_ESCAPE);
    EXPECT_EQ(grid.editors().active(), nullptr);
}

TEST_F(GridEditTest, ChoiceCellsAreEditedWithTheListOfOptions) {
    openTable(3);
    grid.setCell(2, 1, L"Other"); // not one of the options
    doubleClickCell(1, 1);
    ASSERT_EQ(grid.editors().active(), &grid.editors().listEditor);
    EXPECT_EQ(grid.editors().activeKind(), cellType::Choice);
    EXPECT_EQ(grid.editors().listEditor.items(), (std::vector<std::wstring>{L"Hourly", L"Fixed"}));
    EXPECT_EQ(grid.editors().listEditor.getSelectedText(), L"Hourly");
    EXPECT_EQ(getFocus(), grid.editors().listEditor.getHandle());
    const Rect placed = getWindowRect(grid.editors().listEditor.getHandle());
    EXPECT_EQ(placed.left - screenOf(grid.getHandle(), Point{0, 0}).x, grid.columns()[1].left);

    driver.press(VK_DOWN); // a choice made with the list closed ends the edit
    EXPECT_EQ(grid.getCell(1, 1), L"Fixed");
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_FALSE(editorShown(grid.editors().listEditor));

    // A cell whose text is none of the options is not blanked by opening and leaving the list.
    doubleClickCell(2, 1);
    ASSERT_EQ(grid.editors().active(), &grid.editors().listEditor);
    EXPECT_EQ(grid.editors().listEditor.getSelectedText(), L"");
    driver.press(VK_RETURN);
    EXPECT_EQ(grid.editors().active(), nullptr);
    EXPECT_EQ(grid.getCell(2, 1), L"Other");

    // Choosing from the dropped list.
    doubleClickCell(0, 1);
    driver.press(VK_F4);
    ASSERT_EQ(sendMessage(grid.editors().listEditor.getHandle(), kCbGetDroppedState), 1);
    driver.press(VK_DOWN);
    driver.press(VK_RETURN); // chooses in the open list
    EXPECT_EQ(grid.getCell(0, 1), L"Fixed");
    EXPECT_EQ(grid.editors().active(), nullptr);
}

TEST_F(GridEditTest, DateCellsAreChosenInTheDateDialog) {
    ChangeLog handler;
    grid.setCellChangeHandler(&handler);
    openTable(3, 6, 640, 420);       // clear of the dialog, which opens in the middle of the screen
    grid.setCell(1, 3, L"2024-3-5"); // not ten characters: the dialog opens on today
    handler.changes.clear();

    auto findButton = [](const wchar_t* caption) {
        return findComponent<Button>(
            getActiveWindow(),
            std::function<bool(Button&)>([&](Button& b) { return b.text() == caption; }));
    };

    std::wstring shown;
    driver.queue([&] {
        Calendar* calendar = findComponent<Calendar>(
            getActiveWindow(), std::function<bool(Calendar&)>([](Calendar&) { return true; }));
        ASSERT_NE(calendar, nullptr);
        shown = calendar->selectedDateText();
        Button* ok = findButton(L"OK");
        ASSERT_NE(ok, nullptr);
        driver.click(ok->getHandle());
    });
    doubleClickCell(1, 3);
    EXPECT_EQ(shown, L"2025-01-06");
    EXPECT_EQ(grid.getCell(1, 3), L"2025-01-06");
    ASSERT_EQ(handler.changes.size(), 1u);
    EXPECT_EQ(handler.changes[0].column, L"due");
    EXPECT_EQ(handler.changes[0].oldText, L"2024-3-5");

    driver.queue([&] {
        Button* cancel = findButton(L"Cancel");
        ASSERT_NE(cancel, nullptr);
        driver.click(cancel->getHandle());
    });
    doubleClickCell(0, 3);
    EXPECT_EQ(grid.getCell(0, 3), L"2024-03-05");
    EXPECT_EQ(handler.changes.size(), 1u);

    // A chosen date is stored before the handler is told: its refusal does not undo it.
    handler.answer = false;
    driver.queue([&] {
        Calendar* calendar = findComponent<Calendar>(
            getActiveWindow(), std::function<bool(Calendar&)>([](Calendar&) { return true; }));
        ASSERT_NE(calendar, nullptr);
        for (const auto& cell : calendar->dayCells()) {
            if (cell.day == 19) {
                driver.click(calendar->getHandle(), {(cell.rect.left + cell.rect.right) / 2,
                                                     (cell.rect.top + cell.rect.bottom) / 2});
                break;
            }
        }
        driver.click(findButton(L"OK")->getHandle());
    });
    doubleClickCell(2, 3);
    ASSERT_EQ(handler.changes.size(), 2u);
    EXPECT_EQ(handler.changes[1].newText, L"2024-03-19");
    EXPECT_EQ(grid.getCell(2, 3), L"2024-03-19");

    // Without a clock of its own the dialog opens on the system's today.
    grid.setDateClock(nullptr);
    int year = 0, month = 0, day = 0;
    const std::wstring today = todayText(systemClock(), year, month, day);
    grid.setCell(1, 3, L""); // no date: the dialog opens on today
    shown.clear();
    driver.queue([&] {
        Calendar* calendar = findComponent<Calendar>(
            getActiveWindow(), std::function<bool(Calendar&)>([](Calendar&) { return true; }));
        ASSERT_NE(calendar, nullptr);
        shown = calendar->selectedDateText();
        driver.click(findButton(L"OK")->getHandle());
    });
    doubleClickCell(1, 3);
    EXPECT_EQ(shown, today);
    EXPECT_EQ(grid.getCell(1, 3), today);
}

TEST_F(GridEditTest, EditingNeedsAnEditableVisibleCellInView) {
    openTable(10, 4);
    EXPECT_FALSE(grid.beginEdit(0, 2)); // not editable: only selected
    EXPECT_EQ(grid.selectedRow(), 0);
    EXPECT_EQ(grid.selectedColumn(), 2);
    EXPECT_FALSE(grid.beginEdit(0, 3));  // dates are edited in their dialog
    EXPECT_FALSE(grid.beginEdit(40, 0)); // no such row
    EXPECT_FALSE(grid.beginEdit(0, 9));  // no such column
    EXPECT_FALSE(grid.beginEdit(8, 0));  // stored, but scrolled out of view
    EXPECT_EQ(grid.editors().active(), nullptr);
    // A column hidden or made read-only while its cell is edited ends the edit, keeping the
    // text; the cell cannot be edited again.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "read-only");
        ASSERT_TRUE(grid.beginEdit(1, 0));
        grid.editors().textEditor.setText(hide ? L"Hidden" : L"Locked");
        if (hide)
            grid.setColumnVisible(0, false);
        else
            grid.setColumnEditable(0, false);
        driver.pump();
        EXPECT_EQ(grid.editors().active(), nullptr);
        EXPECT_FALSE(editorShown(grid.editors().textEditor));
        EXPECT_EQ(grid.getCell(1, 0), hide ? L"Hidden" : L"Locked");
        EXPECT_FALSE(grid.beginEdit(0, 0));
        grid.setColumnVisible(0, true);
        grid.setColumnEditable(0, true);
        driver.pump();
    }
}

TEST_F(GridEditTest, EveryGridWatchesItsOwnEditorsForAsLongAsItLives) {
    openTable(3);
    auto other = std::make_unique<Grid>();
    other->addColumn(L"name", L"Name", true, 1);
    other->setColumnEditable(0, true);
    other->setCellChangeHandler(&accepting);
    ASSERT_TRUE(other->create(&host, Bounds::fromSize(10, 300, 402, heightForRows(3) + 2)));
    for (int i = 0; i < 2; ++i)
        other->setCell(other->addRow(), 0, L"Other " + std::to_wstring(i));
    driver.pump();
    auto editOther = [&](int k) {
        const GridColumn& c = other->columns()[0];
        driver.doubleClick(
            other->getHandle(),
            Point{(c.left + c.right) / 2, other->headerHeight() + Grid::rowPitch * k + 12});
    };

    // Keys in one grid's editor end that grid's edit only.
    doubleClickCell(0, 0);
    driver.type(L"Mine");
    editOther(1); // leaving the first editor keeps its text
    EXPECT_EQ(grid.getCell(0, 0), L"Mine");
    ASSERT_EQ(other->editors().active(), &other->editors().textEditor);
    driver.type(L"Theirs");
    driver.press(VK_RETURN);
    EXPECT_EQ(other->getCell(1, 0), L"Theirs");
    EXPECT_EQ(other->editors().active(), nullptr);
    EXPECT_EQ(grid.getCell(0, 0), L"Mine");

    // A grid that goes while its editor is open takes its watch with it.
    editOther(0);
    driver.type(L"Lost");
    other.reset();
    driver.pump();
    doubleClickCell(1, 0);
    driver.type(L"Still");
    driver.press(VK_RETURN);
    EXPECT_EQ(grid.getCell(1, 0), L"Still");

    // Windows made again are watched again.
    grid.destroyWindow();
    ASSERT_TRUE(grid.create(&host, Bounds::fromSize(10, 10, 602, heightForRows(6) + 2)));
    driver.pump();
    doubleClickCell(2, 0);
    ASSERT_EQ(grid.editors().active(), &grid.editors().textEditor);
    driver.type(L"Again");
    driver.press(VK_ESCAPE);
    EXPECT_EQ(grid.getCell(2, 0), L"Client 2");
    doubleClickCell(2, 0);
    driver.type(L"Again");
    driver.press(VK_RETURN);
    EXPECT_EQ(grid.getCell(2, 0), L"Again");
    EXPECT_EQ(grid.editors().active(), nullptr);
}

TEST_F(GridEditTest, BeginningAnotherEditKeepsTheFirst) {
    openTable(3);
    ASSERT_TRUE(grid.beginEdit(0, 0));
    grid.editors().textEditor.setText(L"Kept");
    ASSERT_TRUE(grid.beginEdit(1, 0));
    EXPECT_EQ(grid.getCell(0, 0), L"Kept");
    EXPECT_EQ(grid.editors().row(), 1);
    grid.endEdit();
    EXPECT_EQ(grid.getCell(1, 0), L"Client 1");
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

// The same edits without a pointer: the arrows move the focused cell along the selected row,
// F2 (or Enter on a cell the arrows reached) edits it, Enter or Tab keeps the text, Esc drops it.
class GridKeyboardEditTest : public GridTest {
protected:
    void openTable() {
        grid.addColumn(L"name", L"Name", true, 3);
        grid.addColumn(L"note", L"Note", true, 2);
        grid.addColumn(L"city", L"City", true, 2);
        grid.addColumn(L"hidden", L"Hidden", false, 0);
        for (int k : {0, 2, 3})
            grid.setColumnEditable(static_cast<std::size_t>(k), true);
        grid.setRowDoubleClickListener(&opened);
        grid.setCellChangeHandler(&accepting); // without a handler edits are dropped
        open(600, heightForRows(6));
        for (int i = 0; i < 3; ++i) {
            const std::int64_t r = grid.addRow();
            grid.setCell(r, 0, L"Client " + std::to_wstring(i));
            grid.setCell(r, 1, L"note " + std::to_wstring(i));
            grid.setCell(r, 2, L"City " + std::to_wstring(i));
        }
        grid.repaint();
        driver.pump();
        focusGrid();
    }
    RowLog opened;
    ChangeLog accepting;
};

TEST_F(GridKeyboardEditTest, TheFocusedCellIsEditedAndTheEditEndsByItsKeys) {
    struct Case {
        const char* name;
        std::vector<int> moves; // after Ctrl+Down selected row 0
        int editKey;            // F2 or Enter
        int editedColumn;       // -1: no editor (Enter then opens the row)
        int endKey;             // after typing "X"
        const wchar_t* nameCell;
        const wchar_t* cityCell;
        std::size_t rowsOpened;
    };
    const Case cases[] = {
        {"F2: the clicked cell", {}, VK_F2, 0, VK_RETURN, L"X", L"City 0", 0},
        {"Enter on a cell only clicked opens the row",
         {},
         VK_RETURN,
         -1,
         0,
         L"Client 0",
         L"City 0",
         1},
        {"Right, F2 on a cell that is not editable: nothing",
         {VK_RIGHT},
         VK_F2,
         -1,
         0,
         L"Client 0",
         L"City 0",
         0},
        {"Right, Enter on a cell that is not editable opens the row",
         {VK_RIGHT},
         VK_RETURN,
         -1,
         0,
         L"Client 0",
         L"City 0",
         1},
        {"Right, Right, Enter: the cell the arrows reached, kept by Enter",
         {VK_RIGHT, VK_RIGHT},
         VK_RETURN,
         2,
         VK_RETURN,
         L"Client 0",
         L"X",
         0},
        {"Right past the last visible column stays on it",
         {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT},
         VK_F2,
         2,
         VK_ESCAPE,
         L"Client 0",
         L"City 0",
         0},
        {"Left past the first stays on it",
         {VK_LEFT},
         VK_RETURN,
         0,
         VK_ESCAPE,
         L"Client 0",
         L"City 0",
         0},
        {"Tab keeps the text and edits the next editable cell",
         {},
         VK_F2,
         0,
         VK_TAB,
         L"X",
         L"City 0",
         0},
    };
    openTable();
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setCell(0, 0, L"Client 0");
        grid.setCell(0, 2, L"City 0");
        opened.events.clear();
        // A press on another row each time (two on one row would be a double click), then the
        // keys bring the selection up to the first row; the focused cell is the pressed one.
        const int pressed = 1 + (caseNumber++ % 2);
        const GridColumn& first = grid.columns()[0];
        clickAt((first.left + first.right) / 2, rowY(pressed));
        ASSERT_EQ(grid.selectedRow(), pressed);
        for (int i = 0; i < pressed; ++i)
            driver.press(VK_UP, kModControl);
        ASSERT_EQ(grid.selectedRow(), 0);
        ASSERT_EQ(grid.selectedColumn(), 0);
        for (int key : c.moves)
            driver.press(key);
        driver.press(c.editKey);
        if (c.editedColumn < 0) {
            EXPECT_EQ(grid.editors().active(), nullptr);
        } else {
            ASSERT_EQ(grid.editors().active(), &grid.editors().textEditor);
            EXPECT_EQ(grid.editors().row(), 0);
            EXPECT_EQ(grid.editors().column(), c.editedColumn);
            driver.type(L"X");
            driver.press(c.endKey);
        }
        EXPECT_EQ(grid.getCell(0, 0), c.nameCell);
        EXPECT_EQ(grid.getCell(0, 2), c.cityCell);
        EXPECT_EQ(opened.events.size(), c.rowsOpened);
        if (c.endKey == VK_TAB) {
            // Tab went on to the next editable cell of the row.
            ASSERT_EQ(grid.editors().active(), &grid.editors().textEditor);
            EXPECT_EQ(grid.editors().column(), 2);
            driver.press(VK_ESCAPE);
        }
        EXPECT_EQ(grid.editors().active(), nullptr);
        EXPECT_EQ(getFocus(), grid.getHandle());
    }
}

} // namespace
} // namespace tv::test
