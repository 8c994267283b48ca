#pragma once
// The application shell under test: the real main frame on the headless backend, started in a
// fresh working directory (so it opens its own Tallyvane.db there), and worked through the
// driver like a person at the keyboard.

#include "app/Account.h"
#include "app/MainFrame.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/Theme.h"
#include "vault/Cipher.h"
#include "vault/Session.h"
#include "vault/StoredEntries.h"
#include "vault/VaultCrypto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tv::test {

namespace fs = std::filesystem;
using platform::Hwnd;
using platform::Point;

// The dialog of that class that is open now (found through its content panel), or null.
template <class T> T* findOpenDialog() {
    for (Hwnd top : platform::enumTopLevelWindows())
        for (Hwnd child : platform::getChildren(top))
            if (Component* c = componentFromWindow(child))
                if (auto* dialog = dynamic_cast<T*>(c->parent))
                    return dialog;
    return nullptr;
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : ShellTest(0) {}
    // On a simulated screen of `scale` device pixels per pixel (0: as TV_TEST_SCALE says).
    explicit ShellTest(int scale) : driver(scale) {
        std::string pattern = (fs::temp_directory_path() / "tv-shell-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        previous_ = fs::current_path();
        fs::current_path(dir);
        resetColorRoles();
        theme() = Theme{};
        theme().filePath = dir / themeFileName;
        // Cheap key derivations keep the suite fast; every stored text carries its own limits.
        savedLimits_ = passwordKdfLimits();
        setPasswordKdfLimits(testKdfLimits);
    }
    ~ShellTest() override {
        frame.reset();
        messageToolTip().destroyWindow();
        messageToolTip().clear();
        Database::close();
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir, ec);
        theme() = Theme{};
        resetColorRoles();
        setPasswordKdfLimits(savedLimits_);
    }

    static constexpr KdfLimits testKdfLimits{1, std::size_t{8} << 10};

    // Opens the main window as the program does, leaving the loop to the driver.
    MainFrame& start() {
        frame = std::make_unique<MainFrame>(clock);
        frame->runsMessageLoop = false;
        const platform::Size screen = platform::screenSize();
        EXPECT_TRUE(frame->create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31}));
        driver.pump();
        return *frame;
    }

    // The account as an earlier run of this build stored it (before the frame starts).
    void storeAccount(const std::wstring& user, const std::wstring& password,
                      const std::wstring& email = L"me@example.com") {
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        createSchema();
        std::wstring error;
        SignedIn created;
        ASSERT_TRUE(createAccount(user, email, password, created, error)) << toUtf8(error);
        Database::close();
    }
    // The account as an earlier build stored it: its plain hash, in a file of the earlier format.
    void storeEarlierAccount(const std::wstring& user, const std::wstring& password,
                             const std::wstring& email = L"me@example.com") {
        ASSERT_TRUE(Database::open(L"Tallyvane.db"));
        setApplicationKeyText(std::wstring(standardApplicationKeyText));
        createSchema();
        storeRow(user, hashSignInPassword(password), email);
        Database::close();
    }
    void storeRow(const std::wstring& user, const std::wstring& hash, const std::wstring& email) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(L"INSERT INTO users (username, email, password) VALUES(" +
                                          sqlText(user) + L"," + sqlText(email) + L"," +
                                          sqlText(hash) + L")",
                                      error))
            << toUtf8(error);
    }

    RowSet rows(const std::wstring& sql) {
        RowSet result;
        std::wstring error;
        EXPECT_TRUE(Database::query(sql, error, result)) << toUtf8(error);
        return result;
    }

    // Clicks into a field and replaces its whole text by typing.
    void replaceText(TextField& field, const std::wstring& text) {
        driver.click(field.getHandle());
        driver.press('A', platform::kModControl);
        if (text.empty())
            driver.press(platform::VK_DELETE);
        else
            driver.type(text);
    }

    // The message balloon's text when it is showing, else empty.
    static std::wstring balloon() {
        ToolTip& tip = messageToolTip();
        return platform::isWindow(tip.getHandle()) && platform::isWindowVisible(tip.getHandle())
                   ? tip.text()
                   : L"";
    }
    static void hideBalloon() { messageToolTip().clear(); }

    // Clicks the sign-in panel's button and answers the balloon's message (empty for none).
    std::wstring pressActionButton() {
        hideBalloon();
        driver.click(frame->loginPanel.actionButton.getHandle());
        return balloon();
    }
    std::wstring signIn(const std::wstring& user, const std::wstring& password) {
        replaceText(frame->loginPanel.userNameField, user);
        replaceText(frame->loginPanel.passwordField, password);
        return pressActionButton();
    }

    void clickToolbarButton(const std::wstring& caption) {
        Toolbar& toolbar = frame->homePanel.toolbar;
        driver.pump(); // laid out at paint
        for (const ToolbarButton& b : toolbar.buttons()) {
            if (b.text == caption) {
                ASSERT_FALSE(b.rect.isEmpty()) << toUtf8(caption) << " was not drawn";
                driver.click(toolbar.getHandle(), Point{(b.rect.left + b.rect.right) / 2,
                                                        (b.rect.top + b.rect.bottom) / 2});
                return;
            }
        }
        FAIL() << "no toolbar button " << toUtf8(caption);
    }
    void chooseMenuEntry(const std::wstring& caption) {
        ButtonMenu& menu = frame->homePanel.menu;
        driver.pump();
        for (const ButtonMenuEntry& e : menu.entries()) {
            if (e.text == caption) {
                ASSERT_FALSE(e.rect.isEmpty()) << toUtf8(caption) << " was not drawn";
                driver.click(menu.getHandle(), Point{(e.rect.left + e.rect.right) / 2,
                                                     (e.rect.top + e.rect.bottom) / 2});
                return;
            }
        }
        FAIL() << "no menu entry " << toUtf8(caption);
    }

    bool showing(const Component& c) const {
        return platform::isWindow(c.getHandle()) && platform::isWindowVisible(c.getHandle());
    }

    // The signed-in user's session, null while nobody is signed in.
    Session* session() const { return frame ? frame->session() : nullptr; }
    // Who is signed in; an empty account while nobody is.
    SessionAccount account() const { return session() ? session()->account() : SessionAccount{}; }
    bool vaultUnlocked() const { return session() && session()->vaultUnlocked(); }
    // The session's vault key; empty while nobody is signed in or the vault is shut.
    const SecretBytes& vaultKey() const {
        static const SecretBytes none;
        return session() ? session()->vaultKey() : none;
    }

    fs::path dir;
    // The clock of every frame the case starts: the driver's starting time.
    FixedClock clock{
        Clock::TimePoint{std::chrono::milliseconds{testing::Driver::kDefaultClockUtcMs}}};
    testing::Driver driver;
    std::unique_ptr<MainFrame> frame;

private:
    fs::path previous_;
    KdfLimits savedLimits_;
};

} // namespace tv::test
