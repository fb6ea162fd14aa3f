// A square-wave tone on the default output (see tone.h).
#include "tone.h"

#include <algorithm>

#include "audio.h"

namespace audio {

// Play leaves a frequency and a count of remaining samples under lock_, and Feed uses them up on
// SDL's audio thread, so Play may come before or after Open. Opening or closing twice is harmless,
// as device_ is 0 while closed.
bool Tone::Open() {
    if (device_ != 0) return true;
    const Opened opened = audio::Open(Direction::Output, Format{rate_hz_, 16, 1}, Feed, this,
                                      buffer_frames_, OnFailure::Quiet);
    if (opened.id == 0) return false;
    Pause(opened.id, false);
    device_ = opened.id;
    return true;
}

void Tone::Close() {
    if (device_ == 0) return;
    audio::Close(device_);
    device_ = 0;
}

void Tone::Play(unsigned frequency_hz, int duration_ms) {
    std::lock_guard<std::mutex> hold(lock_);
    frequency_hz_ = frequency_hz;
    // -1 means no end. Otherwise 100 ms at 8000 Hz gives 800 samples, multiplied in 64 bits so
    // long durations do not overflow.
    samples_left_ = duration_ms < 0 ? -1 : int64_t{rate_hz_} * duration_ms / 1000;
}

void Tone::Feed(void* context, uint8_t* data, int bytes) {
    Tone& tone = *static_cast<Tone*>(context);
    int16_t* samples = reinterpret_cast<int16_t*>(data);
    const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
    std::lock_guard<std::mutex> hold(tone.lock_);
    size_t sounding = count;
    if (tone.samples_left_ >= 0) {
        sounding = static_cast<size_t>(std::min<int64_t>(tone.samples_left_, int64_t(count)));
        tone.samples_left_ -= int64_t(sounding);
    }
    tone.wave_.Fill(samples, sounding, tone.frequency_hz_);
    // The rest of the buffer must be written too; frequency 0 also resets the phase for the next
    // tone.
    if (sounding < count) {
        tone.frequency_hz_ = 0; // the tone's time is over
        tone.samples_left_ = -1;
        tone.wave_.Fill(samples + sounding, count - sounding, 0);
    }
}

} // namespace audio
