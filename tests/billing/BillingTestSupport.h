#pragma once
// Billing screens under test: a real database file in a scratch directory, the headless driver,
// and a frame that holds the screen under test as its whole content.

#include "TestDatabase.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Keys.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/containers/Frame.h"
#include "toolkit/controls/TextField.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/Theme.h"
#include "toolkit/views/Grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tv::test {

using platform::Hwnd;
using platform::Point;
using MessageBoxRecord = platform::HeadlessBackend::MessageBoxRecord;

// The dialog of that class that is open now (found through its content panel), or null.
template <class T> T* findOpenDialog() {
    for (Hwnd top : platform::enumTopLevelWindows())
        for (Hwnd child : platform::getChildren(top))
            if (Component* c = componentFromWindow(child))
                if (auto* dialog = dynamic_cast<T*>(c->parent))
                    return dialog;
    return nullptr;
}

// A frame whose content is one component; the test drives the loop.
class HostFrame : public Frame {
public:
    explicit HostFrame(Component& content) : Frame(L"Billing test"), content_(content) {
        runsMessageLoop = false;
    }
    void buildContent() override {
        contentPanel.parent = this;
        contentPanel.setMargin(0);
        contentPanel.removeAll();
        contentPanel.add(&content_, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        contentPanel.onSize();
    }

private:
    Component& content_;
};

class BillingTest : public ::testing::Test {
protected:
    BillingTest() {
        resetColorRoles();
        theme() = Theme{};
        theme().filePath = dir.path() / themeFileName;
        EXPECT_TRUE(Database::open(dbtest::widePath(dir.file("Tallyvane.db"))));
        createSchema();
    }
    ~BillingTest() override {
        host.reset();
        messageToolTip().destroyWindow();
        Database::close();
        theme() = Theme{};
        resetColorRoles();
    }

    // Opens a frame over 1200 x 800 pixels around `content`.
    void open(Component& content) {
        host = std::make_unique<HostFrame>(content);
        ASSERT_TRUE(host->create(nullptr, Bounds::fromSize(10, 10, 1200, 800)));
        driver.pump();
    }

    RowSet rows(const std::wstring& sql) {
        RowSet result;
        std::wstring error;
        EXPECT_TRUE(Database::query(sql, error, result)) << toUtf8(sql) << ": " << toUtf8(error);
        return result;
    }
    void exec(const std::wstring& sql) {
        std::wstring error;
        EXPECT_TRUE(Database::execute(sql, error)) << toUtf8(sql) << ": " << toUtf8(error);
    }
    std::wstring addClient(const std::wstring& name, const std::wstring& telephone = L"",
                           const std::wstring& contact = L"") {
        exec(L"INSERT INTO clients (name, telephone, contactname) VALUES(" + sqlText(name) + L"," +
             sqlText(telephone) + L"," + sqlText(contact) + L")");
        return std::to_wstring(Database::lastInsertId());
    }

    void replaceText(TextField& field, const std::wstring& text) {
        driver.click(field.getHandle());
        driver.press('A', platform::kModControl);
        if (text.empty())
            driver.press(platform::VK_DELETE);
        else
            driver.type(text);
    }

    // The point of the grid's row in view (absolute row), for clicks.
    static Point rowPoint(Grid& grid, std::int64_t row) {
        const std::int64_t index = grid.storedIndex(row);
        EXPECT_GE(index, 0) << "row " << row << " is not in view";
        const platform::Rect r = grid.rows().at(static_cast<std::size_t>(index)).hitRect;
        return Point{r.left + 20, (r.top + r.bottom) / 2};
    }
    void clickRow(Grid& grid, std::int64_t row) {
        driver.pump();
        driver.click(grid.getHandle(), rowPoint(grid, row));
    }
    void doubleClickRow(Grid& grid, std::int64_t row) {
        driver.pump();
        driver.doubleClick(grid.getHandle(), rowPoint(grid, row));
    }

    // The message boxes shown since the test began.
    const std::vector<MessageBoxRecord>& boxes() { return driver.messageBoxes(); }

    dbtest::TempDir dir;
    // "Today" for every screen and dialog the case makes: noon of 2024-06-15 unless the case
    // sets it.
    FixedClock clock{std::chrono::sys_days{std::chrono::year{2024} / 6 / 15} + std::chrono::hours{12}};
    testing::Driver driver;
    std::unique_ptr<HostFrame> host;
};

} // namespace tv::test
