// A square-wave tone on the default output, 16-bit mono: the console's speaker and the
// Windows-style beep. A tone is set from any thread and heard from the next device buffer on;
// it sounds until the next one is set, or for a given time.
#pragma once

#include <cstdint>
#include <mutex>

#include "square_wave.h"

namespace audio {

class Tone {
public:
    // buffer_frames: frames a device buffer, so the latency of a change (0: about 46 ms).
    Tone(int rate_hz, int buffer_frames) : rate_hz_(rate_hz), buffer_frames_(buffer_frames) {}
    ~Tone() { Close(); }
    Tone(const Tone&) = delete;
    Tone& operator=(const Tone&) = delete;

    // Opens the device and lets it run (a sound server can take a while to answer); true when
    // it is open. Where none opens it stays closed and says nothing. Open and Close are called
    // from one thread at a time.
    bool Open();
    bool IsOpen() const { return device_ != 0; }
    void Close();

    // Sounds frequency_hz from the next buffer on (0: silence), for duration_ms and then
    // silence, or with a duration below 0 until the next call. Before Open it is what the device
    // starts with.
    void Play(unsigned frequency_hz, int duration_ms = -1);

private:
    static void Feed(void* context, uint8_t* data, int bytes);

    const int rate_hz_;
    const int buffer_frames_;
    uint32_t device_ = 0;
    std::mutex lock_;           // guards the fields below against the audio thread
    SquareWave wave_{rate_hz_}; // used by the audio thread only, once the device runs
    unsigned frequency_hz_ = 0; // what sounds now
    int64_t samples_left_ = -1; // of a tone with a duration; -1 without one
};

} // namespace audio
