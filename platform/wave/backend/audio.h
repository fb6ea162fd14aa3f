// The seam between the wave devices and SDL audio: open a default device of either kind in a
// given PCM format (SDL converts to and from what the hardware runs at), pause it, close it.
// The feed procedure runs on SDL's audio thread, once per device buffer.
#pragma once

#include <cstdint>

namespace wave_backend {

// Fills (output) or takes (capture) `bytes` bytes at `data`, in the device's asked format.
using Feed = void (*)(void* context, uint8_t* data, int bytes);

struct Format {
    int rate_hz;
    int bits;     // 8 (unsigned) or 16 (signed, little-endian)
    int channels; // 1 or 2
};

struct Opened {
    uint32_t id;       // 0: the device could not be opened
    uint8_t silence;   // the byte value of silence in the asked format
    int rate_hz;       // the rate SDL's device was opened with (the asked one)
    int buffer_frames; // frames per feed
};

// Whether SDL has an audio driver at all.
bool Available();
// Opens the default device, paused. Answers id 0 when there is no audio or no such device.
Opened Open(bool capture, const Format& format, Feed feed, void* context);
// Pauses or runs the device; when it returns, no feed of this device is running.
void Pause(uint32_t id, bool paused);
// Stops the device; when it returns, its feed runs no more.
void Close(uint32_t id);

} // namespace wave_backend
