#pragma once
// A private Xvfb and a watcher of its X events: when a program's top-level window is mapped,
// and when the screen is first damaged with the program's own content after that.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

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
    double firstFrameMs = 0; // launch to the first damage that put its settled pixels there
    long rssAnonKiB = -1;    // the program's anonymous memory once it has settled
};

struct ProbePoint {
    int x = 0, y = 0; // screen coordinates
};

// Launches `program` in `workDir` on the display and watches the probe points until the program
// has settled (no damage for a moment). Its first frame is when the probes first showed the
// colours they settled on, so a placeholder painted before the real picture does not count.
// Settled: the probes kept their colours for 300 ms (a blinking caret elsewhere does not matter).
// Kills the program afterwards. Nothing when it did not get that far within the timeout.
std::optional<StartupTiming> timeStartup(const std::string& display, const std::string& program,
                                         const std::string& workDir,
                                         const std::vector<ProbePoint>& probes,
                                         std::chrono::milliseconds timeout);

std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);

} // namespace tv::bench
