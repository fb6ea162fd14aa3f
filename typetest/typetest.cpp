// typetest: the typing test's state, its four procedures and the main block.
#include "typetest.h"

#include "screen.h"

namespace {

template <unsigned N>
constexpr ShortString Sentence(const char (&text)[N]) {
    static_assert(N - 1 <= sizeof(ShortString::Chars), "a sentence holds at most 73 characters");
    ShortString s{static_cast<uint8_t>(N - 1), {}};
    for (unsigned i = 0; i + 1 < N; ++i)
        s.Chars[i] = text[i];
    return s;
}

constexpr char BlockChar = static_cast<char>(219); // full block: the typist's cursor
constexpr char EscapeKey = 27;

constexpr uint8_t NormalAttr = 7;    // light grey on black
constexpr uint8_t TypedAttr = 15;    // white on black
constexpr uint8_t InverseAttr = 112; // black on light grey

constexpr int BeatTicks = 9;
constexpr unsigned HighBeatHz = 1200;
constexpr unsigned LowBeatHz = 600;
constexpr int PacerTicks = 3;

constexpr int MessageRow = 24;
constexpr int TitleRow = 25;

// Sentence n (1..3).
const ShortString& SentenceNo(int n) {
    return Sentences[n - 1];
}

} // namespace

ShortString Sentences[3] = {
    Sentence("The quick brown fox jumped over the lazy dog."),
    Sentence("Pack my box with five dozen liquor jugs."),
    Sentence("Now is the time for all good persons to come to the aid of their country."),
};
int32_t BeatTime = 0;
bool HighBeat = true;
uint8_t PacerX = 1;
uint8_t PacerY = 1;
int32_t PacerTime = 0;
uint8_t TypistX = 1;
uint8_t TypistY = 2;
uint16_t Errors = 0;

// A beat every 9 ticks, high and low in turn, sounding until the tick count moves on.
void Metronome() {
    int32_t now = TimerTicks();
    if (now >= BeatTime + BeatTicks) {
        ToneStart(HighBeat ? HighBeatHz : LowBeatHz);
        HighBeat = !HighBeat;
        BeatTime = now;
    } else if (now > BeatTime) {
        ToneStop();
    }
}

// One character on; past the end of the sentence, the start of the next sentence's row.
void Advance(uint8_t& x, uint8_t& y, uint8_t length) {
    ++x;
    if (x > length) {
        x = 1;
        y = static_cast<uint8_t>(y + 2);
    }
}

// Every 3 ticks the pacer inverts one more character; past the last one the test is failed.
void PacerStep() {
    int32_t now = TimerTicks();
    if (now <= PacerTime + (PacerTicks - 1)) return;
    const ShortString& sentence = SentenceNo((PacerY + 1) / 2);
    CursorGoto(PacerX, PacerY);
    WriteChar(sentence.Chars[PacerX - 1]);
    Advance(PacerX, PacerY, sentence.Length);
    if (PacerY > 5) {
        CursorGoto(1, MessageRow);
        WriteText("Sorry, you did not pass.");
        WriteLineEnd();
        ToneStop();
        ProgramEnd(0);
    }
    PacerTime = now;
}

// One key: Escape ends, the expected character moves the typist on, anything else is counted.
void TypistStep() {
    if (!KeyWaiting()) return;
    char key = KeyRead();
    if (key == EscapeKey) {
        ToneStop();
        ProgramEnd(0);
    }
    const ShortString& sentence = SentenceNo(TypistY / 2);
    if (key != sentence.Chars[TypistX - 1]) {
        Errors = static_cast<uint16_t>(Errors + 1);
        return;
    }
    uint8_t attr = TextAttrGet();
    TextAttrSet(TypedAttr);
    CursorGoto(TypistX, TypistY);
    WriteChar(key);
    WriteChar(' ');
    Advance(TypistX, TypistY, sentence.Length);
    CursorGoto(TypistX, TypistY);
    WriteChar(BlockChar);
    TextAttrSet(attr);
    if (TypistY > 6) {
        CursorGoto(1, MessageRow);
        WriteText("You passed with ");
        WriteNumber(Errors);
        WriteText(" errors.");
        WriteLineEnd();
        ToneStop();
        ProgramEnd(0);
    }
}

void TypeTestMain() {
    TextAttrSet(NormalAttr);
    ScreenClear();
    CursorGoto(1, TitleRow);
    WriteText("TYPING TEST!  Three lines...");
    for (int n = 1; n <= 3; ++n) {
        CursorGoto(1, 2 * n - 1);
        const ShortString& sentence = SentenceNo(n);
        for (int i = 0; i < sentence.Length; ++i)
            WriteChar(sentence.Chars[i]);
    }
    TextAttrSet(TypedAttr);
    CursorGoto(1, 2);
    WriteChar(BlockChar);
    TextAttrSet(InverseAttr);
    for (;;) {
        Metronome();
        PacerStep();
        TypistStep();
    }
}
