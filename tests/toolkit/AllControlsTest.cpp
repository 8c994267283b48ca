// One dialog holding every kind of control, with its drop-downs open: the picture a person
// checks after a change to the toolkit's look.

#include "InputsTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "toolkit/controls/ButtonMenu.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/MaskedField.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/controls/Toolbar.h"
#include "toolkit/dialogs/Dialog.h"
#include "toolkit/draw/Icons.h"
#include "toolkit/views/Grid.h"

namespace tv::test {
namespace {

using namespace platform;

// A dialog that owns one of each toolkit control as members, fills them with sample content when
// constructed and places them on its content panel's grid in buildContent, so a single picture
// shows every control's look.
class AllControlsDialog : public Dialog {
public:
    Toolbar toolbar;
    ButtonMenu menu;
    Label nameLabel{L"Name"};
    TextField name;
    Label passwordLabel{L"Password"};
    TextField password;
    Label phoneLabel{L"Telephone"};
    MaskedField phone;
    Label payLabel{L"Pay type"};
    ComboBox pay;
    Label dateLabel{L"Start date"};
    // The date picker is the only member built from a constructor argument: it is handed the clock
    // the test passes in.
    DateTimePicker start;
    Grid grid;

    explicit AllControlsDialog(const Clock& clock) : start(clock) {
        setTitle(L"Every control");
        width = 980;
        height = 620;
        toolbar.addButton(1, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
        toolbar.addButton(2, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
        for (const wchar_t* entry :
             {L"Clients", L"Timesheet", L"Invoices", L"Payments", L"Passwords"})
            menu.addEntry(entry);
        menu.setShowSelection(true);
        menu.setSelected(2);
        name.setText(L"O'Brien & Sons");
        password.setPassword(true);
        password.setText(L"secret42");
        phone.setMask(L"(###) ###-####");
        phone.setText(L"(555) 010-4242");
        for (const wchar_t* item : {L"Hourly", L"Fixed"})
            pay.addItem(item);
        pay.setSelectedText(L"Hourly");
        start.setDate(L"2025-01-06");
        // Five columns, of which the fourth, "total", is computed from the expression given. The
        // row loop below sets columns 0, 1, 2 and 4 only, so every total comes from that
        // expression.
        grid.addColumn(L"workdate", L"Date", true, 2);
        grid.addColumn(L"regularhours", L"Regular", true, 1, Alignment::Right);
        grid.addColumn(L"overtimehours", L"Overtime", true, 1, Alignment::Right);
        grid.addColumn(L"total", L"Total", true, 1, Alignment::Right, cellType::Computed, {},
                       L"regularhours + overtimehours");
        grid.addColumn(L"billed", L"Billed", true, 1, Alignment::Centre, cellType::CheckBox);
        // Seven rows, for 6 to 12 January. Days 6 and 12 (day % 7 gives 6 and 5) have no regular
        // hours. Days 6, 9 and 12 have 1.5 overtime. The odd days 7, 9 and 11 are billed.
        for (int day = 6; day <= 12; ++day) {
            const std::int64_t row = grid.addRow();
            grid.setCell(row, 0,
                         L"2025-01-" + std::wstring(day < 10 ? L"0" : L"") + std::to_wstring(day));
            grid.setCell(row, 1, day % 7 >= 5 ? L"" : L"8");
            grid.setCell(row, 2, day % 3 == 0 ? L"1.5" : L"0");
            grid.setCell(row, 4, day % 2 ? L"true" : L"false");
        }
        grid.setSelectedRow(2);
    }
    bool buildContent() override {
        // The arguments are column, row, column span and row span. The toolbar spans all four
        // columns of row 0, the menu fills column 0 under it, labels and fields take columns 1 and
        // 2, and the grid fills column 3.
        contentPanel.add(&toolbar, 0, 0, 4, 1);
        contentPanel.add(&menu, 0, 1, 1, 6);
        contentPanel.add(&nameLabel, 1, 1);
        contentPanel.add(&name, 2, 1);
        contentPanel.add(&passwordLabel, 1, 2);
        contentPanel.add(&password, 2, 2);
        contentPanel.add(&phoneLabel, 1, 3);
        contentPanel.add(&phone, 2, 3);
        contentPanel.add(&payLabel, 1, 4);
        contentPanel.add(&pay, 2, 4);
        contentPanel.add(&dateLabel, 1, 5);
        contentPanel.add(&start, 2, 5);
        contentPanel.add(&grid, 3, 1, 1, 6);
        contentPanel.setColumns({200, 90, 220, -1});
        contentPanel.setRows({45, 25, 25, 25, 25, 25, -1});
        // Applies the column and row sizes just set to the children at once, before the dialog is
        // shown.
        contentPanel.onSize();
        return true;
    }
};

TEST_F(ToolkitTest, ScreenshotOfADialogHoldingEveryControl) {
    DriverStartClock clock;
    TestFrame frame;
    ASSERT_TRUE(frame.open());
    // The schemes give stripes the content colour; a colour of its own shows where they go. Set
    // after the frame has loaded the theme.
    const Colorref stripes = alternateRowColor;
    alternateRowColor = rgb(0xDD, 0xEB, 0xF7);
    AllControlsDialog dialog(clock);
    const std::string path = (shotsDirectory() / "all-controls.png").string();
    // Deleting any earlier picture means the final existence check can only pass if this run wrote
    // the file.
    std::filesystem::remove(path);
    bool everythingOpen = false;
    bool saved = false;
    // The queued work runs inside showModal's loop. It opens the calendar and the combo's list,
    // records whether everything is visible, saves the picture and ends the modal loop. It reports
    // back only through the captured flags.
    driver.queue([&] {
        driver.click(dialog.start.getHandle());
        platform::setFocus(dialog.pay.getHandle());
        // The combo gets the focus first. The pump then lets its list appear before the list's
        // handle is asked for.
        sendMessage(dialog.pay.getHandle(), kCbShowDropdown, 1);
        driver.pump();
        const Hwnd list{
            static_cast<std::uint32_t>(sendMessage(dialog.pay.getHandle(), kCbGetListWindow))};
        everythingOpen = dialog.start.isPopupOpen() && isWindowVisible(list) &&
                         isWindowVisible(dialog.grid.getHandle()) &&
                         isWindowVisible(dialog.menu.getHandle()) &&
                         isWindowVisible(dialog.toolbar.getHandle());
        updateAllWindows();
        // The calendar and the list can reach outside the dialog, so the captured area is the
        // union of all three windows plus 10 pixels on each side.
        Rect area = getWindowRect(dialog.getHandle());
        area = area.unite(getWindowRect(dialog.start.calendar.getHandle()));
        area = area.unite(getWindowRect(list));
        area = Rect{area.left - 10, area.top - 10, area.right + 10, area.bottom + 10};
        saved = screenPicture(driver.backend(), area, path);
        dialog.endModal(0);
    });
    dialog.showModal(&frame);
    // The colour is a shared setting, so it is restored once showModal has returned.
    alternateRowColor = stripes;
    EXPECT_TRUE(everythingOpen);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

} // namespace
} // namespace tv::test
