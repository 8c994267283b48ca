// The program entry: open the display and run the main frame. Arguments are ignored.

#include "app/MainFrame.h"
#include "platform/Platform.h"
#include "platform/backends/gtk/GtkBackend.h"

#include <cstdio>
#include <string>

int main() {
    std::string error;
    if (!tv::platform::installGtkBackend(&error)) {
        std::fprintf(stderr,
                     "tallyvane: cannot open a display (%s).\n"
                     "Start it inside a graphical session, or without one under a virtual X "
                     "server, e.g.: xvfb-run -a tallyvane\n",
                     error.c_str());
        return 2;
    }
    int status = tv::runApplication();
    tv::platform::resetPlatform();
    return status;
}
