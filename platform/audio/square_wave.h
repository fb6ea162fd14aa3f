// A square wave of a given frequency, as the PC's timer chip drives its speaker: the sound of the
// console speaker and of the beep. The phase runs on across buffers and frequency changes, so a
// tone has no clicks between buffers.
#pragma once

#include <cstddef>
#include <cstdint>

class SquareWave {
public:
    explicit SquareWave(int rate_hz, int16_t amplitude = 6000)
        : rate_hz_(rate_hz), amplitude_(amplitude) {}
    // frequency_hz 0 is silence (and resets the phase, so every tone starts the same way).
    void Fill(int16_t* samples, size_t count, unsigned frequency_hz);

private:
    int rate_hz_;
    int16_t amplitude_;
    uint64_t phase_ = 0; // position in the period, 0 .. rate_hz - 1 (a period is rate_hz units)
};
