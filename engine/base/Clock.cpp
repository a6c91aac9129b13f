/*
 * Reads system time and keeps the one clock that the program shares. Callers reach it through
 * Clock::get, and install swaps it as a whole. Both clocks convert through fromTm, which shifts
 * the C library's years since 1900 and months from 0.
 */
#include "engine/base/Clock.h"

#include <ctime>

namespace eng {

namespace {
LocalTime fromTm(const std::tm& t) {
    LocalTime l;
    l.year = t.tm_year + 1900;
    l.month = t.tm_mon + 1;
    l.day = t.tm_mday;
    l.hour = t.tm_hour;
    l.minute = t.tm_min;
    l.second = t.tm_sec;
    l.weekday = t.tm_wday;
    l.yearDay = t.tm_yday;
    return l;
}
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<Clock>();
    return c;
}
}  // namespace

int64_t Clock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

LocalTime Clock::localTime(int64_t epochSeconds) const {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromTm(tm);
}

int64_t Clock::processorClock() const { return static_cast<int64_t>(std::clock()); }

Clock& Clock::get() { return *current(); }

// The caller must keep the returned pointer if references from an earlier get are still in use,
// since they point into the old clock.
std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock) {
    auto old = current();
    current() = clock ? std::move(clock) : std::make_shared<Clock>();
    return old;
}

LocalTime FakeClock::localTime(int64_t epochSeconds) const {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fromTm(tm);
}

}  // namespace eng
