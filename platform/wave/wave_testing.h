// What tests read back from the wave layer: the format SDL's device was really opened with, and
// how many devices are open. Reads real state; changes nothing. The library wave_testing, linked
// by tests only.
#pragma once

#include "wave_internal.h"

#include <cstdint>

namespace wave_testing {

using OpenRecord = wave_internal::OpenRecord;

// The SDL device of the most recent successful open of each kind.
OpenRecord LastOpen(bool capture);
// Devices open now (both kinds).
int OpenDeviceCount();
// Captured bytes dropped because no buffer was queued and the device's own store was full.
uint64_t DroppedBytes();

} // namespace wave_testing
