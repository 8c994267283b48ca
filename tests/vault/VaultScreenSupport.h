#pragma once
// The vault screen under test: a real database file in a scratch directory, the application key
// text the program installs, a signed-in user's vault key, the headless driver, and a frame that
// holds the screen as its whole content.

#include "StoredEntries.h"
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
#include "toolkit/core/Theme.h"
#include "toolkit/views/Grid.h"
#include "vault/Cipher.h"
#include "vault/Session.h"
#include "vault/VaultCrypto.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
    explicit HostFrame(Component& content) : Frame(L"Vault test"), content_(content) {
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

// A vault key of its own, as another account or an earlier run would have had.
inline SecretBytes anotherVaultKey() {
    SecretBytes key;
    EXPECT_TRUE(makeVaultKey(key));
    return key;
}

class VaultScreenTest : public ::testing::Test {
protected:
    VaultScreenTest() {
        resetColorRoles();
        theme() = Theme{};
        theme().filePath = dir.path() / themeFileName;
        savedApplicationKey_ = applicationKeyText();
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        EXPECT_TRUE(Database::open(dbtest::widePath(dir.file("Tallyvane.db"))));
        createSchema();
        session.emplace(clock, SignedIn{{1, L"Alice", L""}, anotherVaultKey()}); // signed in
    }
    ~VaultScreenTest() override {
        host.reset();
        Database::close();
        session.reset();
        setApplicationKeyText(savedApplicationKey_);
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
    // Seals `password` as row `id`'s, under `key`, and stores it there.
    void storeSealed(const std::wstring& id, const std::wstring& password, const SecretBytes& key) {
        const std::int64_t n = readId(id).value_or(0);
        exec(L"UPDATE passwords SET password=" + sqlText(sealForRow(key, n, password)) +
             L" WHERE id=" + id);
    }
    // The signed-in user's key; empty once signed out.
    const SecretBytes& vaultKey() const {
        static const SecretBytes none;
        return session ? session->vaultKey() : none;
    }
    // The plain text of row `id`'s stored password under the signed-in key, or "(shut)".
    std::wstring opened(const std::wstring& id, const std::wstring& stored) {
        return openForRow(vaultKey(), readId(id).value_or(0), stored).value_or(L"(shut)");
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
        if (index < 0)
            return Point{};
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
    FixedClock clock{2025, 1, 6};
    // The signed-in user's session, as the main frame hands it to the vault screen.
    std::optional<Session> session;
    testing::Driver driver;
    std::unique_ptr<HostFrame> host;

private:
    std::wstring savedApplicationKey_;
};

} // namespace tv::test
