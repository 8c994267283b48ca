// The real program on a private X server, driven with xdotool in a fresh directory: creating the
// first account, landing on the home screen, opening Clients and adding a client through its
// dialog; then what the database holds. Screenshots of the sign-in screen in both modes, the
// home screen and the clients screen go to shotsDir().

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

// Where things are on a 1920 x 1080 screen. The window stands at (5, 5), 1905 x 1025, its
// client area 3 pixels in; under the 40-pixel title bar, above the 40-pixel status bar, the
// content area.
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
        if (!rows && n == 1)
            fill = total - 2 * margin;
        else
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

// The sign-in panel in first-account mode.
const std::vector<Span> loginColumns = tracks({-1, 300, -1}, kContentW, 10, false);
const std::vector<Span> firstAccountRows =
    tracks({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);
const std::vector<Span> signInRows =
    tracks({-1, 40, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);

// The home panel: the menu on the left, the card area beside it, under the 45-pixel toolbar.
constexpr int kCardsX = kContentX + 305, kCardsY = kContentY + 50;
constexpr int kCardsW = kContentW - 305, kCardsH = kContentH - 50;
// The clients screen inside the card area.
const std::vector<Span> clientsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> clientsRows = tracks({35, -1, 30}, kCardsH, 10, true);

// The client dialog, 700 x 370, centred above a 50-pixel band at the bottom of the screen.
constexpr int kDialogX = (1920 - 700) / 2, kDialogY = (1080 - 50 - 370) / 2;
const std::vector<Span> dialogColumns = tracks({160, 150, -1, 100, 100}, 700, 20, false);
const std::vector<Span> dialogRows = tracks({25, 25, 25, 25, 25, 25, 25, 5, 35}, 370, 20, true);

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
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Db() { sqlite3_close(handle); }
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

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-e2e-screens");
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
            auto p = screenPixel(x_.display(), kContentX + loginColumns[1].middle(),
                                 kContentY + firstAccountRows[1].start + 2);
            auto q = screenPixel(x_.display(), kContentX + loginColumns[1].middle(),
                                 kContentY + signInRows[1].start + 2);
            auto bg = screenPixel(x_.display(), kContentX + 5, kContentY + 5);
            return p && q && bg && (*p != *bg || *q != *bg);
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
    int loginX() const { return kContentX + loginColumns[1].middle(); }
    // The first-account form, filled and sent; waits for the stored row.
    void createAccount() {
        fill(loginX(), firstAccountY(3), "Casey Jones");
        fill(loginX(), firstAccountY(5), "Sunny Day 42");
        fill(loginX(), firstAccountY(7), "Sunny Day 42");
        fill(loginX(), firstAccountY(9), "casey@example.com");
        click(loginX(), kContentY + firstAccountRows[11].middle());
        const fs::path dbPath = fs::path(workDir_) / "Tallyvane.db";
        ASSERT_TRUE(eventually([&] { return !Db(dbPath).rows("SELECT id FROM users").empty(); }))
            << app_->output();
    }
    int firstAccountY(int row) const { return kContentY + firstAccountRows[row].start + 12; }

    XServer x_;
    std::string workDir_;
    std::unique_ptr<Process> app_;
};

TEST_F(Screens, FirstAccountHomeAndAClientThroughTheDialog) {
    start();
    shot("screens-signin-first-account.png");

    // The first account: user name, password twice, e-mail. Signed in at once, the account
    // is stored with its 64-digit hash.
    createAccount();
    const fs::path dbPath = fs::path(workDir_) / "Tallyvane.db";
    {
        auto users = Db(dbPath).rows("SELECT username, email, password FROM users");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0][0], "Casey Jones");
        EXPECT_EQ(users[0][1], "casey@example.com");
        EXPECT_EQ(users[0][2].size(), 64u);
        EXPECT_EQ(users[0][2].find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    sleepFor(500ms);
    shot("screens-home.png");

    // Clients, the first menu entry (48-pixel rows from 10 pixels down).
    click(kContentX + 150, kContentY + 50 + 10 + 21);
    sleepFor(500ms);

    // Add: the dialog opens over the screen; its name field has the focus.
    const int addX = kCardsX + clientsColumns[0].middle();
    const int addY = kCardsY + clientsRows[2].middle();
    click(addX, addY);
    ASSERT_TRUE(waitForWindow(x_.display(), "Client Information", 10s).has_value())
        << app_->output();
    sleepFor(300ms);
    shot("screens-client-dialog.png");
    auto field = [&](int column, int row) {
        return std::pair{kDialogX + dialogColumns[column].start + 40,
                         kDialogY + dialogRows[row].middle()};
    };
    const std::vector<std::pair<std::pair<int, int>, std::string>> values = {
        {field(1, 0), "O'Brien & Sons"},
        {field(1, 1), "1 Harbour Road"},
        {field(1, 2), "Cork"},
        {field(1, 3), "555-0100"},
        {field(1, 4), "Mary O'Neil"},
        {field(1, 5), "555-0199"},
        {field(1, 6), "O'Brien and Sons Ltd."},
    };
    for (const auto& [at, text] : values)
        fill(at.first, at.second, text);
    click(kDialogX + dialogColumns[3].middle(), kDialogY + dialogRows[8].middle());

    ASSERT_TRUE(eventually([&] { return !Db(dbPath).rows("SELECT id FROM clients").empty(); }))
        << app_->output();
    auto clients = Db(dbPath).rows("SELECT name, addressline1, addressline2, telephone, "
                                   "contactname, contacttelephone, realclientname FROM clients");
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0],
              (std::vector<std::string>{"O'Brien & Sons", "1 Harbour Road", "Cork", "555-0100",
                                        "Mary O'Neil", "555-0199", "O'Brien and Sons Ltd."}));

    // The grid shows it: ink in its first row where the empty grid had none.
    sleepFor(500ms);
    auto picture = loadPng(shot("screens-clients-one-row.png"));
    ASSERT_TRUE(picture.has_value());
    const int gridX = kCardsX + clientsColumns[0].start;
    const int gridY = kCardsY + clientsRows[1].start;
    const int headerHeight = 50;
    EXPECT_GT(inkIn(*picture, gridX + 4, gridY + headerHeight + 3, 300, 18), 20);
    EXPECT_EQ(inkIn(*picture, gridX + 4, gridY + headerHeight + 25 * 3 + 3, 300, 18), 0);
    stop();
}

TEST_F(Screens, SignInModeAndTheClientsScreenWithRows) {
    // A first run creates the account; clients are then added behind the program's back.
    start();
    createAccount();
    stop();
    const fs::path dbPath = fs::path(workDir_) / "Tallyvane.db";
    {
        Db db(dbPath);
        const char* names[][4] = {
            {"Acme Tooling", "555-0101", "Ann Lee", "555-0102"},
            {"Brightwater Analytics", "555-0110", "Ben Okafor", "555-0111"},
            {"Crab & Anchor Pub", "555-0120", "Cara Quinn", "555-0121"},
            {"Delta Freight", "555-0130", "Dev Patel", "555-0131"},
            {"Elm Street Dental", "555-0140", "Eva M\xC3\xBCller", "555-0141"},
            {"Fjord Software AS", "555-0150", "Finn Berg", "555-0151"},
            {"OBrien and Sons", "555-0160", "Mary Neil", "555-0161"},
            {"Zabaglione Ltd", "555-0170", "Zoe Rossi", "555-0171"},
        };
        for (const auto& n : names)
            db.rows(std::string("INSERT INTO clients (name, telephone, contactname, "
                                "contacttelephone) VALUES('") +
                    n[0] + "','" + n[1] + "','" + n[2] + "','" + n[3] + "')");
        ASSERT_EQ(db.rows("SELECT id FROM clients").size(), 8u);
    }

    start();
    shot("screens-signin.png");
    const int signInX = loginX();
    auto signInY = [&](int row) { return kContentY + signInRows[row].start + 12; };
    fill(signInX, signInY(3), "Casey Jones");
    fill(signInX, signInY(5), "Sunny Day 42");
    click(signInX, kContentY + signInRows[7].middle());
    sleepFor(700ms);
    click(kContentX + 150, kContentY + 50 + 10 + 21);
    sleepFor(700ms);
    auto picture = loadPng(shot("screens-clients.png"));
    ASSERT_TRUE(picture.has_value());
    const int gridX = kCardsX + clientsColumns[0].start;
    const int gridY = kCardsY + clientsRows[1].start;
    for (int row = 0; row < 8; ++row)
        EXPECT_GT(inkIn(*picture, gridX + 4, gridY + 50 + 25 * row + 3, 300, 18), 20) << row;
    stop();
}

} // namespace
} // namespace tv::e2e
