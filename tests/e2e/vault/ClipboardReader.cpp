// Prints the clipboard's text as UTF-8 (nothing when it holds none), or with --targets the
// names of the forms its owner offers, one a line: what another program on the desktop sees.
// Plain Xlib: it starts in milliseconds, so on a busy machine it still reads a secret well within
// the time the secret stays on the clipboard.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Waits for the owner's answer to our request; false when none comes in time.
bool waitForAnswer(Display* display, Window window, XEvent& answer) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &answer);
            if (answer.type == SelectionNotify && answer.xselection.requestor == window)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool targets = argc > 1 && std::strcmp(argv[1], "--targets") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom wanted = XInternAtom(display, targets ? "TARGETS" : "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "TV_CLIPBOARD_READ", False);
    int status = 0;
    if (XGetSelectionOwner(display, clipboard) != None) {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display, clipboard, wanted, property, window, CurrentTime);
        XFlush(display);
        XEvent answer;
        if (!waitForAnswer(display, window, answer))
            status = 2;
        else if (answer.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True,
                                   AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success &&
                data) {
                if (targets && format == 32) {
                    // Xlib hands 32-bit items over as longs.
                    const auto* atoms = reinterpret_cast<const Atom*>(data);
                    for (unsigned long i = 0; i < count; ++i) {
                        char* name = XGetAtomName(display, atoms[i]);
                        if (name) {
                            std::printf("%s\n", name);
                            XFree(name);
                        }
                    }
                } else if (!targets && format == 8) {
                    std::fwrite(data, 1, count, stdout);
                }
                XFree(data);
            }
        }
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return status;
}
