/*
 * Takes the scale option out of a command line's arguments in one pass, copying every other
 * argument into a new list. That list replaces `args` only on success, so on any error `args` is
 * left as given and `error` says why.
 */
#include "app/DisplayScale.h"

#include <charconv>

namespace tv {

bool takeScaleOption(std::vector<std::string>& args, int& scale, std::string& error) {
    scale = 0;
    std::vector<std::string> rest;
    rest.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        // After "--" every argument is a value for the command line proper, kept as it stands.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::string value;
        if (args[i] == "--scale") {
            if (i + 1 >= args.size()) {
                error = "--scale needs a number (1 to " + std::to_string(maxDisplayScale) + ")";
                return false;
            }
            value = args[++i];
        } else if (args[i].rfind("--scale=", 0) == 0) {
            // "--scale=" is eight characters, so substr(8) is what follows the equals sign:
            // "--scale=3" gives "3".
            value = args[i].substr(8);
        } else {
            rest.push_back(args[i]);
            continue;
        }
        // `scale` starts at 0 and an accepted value is at least 1, so a nonzero `scale` means an
        // earlier occurrence was already taken.
        if (scale != 0) {
            error = "--scale is given twice";
            return false;
        }
        int n = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, n);
        if (value.empty() || ec != std::errc() || ptr != end || n < 1 || n > maxDisplayScale) {
            error = "--scale takes a whole number from 1 to " + std::to_string(maxDisplayScale) +
                    ", not \"" + value + "\"";
            return false;
        }
        scale = n;
    }
    args = std::move(rest);
    return true;
}

} // namespace tv
