#pragma once
// A watcher of a display's own events, in the order the X server sent them: every top-level
// window made on it, the properties set on it, its maps, and the areas drawn into it (the
// Damage extension, as a compositor learns them). It listens from a thread of its own from the
// moment it is made, so start it before the program it watches.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tv::e2e {

class XWatch {
public:
    using Clock = std::chrono::steady_clock;

    struct Event {
        enum class Kind {
            Created,  // a new child of the root window
            Named,    // `atom` was already set when the watcher began to follow the window
            Property, // `atom` was set (or deleted) on the window
            Mapped,
            Damaged, // x, y, width, height drawn into the window
        };
        Kind kind = Kind::Created;
        unsigned long window = 0;
        std::string atom;
        int x = 0, y = 0, width = 0, height = 0;
        // Mapped: the window's title, class and icon properties read as the map came in (see
        // property()). They are what the window had at the map unless a Property event for them
        // follows the map.
        std::map<std::string, std::string> values;
        Clock::time_point when;
    };

    explicit XWatch(const std::string& display);
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    bool ok() const;
    // Everything seen so far, in the server's order.
    std::vector<Event> events() const;
    // Windows the server mapped before the watcher could follow their properties: for those
    // the order of properties and map is not known.
    std::set<unsigned long> followedLate() const;

    // A property of a window as it is now, as text: a STRING or UTF8_STRING property's text
    // (a list's items joined by '\n'), for other types the number of items. Nothing when the
    // window does not have it.
    std::optional<std::string> property(unsigned long window, const std::string& atom) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a window carried when it was first mapped, told from the watcher's events: the
// properties it had by then, and those changed after the map. `window` must have been mapped.
struct MapOrder {
    bool mapped = false;
    bool followedLate = false;
    std::set<std::string> setBeforeMap;
    std::set<std::string> changedAfterMap;
    std::map<std::string, std::string> valuesAtMap;
};
MapOrder mapOrderOf(const XWatch& watch, unsigned long window);

// The windows the server mapped, in the order of their first map.
std::vector<unsigned long> mappedWindows(const XWatch& watch);

} // namespace tv::e2e
