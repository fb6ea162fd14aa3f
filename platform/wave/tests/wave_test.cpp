// The wave devices over SDL's disk audio driver: capture from a known file, playback into a
// file, loops, pause, reset, and the notifications through the real message queue.
#include "mmsystem.h"
#include "platform/win/testing.h"
#include "tests/support/cases.h"
#include "tests/support/temp_dir.h"
#include "wave_testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes of no particular order that never equal 0x80, the silence of 8-bit sound, so that the
// sound can be told from the padding the device writes around it.
Bytes Pattern(size_t n, uint32_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        uint8_t v = static_cast<uint8_t>(seed >> 16);
        out[i] = v == 0x80 ? 0x81 : v;
    }
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The output file without the silence the device plays while it has nothing to play.
Bytes WithoutSilence(const Bytes& bytes) {
    Bytes out;
    for (uint8_t b : bytes) {
        if (b != 0x80) {
            out.push_back(b);
        }
    }
    return out;
}

PCMWAVEFORMAT Format(DWORD rate_hz) {
    PCMWAVEFORMAT f{};
    f.wf.wFormatTag = WAVE_FORMAT_PCM;
    f.wf.nChannels = 1;
    f.wf.nSamplesPerSec = rate_hz;
    f.wf.nAvgBytesPerSec = rate_hz;
    f.wf.nBlockAlign = 1;
    f.wBitsPerSample = 8;
    return f;
}

const WAVEFORMAT* AsFormat(const PCMWAVEFORMAT& f) {
    return reinterpret_cast<const WAVEFORMAT*>(&f);
}

LRESULT SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class WaveTest : public ::testing::Test {
protected:
    wintest::Layer layer; // a fresh message queue for each test
    void SetUp() override {
        dir = temp.str();
        input = Pattern(200000, 7);
        input[5] = 0x80; // capture must keep every byte, silence too
        WriteFile(dir + "/in.raw", input);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (dir + "/in.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        WNDCLASS wc{};
        wc.lpfnWndProc = SinkProc;
        wc.lpszClassName = "WaveTestSink";
        ASSERT_NE(RegisterClass(&wc), 0);
        window = CreateWindow("WaveTestSink", "sink", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0);
    }

    void TearDown() override {
        DestroyWindow(window);
        EXPECT_EQ(wave_testing::OpenDeviceCount(), 0);
    }

    // Takes the messages posted to the window until `message` arrives; fails after 20 s.
    MSG WaitFor(UINT message) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        MSG msg{};
        while (std::chrono::steady_clock::now() < deadline) {
            if (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
                seen.push_back(msg.message);
                if (msg.message == message) {
                    return msg;
                }
                DispatchMessage(&msg);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ADD_FAILURE() << "no message " << std::hex << message;
        return MSG{};
    }

    // Whatever is posted within `ms` milliseconds.
    std::vector<UINT> Drain(int ms) {
        std::vector<UINT> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG msg{};
        while (std::chrono::steady_clock::now() < deadline) {
            if (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
                got.push_back(msg.message);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return got;
    }

    Bytes Output() { return ReadFile(dir + "/out.raw"); }

    testkit::TempDir temp{"wave-test"};
    std::string dir;
    Bytes input;
    HWND window = 0;
    std::vector<UINT> seen;
};

// One buffer, handed back and queued again after a pause of the program's own: the device keeps
// what arrives meanwhile, so the buffers together are the input from its start, without a gap.
TEST_F(WaveTest, CaptureIsTheInputWithoutGapsAcrossRequeues) {
    // Sound arrives at a fifth of the other tests' pace: the device's store then lasts over a
    // second, so that a slow run (under the thread sanitizer, on a busy machine) loses nothing.
    setenv("SDL_DISKAUDIODELAY", "10", 1);
    const PCMWAVEFORMAT format = Format(11025);
    HWAVEIN in = 0;
    ASSERT_EQ(waveInOpen(&in, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    MSG open = WaitFor(MM_WIM_OPEN);
    EXPECT_EQ(open.wParam, in);

    std::vector<char> buffer(4096);
    WAVEHDR header{};
    header.lpData = buffer.data();
    header.dwBufferLength = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(waveInPrepareHeader(in, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInUnprepareHeader(in, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);

    Bytes got;
    for (int round = 0; round < 6; ++round) {
        MSG data = WaitFor(MM_WIM_DATA);
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(data.lParam), &header);
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
        EXPECT_EQ(header.dwBytesRecorded, buffer.size());
        got.insert(got.end(), buffer.begin(), buffer.begin() + header.dwBytesRecorded);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 20));
        waveInUnprepareHeader(in, &header, sizeof header);
        waveInPrepareHeader(in, &header, sizeof header);
        ASSERT_EQ(waveInAddBuffer(in, &header, sizeof header), MMSYSERR_NOERROR);
    }
    // Reset hands the queued buffer back with what it holds so far.
    ASSERT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    WaitFor(MM_WIM_DATA);
    EXPECT_LE(header.dwBytesRecorded, buffer.size());
    got.insert(got.end(), buffer.begin(), buffer.begin() + header.dwBytesRecorded);
    waveInUnprepareHeader(in, &header, sizeof header);
    ASSERT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    WaitFor(MM_WIM_CLOSE);
    EXPECT_EQ(waveInClose(in), MMSYSERR_INVALHANDLE);

    ASSERT_GE(got.size(), 6 * buffer.size());
    ASSERT_LE(got.size(), input.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), input.begin()));
    EXPECT_EQ(wave_testing::DroppedBytes(), 0u);
    EXPECT_EQ(wave_testing::LastOpen(true).rate_hz, 11025);
}

// Reset before anything was captured hands the buffer back empty, and stop keeps an empty one.
TEST_F(WaveTest, ResetAtOnceReturnsAnEmptyBuffer) {
    setenv("SDL_DISKAUDIODELAY", "1000", 1);
    const PCMWAVEFORMAT format = Format(11025);
    HWAVEIN in = 0;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
    std::vector<char> buffer(16384, 'x');
    WAVEHDR header{};
    header.lpData = buffer.data();
    header.dwBufferLength = static_cast<DWORD>(buffer.size());
    waveInPrepareHeader(in, &header, sizeof header);
    waveInAddBuffer(in, &header, sizeof header);
    waveInStart(in);
    waveInStop(in);
    EXPECT_TRUE(header.dwFlags & WHDR_INQUEUE);
    waveInReset(in);
    WaitFor(MM_WIM_DATA);
    EXPECT_EQ(header.dwBytesRecorded, 0u);
    waveInUnprepareHeader(in, &header, sizeof header);
    waveInClose(in);
    WaitFor(MM_WIM_CLOSE);
    EXPECT_EQ(seen, (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_CLOSE}));
}

// Playback writes the header's bytes unchanged, its loop count times, then hands it back.
TEST_F(WaveTest, PlaybackWritesTheBytesLoopCountTimes) {
    struct Case {
        DWORD loops;
        DWORD flags;
        int times;
    } cases[] = {
        {1, WHDR_BEGINLOOP | WHDR_ENDLOOP, 1},
        {3, WHDR_BEGINLOOP | WHDR_ENDLOOP, 3},
        {3, 0, 1}, // no loop flags: played once
        {0, WHDR_BEGINLOOP | WHDR_ENDLOOP, 1},
    };
    Bytes sound = Pattern(7001, 3);
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(c.loops);
        const PCMWAVEFORMAT format = Format(22050);
        HWAVEOUT out = 0;
        ASSERT_EQ(waveOutOpen(&out, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
        WaitFor(MM_WOM_OPEN);
        WAVEHDR header{};
        header.lpData = reinterpret_cast<LPSTR>(sound.data());
        header.dwBufferLength = static_cast<DWORD>(sound.size());
        header.dwFlags = c.flags;
        header.dwLoops = c.loops;
        EXPECT_EQ(waveOutWrite(out, &header, sizeof header), WAVERR_UNPREPARED);
        waveOutPrepareHeader(out, &header, sizeof header);
        ASSERT_EQ(waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
        MSG done = WaitFor(MM_WOM_DONE);
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &header);
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
        EXPECT_FALSE(header.dwFlags & WHDR_INQUEUE);
        waveOutUnprepareHeader(out, &header, sizeof header);
        ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        WaitFor(MM_WOM_CLOSE);
        Bytes want;
        for (int i = 0; i < c.times; ++i) {
            want.insert(want.end(), sound.begin(), sound.end());
        }
        EXPECT_EQ(WithoutSilence(Output()), want);
        EXPECT_EQ(wave_testing::LastOpen(false).rate_hz, 22050);
    });
}

// A loop over several headers plays them in order each pass and hands them all back at its end.
TEST_F(WaveTest, LoopOverSeveralHeaders) {
    const PCMWAVEFORMAT format = Format(11025);
    HWAVEOUT out = 0;
    ASSERT_EQ(waveOutOpen(&out, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
    Bytes a = Pattern(1000, 1), b = Pattern(1500, 2), c = Pattern(300, 3);
    WAVEHDR headers[3]{};
    Bytes* data[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        headers[i].lpData = reinterpret_cast<LPSTR>(data[i]->data());
        headers[i].dwBufferLength = static_cast<DWORD>(data[i]->size());
    }
    headers[0].dwFlags = WHDR_BEGINLOOP;
    headers[0].dwLoops = 2;
    headers[1].dwFlags = WHDR_ENDLOOP;
    for (WAVEHDR& h : headers) {
        waveOutPrepareHeader(out, &h, sizeof h);
        waveOutWrite(out, &h, sizeof h);
    }
    for (WAVEHDR& h : headers) {
        MSG done = WaitFor(MM_WOM_DONE);
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &h);
    }
    for (WAVEHDR& h : headers) {
        waveOutUnprepareHeader(out, &h, sizeof h);
    }
    waveOutClose(out);
    WaitFor(MM_WOM_CLOSE);
    Bytes want;
    for (int pass = 0; pass < 2; ++pass) {
        want.insert(want.end(), a.begin(), a.end());
        want.insert(want.end(), b.begin(), b.end());
    }
    want.insert(want.end(), c.begin(), c.end());
    EXPECT_EQ(WithoutSilence(Output()), want);
}

// Pause holds the position (silence meanwhile), restart goes on from it; reset stops an endless
// loop, also while paused, and hands the header back.
TEST_F(WaveTest, PauseRestartAndResetOfAnEndlessLoop) {
    const PCMWAVEFORMAT format = Format(11025);
    HWAVEOUT out = 0;
    ASSERT_EQ(waveOutOpen(&out, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
    WaitFor(MM_WOM_OPEN);
    Bytes sound = Pattern(3001, 9);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(sound.data());
    header.dwBufferLength = static_cast<DWORD>(sound.size());
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    waveOutPrepareHeader(out, &header, sizeof header);
    waveOutWrite(out, &header, sizeof header);
    EXPECT_TRUE(Drain(100).empty());
    waveOutPause(out);
    EXPECT_TRUE(Drain(50).empty());
    waveOutRestart(out);
    EXPECT_TRUE(Drain(100).empty());
    waveOutPause(out);
    EXPECT_EQ(waveOutClose(out), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    WaitFor(MM_WOM_DONE);
    waveOutUnprepareHeader(out, &header, sizeof header);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    WaitFor(MM_WOM_CLOSE);
    // The pause was heard as silence between two stretches of sound.
    const Bytes raw = Output();
    size_t first = 0;
    while (first < raw.size() && raw[first] == 0x80) {
        ++first;
    }
    size_t longest = 0;
    for (size_t i = first, run = 0; i < raw.size(); ++i) {
        run = raw[i] == 0x80 ? run + 1 : 0;
        if (run > longest && i + 1 < raw.size() && raw[i + 1] != 0x80) {
            longest = run;
        }
    }
    EXPECT_GT(longest, 1024u);
    // What was played is whole passes of the sound and then part of one, in order.
    Bytes played = WithoutSilence(Output());
    ASSERT_GT(played.size(), 2 * sound.size());
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], sound[i % sound.size()]) << "at " << i;
    }
}

// Opens that cannot be done answer an error and post nothing; stale handles are refused.
TEST_F(WaveTest, FailedOpensPostNothingAndStaleHandlesAreRefused) {
    PCMWAVEFORMAT format = Format(11025);
    HWAVEIN in = 0;
    HWAVEOUT out = 0;
    setenv("SDL_DISKAUDIOFILEIN", (dir + "/missing.raw").c_str(), 1);
    EXPECT_NE(waveInOpen(&in, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
    EXPECT_EQ(waveInOpen(&in, 1, AsFormat(format), window, 0, CALLBACK_WINDOW),
              MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutOpen(&out, 0, nullptr, window, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
    PCMWAVEFORMAT bad = format;
    bad.wBitsPerSample = 12;
    EXPECT_EQ(waveOutOpen(&out, 0, AsFormat(bad), window, 0, CALLBACK_WINDOW), WAVERR_BADFORMAT);
    bad = format;
    bad.wf.nAvgBytesPerSec = 1;
    EXPECT_EQ(waveOutOpen(&out, 0, AsFormat(bad), window, 0, CALLBACK_WINDOW), WAVERR_BADFORMAT);
    EXPECT_EQ(waveOutOpen(&out, 0, AsFormat(format), window, 0, 0x00030000), MMSYSERR_INVALFLAG);
    EXPECT_EQ(waveOutOpen(nullptr, 0, AsFormat(format), 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    EXPECT_TRUE(Drain(100).empty());
    EXPECT_EQ(wave_testing::OpenDeviceCount(), 0);

    // A closed handle, a handle of the other kind, a handle never given out.
    ASSERT_EQ(waveOutOpen(&out, 0, AsFormat(format), window, 0, CALLBACK_WINDOW), 0);
    WAVEHDR header{};
    EXPECT_EQ(waveInPrepareHeader(static_cast<HWAVEIN>(out), &header, sizeof header),
              MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutPrepareHeader(out, &header, 8), MMSYSERR_INVALPARAM);
    waveOutClose(out);
    EXPECT_EQ(waveOutPause(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(0x7777), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(Drain(50), (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_CLOSE}));
}

} // namespace
