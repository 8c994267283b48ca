// The window's saver on the GTK backend (a private X server) writes the same Factur-X file as the
// command line: the page is composed at the command line's size whatever the screen, so one
// issued invoice is one file wherever it is saved.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::e2e {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(EInvoiceWindowSaver, SameFileAsTheCommandLineOnAnyScreen) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen : {Screen{1920, 1200}, Screen{1366, 768}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        XServer x(screen.width, screen.height);
        ASSERT_TRUE(x.ok()) << x.error();
        const std::string dir = makeTempDir("tv-einvoice-window");
        Process probe({TV_PROGRAM_TV_EINVOICE_WINDOW_PROBE, dir}, dir, x.display());
        ASSERT_TRUE(probe.started());
        const std::optional<int> probed = probe.wait(kStartPatience);
        ASSERT_EQ(probed, 0) << probe.output();
        EXPECT_NE(probe.output().find("saved"), std::string::npos) << probe.output();

        Process cli({TV_PROGRAM_TALLYVANE, "--einvoice", "1", "cli.pdf"}, dir, "");
        ASSERT_TRUE(cli.started());
        ASSERT_EQ(cli.wait(kStartPatience), 0) << cli.output();

        const std::string window = readAll(dir + "/window.pdf");
        EXPECT_EQ(window.rfind("%PDF-1.7", 0), 0u);
        EXPECT_TRUE(window == readAll(dir + "/cli.pdf"))
            << "the window's file differs from the command line's";
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

} // namespace
} // namespace tv::e2e
