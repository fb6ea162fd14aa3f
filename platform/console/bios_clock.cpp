// BIOS timer ticks from the local time of day and a monotonic clock.
#include "bios_clock.h"

#include <ctime>

uint64_t TicksInNanoseconds(uint64_t ns) {
    // floor(ns * 1193182 / (65536 * 10^9)) without overflow: whole seconds contribute an integer
    // number of timer input cycles, so flooring the fractional second first loses nothing.
    uint64_t seconds = ns / NanosecondsPerSecond;
    uint64_t rest = ns % NanosecondsPerSecond;
    uint64_t cycles = seconds * TimerInputHz + rest * TimerInputHz / NanosecondsPerSecond;
    return cycles / TimerDivisor;
}

uint64_t TickStartNanoseconds(uint64_t tick) {
    // ceil(tick * 65536 * 10^9 / 1193182), again split to stay within 64 bits.
    uint64_t cycles = tick * TimerDivisor;
    uint64_t seconds = cycles / TimerInputHz;
    uint64_t rest = cycles % TimerInputHz;
    return seconds * NanosecondsPerSecond +
           (rest * NanosecondsPerSecond + TimerInputHz - 1) / TimerInputHz;
}

namespace {

uint64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * NanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

} // namespace

BiosClock::BiosClock() {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    uint64_t mono = MonotonicNanoseconds();
    tm local{};
    localtime_r(&wall.tv_sec, &local);
    uint64_t since_midnight =
        static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) *
            NanosecondsPerSecond +
        static_cast<uint64_t>(wall.tv_nsec);
    offset_ns_ = since_midnight - mono; // unsigned wrap-around is undone in the sum below
}

uint64_t BiosClock::NanosecondsSinceMidnight() const {
    return MonotonicNanoseconds() + offset_ns_;
}

uint64_t BiosClock::NanosecondsToNextTick() const {
    uint64_t now = NanosecondsSinceMidnight();
    return TickStartNanoseconds(TicksInNanoseconds(now) + 1) - now;
}
