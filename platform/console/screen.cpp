// The text-mode services of screen.h: the screen memory, the keyboard decoder, the timer and
// the speaker put together, and the one place that decides how the program ends.
//
// Tick trace: with CONSOLE_TICK_TRACE=FILE set, the layer notes, for every new tick count it hands
// out, how long after the tick began it was first read, and writes the count, the mean and the
// largest delay to FILE at the end. That is how late the program can have acted on a tick.
#include "screen.h"

#include "bios_clock.h"
#include "key_decoder.h"
#include "speaker.h"
#include "terminal.h"
#include "text_cells.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

#ifndef CONSOLE_KEY_WAIT_NS
#define CONSOLE_KEY_WAIT_NS 1000000 // the benchmark builds a variant that never waits
#endif
constexpr uint64_t KeyWaitLimitNs = CONSOLE_KEY_WAIT_NS; // the longest a key test waits
constexpr uint64_t TickWakeSlackNs = 20000;              // wake this long after a tick has begun
constexpr uint64_t SequenceQuietNs = 30000000;           // a cut-off key sequence is taken as typed

struct TickTrace {
    FILE* file = nullptr;
    int32_t last_tick = -1;
    uint64_t count = 0;
    uint64_t total_ns = 0;
    uint64_t worst_ns = 0;
};

struct Console {
    TextCells cells;
    KeyDecoder keys;
    bool started = false;
    uint64_t incomplete_since_ns = 0;
    TickTrace trace;
} console;

BiosClock& Clock() {
    static BiosClock clock;
    return clock;
}

void WriteTrace() {
    TickTrace& t = console.trace;
    if (t.file == nullptr) return;
    fprintf(t.file, "ticks=%llu mean_us=%.1f max_us=%.1f\n",
            static_cast<unsigned long long>(t.count),
            t.count ? static_cast<double>(t.total_ns) / static_cast<double>(t.count) / 1000.0 : 0.0,
            static_cast<double>(t.worst_ns) / 1000.0);
    fclose(t.file);
    t.file = nullptr;
}

void GiveBack(bool print_final_screen) {
    SpeakerShutdown();
    TerminalRestore(console.cells, print_final_screen);
    WriteTrace();
}

void AtExit() {
    GiveBack(true);
}

[[noreturn]] void EndBySignal(int sig) {
    GiveBack(sig != SIGHUP); // after a hang-up there is no one to show the screen to
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

uint64_t NowNs() {
    return Clock().NanosecondsSinceMidnight();
}

// A window too small for the screen at the start (a launcher's terminal of 80 x 24): its notice
// stays up until the window is made large enough, and then the program begins. Escape or q
// ends the program there with exit code 0; other keys are dropped, so that none counts for it.
void WaitForRoom() {
    constexpr uint64_t IdleWaitNs = 1000000000; // a resize or a key ends the wait at once
    bool scan_code_next = false;
    for (;;) {
        if (int sig = TerminalSignal(); sig != 0) EndBySignal(sig);
        TerminalShow(console.cells); // after a resize: the notice again, or the whole screen
        if (TerminalFits()) return;
        uint8_t input[256];
        long got = TerminalRead(input, sizeof input,
                                console.keys.HasIncomplete() ? SequenceQuietNs : IdleWaitNs);
        if (got < 0) EndBySignal(SIGHUP);
        if (got > 0) {
            console.keys.Feed(input, static_cast<size_t>(got));
        } else if (console.keys.HasIncomplete()) {
            console.keys.Flush();
        }
        while (console.keys.HasKey()) {
            uint8_t key = console.keys.NextKey();
            if (scan_code_next) {
                scan_code_next = false; // the second half of a special key
            } else if (key == 0) {
                scan_code_next = true;
            } else if (key == 27 || key == 'q' || key == 'Q') {
                ProgramEnd(0);
            }
        }
    }
}

void Start() {
    if (console.started) return;
    console.started = true;
    signal(SIGXFSZ, SIG_IGN); // a write past the file-size limit fails like one to a full disk
    Clock();
    if (const char* path = getenv("CONSOLE_TICK_TRACE"); path != nullptr && *path != '\0')
        console.trace.file = fopen(path, "w");
    if (!TerminalStart()) exit(1);
    atexit(AtExit);
    WaitForRoom();
}

} // namespace

void TextAttrSet(uint8_t attr) {
    console.cells.SetAttr(attr);
}
uint8_t TextAttrGet() {
    return console.cells.Attr();
}

void ScreenClear() {
    Start();
    console.cells.Clear();
}

void CursorGoto(int column, int row) {
    Start();
    console.cells.Goto(column, row);
}

void WriteText(const char* text) {
    Start();
    console.cells.PutText(text);
}

void WriteChar(char ch) {
    Start();
    console.cells.Put(static_cast<uint8_t>(ch));
}

void WriteNumber(long value) {
    Start();
    console.cells.PutText(std::to_string(value));
}

void WriteLineEnd() {
    Start();
    console.cells.PutText("\r\n");
}

bool KeyWaiting() {
    Start();
    if (int sig = TerminalSignal(); sig != 0) EndBySignal(sig);
    TerminalShow(console.cells);
    if (console.keys.HasKey()) return true;
    uint64_t wait_ns = std::min(KeyWaitLimitNs, Clock().NanosecondsToNextTick() + TickWakeSlackNs);
    uint8_t input[256];
    long got = TerminalRead(input, sizeof input, wait_ns);
    if (got < 0) EndBySignal(SIGHUP);
    if (got > 0) {
        console.keys.Feed(input, static_cast<size_t>(got));
        console.incomplete_since_ns = NowNs();
    } else if (console.keys.HasIncomplete() &&
               NowNs() - console.incomplete_since_ns > SequenceQuietNs) {
        console.keys.Flush();
    }
    if (int sig = TerminalSignal(); sig != 0) EndBySignal(sig);
    return console.keys.HasKey();
}

char KeyRead() {
    while (!KeyWaiting()) {}
    return static_cast<char>(console.keys.NextKey());
}

void ToneStart(unsigned frequency_hz) {
    SpeakerSet(frequency_hz);
}
void ToneStop() {
    SpeakerSet(0);
}

int32_t TimerTicks() {
    uint64_t now = NowNs();
    int32_t tick = static_cast<int32_t>(TicksInNanoseconds(now));
    TickTrace& t = console.trace;
    if (t.file != nullptr && tick != t.last_tick) {
        if (t.last_tick >= 0) { // the first read of the run is not late for anything
            // A tick that went by unread counts from its own start.
            uint64_t late = now - TickStartNanoseconds(static_cast<uint64_t>(t.last_tick) + 1);
            ++t.count;
            t.total_ns += late;
            t.worst_ns = std::max(t.worst_ns, late);
        }
        t.last_tick = tick;
    }
    return tick;
}

void ProgramEnd(int exit_code) {
    ToneStop();
    GiveBack(true);
    exit(exit_code);
}
