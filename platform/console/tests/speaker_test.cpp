// The speaker through SDL's disk audio driver: the samples written to the file hold the tones
// asked for, one after the other, with silence between them.
#include "screen.h"
#include "speaker.h"
#include "tests/support/temp_dir.h"
#include "tone_segments.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(Speaker, PlaysHighAndLowSquareWavesInTurn) {
    testkit::TempDir dir("speaker-test");
    std::string path = dir.str() + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    const unsigned tones[] = {1200, 600, 1200, 600};
    for (unsigned hz : tones) {
        ToneStart(hz);
        std::this_thread::sleep_for(250ms);
        ToneStop();
        std::this_thread::sleep_for(150ms);
    }
    SpeakerShutdown();

    std::vector<int16_t> samples = ReadSamples(path);
    std::vector<ToneSegment> segments = FindToneSegments(samples, 44100);
    // The first tone may be shortened while the device opens; each is there.
    ASSERT_EQ(segments.size(), std::size(tones)) << samples.size() << " samples";
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(segments[i].frequency_hz, tones[i], tones[i] * 0.01) << "tone " << i;
        if (i > 0) {
            double seconds = static_cast<double>(segments[i].length) / 44100;
            EXPECT_NEAR(seconds, 0.25, 0.1) << "tone " << i;
        }
    }
}

TEST(Speaker, NoDeviceIsSilentAndQuiet) {
    // A driver that cannot open: the tone calls still return and say nothing.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    ToneStart(1200);
    std::this_thread::sleep_for(50ms);
    ToneStop();
    SpeakerShutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
