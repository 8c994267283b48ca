// Wheel movement into whole notches: parts add up, a reversal starts afresh.

#include "platform/WheelNotches.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace tv::platform {
namespace {

// Feeds wheel deltas into a fresh WheelNotches for each case. It compares the whole notches each
// add answers, and the leftover after the last delta, against the table.
TEST(WheelNotches, PartsAddUpAndAReversalStartsAfresh) {
    struct Case {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> notches; // answered for each delta
        int leftover;             // after the last one
    };
    // A notch is 120. 200 gives one notch and keeps 80, then 80 + 100 gives another and keeps 60.
    // A reversal drops the earlier part, so 90 then -150 gives -1 and keeps -30. INT_MAX leaves 7
    // each time, so two of them must keep 14.
    const Case cases[] = {
        {"whole notches", {120, -240, 360}, {1, -2, 3}, 0},
        {"two halves make one", {60, 60}, {0, 1}, 0},
        {"three thirds towards the user", {-40, -40, -40}, {0, 0, -1}, 0},
        {"more than a notch keeps the rest", {200, 100}, {1, 1}, 60},
        {"half down, half up, half up: one notch up", {-60, 60, 60}, {0, 0, 1}, 0},
        {"a full notch back drops the half before it", {60, -120}, {0, -1}, 0},
        {"the rest of a reversal keeps its own sign", {90, -150}, {0, -1}, -30},
        {"no movement changes nothing", {60, 0, 60}, {0, 0, 1}, 0},
        {"huge movements do not overflow",
         {INT_MAX, INT_MAX},
         {INT_MAX / 120, INT_MAX / 120},
         (INT_MAX % 120) * 2},
    };
    for (const Case& c : cases) {
        WheelNotches wheel;
        std::vector<int> got;
        for (int d : c.deltas)
            got.push_back(wheel.add(d));
        EXPECT_EQ(got, c.notches) << c.what;
        EXPECT_EQ(wheel.leftover(), c.leftover) << c.what;
    }
}

} // namespace
} // namespace tv::platform
