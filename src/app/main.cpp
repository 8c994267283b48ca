// The program entry: open the display and run the main frame. Arguments are ignored.

#include "app/MainFrame.h"
#include "platform/Platform.h"
#include "platform/backends/gtk/GtkBackend.h"

#include <cstdio>
#include <string>

int main() {
    std::string error;
    if (!tv::platform::installGtkBackend(&error)) {
        std::fprintf(stderr, "tallyvane: %s\n", error.c_str());
        if (error.find("xvfb") == std::string::npos)
            std::fprintf(stderr, "Without a desktop session, start it under a virtual X server: "
                                 "xvfb-run -a tallyvane\n");
        return 2;
    }
    int status = tv::runApplication();
    tv::platform::resetPlatform();
    return status;
}
