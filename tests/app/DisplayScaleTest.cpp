// `--scale N`: taken out of the command line with the rest left in order, and refused with a
// reason when it is not a whole number the display can use.

#include "app/DisplayScale.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(DisplayScale, TakesTheOptionAndLeavesTheRest) {
    struct Case {
        std::vector<std::string> args;
        int scale;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{"--scale", "2"}, 2, {}},
        {{"--scale=3"}, 3, {}},
        {{"--scale", "1"}, 1, {}},
        {{"--scale", "4"}, 4, {}},
        {{"--version", "--scale", "2"}, 2, {"--version"}},
        {{"--backup", "f.db", "--scale=2"}, 2, {"--backup", "f.db"}},
        {{"--help"}, 0, {"--help"}},
        // After "--" every argument is a value, a file name that looks like the option too.
        {{"--export", "clients", "--", "--scale=2"}, 0, {"--export", "clients", "--", "--scale=2"}},
        {{"--backup", "--", "--scale"}, 0, {"--backup", "--", "--scale"}},
        {{"--scale", "2", "--backup", "--", "--scale=x"}, 2, {"--backup", "--", "--scale=x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        int scale = -1;
        std::string error;
        EXPECT_TRUE(takeScaleOption(args, scale, error)) << error;
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(args, c.rest);
    }
}

TEST(DisplayScale, RefusesWhatIsNotAUsableScale) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--scale"}, "needs a number"},     {{"--scale", "0"}, "not \"0\""},
        {{"--scale", "5"}, "not \"5\""},     {{"--scale", "-2"}, "not \"-2\""},
        {{"--scale", "1.5"}, "not \"1.5\""}, {{"--scale", "2x"}, "not \"2x\""},
        {{"--scale="}, "not \"\""},          {{"--scale", "2", "--scale", "2"}, "twice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const std::vector<std::string> before = args;
        int scale = 0;
        std::string error;
        EXPECT_FALSE(takeScaleOption(args, scale, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(args, before) << "a refused command line is left as it was";
    }
}

} // namespace
} // namespace tv::test
