// The program entry. Without arguments: open the display and run the main frame. With an option
// (app/CommandLine.h): do that one job without a window and exit with its status.

#include "app/CommandLine.h"
#include "app/DisplayScale.h"
#include "app/MainFrame.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "platform/Resource.h"
#include "platform/backends/gtk/GtkBackend.h"
#include "vault/Session.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int runWithoutWindow(const std::vector<std::string>& args) {
    tv::CommandLine line;
    std::string error;
    if (!tv::parseCommandLine(args, line, error)) {
        std::fprintf(stderr, "tallyvane: %s\n", error.c_str());
        return tv::exitUsage;
    }
    // The jobs read the same file the window would; a working folder whose name is not UTF-8
    // is reached by the file's own name, which needs no folder name at all.
    std::error_code ec;
    std::filesystem::path database = std::filesystem::absolute(tv::MainFrame::databaseFile, ec);
    if (ec || !tv::isValidUtf8(database.string()))
        database = tv::MainFrame::databaseFile;
    std::string out, err;
    const int status =
        tv::runCommandLine(line, tv::fromUtf8(database.string()), tv::systemClock(), out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (std::fflush(stdout) != 0 && status == tv::exitDone)
        return tv::exitFailed;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything is typed or read: a crash never writes passwords to a core file.
    tv::refuseCoreDumps();
    std::vector<std::string> args(argv + 1, argv + argc);
    tv::platform::GtkBackendOptions display;
    std::string error;
    if (!tv::takeScaleOption(args, display.scale, error)) {
        std::fprintf(stderr, "tallyvane: %s\n", error.c_str());
        return tv::exitUsage;
    }
    if (!args.empty())
        return runWithoutWindow(args);

    // The installed desktop file's name, and its icon (resource 1, compiled in): the SVG the
    // menu entry shows,
    display.applicationId = "org.tallyvane.Tallyvane";
    display.applicationName = "Tallyvane";
    // drawn at build time at every size the desktop asks for, so no start decodes the SVG.
    if (auto icons = tv::platform::findResource(1, "ICONS"))
        display.preparedIcons = icons->bytes;
    if (!tv::platform::installGtkBackend(&error, display)) {
        std::fprintf(stderr, "tallyvane: %s\n", error.c_str());
        if (error.find("xvfb") == std::string::npos)
            std::fprintf(stderr, "Without a desktop session, start it under a virtual X server: "
                                 "xvfb-run -a tallyvane\n");
        return 2;
    }
    std::fputs(
        tv::databasePrivacyWarning(std::filesystem::path(tv::MainFrame::databaseFile).string())
            .c_str(),
        stderr);
    int status = tv::runApplication();
    tv::platform::resetPlatform();
    return status;
}
