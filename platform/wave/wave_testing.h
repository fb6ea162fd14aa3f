// What tests read back from the wave layer: the format SDL's device was really opened with, and
// how many devices are open. Reads real state; changes nothing.
#pragma once

#include <cstdint>

namespace wave_testing {

struct OpenRecord {
    int rate_hz = 0; // 0: no device of this kind has been opened yet
    int bits = 0;
    int channels = 0;
};

// The SDL device of the most recent successful open of each kind.
OpenRecord LastOpen(bool capture);
// Devices open now (both kinds).
int OpenDeviceCount();
// Captured bytes dropped because no buffer was queued and the device's own store was full.
uint64_t DroppedBytes();

} // namespace wave_testing
