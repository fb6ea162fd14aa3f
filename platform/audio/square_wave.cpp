// Square wave generator.
#include "square_wave.h"

void SquareWave::Fill(int16_t* samples, size_t count, unsigned frequency_hz) {
    if (frequency_hz == 0 || frequency_hz * 2 > static_cast<unsigned>(rate_hz_)) {
        for (size_t i = 0; i < count; ++i)
            samples[i] = 0;
        phase_ = 0;
        return;
    }
    // One period is rate_hz samples of phase step frequency_hz; the first half is high.
    const uint64_t period = static_cast<uint64_t>(rate_hz_);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = (phase_ * 2 < period) ? amplitude_ : static_cast<int16_t>(-amplitude_);
        phase_ = (phase_ + frequency_hz) % period;
    }
}
