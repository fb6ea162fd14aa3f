// The BIOS timer: 1193182 / 65536 ticks a second (the timer chip's input clock divided by the
// full 16-bit count), counted from local midnight. The conversion is exact integer arithmetic.
#pragma once

#include <cstdint>

constexpr uint64_t TimerInputHz = 1193182;
constexpr uint64_t TimerDivisor = 65536;
constexpr uint64_t NanosecondsPerSecond = 1000000000;

// Whole ticks in a span of time.
uint64_t TicksInNanoseconds(uint64_t ns);
// The start of tick number `tick`, in nanoseconds from the same origin (rounded up).
uint64_t TickStartNanoseconds(uint64_t tick);

// The run's clock: the time of day at start-up, then a monotonic clock, so that the count never
// runs backwards (a change of the system clock or of daylight saving time does not move it) and
// keeps rising past midnight.
class BiosClock {
public:
    BiosClock(); // reads local time once
    uint64_t NanosecondsSinceMidnight() const;
    int32_t Ticks() const {
        return static_cast<int32_t>(TicksInNanoseconds(NanosecondsSinceMidnight()));
    }
    // How long until the tick count moves on.
    uint64_t NanosecondsToNextTick() const;

private:
    uint64_t offset_ns_ = 0; // midnight-based time minus the monotonic clock at start
};
