#pragma once
// Wall clock, local calendar time and processor clock, replaceable as a whole for tests.
#include <cstdint>
#include <ctime>
#include <memory>

namespace eng {

struct LocalTime {
    int year = 1970, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
    int yearDay = 0;  // 0..365
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch.
    virtual int64_t now() const;
    // Calendar conversion of epoch seconds in the local time zone.
    virtual LocalTime localTime(int64_t epochSeconds) const;
    // Processor time in clock ticks (CLOCKS_PER_SEC a second), as std::clock.
    virtual int64_t processorClock() const;

    static Clock& get();
    // Installs a replacement (tests); null restores the system clock. Returns the previous one.
    static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);
};

// A clock that only moves when told to; local time is UTC so results do not depend on the machine.
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t start = 1767225600 /* 2026-01-01 00:00:00 UTC */) : now_(start) {}
    int64_t now() const override { return now_; }
    LocalTime localTime(int64_t epochSeconds) const override;
    int64_t processorClock() const override { return processor_; }
    void set(int64_t t) { now_ = t; }
    void advance(int64_t seconds) { now_ += seconds; }
    void advanceProcessor(int64_t ticks) { processor_ += ticks; }

private:
    int64_t now_;
    int64_t processor_ = 0;
};

}  // namespace eng
