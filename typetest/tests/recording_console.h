// A console for the typing test's tests: the screen is recorded in a TextCells, keys come from
// a queue, the tick count is whatever the test sets, tones are logged, and ProgramEnd throws
// ProgramEnded so that the test sees how the program ended.
#pragma once

#include "text_cells.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ProgramEnded {
    int exit_code;
};

struct ToneEvent {
    int32_t tick;
    unsigned frequency_hz; // 0 = stopped
    bool operator==(const ToneEvent&) const = default;
};

struct RecordingConsole {
    TextCells cells;
    std::deque<char> keys;
    int32_t ticks = 0;
    unsigned tone_hz = 0;
    std::vector<ToneEvent> tone_changes; // only the changes
    int passes = 0;                      // key tests so far: one per pass of the main loop
    bool hold_keys = false;              // set by the script: this key test answers no
    // Called at every key test, before it answers: the test's script for that pass.
    std::function<void(RecordingConsole&)> each_pass;

    void Type(const std::string& text) { keys.insert(keys.end(), text.begin(), text.end()); }
};

extern RecordingConsole recording;
void ResetRecording();
