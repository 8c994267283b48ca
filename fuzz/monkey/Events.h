#pragma once
// The monkey's events as they are replayed: each one concrete (a screen point, a key, a text),
// so that a stream written down while it was generated from the program's state runs again the
// same way without that state. One event per line:
//
//     click X Y | dclick X Y | rclick X Y | down X Y | up X Y | move X Y | wheel X Y DELTA
//     drag X1 Y1 X2 Y2 | key VK MODS | type HEX | commit HEX | paste HEX
//     resize X Y W H | workarea L T R B | clock MS | close N | restart | restore | box ANSWER |
//     print 0|1
//
// HEX is the text's UTF-8 bytes in hexadecimal (any text survives the line). `close N` closes
// the N-th visible top-level window (counted bottom to top) with its close box; `box` answers the
// next message box and `print` the next print dialog. `resize` is the host moving and sizing
// the main window, `restore` its taskbar button bringing it back from minimised.

#include <cstdint>
#include <string>
#include <vector>

namespace tv::monkey {

struct Event {
    std::string op;
    std::vector<std::int64_t> args;
    std::wstring text;
};

std::string formatEvent(const Event& event);
// False for a line that is not an event (a comment, a blank line or garbage).
bool parseEvent(const std::string& line, Event& event);

std::string toHex(const std::string& bytes);
std::string fromHex(const std::string& hex);

// What a replay file holds besides its events.
struct ReplayHeader {
    std::uint64_t seed = 0;
    int scale = 1;
    int clients = 0;
};

std::string formatHeader(const ReplayHeader& header);
bool parseHeader(const std::string& line, ReplayHeader& header);

// Reads a replay file: its header and its events. False with a reason.
bool readReplay(const std::string& path, ReplayHeader& header, std::vector<Event>& events,
                std::string& error);
bool writeReplay(const std::string& path, const ReplayHeader& header,
                 const std::vector<Event>& events, std::string& error);

} // namespace tv::monkey
