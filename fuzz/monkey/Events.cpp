/*
 * Reads and writes the replay file's one-event-per-line format. `formatEvent` writes the op, its
 * numbers in decimal and, for text ops, the text as hexadecimal UTF-8. `parseEvent` reads a line
 * back, taking from `argumentCount` how many numbers to expect. The header line works the same way
 * through `formatHeader` and `parseHeader`, and `readReplay` and `writeReplay` put a header and
 * its events together as a file.
 */
#include "Events.h"

#include "base/Text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tv::monkey {

namespace {

// A header's first word must equal this tag exactly; `parseHeader` reads at most 31 characters of
// it.
constexpr const char* headerTag = "tv_monkey-replay";

bool takesText(const std::string& op) {
    return op == "type" || op == "commit" || op == "paste";
}

// How many numbers each kind of event carries.
int argumentCount(const std::string& op) {
    if (op == "click" || op == "dclick" || op == "rclick" || op == "down" || op == "up" ||
        op == "move" || op == "key")
        return 2;
    if (op == "wheel")
        return 3;
    if (op == "drag" || op == "workarea" || op == "resize")
        return 4;
    if (op == "clock" || op == "close" || op == "box" || op == "print")
        return 1;
    if (op == "restart" || op == "restore" || takesText(op))
        return 0;
    // An unknown op makes `parseEvent` reject the whole line.
    return -1;
}

} // namespace

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // The high nibble comes first: byte 0x4A gives "4a".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string fromHex(const std::string& hex) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    // Reading stops at the first pair that is not hex, and a lone last digit is dropped. For
    // example, "41g2" gives "A" and "414" gives "A".
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes += static_cast<char>(hi << 4 | lo);
    }
    return bytes;
}

std::string formatEvent(const Event& event) {
    std::string line = event.op;
    for (std::int64_t a : event.args)
        line += " " + std::to_string(a);
    // Text ops carry no numbers, so the hex word is the only word after the op.
    if (takesText(event.op))
        line += " " + toHex(toUtf8(event.text));
    return line;
}

bool parseEvent(const std::string& line, Event& event) {
    std::istringstream in(line);
    Event parsed;
    if (!(in >> parsed.op))
        return false;
    const int count = argumentCount(parsed.op);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        std::int64_t a = 0;
        if (!(in >> a))
            return false;
        parsed.args.push_back(a);
    }
    if (takesText(parsed.op)) {
        // When the word is missing, `hex` stays empty and the text decodes to empty.
        std::string hex;
        in >> hex; // an empty text has no word at all
        parsed.text = fromUtf8(fromHex(hex));
    }
    // The caller's event is only replaced on success, so a rejected line leaves it as it was.
    event = std::move(parsed);
    return true;
}

std::string formatHeader(const ReplayHeader& header) {
    return std::string(headerTag) + " seed=" + std::to_string(header.seed) +
           " scale=" + std::to_string(header.scale) + " clients=" + std::to_string(header.clients);
}

bool parseHeader(const std::string& line, ReplayHeader& header) {
    unsigned long long seed = 0;
    int scale = 0, clients = 0;
    char tag[32] = {};
    // All four fields must be read; anything after `clients` is ignored.
    if (std::sscanf(line.c_str(), "%31s seed=%llu scale=%d clients=%d", tag, &seed, &scale,
                    &clients) != 4 ||
        std::string(tag) != headerTag)
        return false;
    header.seed = seed;
    header.scale = scale;
    header.clients = clients;
    return true;
}

bool readReplay(const std::string& path, ReplayHeader& header, std::vector<Event>& events,
                std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || !parseHeader(line, header)) {
        error = path + " is not a replay file (its first line is not a tv_monkey-replay header)";
        return false;
    }
    events.clear();
    // Lines that do not parse are skipped, so blank lines and comments may sit among the events.
    while (std::getline(in, line)) {
        Event e;
        if (parseEvent(line, e))
            events.push_back(std::move(e));
    }
    return true;
}

bool writeReplay(const std::string& path, const ReplayHeader& header,
                 const std::vector<Event>& events, std::string& error) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << formatHeader(header) << "\n";
    for (const Event& e : events)
        out << formatEvent(e) << "\n";
    // Closing flushes the stream, so write errors surface only after `close`, which is why the
    // state is checked again.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace tv::monkey
