// Prints the tones in a file of 16-bit mono samples at 44100 per second, one a line:
// "START_MS LENGTH_MS FREQUENCY_HZ". Used by the end-to-end test on SDL's disk audio output.
#include "../../platform/console/tests/tone_segments.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: tone_analysis SAMPLES.raw\n");
        return 2;
    }
    for (const ToneSegment& s : FindToneSegments(ReadSamples(argv[1]), 44100))
        printf("%.1f %.1f %.1f\n", s.start * 1000.0 / 44100, s.length * 1000.0 / 44100,
               s.frequency_hz);
    return 0;
}
