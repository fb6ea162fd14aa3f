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
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;

// Waits until the device has written `frames` frames to the file (16-bit mono); false after
// twenty seconds without.
bool WaitForFrames(const std::string& path, size_t frames) {
    auto give_up = std::chrono::steady_clock::now() + 20s;
    struct stat st;
    while (stat(path.c_str(), &st) != 0 || static_cast<size_t>(st.st_size) / 2 < frames) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(Speaker, PlaysHighAndLowSquareWavesInTurn) {
    testkit::TempDir dir("speaker-test");
    std::string path = dir.str() + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    // Each tone lasts as many samples as the device has written, not as long as a clock says:
    // a device thread or a test thread held back on a loaded machine then changes nothing. The
    // device writes a buffer every 25 ms (about twice as slowly as it plays), so a tone ends
    // at the buffer after the one that filled its time even when this thread is late by up to
    // that much, and eight buffers late still keeps it within the limits checked below.
    setenv("SDL_DISKAUDIODELAY", "25", 1);

    const unsigned tones[] = {1200, 600, 1200, 600};
    size_t written = 0;
    for (unsigned hz : tones) {
        ToneStart(hz);
        written += kRate / 4; // 250 ms
        ASSERT_TRUE(WaitForFrames(path, written)) << hz << " Hz never sounded";
        ToneStop();
        written += kRate * 15 / 100; // 150 ms
        ASSERT_TRUE(WaitForFrames(path, written)) << "no silence after " << hz << " Hz";
    }
    SpeakerShutdown();

    std::vector<int16_t> samples = ReadSamples(path);
    std::vector<ToneSegment> segments = FindToneSegments(samples, kRate);
    // The first tone may be shortened while the device opens; each is there.
    ASSERT_EQ(segments.size(), std::size(tones)) << samples.size() << " samples";
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(segments[i].frequency_hz, tones[i], tones[i] * 0.01) << "tone " << i;
        if (i > 0) {
            double seconds = static_cast<double>(segments[i].length) / kRate;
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
