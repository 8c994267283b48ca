#pragma once
// The one clock the program reads the time from: "today" on the screens and in reports, and the
// times the backups are named by. The running program uses systemClock(); tests and benchmarks
// hand a FixedClock to what they build, so every date they see is the one they chose.

#include <chrono>

namespace tv {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    // Now, in UTC.
    virtual TimePoint now() const = 0;
    // Now, in milliseconds since 1970-01-01 00:00 UTC.
    long long utcMs() const;
};

// The computer's clock.
const Clock& systemClock();

// A clock that stands at the time it was given until it is set again or moved on.
class FixedClock : public Clock {
public:
    explicit FixedClock(TimePoint at) : at_(at) {}
    // At midnight (UTC) starting the given day.
    FixedClock(int year, int month, int day);

    TimePoint now() const override { return at_; }
    void set(TimePoint at) { at_ = at; }
    void advance(std::chrono::milliseconds by) { at_ += by; }

private:
    TimePoint at_;
};

} // namespace tv
