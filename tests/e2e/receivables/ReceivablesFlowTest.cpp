// Who owes what, end to end: the real tallyvane on a private X server. Two clients each owe an
// invoice of this month; the receivables screen shows them; one invoice is paid in part on the
// invoices screen (500.00 of 1500.00, dated today); back on the receivables screen the client's
// outstanding has dropped by the payment, and so has the command line's report of the same
// file. Screenshots go to shotsDir() as receivables-flow-*.png.

#include "E2eSupport.h"

#include "toolkit/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

// The receivables screen in the card area: margin 20, rows title, grid, status, chart.
const std::vector<Span> receivablesColumns = tracks({-1, 60, 160, 120}, kCardsW, 20, false);
const std::vector<Span> receivablesRows = tracks({35, -1, 20, -1}, kCardsH, 20, true);
// The invoices screen (for Pay Invoice).
const std::vector<Span> invoicesColumns = tracks({-1, 10, 100, 100}, kCardsW, 20, false);

std::vector<Span> invoicesRowTracks() {
    std::vector<int> specs(14, 30);
    specs[0] = 35;
    specs.back() = -1;
    return tracks(specs, kCardsH, 20, true);
}

std::string dateText(std::chrono::year_month_day d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                  unsigned(d.day()));
    return text;
}

class ReceivablesFlow : public ProgramTest {
protected:
    ReceivablesFlow() : ProgramTest("receivables") {}

    std::string shot(const std::string& name) {
        return ProgramTest::shot("receivables-flow-" + name + ".png");
    }
    // The menu's 48-pixel entries from 10 pixels down; "Receivables" is the sixth.
    void chooseScreen(int entry) { click(kContentX + 150, kContentY + 50 + 10 + 48 * entry + 21); }
    // Screenshots under `name` until one shows what `ready` looks for; that picture's path.
    template <class Ready> std::string shotWhen(const std::string& name, Ready ready) {
        std::string path;
        EXPECT_TRUE(eventually([&] {
            path = shot(name);
            const auto picture = loadPng(path);
            return picture && ready(*picture);
        })) << name;
        return path;
    }
    // The client's row of `--report receivables -` on the program's file.
    std::string reportLine(const std::string& client) {
        const CommandResult result = runCommand(
            {"sh", "-c",
             "cd '" + workDir_ + "' && '" + TV_PROGRAM_TALLYVANE + "' --report receivables -"},
            x_.display());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::size_t at = result.output.find("," + client + ",");
        if (at == std::string::npos)
            return result.output;
        at = result.output.rfind('\n', at);
        at = at == std::string::npos ? 0 : at + 1;
        return result.output.substr(at, result.output.find('\r', at) - at);
    }
    // The grid's cell of row `row` in column `column` of the eleven (weights 2, 3, then 2s).
    std::vector<unsigned> cellPixels(const Picture& picture, int row, int column) {
        const int weights[] = {2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        int before = 0;
        int total = 0;
        for (int c = 0; c < 11; ++c) {
            if (c < column)
                before += weights[c];
            total += weights[c];
        }
        const int gridLeft = kCardsX + receivablesColumns[0].start;
        const int gridWidth = receivablesColumns[3].end() - receivablesColumns[0].start - 20;
        const int x = gridLeft + gridWidth * before / total + 6;
        const int w = gridWidth * weights[column] / total - 12;
        const int y = kCardsY + receivablesRows[1].start + kGridHeader + kRowPitch * row + 4;
        return pixels(picture, x, y, w, kRowPitch - 8);
    }
};

TEST_F(ReceivablesFlow, APaymentLowersTheClientsOutstanding) {
    const auto today = std::chrono::year_month_day{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    const std::string first = dateText(today.year() / today.month() / 1);
    const std::string end = dateText(today);

    start(TV_PROGRAM_TALLYVANE);
    createAccount();
    // The records a contractor had entered before: this month's invoices, ended today.
    {
        Db db(dbPath_);
        db.rows("INSERT INTO clients(id, name) VALUES (1, 'Harbour Lights'), (2, 'Quayside')");
        db.rows("INSERT INTO invoices(id, clientid, startdate, enddate, paytype, hourlyrate, "
                "overtimerate, fixedrate, paid, paiddate) VALUES "
                "(1, 1, '" +
                first + "', '" + end +
                "', 'Fixed', '', '', '1500', 'N', ''), "
                "(2, 2, '" +
                first + "', '" + end + "', 'Fixed', '', '', '250', 'N', '')");
        ASSERT_EQ(db.rows("SELECT COUNT(*) FROM invoices"), (Db::Rows{{"2"}}));
    }
    EXPECT_EQ(reportLine("Harbour Lights"),
              "1,Harbour Lights,1500.00,0.00,1500.00," + end + ",1500.00,0.00,0.00,0.00,0.00");

    // The first row of a grid whose top is at `gridTop`, written on.
    auto firstRowShows = [](int left, int gridTop) {
        return [=](const Picture& p) {
            return inkIn(p, left + 4, gridTop + kGridHeader + 3, 300, 18) > 20;
        };
    };
    const int receivablesLeft = kCardsX + receivablesColumns[0].start;
    const int receivablesTop = kCardsY + receivablesRows[1].start;
    chooseScreen(5);
    const std::string before =
        shotWhen("01-before", firstRowShows(receivablesLeft, receivablesTop));

    // Pay 500.00 of invoice 1 on the invoices screen, dated today.
    chooseScreen(2);
    const std::vector<Span> invoicesRows = invoicesRowTracks();
    const int gridTop = kCardsY + invoicesRows[1].start;
    shotWhen("02-invoices", firstRowShows(kCardsX + invoicesColumns[0].start, gridTop));
    click(kCardsX + invoicesColumns[0].start + 40, gridTop + kGridHeader + 12);
    shot("02-invoices");
    click(kCardsX + invoicesColumns[2].end(), kCardsY + invoicesRows[12].middle()); // Pay
    ASSERT_TRUE(waitForWindow(x_.display(), "^Post Invoice Payment$", 15s).has_value())
        << app_->output();
    // The dialog (400 x 250, centred) proposes the day after the end date, tomorrow: the stored
    // payment is then dated today, so that it counts as of today when the screen reads it again.
    const platform::Rect at = Dialog::placement(400, 250, {1920, 1080});
    const int dialogLeft = at.left;
    const int dialogTop = at.top;
    const std::vector<Span> payColumns = tracks({-1, 80, 80}, at.width(), 20, false);
    const std::vector<Span> payRows = tracks({25, 25, 25, 25, 5, 35}, at.height(), 20, true);
    // Painted once its OK and Cancel buttons carry their captions.
    shotWhen("03-dialog", [&](const Picture& p) {
        return inkIn(p, dialogLeft + payColumns[1].start, dialogTop + payRows[5].start,
                     payColumns[2].end() - payColumns[1].start, payRows[5].size) > 20;
    });
    fill(dialogLeft + payColumns[0].start + 40, dialogTop + payRows[3].middle(), "500.00");
    shot("03-payment");
    click(dialogLeft + payColumns[1].middle(), dialogTop + payRows[5].middle());
    ASSERT_TRUE(eventually([&] {
        Db db(dbPath_, true);
        return db.rows("SELECT COUNT(*) FROM payments") == Db::Rows{{"1"}};
    })) << app_->output();
    {
        Db db(dbPath_);
        db.rows("UPDATE payments SET paymentdate='" + end + "'");
    }

    // The screen reads the file again when it is shown: Harbour Lights' Received cell changes.
    const auto beforeCells = loadPng(before);
    ASSERT_TRUE(beforeCells);
    chooseScreen(5);
    const std::string after = shotWhen("04-after", [&](const Picture& p) {
        return cellPixels(p, 0, 3) != cellPixels(*beforeCells, 0, 3);
    });
    EXPECT_EQ(reportLine("Harbour Lights"),
              "1,Harbour Lights,1500.00,500.00,1000.00," + end + ",1000.00,0.00,0.00,0.00,0.00");
    EXPECT_EQ(reportLine("Quayside"),
              "2,Quayside,250.00,0.00,250.00," + end + ",250.00,0.00,0.00,0.00,0.00");

    // On screen: Harbour Lights' row (first by name) shows other figures in Received and
    // Outstanding; Quayside's row is as it was.
    const auto beforePicture = loadPng(before);
    const auto afterPicture = loadPng(after);
    ASSERT_TRUE(beforePicture && afterPicture);
    EXPECT_NE(cellPixels(*beforePicture, 0, 3), cellPixels(*afterPicture, 0, 3)) << "received";
    EXPECT_NE(cellPixels(*beforePicture, 0, 4), cellPixels(*afterPicture, 0, 4)) << "outstanding";
    EXPECT_EQ(cellPixels(*beforePicture, 1, 4), cellPixels(*afterPicture, 1, 4)) << "Quayside";
    EXPECT_GT(inkIn(*afterPicture, kCardsX + receivablesColumns[0].start + 300,
                    kCardsY + receivablesRows[1].start + kGridHeader, 400, kRowPitch),
              0);
    // The chart's last month gained a "Received" bar: more is drawn there than before.
    const int chartTop = kCardsY + receivablesRows[3].start;
    const int chartLeft = kCardsX + receivablesColumns[0].start;
    const int chartWidth = receivablesColumns[3].end() - receivablesColumns[0].start;
    const int lastMonthLeft = chartLeft + chartWidth - chartWidth / 13;
    EXPECT_GT(inkIn(*afterPicture, lastMonthLeft, chartTop, chartWidth / 13 - 10,
                    receivablesRows[3].size - 40),
              inkIn(*beforePicture, lastMonthLeft, chartTop, chartWidth / 13 - 10,
                    receivablesRows[3].size - 40));
    stop();
}

} // namespace
} // namespace tv::e2e
