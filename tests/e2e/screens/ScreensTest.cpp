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

// The clients screen inside the card area.
const std::vector<Span> clientsColumns = tracks({100, 100, 100, -1}, kCardsW, 10, false);
const std::vector<Span> clientsRows = tracks({35, -1, 30}, kCardsH, 10, true);

// The client dialog, 700 x 370, centred above a 50-pixel band at the bottom of the screen.
constexpr int kDialogX = (1920 - 700) / 2, kDialogY = (1080 - 50 - 370) / 2;
const std::vector<Span> dialogColumns = tracks({160, 150, -1, 100, 100}, 700, 20, false);
const std::vector<Span> dialogRows = tracks({25, 25, 25, 25, 25, 25, 25, 5, 35}, 370, 20, true);

class Screens : public ProgramTest {
protected:
    Screens() : ProgramTest("screens") {}
    void start() { ProgramTest::start(TV_PROGRAM_TALLYVANE); }
    int firstAccountY(int row) const { return kContentY + firstAccountRows[row].start + 12; }
};

TEST_F(Screens, FirstAccountHomeAndAClientThroughTheDialog) {
    start();
    shot("screens-signin-first-account.png");

    // The first account: user name, password twice, e-mail. Signed in at once, the account
    // is stored with its Argon2id verifier at the program's limits.
    createAccount();
    const fs::path dbPath = fs::path(workDir_) / "Tallyvane.db";
    {
        auto users = Db(dbPath).rows("SELECT username, email, password FROM users");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0][0], "Casey Jones");
        EXPECT_EQ(users[0][1], "casey@example.com");
        EXPECT_EQ(users[0][2].rfind("$argon2id$v=19$m=65536,t=5,p=1$", 0), 0u) << users[0][2];
    }
    waitForInk({kContentX, kContentY, kContentW, kContentH}, "the home screen");
    shot("screens-home.png");

    // Clients, the first menu entry.
    openScreen(0);

    // Add: the dialog opens over the screen; its name field has the focus.
    const int addX = kCardsX + clientsColumns[0].middle();
    const int addY = kCardsY + clientsRows[2].middle();
    click(addX, addY);
    waitForDialog("Client Information");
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
    const int gridX = kCardsX + clientsColumns[0].start;
    const int gridY = kCardsY + clientsRows[1].start;
    const int headerHeight = 50;
    waitForDialogGone("Client Information");
    waitForInk({gridX + 4, gridY + headerHeight + 3, 300, 18}, "the client in the grid");
    auto picture = loadPng(shot("screens-clients-one-row.png"));
    ASSERT_TRUE(picture.has_value());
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
    signIn("Casey Jones", "Sunny Day 42");
    openScreen(0);
    const int gridX = kCardsX + clientsColumns[0].start;
    const int gridY = kCardsY + clientsRows[1].start;
    waitForInk({gridX + 4, gridY + 50 + 25 * 7 + 3, 300, 18}, "the eighth client in the grid");
    auto picture = loadPng(shot("screens-clients.png"));
    ASSERT_TRUE(picture.has_value());
    for (int row = 0; row < 8; ++row)
        EXPECT_GT(inkIn(*picture, gridX + 4, gridY + 50 + 25 * row + 3, 300, 18), 20) << row;
    stop();
}

} // namespace
} // namespace tv::e2e
