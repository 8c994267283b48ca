// The real program on a private X server, driven with xdotool, over a database filled by the
// generator: on the invoices screen an unpaid invoice is found by its number, looked at in the
// details dialog and paid through the payment dialog; the row shows it paid; the payments screen
// shows the payment; deleting it there leaves the invoice unpaid again. Screenshots of the
// invoices screen, the details dialog, the payment dialog and the payments screen go to
// shotsDir().

#include "E2eSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Marrowick - Contract Billing Software";

// Where things are on a 1920 x 1080 screen: the window at (5, 5), 1905 x 1025, its content area
// under the 40-pixel title bar; the home panel's card area right of the 300-pixel menu and
// under the 45-pixel toolbar.
constexpr int kContentX = 8, kContentY = 48, kContentW = 1899, kContentH = 939;
constexpr int kCardsX = kContentX + 305, kCardsY = kContentY + 50;
constexpr int kCardsW = kContentW - 305, kCardsH = kContentH - 50;
constexpr int kGridHeader = 50; // the grids' caption band
constexpr int kRowPitch = 25;

struct Span {
    int start = 0;
    int size = 0;
    int middle() const { return start + size / 2; }
};

// The tracks of a grid-layout panel: fixed sizes, fill tracks sharing what is left (fill rows
// never below 30), a margin around and 5 pixels between tracks.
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

// The first-account form of the sign-in card.
const std::vector<Span> loginColumns = tracks({-1, 300, -1}, kContentW, 10, false);
const std::vector<Span> firstAccountRows =
    tracks({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);
// The invoices screen on the home panel (margin 20).
const std::vector<Span> invoicesColumns = tracks({-1, 10, 100, 100}, kCardsW, 20, false);
const std::vector<Span> invoicesRows =
    tracks({35, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1}, kCardsH, 20, true);
// The payments screen (margin 10).
const std::vector<Span> paymentsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> paymentsRows = tracks({35, -1, 30}, kCardsH, 10, true);
// The payment dialog, 400 x 250, centred above a 50-pixel band at the bottom of the screen.
constexpr int kPayX = (1920 - 400) / 2, kPayY = (1080 - 50 - 250) / 2;
const std::vector<Span> payColumns = tracks({-1, 80, 80}, 400, 20, false);
const std::vector<Span> payRows = tracks({25, 25, 25, 25, 5, 35}, 250, 20, true);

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

// The pixels of a screen rectangle, row by row.
std::vector<unsigned> pixels(const Picture& picture, int x, int y, int w, int h) {
    std::vector<unsigned> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            out.push_back(picture.at(i, j));
    return out;
}

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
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

std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::chrono::sys_days parseDate(const std::string& text) {
    using namespace std::chrono;
    return sys_days{year{std::stoi(text.substr(0, 4))} /
                    month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))} /
                    day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
}

class Invoices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-e2e-invoices");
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
            std::vector<std::string>{"GTK_IM_MODULE=gtk-im-context-simple"});
        ASSERT_TRUE(app_->started());
        ASSERT_TRUE(waitForWindow(x_.display(), kTitle).has_value()) << app_->output();
        ASSERT_TRUE(eventually([&] {
            auto p = screenPixel(x_.display(), loginX(), kContentY + firstAccountRows[1].start + 2);
            auto bg = screenPixel(x_.display(), kContentX + 5, kContentY + 5);
            return p && bg && *p != *bg;
        })) << app_->output();
    }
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
    void doubleClick(int x, int y) {
        ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y),
                                           "click", "--repeat", "2", "--delay", "80", "1"}));
        sleepFor(150ms);
    }
    void key(const std::string& keys) {
        ASSERT_TRUE(xdotool(x_.display(), {"key", keys}));
        sleepFor(150ms);
    }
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
    void createAccount() {
        auto y = [&](int row) { return kContentY + firstAccountRows[row].start + 12; };
        fill(loginX(), y(3), "Casey Jones");
        fill(loginX(), y(5), "Sunny Day 42");
        fill(loginX(), y(7), "Sunny Day 42");
        fill(loginX(), y(9), "casey@example.com");
        click(loginX(), kContentY + firstAccountRows[11].middle());
        ASSERT_TRUE(eventually([&] { return !Db(dbPath_).rows("SELECT id FROM users").empty(); }))
            << app_->output();
        sleepFor(500ms);
    }
    // The home panel's menu entries: 48-pixel rows from 10 pixels down.
    void chooseScreen(int entry) {
        click(kContentX + 150, kContentY + 50 + 10 + 48 * entry + 21);
        sleepFor(500ms);
    }
    int invoicesX(int column) const { return kCardsX + invoicesColumns[column].start + 40; }
    int invoicesY(int row) const { return kCardsY + invoicesRows[row].middle(); }
    // The middle of a grid row (0 = the first row under the captions).
    static int gridRowY(int gridTop, int row) {
        return gridTop + kGridHeader + kRowPitch * row + 12;
    }

    XServer x_;
    std::string workDir_;
    fs::path dbPath_;
    std::unique_ptr<Process> app_;
};

TEST_F(Invoices, PayAnInvoiceSeeThePaymentDeleteItAndTheInvoiceIsUnpaidAgain) {
    // A generated file seen from the middle of this year, so that its latest invoices fall under
    // the screen's default filters (this year and the next) and are not paid yet, whatever the
    // day the test runs.
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::string year = dateText(today).substr(0, 4);
    const std::string nextYear = std::to_string(std::stoi(year) + 1);
    const CommandResult generated =
        runCommand({TV_PROGRAM_TV_GENERATE, dbPath_.string(), "--clients", "4",
                    "--invoices-per-client", "6", "--seed", "7", "--today", year + "-06-30"},
                   x_.display());
    ASSERT_EQ(generated.exitCode, 0) << generated.output;

    auto unpaid = Db(dbPath_).rows(
        "SELECT id, enddate, paytype FROM invoices WHERE ifnull(paid,'')<>'Y' AND startdate>='" +
        year + "-01-01' AND startdate<='" + nextYear + "-12-31' ORDER BY startdate DESC LIMIT 1");
    ASSERT_EQ(unpaid.size(), 1u) << "the generator left no unpaid invoice this year";
    const std::string invoice = unpaid[0][0];
    const std::string expectedDate = dateText(parseDate(unpaid[0][1]) + std::chrono::days{1});
    const auto paymentsBefore = Db(dbPath_).rows("SELECT COUNT(*) FROM payments")[0][0];

    start();
    createAccount();

    // The payments screen is seen once before the payment is made.
    chooseScreen(3);
    chooseScreen(2);
    shot("invoices-screen.png");

    // Found by its number.
    fill(invoicesX(2), invoicesY(6), invoice);
    click(invoicesX(2), invoicesY(10));
    sleepFor(500ms);
    const int gridTop = kCardsY + invoicesRows[1].start;
    const int gridLeft = kCardsX + invoicesColumns[0].start;
    click(gridLeft + 40, gridRowY(gridTop, 0));
    sleepFor(300ms);
    // The "Paid" cell of the row: the ninth of ten columns weighing 1,3,2,2,1,1,1,1,1,2.
    const int gridWidth = invoicesColumns[0].size - 20; // less the scrollbar
    const int paidX = gridLeft + gridWidth * 13 / 15 + gridWidth / 60;
    const int paidW = gridWidth / 30;
    const int rowTop = gridTop + kGridHeader + 3;
    auto before = loadPng(shot("invoices-found.png"));
    ASSERT_TRUE(before.has_value());

    // The details dialog shows the invoice; Escape leaves it unchanged.
    doubleClick(gridLeft + 40, gridRowY(gridTop, 0));
    ASSERT_TRUE(waitForWindow(x_.display(), "Edit Invoice", 10s).has_value()) << app_->output();
    sleepFor(400ms);
    shot("invoices-details-dialog.png");
    key("Escape");
    sleepFor(400ms);

    // Pay Invoice: the dialog proposes the day after the period; the amount is typed.
    click(invoicesX(2), invoicesY(12));
    ASSERT_TRUE(waitForWindow(x_.display(), "Post Invoice Payment", 10s).has_value())
        << app_->output();
    sleepFor(300ms);
    fill(kPayX + payColumns[0].start + 40, kPayY + payRows[3].middle(), "1234.56");
    shot("invoices-payment-dialog.png");
    click(kPayX + payColumns[1].middle(), kPayY + payRows[5].middle());

    ASSERT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT paid FROM invoices WHERE id=" + invoice) ==
               std::vector<std::vector<std::string>>{{"Y"}};
    })) << app_->output();
    auto payment =
        Db(dbPath_).rows("SELECT id, paymentdate, amount FROM payments WHERE invoiceno=" + invoice);
    ASSERT_EQ(payment.size(), 1u);
    EXPECT_EQ(payment[0][1], expectedDate);
    EXPECT_EQ(payment[0][2], "1234.56");
    EXPECT_EQ(Db(dbPath_).rows("SELECT paiddate FROM invoices WHERE id=" + invoice)[0][0],
              expectedDate);
    sleepFor(400ms);
    auto paid = loadPng(shot("invoices-paid.png"));
    ASSERT_TRUE(paid.has_value());
    EXPECT_NE(pixels(*before, paidX, rowTop, paidW, 18), pixels(*paid, paidX, rowTop, paidW, 18))
        << "the row's Paid cell did not change";

    // The payments screen lists it (newest payment date first).
    chooseScreen(3);
    shot("payments-screen.png");
    Db db(dbPath_);
    ASSERT_EQ(
        db.rows("SELECT COUNT(*) FROM payments WHERE paymentdate='" + expectedDate + "'")[0][0],
        "1")
        << "another payment shares the date; its place in the list is not known";
    const int place = std::stoi(
        db.rows("SELECT COUNT(*) FROM payments WHERE paymentdate>'" + expectedDate + "'")[0][0]);
    ASSERT_LT(place, 20) << "the payment is not on the first page";
    const int paymentsGridTop = kCardsY + paymentsRows[1].start;
    click(kCardsX + paymentsColumns[0].start + 40, gridRowY(paymentsGridTop, place));
    click(kCardsX + paymentsColumns[1].middle(), kCardsY + paymentsRows[2].middle());
    ASSERT_TRUE(waitForWindow(x_.display(), "Confirm Deletion", 10s).has_value()) << app_->output();
    sleepFor(300ms);
    key("Return"); // Yes

    ASSERT_TRUE(eventually([&] {
        return Db(dbPath_).rows("SELECT paid, paiddate FROM invoices WHERE id=" + invoice) ==
               std::vector<std::vector<std::string>>{{"N", ""}};
    })) << app_->output();
    EXPECT_TRUE(Db(dbPath_).rows("SELECT id FROM payments WHERE invoiceno=" + invoice).empty());
    EXPECT_EQ(Db(dbPath_).rows("SELECT COUNT(*) FROM payments")[0][0], paymentsBefore);
    sleepFor(300ms);
    shot("payments-after-delete.png");

    // Back on the invoices screen, fetched again: the row reads unpaid as before.
    chooseScreen(2);
    click(invoicesX(2), invoicesY(10));
    sleepFor(500ms);
    auto unpaidAgain = loadPng(shot("invoices-unpaid-again.png"));
    ASSERT_TRUE(unpaidAgain.has_value());
    EXPECT_EQ(pixels(*before, paidX, rowTop, paidW, 18),
              pixels(*unpaidAgain, paidX, rowTop, paidW, 18))
        << "the row's Paid cell does not read as before the payment";
    stop();
}

} // namespace
} // namespace tv::e2e
