// The recorder through its real dialog, with real clicks and keys, over SDL's disk audio
// driver: what is recorded is compared with the input file and what is played with the output
// file, and after each transition the enabled buttons and the focus are checked.
#include "driver.h"
#include "platform/win/kernel.h"
#include "tests/support/temp_dir.h"
#include "wave_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using phoneta_driver::Button;
using phoneta_driver::Dialog;
using phoneta_driver::Enabled;
using phoneta_driver::FocusId;
using phoneta_driver::MessageBoxUp;
using phoneta_driver::Press;
using phoneta_driver::Step;
using Bytes = std::vector<uint8_t>;

RECORDERSTATE& S = RecorderState;

// The button masks of the states (buttons 10 to 17, 'x' enabled).
const char kEmpty[] = "x.......";
const char kReady[] = "x.x..xxx";
const char kRecording[] = ".x......";
const char kPlaying[] = "...xx...";

// Bytes of no particular order that never equal 0x80, the silence of 8-bit sound, so that a
// played sound can be told from the silence the device plays around it.
Bytes Pattern(size_t n, uint32_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint8_t v = static_cast<uint8_t>(seed >> 16);
        out[i] = v == 0x80 ? 0x7F : v;
    }
    return out;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Bytes WithoutSilence(const Bytes& bytes) {
    Bytes out;
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(out),
                 [](uint8_t b) { return b != 0x80; });
    return out;
}

Bytes Reversed(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

Bytes SoundNow() {
    return Bytes(S.Sound, S.Sound + S.SoundLength);
}

bool IsPrefix(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Steps of a script.
Step Do(std::string what, std::function<void()> act) {
    return {std::move(what), nullptr, act};
}
Step When(std::string what, std::function<bool()> ready, std::function<void()> act = nullptr) {
    return {std::move(what), std::move(ready), std::move(act)};
}
Step Click(int id) {
    return Do("click " + std::to_string(id), [id] { Press(id); });
}

void ExpectState(const char* mask, int focusId) {
    EXPECT_EQ(Enabled(), mask);
    if (focusId != 0) {
        EXPECT_EQ(FocusId(), focusId);
        // Enter presses the focused button, and the default frame says so.
        for (int id = IDC_RECORD; id <= IDC_SPEEDUP; ++id) {
            bool framed =
                SendDlgItemMessage(Dialog(), id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON;
            EXPECT_EQ(framed, id == focusId) << "the default frame on button " << id;
        }
    }
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.str();
        input = Pattern(600000, 11);
        std::ofstream(dir + "/in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()),
                   static_cast<std::streamsize>(input.size()));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (dir + "/in.raw").c_str(), 1);
        UseOutput("out.raw");
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        // Each test starts the program afresh: its record as the loader gives it.
        S = RECORDERSTATE{};
        S.Repetitions = 1;
        blocks = GlobalBlockCount();
    }

    void TearDown() override {
        FailNextAllocations(0);
        EXPECT_EQ(GlobalBlockCount(), blocks) << "blocks left allocated";
        EXPECT_EQ(wave_testing::OpenDeviceCount(), 0);
    }

    // Where the next output device writes. (The warning beep keeps a device of its own open on
    // the file that was current at its first beep, so tests that beep move on to a new file.)
    void UseOutput(const std::string& name) {
        output = dir + "/" + name;
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    Bytes Played() { return WithoutSilence(ReadFile(output)); }

    void Run(std::vector<Step> steps, int expected = 0) {
        std::string failure;
        EXPECT_EQ(phoneta_driver::RunRecorder(std::move(steps), &failure), expected);
        EXPECT_EQ(failure, "");
    }

    // Steps: record until the sound holds at least `bytes`, end, and keep the sound.
    std::vector<Step> Record(size_t bytes) {
        return {
            When("dialog", [] { return Dialog() != 0; }),
            Click(IDC_RECORD),
            When(
                "recording", [] { return S.Recording != 0; },
                [] { ExpectState(kRecording, IDC_RECORDEND); }),
            When(
                "sound long enough", [bytes] { return S.SoundLength >= bytes; },
                [] { Press(IDC_RECORDEND); }),
            When(
                "input closed", [] { return !S.Recording; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    sound = SoundNow();
                    EXPECT_TRUE(IsPrefix(sound, input)) << "the sound is not the input";
                }),
        };
    }

    // Steps: a warning box is up; Enter closes it. Its text is checked after the run.
    std::vector<Step> Warning(const char* text, bool waitGone = true) {
        std::vector<Step> steps{
            When(
                "message box", [] { return MessageBoxUp() != 0; },
                [this, text] {
                    warnings.push_back({text, phoneta_driver::ClientPixels(MessageBoxUp())});
                    wintest::Key(VK_RETURN);
                }),
        };
        if (waitGone) {
            steps.push_back(When("message box gone", [] { return MessageBoxUp() == 0; }));
        }
        return steps;
    }

    // Each warning box looked exactly like a box with its text.
    void CheckWarnings(size_t count) {
        ASSERT_EQ(warnings.size(), count);
        for (const auto& [text, pixels] : warnings) {
            EXPECT_TRUE(pixels == phoneta_driver::ReferenceWarning(text))
                << "not the box of " << text;
        }
    }

    static Step Close() {
        return Do("close", [] { wintest::CloseButton(Dialog()); });
    }

    // Steps: Play into a fresh output file (a warning's beep holds the first one) plays the sound
    // once, forwards (`whilePlaying` looks at it meanwhile); then the close.
    std::vector<Step> PlaysOnceThenClose(std::function<void()> whilePlaying = nullptr) {
        return {
            Do("play",
               [this] {
                   UseOutput("out2.raw");
                   Press(IDC_PLAY);
               }),
            When(
                "playing", [] { return S.Playing != 0; }, std::move(whilePlaying)),
            When(
                "played", [] { return !S.Playing; }, [this] { EXPECT_EQ(Played(), sound); }),
            Close(),
        };
    }

    wintest::Layer layer;
    testkit::TempDir temp{"phoneta-test"};
    std::string dir;
    std::string output;
    Bytes input;
    Bytes sound;
    int blocks = 0;
    std::vector<std::pair<const char*, std::vector<COLORREF>>> warnings;
};

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Record a few seconds, End, Play: the sound is the input from its start, byte for byte, and
// the playback writes it unchanged. Escape and commands outside 10 to 17 change nothing.
TEST_F(Recorder, RecordEndPlay) {
    Run(std::vector<Step>{
            When(
                "dialog", [] { return Dialog() != 0; },
                [] {
                    ExpectState(kEmpty, IDC_RECORD);
                    EXPECT_FALSE(SendMessage(Dialog(), WM_COMMAND, IDCANCEL, 0));
                    EXPECT_FALSE(SendMessage(Dialog(), WM_COMMAND, 18, 0));
                    EXPECT_FALSE(SendMessage(Dialog(), WM_SYSCOMMAND, SC_MINIMIZE + 1, 0));
                    wintest::Key(VK_ESCAPE);
                }),
            When(
                "after Escape", [] { return true; },
                [] {
                    EXPECT_TRUE(IsWindow(Dialog()));
                    ExpectState(kEmpty, IDC_RECORD);
                }),
        } +
        Record(3 * 11025) +
        std::vector<Step>{
            Click(IDC_PLAY),
            When(
                "playing", [] { return S.Playing != 0; },
                [] { ExpectState(kPlaying, IDC_PLAYEND); }),
            When(
                "played", [] { return !S.Playing; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(Played(), sound);
                    EXPECT_EQ(wave_testing::LastOpen(false).rate_hz, 11025);
                    EXPECT_EQ(SoundNow(), sound);
                }),
            Close(),
        });
    EXPECT_GE(sound.size(), 3u * 11025);
    EXPECT_EQ(wave_testing::DroppedBytes(), 0u);
}

// Reverse of a sound longer than 64 KB and of one of odd length: the device gets the sound
// backwards, and afterwards it is in recorded order again, also after an End mid-way.
TEST_F(Recorder, ReverseAcross64KAndOddLengths) {
    Bytes held;
    Run(Record(150000) +
        std::vector<Step>{
            Click(IDC_REVERSE),
            When(
                "playing reversed", [] { return S.Playing != 0; },
                [&] {
                    ExpectState(kPlaying, IDC_PLAYEND);
                    EXPECT_TRUE(S.Reversed);
                    EXPECT_EQ(SoundNow(), Reversed(sound));
                }),
            When(
                "played", [] { return !S.Playing; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(Played(), Reversed(sound));
                    EXPECT_FALSE(S.Reversed);
                    EXPECT_EQ(SoundNow(), sound);
                    // The driver records in even runs: cut one byte off for an odd length.
                    GlobalUnlock(S.SoundBlock);
                    S.SoundBlock = GlobalReAlloc(S.SoundBlock, S.SoundLength - 1, GMEM_MOVEABLE);
                    S.Sound = static_cast<BYTE*>(GlobalLock(S.SoundBlock));
                    --S.SoundLength;
                    sound.pop_back();
                    ASSERT_EQ(S.SoundLength % 2, 1u);
                    Press(IDC_REVERSE);
                }),
            When("playing reversed", [] { return S.Playing != 0; }),
            When(
                "played", [] { return !S.Playing; },
                [this] {
                    EXPECT_EQ(Played(), Reversed(sound));
                    EXPECT_EQ(SoundNow(), sound);
                    setenv("SDL_DISKAUDIODELAY", "20", 1);
                    Press(IDC_REVERSE);
                }),
            When(
                "playing reversed", [] { return S.Playing != 0; }, [] { Press(IDC_PLAYEND); }),
            When(
                "ended", [] { return !S.Playing; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_FALSE(S.Reversed);
                    EXPECT_EQ(SoundNow(), sound);
                    const Bytes played = Played();
                    EXPECT_LT(played.size(), sound.size());
                    EXPECT_TRUE(IsPrefix(played, Reversed(sound)));
                }),
            Close(),
        });
}

// Repeat plays the sound over and over until End; the next Play plays it once.
TEST_F(Recorder, RepeatUntilEndThenPlayOnce) {
    Run(Record(20000) +
        std::vector<Step>{
            Click(IDC_REPEAT),
            When(
                "playing", [] { return S.Playing != 0; },
                [] {
                    ExpectState(kPlaying, IDC_PLAYEND);
                    EXPECT_EQ(S.Header->dwLoops, ENDLESS);
                }),
            When(
                "played three times", [this] { return Played().size() > 3 * sound.size(); },
                [] { Press(IDC_PLAYEND); }),
            When(
                "ended", [] { return !S.Playing; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(S.Repetitions, 1u);
                    const Bytes played = Played();
                    for (size_t i = 0; i < played.size(); ++i) {
                        ASSERT_EQ(played[i], sound[i % sound.size()]) << "at " << i;
                    }
                    Press(IDC_PLAY);
                }),
            When(
                "playing", [] { return S.Playing != 0; }, [] { EXPECT_EQ(S.Header->dwLoops, 1u); }),
            When(
                "played", [] { return !S.Playing; }, [this] { EXPECT_EQ(Played(), sound); }),
            Close(),
        });
}

// Speedup opens the device at 22050 samples per second with the same bytes; Play at 11025.
TEST_F(Recorder, SpeedupThenPlayAtNormalRate) {
    Run(Record(20000) +
        std::vector<Step>{
            // Played slowly, so that the short sound still plays when the script looks: at full
            // speed it lasts some tens of milliseconds, which a busy machine can let pass unseen.
            Do("slow playback", [] { setenv("SDL_DISKAUDIODELAY", "20", 1); }),
            Click(IDC_SPEEDUP),
            When(
                "playing", [] { return S.Playing != 0; },
                [] {
                    ExpectState(kPlaying, IDC_PLAYEND);
                    EXPECT_EQ(wave_testing::LastOpen(false).rate_hz, 22050);
                }),
            When(
                "played", [] { return !S.Playing; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(Played(), sound);
                    Press(IDC_PLAY);
                }),
            When(
                "playing", [] { return S.Playing != 0; },
                [] {
                    EXPECT_EQ(wave_testing::LastOpen(false).rate_hz, 11025);
                    EXPECT_EQ(S.Format.wf.nSamplesPerSec, 11025u);
                }),
            When(
                "played", [] { return !S.Playing; }, [this] { EXPECT_EQ(Played(), sound); }),
            Close(),
        });
}

// Pause reads "Resume" and back; End while paused stops and puts "Pause" back; a close while
// paused ends the dialog once the output device has closed.
TEST_F(Recorder, PauseResumeEndWhilePausedCloseWhilePaused) {
    auto pauseText = [] {
        char text[32] = "";
        GetWindowText(Button(IDC_PAUSE), text, sizeof text);
        return std::string(text);
    };
    Run(Record(40000) +
        std::vector<Step>{
            Do("slow playback", [] { setenv("SDL_DISKAUDIODELAY", "40", 1); }),
            Click(IDC_PLAY),
            When(
                "playing", [] { return S.Playing != 0; }, [] { Press(IDC_PAUSE); }),
            When(
                "paused", [] { return S.Paused != 0; },
                [&] {
                    ExpectState(kPlaying, IDC_PAUSE);
                    EXPECT_EQ(pauseText(), "Resume");
                    Press(IDC_PAUSE);
                }),
            When(
                "resumed", [] { return !S.Paused; },
                [&] {
                    EXPECT_EQ(pauseText(), "Pause");
                    ExpectState(kPlaying, IDC_PAUSE);
                    Press(IDC_PAUSE);
                }),
            When(
                "paused", [] { return S.Paused != 0; }, [] { Press(IDC_PLAYEND); }),
            When(
                "ended", [] { return !S.Playing; },
                [&] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(pauseText(), "Pause");
                    EXPECT_FALSE(S.Paused);
                    const Bytes played = Played();
                    EXPECT_LT(played.size(), sound.size());
                    EXPECT_TRUE(IsPrefix(played, sound));
                    Press(IDC_REVERSE);
                }),
            When(
                "playing", [] { return S.Playing != 0; }, [] { Press(IDC_PAUSE); }),
            When(
                "paused", [] { return S.Paused != 0; }, [] { wintest::CloseButton(Dialog()); }),
        });
    EXPECT_TRUE(S.ClosePending);
    EXPECT_FALSE(S.Playing);
    EXPECT_FALSE(S.Reversed);
}

// A close while recording appends what was captured up to it, lets the input close, then ends.
TEST_F(Recorder, CloseWhileRecordingKeepsTheCaptureThenEnds) {
    DWORD atClose = 0;
    auto since = std::chrono::steady_clock::now();
    Run({
        When("dialog", [] { return Dialog() != 0; }),
        Click(IDC_RECORD),
        When(
            "a buffer in", [] { return S.SoundLength >= 16384; },
            [&] { since = std::chrono::steady_clock::now(); }),
        // Some 20 ms into the next buffer (a buffer takes some 60 ms here).
        When(
            "part of the next buffer in",
            [&] {
                return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(20);
            },
            [&] {
                atClose = S.SoundLength;
                wintest::CloseButton(Dialog());
            }),
    });
    EXPECT_TRUE(S.ClosePending);
    EXPECT_FALSE(S.Recording);
    EXPECT_GT(S.SoundLength, atClose) << "the part captured before the close was not kept";
    EXPECT_EQ(S.CaptureBlock, 0);
}

// End at once after Record: the buffer comes back empty, the sound stays empty, and only
// Record is enabled afterwards.
TEST_F(Recorder, EndAtOnceGivesAnEmptySound) {
    setenv("SDL_DISKAUDIODELAY", "1000", 1); // the first capture is a second away
    Run({
        When("dialog", [] { return Dialog() != 0; }),
        Click(IDC_RECORD),
        When(
            "recording", [] { return S.Recording != 0; }, [] { Press(IDC_RECORDEND); }),
        When(
            "input closed", [] { return !S.Recording; },
            [] {
                EXPECT_EQ(S.SoundLength, 0u);
                ExpectState(kEmpty, IDC_RECORD);
            }),
        Close(),
    });
}

// An input device that cannot be opened: the warning, and the earlier sound survives and plays.
TEST_F(Recorder, InputThatCannotOpenKeepsTheOldSound) {
    Run(Record(20000) +
        std::vector<Step>{
            Do("input gone",
               [this] {
                   setenv("SDL_DISKAUDIOFILEIN", (dir + "/missing.raw").c_str(), 1);
                   Press(IDC_RECORD);
               }),
        } +
        Warning("Error opening waveform audio!") +
        std::vector<Step>{
            Do("after the warning",
               [this] {
                   ExpectState(kReady, 0);
                   EXPECT_EQ(SoundNow(), sound);
                   EXPECT_EQ(S.CaptureBlock, 0);
               }),
        } +
        PlaysOnceThenClose());
    CheckWarnings(1);
}

// An output device that cannot be opened for Reverse or Repeat: the warning, and what they
// changed is undone at once, so the next Play plays the sound once, forwards.
TEST_F(Recorder, OutputThatCannotOpenUndoesReverseAndRepeat) {
    Run(Record(20000) +
        std::vector<Step>{
            Do("output gone",
               [this] {
                   UseOutput("no-such-folder/out.raw");
                   Press(IDC_REVERSE);
               }),
        } +
        Warning("Error opening waveform audio!") +
        std::vector<Step>{
            Do("after Reverse",
               [this] {
                   ExpectState(kReady, 0);
                   EXPECT_FALSE(S.Reversed);
                   EXPECT_EQ(SoundNow(), sound);
                   Press(IDC_REPEAT);
               }),
        } +
        Warning("Error opening waveform audio!") +
        std::vector<Step>{
            Do("after Repeat", [] { EXPECT_EQ(S.Repetitions, 1u); }),
        } +
        PlaysOnceThenClose([] { EXPECT_EQ(S.Header->dwLoops, 1u); }));
    CheckWarnings(2);
}

// The sound cannot grow half way: recording ends with what was stored before the failing
// buffer, the warning is shown, and that sound plays.
TEST_F(Recorder, GrowthFailingHalfWay) {
    Run(std::vector<Step>{
            When(
                "dialog", [] { return Dialog() != 0; },
                [] { FailNextAllocations(1, 2 * 16384); }), // the third buffer cannot be added
            Click(IDC_RECORD),
            When("recording", [] { return S.Recording != 0; }),
        } +
        Warning("Error allocating memory!") +
        std::vector<Step>{
            When(
                "input closed", [] { return !S.Recording; },
                [this] {
                    ExpectState(kReady, IDC_PLAY);
                    EXPECT_EQ(S.SoundLength, 2u * 16384);
                    sound = SoundNow();
                    EXPECT_TRUE(IsPrefix(sound, input));
                }),
        } +
        PlaysOnceThenClose());
    CheckWarnings(1);
}

// Without memory for its two blocks the program says so and ends.
TEST_F(Recorder, StartWithoutMemoryEnds) {
    FailNextAllocations(-1);
    Run(Warning("Error allocating memory!", false));
    FailNextAllocations(0);
    CheckWarnings(1);
    EXPECT_EQ(S.HeaderBlock, 0);
    EXPECT_EQ(S.SoundBlock, 0);
}

TEST(ReverseSound, SwapsAroundTheMiddleAndTwiceRestores) {
    for (DWORD n : {0u, 1u, 2u, 3u, 4u, 7u, 65535u, 65536u, 65537u, 131073u}) {
        SCOPED_TRACE(n);
        const Bytes original = Pattern(n, n);
        Bytes b = original;
        ReverseSound(b.data(), n);
        EXPECT_EQ(b, Reversed(original));
        ReverseSound(b.data(), n);
        EXPECT_EQ(b, original);
    }
}

} // namespace
