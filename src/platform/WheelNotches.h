#pragma once
// Wheel movement in whole notches. A wheel reports 120 per notch (positive away from the user),
// but fine-grained wheels and touchpads report parts of one; the parts add up until they make a
// notch, and what is left waits for the next movement. A turn in the other direction starts
// afresh: half a notch left over from before must not swallow a notch the other way.

namespace tv::platform {

class WheelNotches {
public:
    static constexpr int kPerNotch = 120;

    // Adds a movement; answers the whole notches it completes (negative: towards the user).
    int add(int delta) {
        if ((leftover_ > 0 && delta < 0) || (leftover_ < 0 && delta > 0))
            leftover_ = 0;
        const long long total = static_cast<long long>(leftover_) + delta;
        const long long notches = total / kPerNotch;
        leftover_ = static_cast<int>(total - notches * kPerNotch);
        return static_cast<int>(notches);
    }
    // Movement not yet worth a notch (its sign is the direction it was turning).
    int leftover() const { return leftover_; }

private:
    int leftover_ = 0;
};

} // namespace tv::platform
