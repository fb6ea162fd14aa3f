// Reading back what the speaker played: the stretches of sound in 16-bit mono samples (silence
// is exactly 0), each with its length and its frequency from the count of sign changes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ToneSegment {
    size_t start;  // first sample
    size_t length; // samples
    double frequency_hz;
};

inline std::vector<ToneSegment> FindToneSegments(const std::vector<int16_t>& samples, int rate_hz) {
    std::vector<ToneSegment> segments;
    size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        size_t start = i;
        size_t changes = 0;
        for (++i; i < samples.size() && samples[i] != 0; ++i)
            if ((samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
        size_t length = i - start;
        // Two sign changes a period.
        double hz = static_cast<double>(changes) / 2.0 * rate_hz / static_cast<double>(length);
        segments.push_back({start, length, hz});
    }
    return segments;
}

inline std::vector<int16_t> ReadSamples(const std::string& path) {
    std::vector<int16_t> samples;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        int16_t buffer[4096];
        size_t got;
        while ((got = fread(buffer, sizeof(int16_t), 4096, f)) > 0)
            samples.insert(samples.end(), buffer, buffer + got);
        fclose(f);
    }
    return samples;
}
