// What the wave layer records about its devices, for the test harness (wave_testing.h) to read
// back. Not part of mmsystem.h.
#pragma once

#include <cstdint>

namespace wave_internal {

struct OpenRecord {
    int rate_hz = 0; // 0: no device of this kind has been opened yet
    int bits = 0;
    int channels = 0;
};

struct Readings {
    OpenRecord lastOpen[2];    // the SDL device of the latest successful open: output, input
    int openDevices = 0;       // both kinds
    uint64_t droppedBytes = 0; // captured while no buffer was queued and the store was full
};

Readings Read(); // one consistent reading

} // namespace wave_internal
