/*
 * The watcher's workings: two connections to the display, one read only by a background thread
 * that turns root-window creates and maps, property changes on followed windows and Damage reports
 * into a timestamped log, the other for on-demand property reads. When a top-level window appears,
 * the thread subscribes to it, lists the properties it already has and changes a property on a
 * hidden marker window; when that change comes back in the event stream, the list is logged as
 * Named events. The log and the late set share one mutex; mapOrderOf and mappedWindows read copies
 * of them afterwards.
 */
#include "XWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tv::e2e {

namespace {

// A window of ours may vanish between its event and our request about it (a short-lived popup):
// that error is expected, not a reason to end the test program.
int ignoreErrors(Display*, XErrorEvent*) {
    // Xlib's error handler is process-wide, so while a watcher lives, errors on every connection
    // in the process are ignored; the destructor puts the previous handler back.
    return 0;
}

std::string atomName(Display* d, Atom atom) {
    char* name = XGetAtomName(d, atom);
    if (!name)
        return {};
    std::string out(name);
    XFree(name);
    return out;
}

// A type of 0 (None) means the window has no such property, which gives nullopt; the length
// argument counts 4-byte units, so up to 4 MiB is read.
std::optional<std::string> readProperty(Display* d, Window window, const std::string& atom) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, atom.c_str(), False);
    if (XGetWindowProperty(d, window, name, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success ||
        type == 0) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    std::string out;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // Only 8-bit text is returned as text: WM_CLASS stored as "app\0App\0" loses its last NUL and
    // becomes "app\nApp".
    if ((type == XA_STRING || type == utf8) && format == 8) {
        out.assign(reinterpret_cast<const char*>(data), items);
        // A list (WM_CLASS: instance and class) is separated by NULs.
        while (!out.empty() && out.back() == '\0')
            out.pop_back();
        std::replace(out.begin(), out.end(), '\0', '\n');
    } else {
        // For anything else only the item count is kept: a 16 x 16 _NET_WM_ICON (width, height,
        // then pixels, format 32) gives "258".
        out = std::to_string(items);
    }
    XFree(data);
    return out;
}

// What a desktop reads of a window as it maps: its titles, its class and its icons.
constexpr const char* kNaming[] = {"WM_NAME", "_NET_WM_NAME", "WM_CLASS", "_NET_WM_ICON"};

} // namespace

struct XWatch::State {
    XErrorHandler previousHandler = nullptr; // put back when the watcher goes
    Display* events = nullptr;               // read by the thread only
    Display* queries = nullptr;              // property(), under `lock`
    Window root = 0;
    // A 1 x 1 InputOnly window off screen; a change to its property comes back only after every
    // event the server generated before it, which makes it a marker in the stream.
    Window marker = 0;
    Atom markAtom = 0;
    int damageEvent = 0;
    // The destructor writes to this pipe so poll() returns at once instead of after its 200 ms
    // timeout.
    int wake[2] = {-1, -1};
    std::atomic<bool> stop{false};
    std::thread thread;

    mutable std::mutex lock;
    std::vector<Event> log;
    std::set<unsigned long> late;
    // Thread only: windows whose follow-up mark has not come back yet, with what they had then.
    struct Pending {
        Window window;
        std::vector<std::string> present;
    };
    // Matched by order, not by the value written: each follow() changes the marker exactly once,
    // and the notifications return in that order.
    std::deque<Pending> marks;
    std::set<unsigned long> mappedSoFar;

    void add(Event e) {
        e.when = Clock::now();
        std::lock_guard<std::mutex> g(lock);
        log.push_back(std::move(e));
    }

    // A new top-level window: follow its properties and drawing from now on, note which of its
    // properties it already has, and put a mark in the event stream. A map seen before the mark
    // may have come before we followed the window.
    void follow(Window w) {
        // Input is selected before the properties are listed, so a property set after the list
        // still arrives as a Property event.
        XSelectInput(events, w, PropertyChangeMask);
        // Raw rectangles report every drawing operation without having to subtract the damage.
        XDamageCreate(events, w, XDamageReportRawRectangles);
        Pending p{w, {}};
        int count = 0;
        if (Atom* atoms = XListProperties(events, w, &count)) {
            for (int i = 0; i < count; ++i)
                p.present.push_back(atomName(events, atoms[i]));
            XFree(atoms);
        }
        marks.push_back(std::move(p));
        const long value = static_cast<long>(w);
        XChangeProperty(events, marker, markAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XFlush(events);
    }

    void handle(XEvent& ev) {
        // The root has SubstructureNotifyMask, so these are its direct children, the top-level
        // windows.
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
            Event e;
            e.kind = Event::Kind::Created;
            e.window = ev.xcreatewindow.window;
            add(e);
            follow(ev.xcreatewindow.window);
        } else if (ev.type == MapNotify && ev.xmap.event == root) {
            mappedSoFar.insert(ev.xmap.window);
            Event e;
            e.kind = Event::Kind::Mapped;
            e.window = ev.xmap.window;
            for (const char* atom : kNaming)
                if (auto v = readProperty(events, ev.xmap.window, atom))
                    e.values[atom] = *v;
            add(e);
        } else if (ev.type == PropertyNotify && ev.xproperty.window == marker) {
            if (marks.empty())
                return;
            Pending p = std::move(marks.front());
            marks.pop_front();
            // A map handled before the mark returned may have happened before this connection
            // subscribed, so its order relative to the properties is unknown.
            if (mappedSoFar.count(p.window)) {
                std::lock_guard<std::mutex> g(lock);
                late.insert(p.window);
            }
            for (const std::string& atom : p.present) {
                Event e;
                e.kind = Event::Kind::Named;
                e.window = p.window;
                e.atom = atom;
                add(e);
            }
        } else if (ev.type == PropertyNotify) {
            Event e;
            e.kind = Event::Kind::Property;
            e.window = ev.xproperty.window;
            e.atom = atomName(events, ev.xproperty.atom);
            add(e);
        } else if (ev.type == damageEvent + XDamageNotify) {
            const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            Event e;
            e.kind = Event::Kind::Damaged;
            e.window = de.drawable;
            e.x = de.area.x;
            e.y = de.area.y;
            e.width = de.area.width;
            e.height = de.area.height;
            add(e);
        }
    }

    void run() {
        const int fd = ConnectionNumber(events);
        while (!stop) {
            // Events already pulled into Xlib's queue do not make the socket readable, so the
            // queue is drained before every poll.
            while (XPending(events)) {
                XEvent ev;
                XNextEvent(events, &ev);
                handle(ev);
            }
            pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            ::poll(p, 2, 200);
        }
    }
};

XWatch::XWatch(const std::string& display) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.previousHandler = XSetErrorHandler(ignoreErrors);
    s.events = XOpenDisplay(display.c_str());
    s.queries = XOpenDisplay(display.c_str());
    int damageError = 0;
    // On any failure the thread is never started, so ok() reports false; the destructor still
    // closes whatever opened.
    if (!s.events || !s.queries || !XDamageQueryExtension(s.events, &s.damageEvent, &damageError) ||
        ::pipe(s.wake) != 0)
        return;
    s.root = DefaultRootWindow(s.events);
    s.marker = XCreateWindow(s.events, s.root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, 0, nullptr);
    s.markAtom = XInternAtom(s.events, "_TV_WATCH_MARK", False);
    XSelectInput(s.events, s.marker, PropertyChangeMask);
    XSelectInput(s.events, s.root, SubstructureNotifyMask);
    XSync(s.events, False);
    // Our own marker window's creation is no news.
    while (XPending(s.events)) {
        XEvent ev;
        XNextEvent(s.events, &ev);
    }
    // The State lives behind a unique_ptr, so the reference the thread keeps stays valid until the
    // destructor joins it.
    s.thread = std::thread([&s] { s.run(); });
}

// The thread is stopped and joined before the displays close, since it reads from `events` until
// it returns.
XWatch::~XWatch() {
    State& s = *state_;
    if (s.thread.joinable()) {
        s.stop = true;
        const char c = 0;
        (void)!::write(s.wake[1], &c, 1);
        s.thread.join();
    }
    for (int fd : s.wake)
        if (fd >= 0)
            ::close(fd);
    if (s.events)
        XCloseDisplay(s.events);
    if (s.queries)
        XCloseDisplay(s.queries);
    XSetErrorHandler(s.previousHandler);
}

bool XWatch::ok() const {
    return state_->thread.joinable();
}

std::vector<XWatch::Event> XWatch::events() const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->log;
}

std::set<unsigned long> XWatch::followedLate() const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->late;
}

// The mutex also serializes use of the `queries` connection between calling threads.
std::optional<std::string> XWatch::property(unsigned long window, const std::string& atom) const {
    std::lock_guard<std::mutex> g(state_->lock);
    if (!state_->queries)
        return std::nullopt;
    return readProperty(state_->queries, window, atom);
}

// Named and Property events before the first map go to setBeforeMap; Property events after it go
// to changedAfterMap; a Named event after the map is dropped. E.g. WM_NAME named, then Mapped,
// then _NET_WM_NAME set gives setBeforeMap {WM_NAME} and changedAfterMap {_NET_WM_NAME}.
MapOrder mapOrderOf(const XWatch& watch, unsigned long window) {
    MapOrder order;
    order.followedLate = watch.followedLate().count(window) > 0;
    for (const XWatch::Event& e : watch.events()) {
        if (e.window != window)
            continue;
        using K = XWatch::Event::Kind;
        if (e.kind == K::Mapped && !order.mapped) {
            order.mapped = true;
            order.valuesAtMap = e.values;
        } else if (e.kind == K::Mapped)
            continue;
        else if ((e.kind == K::Named || e.kind == K::Property) && !order.mapped)
            order.setBeforeMap.insert(e.atom);
        else if (e.kind == K::Property)
            order.changedAfterMap.insert(e.atom);
    }
    return order;
}

// A window mapped again keeps the place of its first map.
std::vector<unsigned long> mappedWindows(const XWatch& watch) {
    std::vector<unsigned long> out;
    for (const XWatch::Event& e : watch.events())
        if (e.kind == XWatch::Event::Kind::Mapped &&
            std::find(out.begin(), out.end(), e.window) == out.end())
            out.push_back(e.window);
    return out;
}

} // namespace tv::e2e
