#pragma once
// `--scale N` on the command line: how many screen pixels each of the program's pixels takes,
// for a high-resolution screen whose desktop does not say it (GDK_SCALE does the same).

#include <string>
#include <vector>

namespace tv {

constexpr int maxDisplayScale = 4;

// Takes "--scale N" or "--scale=N" (N a whole number 1 to maxDisplayScale) out of `args`, leaving
// the rest in order. `scale` is 0 when the option is not there. False with `error` set when it is
// there but wrong (no number, not a whole number in range, given twice).
bool takeScaleOption(std::vector<std::string>& args, int& scale, std::string& error);

} // namespace tv
