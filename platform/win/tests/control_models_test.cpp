// The pure parts of the controls: the list box's item store, the edit box's text and selection,
// the scroll bar's layout arithmetic.
#include "controls/editmodel.h"
#include "controls/liststore.h"
#include "controls/scrollmath.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the items out in index order, so the whole store can be compared with a plain vector in
// one expectation.
std::vector<std::string> Items(const ItemStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.size(); ++i)
        out.emplace_back(s.at(i));
    return out;
}

// Rebuilds the texts from their numbers; the "item" prefix must stay the same as the one used for
// the insertions below.
std::vector<std::string> Texts(const std::vector<int>& numbers) {
    std::vector<std::string> out;
    for (int n : numbers)
        out.push_back("item" + std::to_string(n));
    return out;
}

// Where a search of the store from a start finds a text (-1: nowhere).
struct FindCase {
    // The search begins with the item after this index; -1 begins at the first item.
    int start;
    const char* text;
    int found;
};
// Taking the array by reference lets N be deduced from the table. The start and text are printed
// on a mismatch to tell which case failed.
template <size_t N>
void ExpectFinds(const ItemStore& s, ItemStore::Match match, const FindCase (&cases)[N]) {
    testkit::EachCase(cases, [&](const FindCase& c) {
        EXPECT_EQ(s.find(c.start, c.text, match), c.found) << c.start << " " << c.text;
    });
}

TEST(ItemStore, MiddleInsertionsAndErasesMatchAVector) {
    // 100,000 insertions at pseudo-random and middle positions, with erases mixed in, checked
    // against a plain vector doing the same.
    ItemStore store;
    std::vector<int> ref; // item numbers; a vector of ints moves fast enough to be the reference
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        std::string text = "item" + std::to_string(i);
        // The random position goes up to and including the size, so appending is covered too.
        int pos = (i % 3 == 0) ? int(ref.size() / 2) : int(rng() % (ref.size() + 1));
        // Store and reference must change in step. An assertion stops the test here, since after
        // one refused insertion the later positions would no longer mean the same items.
        ASSERT_TRUE(store.insert(pos, text));
        ref.insert(ref.begin() + pos, i);
        if (i % 7 == 0) {
            // Erasing follows the insertion, so ref holds at least one item and the modulus is not
            // zero, even at i = 0. With 14,286 erases, 85,714 items are left after the loop.
            int gone = int(rng() % ref.size());
            ASSERT_TRUE(store.erase(gone));
            ref.erase(ref.begin() + gone);
        }
    }
    ASSERT_EQ(store.size(), int(ref.size()));
    EXPECT_EQ(Items(store), Texts(ref));
    // Erase most of it again (the arena is compacted on the way) and check once more.
    while (ref.size() > 1000) {
        int gone = int(rng() % ref.size());
        ASSERT_TRUE(store.erase(gone));
        ref.erase(ref.begin() + gone);
    }
    EXPECT_EQ(Items(store), Texts(ref));
}

TEST(ItemStore, RefusesIndicesOutOfRange) {
    ItemStore s;
    // Valid insert positions run from 0 to the size, so an empty store takes only 0.
    EXPECT_FALSE(s.insert(1, "a"));
    EXPECT_FALSE(s.insert(-1, "a"));
    EXPECT_FALSE(s.erase(0));
    EXPECT_TRUE(s.insert(0, "a"));
    // Reading past the end answers an empty text instead of failing.
    EXPECT_EQ(s.at(5), "");
    EXPECT_TRUE(s.erase(0));
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.insert(0, ""));
    EXPECT_EQ(s.size(), 1);
}

TEST(ItemStore, SortedPositionIgnoresCaseAndKeepsEqualsInArrivalOrder) {
    // In ASCII "[" comes after the capitals but before the small letters, so comparing everything
    // as capitals would put the bracketed entries last.
    ItemStore s;
    for (const char* t : {"[c]", "b", "A", "[-a-]", "a", "B", "c"})
        s.insert(s.sortedPosition(t), t);
    // Brackets sort before letters, as in a directory list.
    EXPECT_EQ(Items(s), (std::vector<std::string>{"[-a-]", "[c]", "A", "a", "b", "B", "c"}));
}

TEST(ItemStore, FindPrefixWrapsRoundAndIgnoresCase) {
    ItemStore s;
    for (const char* t : {"alpha", "Beta", "bravo", "charlie", "BOX"})
        s.insert(s.size(), t);
    // The start itself is tried last: {1, "b", 2} passes over Beta at 1, {4, "b", 1} wraps past
    // the end, and {0, "alp", 0} comes all the way round to its own start. A start beyond the end,
    // 7, still finds item 0.
    const FindCase cases[] = {
        {-1, "b", 1},  {1, "b", 2},   {2, "B", 4},          {4, "b", 1}, {3, "ALP", 0},
        {0, "alp", 0}, {-1, "x", -1}, {-1, "charlies", -1}, {7, "a", 0}, {-1, "", 0},
    };
    ExpectFinds(s, ItemStore::Match::Prefix, cases);
    EXPECT_EQ(ItemStore().find(-1, "a", ItemStore::Match::Prefix), -1);
}

TEST(ItemStore, FindWholeWrapsRoundIgnoresCaseAndSkipsLongerItems) {
    ItemStore s;
    for (const char* t : {"readme.txt", "README", "[dos]", "readme", "Read"})
        s.insert(s.size(), t);
    // "readme" passes over readme.txt at 0 and finds README at 1; from 1 it goes on to 3, and from
    // 3 it wraps to 1 again. A mere beginning such as "rea" finds nothing.
    const FindCase cases[] = {
        {-1, "readme", 1}, {1, "readme", 3}, {3, "ReadMe", 1}, {-1, "[DOS]", 2},
        {-1, "rea", -1},   {-1, "read", 4},  {4, "READ", 4},   {-1, "", -1},
    };
    ExpectFinds(s, ItemStore::Match::Whole, cases);
}

TEST(EditModel, TypingReplacesTheSelectionWithinTheLimit) {
    EditModel m;
    m.setLimit(5);
    m.setText("abc");
    m.moveTo(3, false);
    EXPECT_TRUE(m.replaceSelection("de"));
    EXPECT_FALSE(m.replaceSelection("f")); // full: refused
    EXPECT_EQ(m.text(), "abcde");
    m.select(1, 4); // "bcd" selected
    // Removing "bcd" leaves two characters, so three of the four fit: W is dropped, the call still
    // answers true, and the caret stands after the Z at 1 + 3 = 4.
    EXPECT_TRUE(m.replaceSelection("XYZW"));
    EXPECT_EQ(m.text(), "aXYZe"); // as much as fits
    EXPECT_EQ(m.caret(), 4u);
    // A limit of 0 stands for the default, not for an edit box that takes nothing.
    m.setLimit(0);
    EXPECT_EQ(m.limit(), EditModel::kDefaultLimit);
}

TEST(EditModel, UppercaseAppliesToTypedAndSetText) {
    EditModel m;
    m.setUppercase(true);
    // The model holds a single line: the text is cut at the line break.
    m.setText("c:\\dos\nsecond line");
    EXPECT_EQ(m.text(), "C:\\DOS");
    // A position past the end is brought back to it, here 6, so the next text is appended.
    m.moveTo(99, false);
    m.replaceSelection("\\abc");
    EXPECT_EQ(m.text(), "C:\\DOS\\ABC");
}

TEST(EditModel, BackspaceDeleteAndShiftSelection) {
    EditModel m;
    m.setText("hello");
    m.moveTo(5, false);
    // Extending moves the caret to 3 and leaves the anchor at 5, so the selection runs backwards.
    m.moveTo(3, true); // Shift+Left twice
    EXPECT_EQ(m.selectedText(), "lo");
    EXPECT_EQ(m.anchor(), 5u);
    // With a selection, deleting back removes just the selection; the next call, with none, takes
    // the character before the caret.
    EXPECT_TRUE(m.deleteBack());
    EXPECT_EQ(m.text(), "hel");
    EXPECT_TRUE(m.deleteBack());
    EXPECT_EQ(m.text(), "he");
    m.moveTo(0, false);
    EXPECT_FALSE(m.deleteBack());
    EXPECT_TRUE(m.deleteForward());
    EXPECT_EQ(m.text(), "e");
    m.moveTo(1, false);
    EXPECT_FALSE(m.deleteForward());
}

TEST(ScrollMath, ThumbFollowsThePositionAndHitsTheRightParts) {
    // A 100-pixel bar with 16-pixel arrows: the track is 68 pixels, the thumb 16.
    ScrollLayout top = LayoutScrollBar(100, 16, 0, 10, 0);
    EXPECT_EQ(top.thumb, 16);
    EXPECT_EQ(top.thumbStart, 16);
    ScrollLayout end = LayoutScrollBar(100, 16, 0, 10, 10);
    // The thumb ends where the lower arrow begins: 100 less the arrow and the thumb gives 68.
    EXPECT_EQ(end.thumbStart, 100 - 16 - 16);
    ScrollLayout mid = LayoutScrollBar(100, 16, 0, 10, 5);
    // The thumb travels 68 - 16 = 52 pixels, so position 5 of 10 puts it 26 below the upper arrow,
    // at 42. It covers 42 to 57, which gives the edges in the table below.
    EXPECT_EQ(mid.thumbStart, 16 + 26);
    struct Case {
        int at;
        ScrollPart part;
    } cases[] = {{0, ScrollPart::LineUp},    {15, ScrollPart::LineUp},   {16, ScrollPart::PageUp},
                 {41, ScrollPart::PageUp},   {42, ScrollPart::Thumb},    {57, ScrollPart::Thumb},
                 {58, ScrollPart::PageDown}, {83, ScrollPart::PageDown}, {84, ScrollPart::LineDown},
                 {99, ScrollPart::LineDown}, {100, ScrollPart::None},    {-1, ScrollPart::None}};
    testkit::EachCase(cases,
                      [&](const Case& c) { EXPECT_EQ(HitScrollBar(mid, c.at), c.part) << c.at; });
    // A drag: every position's thumb offset maps back to that position.
    for (int pos = 0; pos <= 10; ++pos) {
        ScrollLayout l = LayoutScrollBar(100, 16, 0, 10, pos);
        // The way back has to round: position 2 is 10.4 pixels down the travel, and an offset of
        // 10 gives 10 * 10 / 52 = 1.92, which cutting would turn into 1.
        EXPECT_EQ(ScrollPosFromThumb(l, l.thumbStart, 0, 10), pos);
    }
    // A drag beyond either end stops at the range's limit.
    EXPECT_EQ(ScrollPosFromThumb(mid, -50, 0, 10), 0);
    EXPECT_EQ(ScrollPosFromThumb(mid, 500, 0, 10), 10);
}

TEST(ScrollMath, EmptyRangeOrShortBarHasNoThumb) {
    // With equal minimum and maximum there is nothing to scroll, and a click on the track means
    // nothing either.
    EXPECT_EQ(LayoutScrollBar(100, 16, 0, 0, 0).thumb, 0);
    EXPECT_EQ(HitScrollBar(LayoutScrollBar(100, 16, 0, 0, 0), 50), ScrollPart::None);
    // Two 16-pixel arrows need 32 pixels, so on a bar of 20 they shrink to 10 each and leave no
    // track. Pixel 12 then falls in the second arrow.
    ScrollLayout tiny = LayoutScrollBar(20, 16, 0, 10, 3);
    EXPECT_EQ(tiny.arrow, 10);
    EXPECT_EQ(tiny.thumb, 0);
    EXPECT_EQ(HitScrollBar(tiny, 12), ScrollPart::LineDown);
}

} // namespace
