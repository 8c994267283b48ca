/*
 * Implements the shared system clock as one function-local static, and the conversions every Clock
 * gets from now().
 */
#include "base/Clock.h"

namespace tv {

namespace {

class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

} // namespace

// duration_cast truncates toward zero.
long long Clock::utcMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

// The time is midnight UTC at the start of that civil day.
FixedClock::FixedClock(int year, int month, int day)
    : at_(std::chrono::sys_days{std::chrono::year{year} / month / day}) {}

} // namespace tv
