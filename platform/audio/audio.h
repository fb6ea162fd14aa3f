// The one seam between the sound of every layer and SDL audio: the wave devices, the console's
// speaker and the Windows-style beep open, pause and close their default devices here, in a
// given PCM format (SDL converts to and from what the hardware runs at). The feed procedure runs
// on SDL's audio thread, once per device buffer. The tones of the speaker and the beep are in
// tone.h, their square wave in square_wave.h.
#pragma once

#include <cstdint>

namespace audio {

// Fills (output) or takes (capture) `bytes` bytes at `data`, in the device's asked format.
using Feed = void (*)(void* context, uint8_t* data, int bytes);

struct Format {
    int rate_hz;
    int bits;     // 8 (unsigned) or 16 (signed, little-endian)
    int channels; // 1 or 2
};

enum class Direction { Output, Capture };

// What a device that cannot be opened says: one line on standard error with SDL's reason (the
// wave devices, whose failure a program reports), or nothing (a tone that is a nicety).
enum class OnFailure { Say, Quiet };

struct Opened {
    uint32_t id;       // 0: the device could not be opened
    uint8_t silence;   // the byte value of silence in the asked format
    int rate_hz;       // the rate SDL's device was opened with (the asked one)
    int buffer_frames; // frames per feed
};

// Whether SDL has an audio driver at all.
bool Available();
// Opens the default device, paused, with buffer_frames frames a feed (0: about 46 ms, as SDL
// picks by default). Answers id 0 when there is no audio or no such device.
Opened Open(Direction direction, const Format& format, Feed feed, void* context,
            int buffer_frames = 0, OnFailure failure = OnFailure::Say);
// Pauses or runs the device; when it returns, no feed of this device is running.
void Pause(uint32_t id, bool paused);
// Stops the device; when it returns, its feed runs no more.
void Close(uint32_t id);
// From now on the sound libraries' own log messages go nowhere (a program on a text screen,
// which they would scribble over).
void QuietLibraryLog();
// Called last by a thread of our own (not one the sound library started) that has called any of
// the above: frees what the library keeps for the calling thread (its error text and other
// per-thread storage), which it frees by itself only for the threads it starts.
void EndThread();

} // namespace audio
