// The real program's vault on a private X server, driven with xdotool in a fresh directory:
// sign in, open Passwords, add an entry through the dialog, Show Password in the GTK message
// box, Ctrl+C and the clipboard emptied again, change the sign-in password, sign in again and
// Show Password still shows it. Screenshots of the screen, the dialog and the message box go to
// shotsDir().

#include "E2eSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Marrowick - Contract Billing Software";

// Where things are on a 1920 x 1080 screen: the window's content area under the title bar.
constexpr int kContentX = 8, kContentY = 48, kContentW = 1899, kContentH = 939;

struct Span {
    int start = 0;
    int size = 0;
    int middle() const { return start + size / 2; }
};

// The tracks of a grid-layout panel as it lays them out: fixed sizes, fill tracks sharing what
// is left (fill rows never below 30), a margin around and 5 pixels between tracks.
std::vector<Span> tracks(const std::vector<int>& specs, int total, int margin, bool rows) {
    const int n = static_cast<int>(specs.size());
    int fills = 0, fixed = 0;
    for (int s : specs)
        s < 0 ? ++fills : fixed += s;
    int fill = 0;
    if (fills > 0) {
        fill = (total - 2 * margin - fixed - 5 * (n - 1)) / fills;
        if (rows && fill < 30)
            fill = 30;
    }
    std::vector<Span> out;
    int at = margin;
    for (int s : specs) {
        const int size = s < 0 ? fill : s;
        out.push_back({at, size});
        at += size + 5;
    }
    return out;
}

// The sign-in panel.
const std::vector<Span> loginColumns = tracks({-1, 300, -1}, kContentW, 10, false);
const std::vector<Span> firstAccountRows =
    tracks({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);
const std::vector<Span> signInRows =
    tracks({-1, 40, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);

// The home panel: the 45-pixel toolbar ("Logout", then "Change Password"), the menu on the left
// (48-pixel entries from 10 pixels down; Passwords is the fifth), the card area beside it.
constexpr int kToolbarY = kContentY + 22;
constexpr int kLogoutX = kContentX + 30, kChangePasswordX = kContentX + 200;
constexpr int kPasswordsEntryY = kContentY + 50 + 10 + 48 * 4 + 21;
constexpr int kCardsX = kContentX + 305, kCardsY = kContentY + 50;
constexpr int kCardsW = kContentW - 305, kCardsH = kContentH - 50;
// The vault screen inside the card area; its grid's rows start under a 50-pixel header.
const std::vector<Span> vaultColumns = tracks({100, 100, 100, -1, 120}, kCardsW, 10, false);
const std::vector<Span> vaultRows = tracks({35, -1, 30}, kCardsH, 10, true);
constexpr int kGridHeader = 50, kRowPitch = 25;

// Dialogs are centred above a 50-pixel band at the bottom of the screen.
constexpr int dialogX(int width) {
    return (1920 - width) / 2;
}
constexpr int dialogY(int height) {
    return (1080 - 50 - height) / 2;
}
// The password dialog, 700 x 300.
const std::vector<Span> entryColumns = tracks({160, 150, -1, 100, 100}, 700, 20, false);
const std::vector<Span> entryRows = tracks({25, 25, 25, 25, 25, 5, 35}, 300, 20, true);
// The password change, 400 x 380: captions above fields, OK and Cancel in the last row.
const std::vector<Span> changeColumns = tracks({-1, 80, 80}, 400, 20, false);
const std::vector<Span> changeRows = tracks({25, 25, 25, 25, 25, 25, 25, 5, 35}, 380, 20, true);

struct Picture {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
        nullptr, cairo_surface_destroy};
    unsigned at(int x, int y) const {
        const auto* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    }
};

std::optional<Picture> loadPng(const std::string& path) {
    Picture p;
    p.surface.reset(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(p.surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    cairo_surface_flush(p.surface.get());
    return p;
}

// How many pixels of a screen rectangle differ from its most common colour: text shows up here.
int inkIn(const Picture& picture, int x, int y, int w, int h) {
    std::map<unsigned, int> counts;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            ++counts[picture.at(i, j)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    return w * h - most;
}

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Db() { sqlite3_close(handle); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_exec(
            handle, sql.c_str(),
            [](void* o, int n, char** values, char**) {
                std::vector<std::string> row;
                for (int i = 0; i < n; ++i)
                    row.push_back(values[i] ? values[i] : "");
                static_cast<std::vector<std::vector<std::string>>*>(o)->push_back(row);
                return 0;
            },
            &out, nullptr);
        return out;
    }
};

class Vault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-e2e-vault");
        dbPath_ = fs::path(workDir_) / "Tallyvane.db";
    }
    void TearDown() override {
        if (app_ && app_->running())
            app_->kill();
        std::error_code ec;
        fs::remove_all(workDir_, ec);
    }

    void start() {
        app_ = std::make_unique<Process>(
            std::vector<std::string>{TV_PROGRAM_TALLYVANE}, workDir_, x_.display(),
            // GTK's own input method: no input-method daemon runs on a test server.
            std::vector<std::string>{"GTK_IM_MODULE=gtk-im-context-simple"});
        ASSERT_TRUE(app_->started());
        ASSERT_TRUE(waitForWindow(x_.display(), kTitle).has_value()) << app_->output();
        // Painted once the sign-in card's title band shows.
        ASSERT_TRUE(eventually([&] {
            auto p = screenPixel(x_.display(), loginX(), kContentY + firstAccountRows[1].start + 2);
            auto bg = screenPixel(x_.display(), kContentX + 5, kContentY + 5);
            return p && bg && *p != *bg;
        })) << app_->output();
    }
    // Closes the program with its title bar's close box and expects a normal end.
    void stop() {
        ASSERT_TRUE(app_);
        click(kContentX + kContentW - 5 - 12, kContentY - 40 + 20);
        EXPECT_EQ(app_->wait(20s), std::optional<int>(0)) << app_->output();
        app_.reset();
    }
    void click(int x, int y) {
        ASSERT_TRUE(xdotool(x_.display(),
                            {"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
        sleepFor(150ms);
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args{"key", "--delay", "60"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_TRUE(xdotool(x_.display(), args));
        sleepFor(150ms);
    }
    // Clicks into a text field and replaces its text.
    void fill(int x, int y, const std::string& text) {
        click(x, y);
        ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+a", "BackSpace"}));
        if (!text.empty()) {
            ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "20", text}));
        }
        sleepFor(100ms);
    }
    std::string shot(const std::string& name) {
        const std::string path = shotsDir() + "/" + name;
        EXPECT_TRUE(screenshot(x_.display(), path));
        return path;
    }
    std::string clipboard(bool targets = false) {
        std::vector<std::string> argv{TV_PROGRAM_TV_CLIPBOARD_READER};
        if (targets)
            argv.push_back("--targets");
        return runCommand(argv, x_.display()).output;
    }
    int loginX() const { return kContentX + loginColumns[1].middle(); }

    void createAccount(const std::string& user, const std::string& password) {
        auto y = [](int row) { return kContentY + firstAccountRows[row].start + 12; };
        fill(loginX(), y(3), user);
        fill(loginX(), y(5), password);
        fill(loginX(), y(7), password);
        fill(loginX(), y(9), "casey@example.com");
        click(loginX(), kContentY + firstAccountRows[11].middle());
        ASSERT_TRUE(eventually([&] { return !Db(dbPath_).rows("SELECT id FROM users").empty(); }))
            << app_->output();
        sleepFor(500ms);
    }
    void signIn(const std::string& user, const std::string& password) {
        auto y = [](int row) { return kContentY + signInRows[row].start + 12; };
        fill(loginX(), y(3), user);
        fill(loginX(), y(5), password);
        click(loginX(), kContentY + signInRows[7].middle());
        sleepFor(700ms);
    }

    int gridX() const { return kCardsX + vaultColumns[0].start; }
    int gridY() const { return kCardsY + vaultRows[1].start; }
    void clickGridRow(int row) {
        click(gridX() + 60, gridY() + kGridHeader + kRowPitch * row + 12);
    }
    void clickButton(int column) {
        click(kCardsX + vaultColumns[static_cast<std::size_t>(column)].middle(),
              kCardsY + vaultRows[2].middle());
    }

    // Show Password for the selected row: what the GTK message box says. Its text is
    // selectable: Shift+Tab gives it the focus with all of it selected and Ctrl+C copies it
    // (without a box, Ctrl+C would reach the grid and copy the bare password instead). Closes
    // the box.
    std::string showPassword(const std::string& shotName) {
        clickButton(4);
        sleepFor(800ms);
        shot(shotName);
        keys({"shift+Tab", "ctrl+c"});
        std::string text = clipboard();
        keys({"Escape"});
        sleepFor(300ms);
        return text;
    }

    XServer x_;
    std::string workDir_;
    fs::path dbPath_;
    std::unique_ptr<Process> app_;
};

TEST_F(Vault, AnEntryAddedThroughTheDialogSurvivesAPasswordChange) {
    const std::string plain = "Tr0ub4dor&3 O'Hara";
    start();
    createAccount("Casey Jones", "Sunny Day 42");
    click(kContentX + 150, kPasswordsEntryY);
    sleepFor(500ms);
    shot("vault-screen-empty.png");

    // Add: the dialog, filled and sent.
    clickButton(0);
    const auto dialog = waitForWindow(x_.display(), "Password Information", 10s);
    ASSERT_TRUE(dialog.has_value()) << app_->output();
    sleepFor(300ms);
    const auto g = windowGeometry(x_.display(), *dialog);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->width, 700);
    EXPECT_EQ(g->height, 300);
    const int dx = dialogX(700), dy = dialogY(300);
    auto field = [&](int row) {
        return std::pair{dx + entryColumns[1].start + 40, dy + entryRows[row].middle()};
    };
    const std::vector<std::pair<std::pair<int, int>, std::string>> values = {
        {field(0), "O'Brien Mail"}, {field(1), "casey"}, {field(2), "casey@example.com"},
        {field(3), plain},          {field(4), plain},
    };
    for (const auto& [at, text] : values)
        fill(at.first, at.second, text);
    shot("vault-password-dialog.png");
    click(dx + entryColumns[3].middle(), dy + entryRows[6].middle());

    ASSERT_TRUE(eventually([&] { return !Db(dbPath_).rows("SELECT id FROM passwords").empty(); }))
        << app_->output();
    auto entries = Db(dbPath_).rows("SELECT accountname, username, email, password FROM passwords");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0][0], "O'Brien Mail");
    EXPECT_EQ(entries[0][1], "casey");
    EXPECT_EQ(entries[0][2], "casey@example.com");
    EXPECT_EQ(entries[0][3].find("Tr0ub4dor"), std::string::npos);
    const std::string sealedBefore = entries[0][3];

    // The grid shows the entry in its first row, and nothing in the second.
    sleepFor(500ms);
    auto picture = loadPng(shot("vault-screen-one-entry.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(inkIn(*picture, gridX() + 4, gridY() + kGridHeader + 3, 300, 18), 20);
    EXPECT_EQ(inkIn(*picture, gridX() + 4, gridY() + kGridHeader + kRowPitch + 3, 300, 18), 0);

    // Show Password: the message box says it.
    clickGridRow(0);
    EXPECT_EQ(showPassword("vault-show-password.png"), "Password  = " + plain) << app_->output();

    // Ctrl+C: the password alone, marked for clipboard histories to leave out; gone again
    // after 30 seconds.
    clickGridRow(0);
    keys({"ctrl+c"});
    EXPECT_EQ(clipboard(), plain);
    EXPECT_NE(clipboard(true).find("x-kde-passwordManagerHint"), std::string::npos);
    EXPECT_TRUE(eventually([&] { return clipboard().empty(); }, 45s));

    // Change the sign-in password; the entry is re-sealed under the new key text.
    const std::string hashBefore = Db(dbPath_).rows("SELECT password FROM users")[0][0];
    click(kChangePasswordX, kToolbarY);
    ASSERT_TRUE(waitForWindow(x_.display(), "Change Password", 10s).has_value()) << app_->output();
    sleepFor(300ms);
    const int cx = dialogX(400) + changeColumns[0].start + 40, cy = dialogY(380);
    fill(cx, cy + changeRows[2].middle(), "Sunny Day 42");
    fill(cx, cy + changeRows[4].middle(), "Moonlit Night 7");
    fill(cx, cy + changeRows[6].middle(), "Moonlit Night 7");
    click(dialogX(400) + changeColumns[1].middle(), cy + changeRows[8].middle());
    ASSERT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT password FROM users")[0][0] != hashBefore;
    })) << app_->output();
    EXPECT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT password FROM passwords")[0][0] != sealedBefore;
    })) << app_->output();

    // Sign in again with the new password: the vault still shows the entry's password.
    click(kLogoutX, kToolbarY);
    sleepFor(500ms);
    signIn("Casey Jones", "Moonlit Night 7");
    clickGridRow(0);
    EXPECT_EQ(showPassword("vault-show-password-after-change.png"), "Password  = " + plain)
        << app_->output();
    stop();
}

} // namespace
} // namespace tv::e2e
