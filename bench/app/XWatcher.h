#pragma once
// A private Xvfb and a watcher of its X events: when a program's top-level window is mapped,
// and when the screen is first damaged with the program's own content after that.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tv::bench {

class PrivateXServer {
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct StartupTiming {
    double mapMs = 0;        // launch to the map of its top-level window
    double firstFrameMs = 0; // launch to the first damage that put the program's pixels there
    long rssAnonKiB = -1;    // the program's anonymous memory once its first frame is shown
};

// Launches `program` in `workDir` on the display and watches until the probe point (screen
// coordinates) shows something else than it did when the window was mapped. Kills the program
// afterwards. Nothing when it did not get that far within the timeout.
std::optional<StartupTiming> timeStartup(const std::string& display, const std::string& program,
                                         const std::string& workDir, int probeX, int probeY,
                                         std::chrono::milliseconds timeout);

std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);

} // namespace tv::bench
