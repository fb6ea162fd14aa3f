// The shared sound devices: the square wave on its own, and a tone through SDL's disk audio
// driver, whose file holds exactly the samples the device was fed.
#include "platform/audio/audio.h"
#include "platform/audio/square_wave.h"
#include "platform/audio/tone.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Checks the generator alone first, then whole tones through a real SDL device whose driver writes
// to a file. The fixture sets SDL's environment variables before a test opens a device, because
// SDL reads them while starting its audio. Samples are read back after the device is closed, when
// no more can arrive.
TEST(SquareWave, HalfPeriodsAtTheFrequency) {
    SquareWave wave(44100, 1000);
    std::vector<int16_t> samples(44100);
    wave.Fill(samples.data(), samples.size(), 600);
    int changes = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        ASSERT_TRUE(samples[i] == 1000 || samples[i] == -1000);
        changes += (samples[i] > 0) != (samples[i - 1] > 0);
    }
    // One second holds 600 falls but 599 counted rises, as the rise at sample 0 has no
    // predecessor: 1199, hence the tolerance of 1.
    EXPECT_NEAR(changes, 1200, 1); // two a period
    EXPECT_EQ(samples[0], 1000);   // a tone starts high
    wave.Fill(samples.data(), 10, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(samples[i], 0);
}

// The disk driver's output file, in a temporary folder of the test's own.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    }
    // A missing file gives an empty vector, which the caller's size check then reports.
    std::vector<int16_t> Written() const {
        std::vector<int16_t> samples;
        if (FILE* f = std::fopen((dir_ / "out.raw").c_str(), "rb")) {
            int16_t buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, sizeof(int16_t), 4096, f)) > 0)
                samples.insert(samples.end(), buffer, buffer + got);
            std::fclose(f);
        }
        return samples;
    }
    testkit::TempDir dir_{"audio-test"};
};

TEST_F(DiskAudio, ATimedToneIsItsSquareWaveThenSilence) {
    constexpr int kRate = 8000;
    audio::Tone tone(kRate, 256);
    // Played before Open, so the first feed already finds the tone.
    tone.Play(1000, 100); // 800 samples: periods of 4 high and 4 low
    ASSERT_TRUE(tone.Open());
    // The tone lasts 100 ms; the rest of the wait lets silent buffers follow it.
    std::this_thread::sleep_for(400ms);
    tone.Close();

    std::vector<int16_t> samples = Written();
    size_t start = 0;
    // Skipping zeros finds the exact start because a tone's first sample is high, never 0.
    while (start < samples.size() && samples[start] == 0)
        ++start; // buffers of silence while the device was still paused
    // 800 samples are three buffers of 256 plus 32, so the tone ends inside a buffer; one more
    // buffer's worth must follow to prove the silence.
    ASSERT_GE(samples.size(), start + 800 + 256) << samples.size() << " samples";
    std::vector<int16_t> expected(800);
    SquareWave(kRate).Fill(expected.data(), expected.size(), 1000);
    EXPECT_EQ(expected[0], 6000);
    EXPECT_EQ(expected[4], -6000);
    std::vector<int16_t> heard(samples.begin() + long(start), samples.begin() + long(start) + 800);
    EXPECT_EQ(heard, expected);
    for (size_t i = start + 800; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << "sample " << i << " after the tone's end";
}

TEST_F(DiskAudio, ADeviceThatCannotOpenSaysSoOnlyWhenAsked) {
    // An unknown driver makes the subsystem's start fail, so the message is the one about the
    // sound system, not about opening the device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const audio::Format format{8000, 16, 1};
    auto feed = [](void*, uint8_t*, int) {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio::Open(audio::Direction::Output, format, feed, nullptr).id, 0u);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("sound: no sound system for the output: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    testing::internal::CaptureStderr();
    EXPECT_EQ(
        audio::Open(audio::Direction::Capture, format, feed, nullptr, 0, audio::OnFailure::Quiet)
            .id,
        0u);
    audio::Tone tone(8000, 256);
    EXPECT_FALSE(tone.Open());
    EXPECT_FALSE(tone.IsOpen());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
