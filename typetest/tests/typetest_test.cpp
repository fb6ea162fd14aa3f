// The typing test's procedures and main block over the recording console: what the screen shows,
// how keys are judged, when the pacer and the metronome act, and how each run ends.
#include "recording_console.h"
#include "tests/support/cases.h"
#include "typetest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string Sentence1 = "The quick brown fox jumped over the lazy dog.";
const std::string Sentence2 = "Pack my box with five dozen liquor jugs.";
const std::string Sentence3 =
    "Now is the time for all good persons to come to the aid of their country.";
constexpr char Block = static_cast<char>(219);
constexpr int32_t StartTick = 1000;

class TypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecording();
        recording.ticks = StartTick;
        // The state as the program is loaded.
        BeatTime = 0;
        HighBeat = true;
        PacerX = 1;
        PacerY = 1;
        PacerTime = 0;
        TypistX = 1;
        TypistY = 2;
        Errors = 0;
    }

    // Runs the main block until it ends (or the script has run for max_passes passes).
    int Run(int max_passes = 100000) {
        auto script = recording.each_pass;
        recording.each_pass = [script, max_passes](RecordingConsole& c) {
            if (c.passes > max_passes) throw std::string("still running");
            if (script) script(c);
        };
        try {
            TypeTestMain();
        } catch (const ProgramEnded& end) {
            return end.exit_code;
        }
    }

    // Runs `passes` whole passes of the loop (stopping at the next key test); the program must
    // still be running.
    void RunFor(int passes) {
        auto script = recording.each_pass;
        recording.each_pass = [script, passes](RecordingConsole& c) {
            if (c.passes == passes + 1) throw 0;
            if (script) script(c);
        };
        try {
            TypeTestMain();
        } catch (int) {
        } catch (const ProgramEnded&) {
            FAIL() << "the program ended";
        }
        recording.each_pass = nullptr;
    }

    static std::string Row(int row) { return recording.cells.RowText(row); }
    static uint8_t AttrAt(int column, int row) { return recording.cells.At(column, row).attr; }
    static char CharAt(int column, int row) {
        return static_cast<char>(recording.cells.At(column, row).ch);
    }
};

// Keys queued for the first pass only.
void TypeAtStart(const std::string& keys) {
    recording.each_pass = [keys](RecordingConsole& c) {
        if (c.passes == 1) c.Type(keys);
    };
}

TEST_F(TypeTest, StartUpScreen) {
    RunFor(1);
    // The first pass: the first beat and the pacer's first step come at once.
    EXPECT_EQ(Row(1), Sentence1);
    EXPECT_EQ(Row(3), Sentence2);
    EXPECT_EQ(Row(5), Sentence3);
    EXPECT_EQ(Row(2), std::string(1, Block));
    EXPECT_EQ(Row(25), "TYPING TEST!  Three lines...");
    for (int row : {4, 6, 7, 24})
        EXPECT_EQ(Row(row), "") << "row " << row;
    EXPECT_EQ(AttrAt(1, 1), 112); // the pacer has passed the first character
    for (int column = 2; column <= 80; ++column)
        ASSERT_EQ(AttrAt(column, 1), 7) << "column " << column;
    EXPECT_EQ(AttrAt(1, 2), 15);
    EXPECT_EQ(AttrAt(2, 2), 7); // cleared in attribute 7
    EXPECT_EQ(AttrAt(1, 25), 7);
    EXPECT_EQ(AttrAt(80, 23), 7);
    EXPECT_EQ(recording.cells.Attr(), 112);
    EXPECT_EQ(PacerX, 2);
    EXPECT_EQ(PacerTime, StartTick);
    EXPECT_EQ(recording.tone_changes, (std::vector<ToneEvent>{{StartTick, 1200}}));
}

TEST_F(TypeTest, AcceptedKeyWritesItAndMovesTheBlock) {
    TypeAtStart("T");
    RunFor(1);
    EXPECT_EQ(Row(2), std::string("T") + Block); // the blank after it is covered by the block
    EXPECT_EQ(AttrAt(1, 2), 15);
    EXPECT_EQ(AttrAt(2, 2), 15);
    EXPECT_EQ(TypistX, 2);
    EXPECT_EQ(Errors, 0);
    EXPECT_EQ(recording.cells.Attr(), 112); // restored for the pacer
}

TEST_F(TypeTest, WrongKeysAreCountedAndShowNothing) {
    // Case matters; Enter, Backspace, Tab and NUL occur in no sentence.
    for (char key : {'t', 'h', '\r', '\b', '\t', ' ', '\0'}) {
        SetUp();
        TextCells before;
        recording.each_pass = [&before, key](RecordingConsole& c) {
            before = c.cells;
            c.Type(std::string(1, key));
        };
        RunFor(1);
        EXPECT_EQ(Errors, 1) << "key " << int(key);
        EXPECT_EQ(TypistX, 1);
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(recording.cells.At(column, row).ch, before.At(column, row).ch);
                ASSERT_EQ(recording.cells.At(column, row).attr, before.At(column, row).attr);
            }
    }
}

TEST_F(TypeTest, BlockMovesToTheNextTypingRowAfterEachSentence) {
    const int end1 = static_cast<int>(Sentence1.size());
    const int end2 = end1 + static_cast<int>(Sentence2.size());
    int x1 = 0, y1 = 0;
    char block1 = 0;
    recording.each_pass = [&](RecordingConsole& c) {
        if (c.passes == 1) c.Type(Sentence1);
        if (c.passes == end1 + 1) { // sentence 1 typed
            x1 = TypistX;
            y1 = TypistY;
            block1 = CharAt(1, 4);
            c.Type(Sentence2);
        }
    };
    RunFor(end2);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y1, 4);
    EXPECT_EQ(block1, Block);
    EXPECT_EQ(Row(2), Sentence1);
    EXPECT_EQ(CharAt(46, 2), ' '); // the blank after the last character stays
    EXPECT_EQ(AttrAt(46, 2), 15);
    EXPECT_EQ(TypistX, 1);
    EXPECT_EQ(TypistY, 6);
    EXPECT_EQ(CharAt(1, 6), Block);
    EXPECT_EQ(Row(4), Sentence2);
    EXPECT_EQ(Errors, 0);
}

TEST_F(TypeTest, SpecialKeyCountsItsNulThenComparesItsScanCode) {
    // Shift+F1 reads as NUL, 0x54 ('T'); Up reads as NUL, 0x48 ('H').
    TypeAtStart(std::string("\0\x48\0\x54", 4));
    RunFor(4);
    EXPECT_EQ(Errors, 3);
    EXPECT_EQ(TypistX, 2);
    EXPECT_EQ(Row(2), std::string("T") + Block);
}

TEST_F(TypeTest, TypingEverythingPassesWithTheErrorCount) {
    struct Case {
        std::string wrong_keys;
        std::string message;
    };
    const Case cases[] = {
        {"", "You passed with 0 errors."},
        {"x", "You passed with 1 errors."}, // the word stays plural
        {"t!?", "You passed with 3 errors."},
        {std::string(65537, '#'), "You passed with 1 errors."}, // the count wraps after 65535
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SetUp();
        TypeAtStart(c.wrong_keys + Sentence1 + Sentence2 + Sentence3);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Row(24), c.message);
        EXPECT_EQ(AttrAt(1, 24), 112);
        EXPECT_EQ(Row(6), Sentence3);
        EXPECT_EQ(CharAt(1, 8), Block); // drawn before the message
        EXPECT_EQ(recording.cells.CursorRow(), 25);
        EXPECT_EQ(recording.cells.CursorColumn(), 1);
        EXPECT_EQ(recording.tone_hz, 0u) << "tone stopped";
        EXPECT_EQ(Row(25), "TYPING TEST!  Three lines...");
    });
}

TEST_F(TypeTest, PacerFailsTheTestAtItsLastStep) {
    // One tick a pass: a step every 3 ticks, the 158th step 471 ticks after the first.
    std::vector<int32_t> step_ticks;
    recording.each_pass = [&step_ticks](RecordingConsole& c) {
        if (PacerTime != (step_ticks.empty() ? 0 : step_ticks.back()))
            step_ticks.push_back(PacerTime);
        ++c.ticks;
    };
    recording.Type("The quick");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(recording.ticks, StartTick + 471);
    ASSERT_EQ(step_ticks.size(), 157u);
    for (size_t i = 0; i < step_ticks.size(); ++i)
        ASSERT_EQ(step_ticks[i], StartTick + 3 * static_cast<int32_t>(i)) << "step " << i + 1;
    EXPECT_EQ(Row(24), "Sorry, you did not pass.");
    EXPECT_EQ(AttrAt(1, 24), 112);
    for (int row : {1, 3, 5}) {
        const std::string& text = row == 1 ? Sentence1 : row == 3 ? Sentence2 : Sentence3;
        EXPECT_EQ(Row(row), text);
        for (int column = 1; column <= static_cast<int>(text.size()); ++column)
            ASSERT_EQ(AttrAt(column, row), 112) << column << "," << row;
    }
    EXPECT_EQ(Row(2), "The quick" + std::string(1, Block));
    EXPECT_EQ(recording.tone_hz, 0u);
}

TEST_F(TypeTest, PacerWinsWhenBothAreDueInTheSamePass) {
    // Every key but the last, then the pacer up to its last character; then the last key waits
    // at the start of a pass in which the pacer's last step is (or, as a control, is not) due.
    const std::string all = Sentence1 + Sentence2 + Sentence3;
    for (bool pacer_due : {true, false}) {
        SetUp();
        bool last_typed = false;
        recording.each_pass = [&](RecordingConsole& c) {
            if (c.passes == 1) c.Type(all.substr(0, all.size() - 1));
            if (c.passes <= static_cast<int>(all.size()) - 1 || last_typed) return;
            if (PacerX == 73 && PacerY == 5) {
                ASSERT_EQ(TypistX, 73);
                ASSERT_EQ(TypistY, 6);
                c.Type(all.substr(all.size() - 1));
                c.hold_keys = true; // seen from the next pass on
                last_typed = true;
                if (!pacer_due) return;
            }
            c.ticks += 3;
        };
        EXPECT_EQ(Run(), 0);
        if (pacer_due) {
            EXPECT_EQ(Row(24), "Sorry, you did not pass.");
            EXPECT_EQ(recording.keys.size(), 1u) << "the last key is never read";
        } else {
            EXPECT_EQ(Row(24), "You passed with 0 errors.");
        }
    }
}

TEST_F(TypeTest, MetronomeAlternatesHighAndLowEveryNineTicks) {
    recording.each_pass = [](RecordingConsole& c) { ++c.ticks; };
    RunFor(40);
    const int32_t t = StartTick;
    EXPECT_EQ(recording.tone_changes, (std::vector<ToneEvent>{
                                          {t, 1200},
                                          {t + 1, 0},
                                          {t + 9, 600},
                                          {t + 10, 0},
                                          {t + 18, 1200},
                                          {t + 19, 0},
                                          {t + 27, 600},
                                          {t + 28, 0},
                                          {t + 36, 1200},
                                          {t + 37, 0},
                                      }));
}

TEST_F(TypeTest, MetronomeBeatLastsUntilTheTickMovesOn) {
    // Many passes within one tick: the tone stays on; the next tick stops it.
    unsigned during = 0;
    recording.each_pass = [&during](RecordingConsole& c) {
        if (c.passes == 50) {
            during = c.tone_hz;
            c.ticks = StartTick + 1;
        }
    };
    RunFor(51);
    EXPECT_EQ(during, 1200u);
    EXPECT_EQ(recording.tone_hz, 0u);
    EXPECT_EQ(BeatTime, StartTick);
    EXPECT_FALSE(HighBeat);
}

TEST_F(TypeTest, EscapeEndsWithNoMessageAndTheToneStopped) {
    TypeAtStart("The\x1b");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(Row(2), std::string("The") + Block);
    EXPECT_EQ(recording.tone_hz, 0u);
    EXPECT_EQ(recording.tone_changes.back(), (ToneEvent{StartTick, 0}));
}

} // namespace
