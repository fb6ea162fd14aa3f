// The recording console: screen.h over TextCells, a key queue and a set clock.
#include "recording_console.h"

#include "screen.h"

#include <string>

RecordingConsole recording;

void ResetRecording() {
    // Drops the script, queued keys and tone log too, and puts ticks back to 0.
    recording = RecordingConsole{};
}

void TextAttrSet(uint8_t attr) {
    recording.cells.SetAttr(attr);
}
uint8_t TextAttrGet() {
    return recording.cells.Attr();
}
void ScreenClear() {
    recording.cells.Clear();
}
void CursorGoto(int column, int row) {
    recording.cells.Goto(column, row);
}
void WriteText(const char* text) {
    recording.cells.PutText(text);
}
void WriteChar(char ch) {
    // Without the cast, a block character of 219 would be negative where char is signed.
    recording.cells.Put(static_cast<uint8_t>(ch));
}
void WriteNumber(long value) {
    recording.cells.PutText(std::to_string(value));
}
void WriteLineEnd() {
    recording.cells.PutText("\r\n");
}

bool KeyWaiting() {
    // Counted before the script runs, so the script sees passes == 1 at the first key test.
    ++recording.passes;
    if (recording.each_pass) recording.each_pass(recording);
    // Looked at after the script, which can so queue a key and hide it for this one test; the key
    // stays queued.
    if (recording.hold_keys) {
        recording.hold_keys = false;
        return false;
    }
    return !recording.keys.empty();
}

char KeyRead() {
    if (recording.keys.empty()) throw std::string("KeyRead with no key waiting");
    char key = recording.keys.front();
    recording.keys.pop_front();
    return key;
}

namespace {
void SetTone(unsigned hz) {
    // A repeated tone adds no entry: from silence, 1200, 1200, 0 logs two changes.
    if (hz != recording.tone_hz) recording.tone_changes.push_back({recording.ticks, hz});
    recording.tone_hz = hz;
}
} // namespace

void ToneStart(unsigned frequency_hz) {
    SetTone(frequency_hz);
}
void ToneStop() {
    SetTone(0);
}
int32_t TimerTicks() {
    return recording.ticks;
}
void ProgramEnd(int exit_code) {
    // Throwing leaves the program's loop at once, so nothing after the call runs.
    throw ProgramEnded{exit_code};
}
