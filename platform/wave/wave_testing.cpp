// The wave layer read back for tests, from what it records (wave_internal.h).
#include "wave_testing.h"

namespace wave_testing {

OpenRecord LastOpen(bool capture) {
    return wave_internal::Read().lastOpen[capture ? 1 : 0];
}

int OpenDeviceCount() {
    return wave_internal::Read().openDevices;
}

uint64_t DroppedBytes() {
    return wave_internal::Read().droppedBytes;
}

} // namespace wave_testing
