// The main window on the headless backend: start-up in a working directory, the window's
// place and title, the database it opens, the cards, the theme, and the exit status.

#include "app/MainFrame.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "data/Database.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "testing/Driver.h"
#include "toolkit/core/Theme.h"
#include "vault/Cipher.h"
#include "vault/VaultCrypto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using namespace platform;

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() {
        std::string pattern = (fs::temp_directory_path() / "tv-app-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        previous_ = fs::current_path();
        fs::current_path(dir_);
        resetColorRoles();
        theme() = Theme{};
        theme().filePath = dir_ / themeFileName;
    }
    ~MainFrameTest() override {
        Database::close();
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        theme() = Theme{};
        resetColorRoles();
    }

    // The main frame behind the program's top-level window.
    static MainFrame* runningFrame() {
        for (Hwnd w : enumTopLevelWindows())
            if (auto* f = dynamic_cast<MainFrame*>(componentFromWindow(w)))
                return f;
        return nullptr;
    }

    fs::path dir_;
    fs::path previous_;
    FixedClock clock{2025, 1, 6};
    testing::Driver driver;
};

TEST_F(MainFrameTest, StartsInAnEmptyDirectoryWithTheDatabaseAndTheSignInCard) {
    MainFrame frame(clock);
    frame.runsMessageLoop = false;
    Size screen = screenSize();
    ASSERT_TRUE(frame.create(nullptr, Bounds{5, 5, screen.width - 1, screen.height - 31}));

    EXPECT_EQ(getWindowRect(frame.getHandle()), Rect::fromSize(5, 5, 1905, 1025));
    EXPECT_EQ(getWindowText(frame.getHandle()), L"Marrowick - Contract Billing Software");
    EXPECT_EQ(frame.titleBar.caption(), L"Marrowick - Contract Billing Software");
    EXPECT_TRUE(isWindowVisible(frame.getHandle()));
    EXPECT_EQ(applicationKeyText(), L"YgtwpkIzifyAmwGjzb");

    ASSERT_TRUE(frame.databaseOpened);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "Tallyvane.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    RowSet rows;
    std::wstring error;
    ASSERT_TRUE(Database::query(
        L"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        L"ORDER BY "
        L"name",
        error, rows))
        << toUtf8(error);
    std::vector<std::wstring> tables;
    for (const Row& r : rows)
        tables.push_back(r[0]);
    EXPECT_EQ(tables, (std::vector<std::wstring>{
                          L"clients", L"clienttaxdetails", L"contractorprofile", L"invoices",
                          L"issuedinvoicelines", L"issuedinvoiceparties", L"issuedinvoices",
                          L"passwords", L"payments", L"timesheet", L"users", L"vendortaxdetails"}));

    EXPECT_EQ(frame.cardPanel.currentCard(), L"Login");
    EXPECT_TRUE(isWindowVisible(frame.loginPanel.getHandle()));
    EXPECT_FALSE(isWindowVisible(frame.homePanel.getHandle()));
    // The card panel fills the content area without a margin.
    EXPECT_EQ(getWindowRect(frame.cardPanel.getHandle()),
              getWindowRect(frame.contentPanel.getHandle()));
}

TEST_F(MainFrameTest, SigningInAndOutSwitchesCardsWithoutRecreatingThem) {
    MainFrame frame(clock);
    frame.runsMessageLoop = false;
    ASSERT_TRUE(frame.create(nullptr, Bounds{5, 5, 1000, 700}));
    Hwnd login = frame.loginPanel.getHandle();
    // The home card and its screens are made at the first sign-in, not at start-up.
    EXPECT_FALSE(isWindow(frame.homePanel.getHandle()));
    EXPECT_FALSE(isWindow(frame.homePanel.clientsScreen.getHandle()));
    EXPECT_EQ(frame.session(), nullptr);
    SignedIn alice;
    alice.account = {7, L"Alice", L"verifier"};
    ASSERT_TRUE(makeVaultKey(alice.vaultKey));
    EXPECT_TRUE(frame.onSignedIn(std::move(alice)));
    Hwnd home = frame.homePanel.getHandle();
    EXPECT_TRUE(isWindowVisible(home));
    EXPECT_FALSE(isWindowVisible(frame.loginPanel.getHandle()));
    // The session holds the account, its key and the frame's clock; the screens are handed it.
    ASSERT_NE(frame.session(), nullptr);
    EXPECT_EQ(frame.session()->account().userName, L"Alice");
    EXPECT_TRUE(frame.session()->vaultUnlocked());
    EXPECT_EQ(&frame.session()->clock(), &clock);
    EXPECT_EQ(frame.homePanel.session(), frame.session());
    EXPECT_EQ(frame.homePanel.passwordsScreen.session, frame.session());
    // The work screens' "today" is that clock's: the invoices' default filters are its year and
    // the next.
    EXPECT_EQ(frame.homePanel.invoicesScreen.startFilter.date(), L"2025-01-01");
    EXPECT_EQ(frame.homePanel.invoicesScreen.endFilter.date(), L"2026-12-31");
    EXPECT_TRUE(frame.onLogout());
    // Signing out ends it: nothing of it is left with the screens.
    EXPECT_EQ(frame.session(), nullptr);
    EXPECT_EQ(frame.homePanel.session(), nullptr);
    EXPECT_EQ(frame.homePanel.passwordsScreen.session, nullptr);
    EXPECT_TRUE(frame.onSignedIn(SignedIn{{7, L"Alice", L"verifier"}, SecretBytes{}}));
    EXPECT_FALSE(frame.session()->vaultUnlocked()); // a sign-in that left the vault shut
    EXPECT_TRUE(frame.onLogout());
    EXPECT_TRUE(isWindowVisible(frame.loginPanel.getHandle()));
    EXPECT_EQ(frame.loginPanel.getHandle(), login);
    EXPECT_EQ(frame.homePanel.getHandle(), home);
}

TEST_F(MainFrameTest, TheThemeFileDecidesTheColours) {
    {
        MainFrame frame(clock); // no theme file: "darkblue" replaces the "dark" of construction
        frame.runsMessageLoop = false;
        ASSERT_TRUE(frame.create(nullptr, Bounds{5, 5, 1000, 700}));
        EXPECT_EQ(theme().name, L"darkblue");
    }
    Theme dark;
    resetColorRoles();
    dark.applyDark();
    ColorRoles darkRoles = currentColorRoles();
    resetColorRoles();
    theme() = Theme{};
    theme().filePath = dir_ / themeFileName;
    std::ofstream(dir_ / themeFileName) << "light:1";
    MainFrame frame(clock);
    frame.runsMessageLoop = false;
    ASSERT_TRUE(frame.create(nullptr, Bounds{5, 5, 1000, 700}));
    EXPECT_EQ(currentColorRoles(), darkRoles); // "light" has no colours: "dark" stays
}

TEST_F(MainFrameTest, ANormalRunEndsWithStatusZero) {
    bool sawWindow = false;
    driver.queue([&] {
        MainFrame* f = runningFrame();
        ASSERT_NE(f, nullptr);
        sawWindow = isWindowVisible(f->getHandle());
        driver.click(f->titleBar.closeButton.getHandle());
    });
    EXPECT_EQ(runApplication(), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(Database::isOpen()); // closed with the frame
}

TEST_F(MainFrameTest, WithoutADatabaseFileTheWindowStillOpens) {
    fs::create_directory(dir_ / "Tallyvane.db"); // nothing can be created under that name
    bool sawLogin = false;
    bool opened = true;
    driver.queue([&] {
        MainFrame* f = runningFrame();
        ASSERT_NE(f, nullptr);
        opened = f->databaseOpened;
        sawLogin = isWindowVisible(f->loginPanel.getHandle());
        driver.closeWindow(f->getHandle());
    });
    EXPECT_EQ(runApplication(), 0);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(sawLogin);
}

TEST_F(MainFrameTest, AWindowThatCannotBeCreatedEndsWithStatusOne) {
    struct Refusing : MainFrame {
        using MainFrame::MainFrame;
        bool getCreateParams(std::wstring&, std::uint32_t&, std::wstring&, bool&) override {
            return false;
        }
    } frame(clock);
    EXPECT_EQ(runFrame(frame, screenSize()), 1);
    EXPECT_FALSE(frame.hasWindow());
}

} // namespace
} // namespace tv::test
