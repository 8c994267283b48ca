// The report dialog on the gtk backend: tv_report_probe shows the page of a generated invoice on
// a private X server; the test takes screenshots of both layouts, prints the calendar page
// through the GTK print dialog's "Print to File" and reads the PDF back.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class ReportDialogE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-report-e2e");
        // Printing offers only "Print to File": no test reaches a real printer.
        configDir_ = makeTempDir("tv-report-config");
        std::filesystem::create_directories(configDir_ + "/gtk-3.0");
        std::ofstream(configDir_ + "/gtk-3.0/settings.ini")
            << "[Settings]\ngtk-print-backends=file\n";
        // The documents folder, where printing to a file is proposed.
        std::ofstream(configDir_ + "/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << workDir_ << "/Documents\"\n";
        std::filesystem::create_directories(workDir_ + "/Documents");
    }
    void TearDown() override {
        if (probe_ && probe_->running())
            probe_->kill();
        std::error_code ec;
        std::filesystem::remove_all(workDir_, ec);
        std::filesystem::remove_all(configDir_, ec);
    }

    // Starts the probe on the layout and waits for the dialog.
    void start(const std::string& layout) {
        const std::vector<std::string> env = {
            "XDG_CONFIG_HOME=" + configDir_,
            "CUPS_SERVER=/nonexistent/cups.sock",
            "GTK_IM_MODULE=gtk-im-context-simple",
        };
        probe_ =
            std::make_unique<Process>(std::vector<std::string>{TV_PROGRAM_TV_REPORT_PROBE,
                                                               workDir_ + "/Tallyvane.db", layout},
                                      workDir_, x_.display(), env);
        ASSERT_TRUE(probe_->started());
        ASSERT_TRUE(eventually([&] { return !line("cancel ").empty(); }, kStartPatience))
            << probe_->output();
        // Shown, painted and holding the keyboard.
        ASSERT_TRUE(waitForDialog(x_.display(), "^Timesheet Report$")) << probe_->output();
    }
    std::string line(const std::string& prefix) const {
        std::string found;
        for (const auto& l : lines(probe_->output()))
            if (l.rfind(prefix, 0) == 0)
                found = l.substr(prefix.size());
        return found;
    }
    void clickAt(const std::string& where) {
        std::istringstream in(where);
        int x = 0, y = 0;
        in >> x >> y;
        ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y)}));
        ASSERT_TRUE(xdotool(x_.display(), {"click", "1"}));
    }
    // Closes the dialog with Cancel and expects a clean end.
    void cancel() {
        clickAt(line("cancel "));
        const auto status = probe_->wait(20s);
        EXPECT_EQ(status, std::optional<int>(0)) << probe_->output();
        EXPECT_NE(probe_->output().find("closed"), std::string::npos);
        EXPECT_EQ(probe_->output().find("LeakSanitizer"), std::string::npos) << probe_->output();
    }

    XServer x_;
    std::string workDir_;
    std::string configDir_;
    std::unique_ptr<Process> probe_;
};

TEST_F(ReportDialogE2e, TheCalendarPagePrintsToAPdfFileWithItsTotals) {
    start("calendar");
    ASSERT_TRUE(screenshot(x_.display(), shotsDir() + "/report-e2e-calendar.png"));
    std::istringstream totals(line("totals "));
    std::string hours, amount;
    totals >> hours >> amount;
    ASSERT_FALSE(hours.empty());
    ASSERT_FALSE(amount.empty());

    // Without a printer, the dialog proposes printing to a PDF file in the documents folder,
    // named after the invoice: Enter prints it. The printer list fills in while the dialog is
    // up, so Enter is pressed again until the file is there.
    std::istringstream invoiceLine(line("invoice "));
    std::string invoiceId, start, end;
    invoiceLine >> invoiceId >> start >> end;
    ASSERT_FALSE(invoiceId.empty()) << probe_->output();
    const std::string prefix = "Invoice-" + invoiceId + "-";
    const std::string suffix = "-" + start.substr(0, 7) + ".pdf";
    std::string pdf;
    const auto findPdf = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(workDir_ + "/Documents")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                entry.file_size() > 0)
                pdf = entry.path().string();
        }
        return !pdf.empty();
    };
    clickAt(line("print "));
    ASSERT_TRUE(waitForWindow(x_.display(), "^Report$", 20s).has_value()) << probe_->output();
    const bool printed = eventually(
        [&] {
            if (waitForWindow(x_.display(), "^Report$", 100ms).has_value())
                xdotool(x_.display(), {"key", "Return"});
            return eventually(findPdf, 1s);
        },
        30s);
    ASSERT_TRUE(printed) << probe_->output();
    // The dialog is back, still open, and has said nothing.
    ASSERT_TRUE(eventually(
        [&] { return !waitForWindow(x_.display(), "^Report$", 200ms).has_value(); }, 20s));
    // The file is complete once pdfinfo reads its pages.
    ASSERT_TRUE(eventually(
        [&] {
            return runCommand({"pdfinfo", pdf}, x_.display()).output.find("Pages:") !=
                   std::string::npos;
        },
        10s));

    const auto info = runCommand({"pdfinfo", pdf}, x_.display());
    const auto pagesAt = info.output.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + pagesAt + 6), 1) << info.output;
    EXPECT_NE(info.output.find("841.89 x 595.276 pts"), std::string::npos) << info.output;
    const std::string text = runCommand({"pdftotext", "-layout", pdf, "-"}, x_.display()).output;
    for (const std::string& expected :
         {std::string("Invoice"), std::string("Period: "), std::string("Vendor:"),
          std::string("VENDOR NAME"), std::string("WEEK 1"), std::string("Hours worked"),
          std::string("Total Hours:"), hours, std::string("Amount Due:"), amount})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    runCommand({"pdftoppm", "-png", "-r", "60", pdf, shotsDir() + "/report-e2e-print"},
               x_.display());
    cancel();
}

TEST_F(ReportDialogE2e, TheListPageShowsAndCloses) {
    start("list");
    ASSERT_TRUE(screenshot(x_.display(), shotsDir() + "/report-e2e-list.png"));
    EXPECT_FALSE(line("totals ").empty());
    cancel();
}

} // namespace
} // namespace tv::e2e
