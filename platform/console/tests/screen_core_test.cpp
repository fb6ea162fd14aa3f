// The console layer's own logic: the screen memory's teletype rules, the key decoder's table of
// terminal sequences, the character set, the timer arithmetic and the square wave.
#include "bios_clock.h"
#include "key_decoder.h"
#include "tests/support/cases.h"
#include "text_cells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// --- screen memory ---

TEST(TextCells, ClearFillsInTheCurrentAttributeAndHomesTheCursor) {
    TextCells cells;
    cells.PutText("junk");
    // Set after the text was written, so a cell holding 112 can only have got it from Clear.
    cells.SetAttr(112);
    cells.Clear();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(cells.At(column, row).ch, ' ');
            ASSERT_EQ(cells.At(column, row).attr, 112);
        }
    EXPECT_EQ(cells.CursorColumn(), 1);
    EXPECT_EQ(cells.CursorRow(), 1);
}

TEST(TextCells, WritesMoveTheCursorAndKeepTheirAttribute) {
    TextCells cells;
    cells.Goto(79, 3);
    cells.SetAttr(15);
    cells.PutText("ab"); // the second one at (80, 3), then the cursor wraps
    EXPECT_EQ(cells.At(79, 3).ch, 'a');
    EXPECT_EQ(cells.At(80, 3).attr, 15);
    EXPECT_EQ(cells.CursorColumn(), 1);
    EXPECT_EQ(cells.CursorRow(), 4);
    // The backspace moves from column 3 back to column 2 without erasing, z then replaces y, and
    // CR LF leads to column 1 of row 5.
    cells.PutText("xy\bz\r\n");
    EXPECT_EQ(cells.RowText(4), "xz");
    EXPECT_EQ(cells.CursorRow(), 5);
    EXPECT_EQ(cells.CursorColumn(), 1);
    cells.Goto(0, 5);  // off the screen: ignored
    cells.Goto(81, 1); // likewise
    cells.Goto(5, 26);
    EXPECT_EQ(cells.CursorColumn(), 1);
    EXPECT_EQ(cells.CursorRow(), 5);
    // A bell is counted but fills no cell, so row 5 stays empty.
    cells.PutText("\a");
    EXPECT_EQ(cells.TakeBells(), 1);
    EXPECT_EQ(cells.RowText(5), "");
}

TEST(TextCells, LineEndOnTheLastRowScrollsUp) {
    TextCells cells;
    cells.Goto(1, 1);
    cells.PutText("first");
    cells.Goto(1, 25);
    // The line feed on row 25 moves every row up by one: "first" leaves the screen, "last" lands
    // on row 24, and a blank row comes in below while the cursor stays on row 25.
    cells.PutText("last\r\n");
    EXPECT_EQ(cells.RowText(1), "");
    EXPECT_EQ(cells.RowText(24), "last");
    EXPECT_EQ(cells.RowText(25), "");
    EXPECT_EQ(cells.CursorRow(), 25);
}

TEST(TextCells, DirtyRowsNameTheRowsWritten) {
    TextCells cells;
    // Drops whatever a new screen already marks as dirty, so that only the two writes below are
    // counted.
    cells.TakeDirtyRows();
    cells.Goto(1, 2);
    cells.Put('x');
    cells.Goto(1, 24);
    cells.Put('y');
    // Row r is bit r - 1, the mapping TerminalShow relies on: row 2 gives bit 1 and row 24 bit 23.
    // Taking the mask also clears it, hence the zero on the second call.
    EXPECT_EQ(cells.TakeDirtyRows(), (1u << 1) | (1u << 23));
    EXPECT_EQ(cells.TakeDirtyRows(), 0u);
}

// --- keys ---

std::vector<int> Decode(const std::string& input) {
    // A new decoder for each input, so an unfinished sequence cannot leak into the next case.
    // Flush is not called, so a lone Escape at the end of the input has to come out as a key by
    // itself.
    KeyDecoder decoder;
    decoder.Feed(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    std::vector<int> keys;
    while (decoder.HasKey())
        keys.push_back(decoder.NextKey());
    return keys;
}

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
    struct Case {
        const char* name;
        std::string input;
        // A special key takes two entries, a 0 and then its scan code, so Up is {0, 0x48}; an
        // ordinary key is one entry.
        std::vector<int> keys;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x1ba"
    // would be one escape, not Escape and a. In the modifier forms the number after the semicolon
    // is 2 for Shift, 3 for Alt and 5 for Ctrl. In the malformed UTF-8 cases a valid but cut-off
    // start gives one '?', while bytes that cannot begin or continue a character give one each.
    // Were the overlong NUL decoded to 0, the q after it would read as a scan code.
    const Case cases[] = {
        {"letters", "aZ.", {'a', 'Z', '.'}},
        {"Enter Tab", "\r\t", {13, 9}},
        {"Backspace", "\x7f", {8}},
        {"Escape alone", "\x1b", {27}},
        {"Escape twice", "\x1b\x1b", {27, 27}},
        {"Up", "\x1b[A", {0, 0x48}},
        {"Down app mode", "\x1bOB", {0, 0x50}},
        {"Right", "\x1b[C", {0, 0x4D}},
        {"Left", "\x1b[D", {0, 0x4B}},
        {"Home", "\x1b[H", {0, 0x47}},
        {"Home vt", "\x1b[1~", {0, 0x47}},
        {"End", "\x1b[F", {0, 0x4F}},
        {"End vt", "\x1b[4~", {0, 0x4F}},
        {"Ins", "\x1b[2~", {0, 0x52}},
        {"Del", "\x1b[3~", {0, 0x53}},
        {"PgUp", "\x1b[5~", {0, 0x49}},
        {"PgDn", "\x1b[6~", {0, 0x51}},
        {"F1", "\x1bOP", {0, 0x3B}},
        {"F4", "\x1bOS", {0, 0x3E}},
        {"F1 vt", "\x1b[11~", {0, 0x3B}},
        {"F1 Linux console", "\x1b[[A", {0, 0x3B}},
        {"F5", "\x1b[15~", {0, 0x3F}},
        {"F6", "\x1b[17~", {0, 0x40}},
        {"F10", "\x1b[21~", {0, 0x44}},
        {"F11", "\x1b[23~", {0, 0x85}},
        {"F12", "\x1b[24~", {0, 0x86}},
        {"Shift+F1", "\x1b[1;2P", {0, 0x54}},
        {"Ctrl+F5", "\x1b[15;5~", {0, 0x62}},
        {"Alt+F12", "\x1b[24;3~", {0, 0x8C}},
        {"Ctrl+Left", "\x1b[1;5D", {0, 0x73}},
        {"Ctrl+Right rxvt", "\x1bOc", {0, 0x74}},
        {"Ctrl+Del rxvt", "\x1b[3^", {0, 0x93}},
        {"Shift+Del rxvt", "\x1b[3$", {0, 0x53}},
        {"Shift+Tab", "\x1b[Z", {0, 0x0F}},
        {"Alt+a",
         "\x1b"
         "a",
         {0, 0x1E}},
        {"Alt+Q", "\x1bQ", {0, 0x10}},
        {"Alt+m", "\x1bm", {0, 0x32}},
        {"Alt+1",
         "\x1b"
         "1",
         {0, 0x78}},
        {"Alt+0",
         "\x1b"
         "0",
         {0, 0x81}},
        {"Escape then other", "\x1b!", {27, '!'}},
        {"keypad app 7", "\x1bOw", {'7'}},
        {"keypad Enter", "\x1bOM", {13}},
        {"keys around a sequence", "a\x1b[Ab", {'a', 0, 0x48, 'b'}},
        {"mouse report dropped", "\x1b[<0;10;5Mx", {'x'}},
        {"focus report dropped", "\x1b[Ix", {'x'}},
        {"unknown key dropped", "\x1b[99~x", {'x'}},
        {"UTF-8 in the PC set", "\xc3\xa9\xc3\x9f", {0x82, 0xE1}},
        {"UTF-8 not in the PC set", "\xe2\x82\xac", {'?'}},
        {"stray continuation byte",
         "\x80"
         "a",
         {'?', 'a'}},
        {"UTF-8 cut short by a letter", "\xe3\x81q", {'?', 'q'}},
        {"overlong NUL is no special-key prefix", "\xc0\x80q", {'?', '?', 'q'}},
        {"surrogate", "\xed\xa0\x80", {'?', '?', '?'}},
    };
    testkit::EachCase(cases, &Case::name,
                      [](const Case& c) { EXPECT_EQ(Decode(c.input), c.keys); });
}

TEST(KeyDecoder, CutOffSequenceWaitsForItsRestOrIsFlushed) {
    KeyDecoder decoder;
    // Ctrl+Right cut in the middle of its parameters, as when a read ends there; the two pieces
    // together must give the same keys as the whole.
    const uint8_t head[] = {0x1b, '[', '1', ';'};
    decoder.Feed(head, sizeof head);
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_TRUE(decoder.HasIncomplete());
    const uint8_t tail[] = {'5', 'C'};
    decoder.Feed(tail, sizeof tail);
    EXPECT_EQ(decoder.NextKey(), 0);
    EXPECT_EQ(decoder.NextKey(), 0x74);
    EXPECT_FALSE(decoder.HasIncomplete());

    // Escape O may still become a function or arrow key, so it is held back. Flush gives up
    // waiting and hands out the bytes as separate keys, not as Alt+O.
    const uint8_t cut[] = {0x1b, 'O'};
    decoder.Feed(cut, sizeof cut);
    EXPECT_FALSE(decoder.HasKey());
    decoder.Flush();
    EXPECT_EQ(decoder.NextKey(), 27);
    EXPECT_EQ(decoder.NextKey(), 'O');
    EXPECT_FALSE(decoder.HasKey());

    // 0xC3 opens a two-byte character; with 0xA9 it makes U+00E9, which is 0x82 in the PC set.
    const uint8_t half_utf8[] = {0xc3};
    decoder.Feed(half_utf8, 1);
    EXPECT_FALSE(decoder.HasKey());
    const uint8_t rest[] = {0xa9};
    decoder.Feed(rest, 1);
    EXPECT_EQ(decoder.NextKey(), 0x82);
}

// --- timer ---

TEST(BiosClock, TicksAtTheTimerRate) {
    const uint64_t s = NanosecondsPerSecond;
    EXPECT_EQ(TicksInNanoseconds(0), 0u);
    EXPECT_EQ(TicksInNanoseconds(s), 18u); // 18.2 a second
    EXPECT_EQ(TicksInNanoseconds(3600 * s), 65543u);
    EXPECT_EQ(TicksInNanoseconds(86400 * s), 1573042u);     // 1573042.5 in a day
    // Twice the whole ticks of one day would be 3146084; the fraction left over from each day adds
    // up to one more, so the conversion has to work on the full time.
    EXPECT_EQ(TicksInNanoseconds(2 * 86400 * s), 3146085u); // runs on past midnight
    // A tick's start is the first nanosecond at which the count reaches it, and one nanosecond
    // earlier still belongs to the tick before. This needs rounding up: at 54925401 ns the count
    // is still 0.
    for (uint64_t tick : {1u, 2u, 1000u, 1573039u, 1573041u}) {
        uint64_t start = TickStartNanoseconds(tick);
        EXPECT_EQ(TicksInNanoseconds(start), tick);
        EXPECT_EQ(TicksInNanoseconds(start - 1), tick - 1);
    }
    EXPECT_EQ(TickStartNanoseconds(1), 54925402u); // 65536 / 1193182 s, rounded up
}

TEST(BiosClock, RunsForwardFromTheTimeOfDay) {
    BiosClock clock;
    int32_t first = clock.Ticks();
    EXPECT_GE(first, 0);
    // 0x1800B0 is 1573040, the PC's tick count for a full day.
    EXPECT_LE(first, 0x1800B0);
    // Rounded-up starts lie 54925401 or 54925402 ns apart, and the first tick has the longer
    // length, so it bounds the wait for any tick.
    EXPECT_LE(clock.NanosecondsToNextTick(), TickStartNanoseconds(1));
    // Equality is allowed, since both readings can fall within the same tick of about 55 ms.
    EXPECT_GE(clock.Ticks(), first);
}

} // namespace
