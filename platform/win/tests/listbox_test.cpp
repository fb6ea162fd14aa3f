// The list box driven through real mouse and key events: selection, notifications, keys, the
// wheel, its scroll bar, searching and sorting, and what it looks like.
#include "controls_fixture.h"
#include "tests/support/cases.h"

#include <string>
#include <vector>

namespace {

constexpr int kId = 21;

class ListBoxTest : public ControlTest {
protected:
    HWND list = 0;

    HWND MakeList(DWORD style, int rows = 8) {
        list = Make("listbox", "", WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | style, 10, 10,
                    150, rows * RowHeight() + 2, kId);
        return list;
    }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            std::string t = "item" + std::to_string(100 + i);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        }
        Pump();
    }
    int Sel() const { return int(SendMessage(list, LB_GETCURSEL, 0, 0)); }
    int Top() const { return int(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
    std::string Text(int i) const {
        char buf[256] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    int RowY(int row) const { return row * RowHeight() + RowHeight() / 2; }
};

TEST_F(ListBoxTest, EveryClickOnAnItemNotifiesADoubleClickToo) {
    MakeList(0);
    Fill(5);
    Click(list, 20, RowY(3));
    EXPECT_EQ(Sel(), 3);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Codes(kId), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    // The notification packs the handle in the low word of lParam.
    ASSERT_FALSE(ParentLog().empty());
    EXPECT_EQ(HWND(LOWORD(ParentLog().back().lParam)), list);
    ParentLog().clear();
    Click(list, 20, RowY(3)); // the second click of a double click: a click, then the double
    EXPECT_EQ(Codes(kId), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    AfterClick();
    // A single click on the item already selected chooses it once more.
    ParentLog().clear();
    Click(list, 20, RowY(3));
    EXPECT_EQ(Codes(kId), (std::vector<WORD>{LBN_SELCHANGE}));
    AfterClick();
    ParentLog().clear();
    Click(list, 20, RowY(1));
    EXPECT_EQ(Sel(), 1);
    EXPECT_EQ(Codes(kId), (std::vector<WORD>{LBN_SELCHANGE}));
    AfterClick();
    ParentLog().clear();
    Click(list, 20, RowY(7)); // below the last item: nothing
    EXPECT_EQ(Sel(), 1);
    EXPECT_TRUE(Codes(kId).empty());
}

TEST_F(ListBoxTest, WithoutNotifyTheParentHearsNothing) {
    list = Make("listbox", "", WS_BORDER, 10, 10, 150, 100, kId);
    Fill(3);
    Click(list, 20, RowY(1));
    EXPECT_EQ(Sel(), 1);
    EXPECT_TRUE(Codes(kId).empty());
}

TEST_F(ListBoxTest, KeysMoveTheSelection) {
    MakeList(WS_VSCROLL, 8);
    for (const char* t : {"apple", "banana", "blueberry", "cherry", "date", "elder", "fig", "grape",
                          "guava", "kiwi", "lemon", "lime", "mango", "melon", "nut"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SetFocus(list);
    struct Case {
        int from;
        int key;
        int to;
    } cases[] = {
        {-1, VK_DOWN, 0},  {0, VK_DOWN, 1},  {1, VK_UP, 0},   {0, VK_UP, 0},    {3, VK_END, 14},
        {14, VK_DOWN, 14}, {14, VK_HOME, 0}, {0, VK_NEXT, 7}, {7, VK_NEXT, 14}, {14, VK_PRIOR, 7},
        {1, 'B', 2},       {2, 'B', 1},      {4, 'G', 7},     {8, 'G', 7},      {10, 'Z', 10},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SendMessage(list, LB_SETCURSEL, WPARAM(c.from < 0 ? 0xFFFF : c.from), 0);
        ParentLog().clear();
        if (c.key >= 'A' && c.key <= 'Z')
            Type(std::string(1, char(c.key - 'A' + 'a')));
        else
            Key(c.key);
        EXPECT_EQ(Sel(), c.to) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(CountCode(kId, LBN_SELCHANGE), c.to != c.from ? 1 : 0) << c.from << " " << c.key;
        // The selection is always on view.
        EXPECT_GE(Sel(), Top());
        EXPECT_LT(Sel(), Top() + 8);
    });
}

// The wheel scrolls the list under the pointer, even while another list has the focus.
TEST_F(ListBoxTest, WheelScrollsTheViewNotTheSelection) {
    HWND focused = Make("listbox", "", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 200, 10, 150,
                        8 * RowHeight() + 2, kId + 1);
    for (int i = 0; i < 30; ++i)
        SendMessage(focused, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("other"));
    MakeList(WS_VSCROLL, 8);
    Fill(30);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetFocus(focused);
    Wheel(list, -1); // towards the user: down
    EXPECT_EQ(Top(), 3);
    Wheel(list, -10);
    EXPECT_EQ(Top(), 30 - 8); // no further than the last page
    Wheel(list, 2);
    EXPECT_EQ(Top(), 30 - 8 - 6);
    EXPECT_EQ(Sel(), 0);
    EXPECT_EQ(SendMessage(focused, LB_GETTOPINDEX, 0, 0), 0);
    Wheel(focused, -1);
    EXPECT_EQ(SendMessage(focused, LB_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(Top(), 30 - 8 - 6);
}

TEST_F(ListBoxTest, ScrollBarArrowsPagesAndThumb) {
    MakeList(WS_VSCROLL, 8);
    Fill(40);
    RECT bar = win::GetScrollBarRect(list, SB_VERT);
    ASSERT_FALSE(IsRectEmpty(&bar));
    int cx = (bar.left + bar.right) / 2, w = bar.right - bar.left;
    Click(list, cx, bar.bottom - w / 2, true); // the down arrow
    EXPECT_EQ(Top(), 1);
    AfterClick();
    Click(list, cx, bar.top + w / 2, true); // the up arrow
    EXPECT_EQ(Top(), 0);
    AfterClick();
    Click(list, cx, bar.bottom - w - 4, true); // the track below the thumb: a page
    EXPECT_EQ(Top(), 8);
    AfterClick();
    // Drag the thumb to the bottom: the view follows while dragging.
    int thumbY = bar.top + w + (bar.bottom - bar.top - 3 * w) * 8 / 32 + w / 2;
    Down(list, cx, thumbY, true);
    Move(list, cx, bar.bottom + 50, true, true);
    EXPECT_EQ(Top(), 32);
    Up(list, cx, bar.bottom + 50, true);
    EXPECT_EQ(Top(), 32);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 32);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ListBoxTest, ScrollBarFollowsTheStyleAtRunTime) {
    MakeList(0, 8);
    Fill(20);
    RECT before;
    GetClientRect(list, &before);
    SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) | WS_VSCROLL);
    MoveWindow(list, 10, 10, 150, 8 * RowHeight() + 2, TRUE);
    RECT after;
    GetClientRect(list, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    RECT bar = win::GetScrollBarRect(list, SB_VERT);
    ASSERT_FALSE(IsRectEmpty(&bar));
    // The bar is drawn: its arrow's face is not the window colour.
    Snapshot s = Snap(list, true);
    EXPECT_EQ(s.at(bar.left + 3, bar.top + 3), GetSysColor(COLOR_BTNFACE));
}

// The bar is there only while the items do not all fit: it comes with the ninth item of eight
// rows and goes again with it, the client area giving up and taking back its width; scrolling
// by keys, wheel and LB_SETTOPINDEX works while it is there and has nothing to do once it is gone.
TEST_F(ListBoxTest, ScrollBarShowsOnlyWhileTheItemsDoNotFit) {
    MakeList(WS_VSCROLL, 8);
    const int full = 150 - 2, narrow = full - GetSystemMetrics(SM_CXVSCROLL);
    auto barShown = [&] {
        RECT client, bar = win::GetScrollBarRect(list, SB_VERT);
        GetClientRect(list, &client);
        bool styled = (GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(client.right, styled ? narrow : full);
        EXPECT_EQ(IsRectEmpty(&bar), !styled);
        return styled;
    };
    COLORREF face = GetSysColor(COLOR_BTNFACE), hl = GetSysColor(COLOR_HIGHLIGHT);
    RECT strip{narrow + 2, 2, full - 2, RowHeight() - 2}; // where the bar's up arrow would be
    EXPECT_FALSE(barShown());                             // empty
    Fill(8);
    EXPECT_FALSE(barShown());
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // The selected row reaches the right border: no bar's face is left there.
    EXPECT_EQ(Snap(list).count(strip, hl), (strip.right - strip.left) * (strip.bottom - strip.top));
    SendMessage(list, LB_SETTOPINDEX, 1, 0);
    EXPECT_EQ(Top(), 0);
    SetFocus(list);
    Wheel(list, -1);
    EXPECT_EQ(Top(), 0);

    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item9"));
    Pump();
    EXPECT_TRUE(barShown());
    EXPECT_GT(Snap(list).count(strip, face),
              (strip.right - strip.left) * (strip.bottom - strip.top) / 2);
    SendMessage(list, LB_SETTOPINDEX, 1, 0);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    Wheel(list, 1);
    EXPECT_EQ(Top(), 0);
    Key(VK_END);
    EXPECT_EQ(Sel(), 8);
    EXPECT_EQ(Top(), 1);

    // Deleting the ninth item: the view goes back to the top and the bar away.
    SendMessage(list, LB_DELETESTRING, 8, 0);
    Pump();
    EXPECT_FALSE(barShown());
    EXPECT_EQ(Top(), 0);
    Fill(12);
    EXPECT_TRUE(barShown());
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    Pump();
    EXPECT_FALSE(barShown());

    // Filled with redrawing off, the bar comes when redrawing is back on.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    Fill(20);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(barShown());
    // The program takes the bar away: it stays away whatever the list holds.
    SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) & ~WS_VSCROLL);
    Fill(5);
    EXPECT_FALSE(barShown());
    // A list made without a bar never shows one.
    HWND plain = Make("listbox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 200, 10, 100,
                      3 * RowHeight() + 2, 22);
    for (int i = 0; i < 10; ++i)
        SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    Pump();
    EXPECT_EQ(GetWindowLong(plain, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ListBoxTest, SelectStringFindsPrefixesWrappingRoundWithoutCase) {
    MakeList(0);
    for (const char* t : {"[-a-]", "[-c-]", "[dos]", "Readme.txt", "[-d-]", "report.doc"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    struct Case {
        int start;
        const char* text;
        int found;
    } cases[] = {{-1, "[-C-]", 1}, {-1, "re", 3}, {3, "RE", 5},     {5, "re", 3},
                 {-1, "[", 0},     {0, "[", 1},   {-1, "x", LB_ERR}};
    testkit::EachCase(cases, [&](const Case& c) {
        SendMessage(list, LB_SETCURSEL, 0xFFFF, 0);
        LRESULT r = SendMessage(list, LB_SELECTSTRING, WPARAM(c.start < 0 ? 0xFFFF : c.start),
                                reinterpret_cast<LPARAM>(c.text));
        EXPECT_EQ(r, c.found) << c.start << " " << c.text;
        EXPECT_EQ(Sel(), c.found) << c.start << " " << c.text;
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(c.start < 0 ? 0xFFFF : c.start),
                              reinterpret_cast<LPARAM>(c.text)),
                  c.found);
    });
}

// Prefix searches (LB_FINDSTRING, LB_SELECTSTRING and the letter keys) look past the bracket of
// a directory item and the "[-" of a drive item; LB_FINDSTRINGEXACT still compares whole texts.
TEST_F(ListBoxTest, PrefixSearchLooksPastTheBracketsOfDirectoriesAndDrives) {
    MakeList(0);
    for (const char* t :
         {"[..]", "[-a-]", "[-c-]", "[games]", "apple", "[-d-]", "Gamma.txt", "[dos]", "d-day"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    struct Case {
        int start;
        const char* text;
        int found;
    } cases[] = {{-1, "g", 3},   {3, "G", 6},   {6, "g", 3},       {-1, "d", 5},
                 {5, "d", 7},    {7, "D", 8},   {-1, "c", 2},      {-1, "GAM", 3},
                 {3, "gamm", 6}, {-1, "[g", 3}, {-1, "-", 1},      {-1, ".", 0},
                 {-1, "[-d", 5}, {-1, "-d", 5}, {-1, "x", LB_ERR}, {-1, "]", LB_ERR}};
    testkit::EachCase(cases, [&](const Case& c) {
        WPARAM start = WPARAM(c.start < 0 ? 0xFFFF : c.start);
        LPARAM text = reinterpret_cast<LPARAM>(c.text);
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, start, text), c.found)
            << c.start << " " << c.text;
        SendMessage(list, LB_SETCURSEL, 0xFFFF, 0);
        EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, start, text), c.found)
            << c.start << " " << c.text;
    });
    struct Exact {
        const char* text;
        int found;
    } exact[] = {{"games", LB_ERR}, {"[games]", 3}, {"d", LB_ERR}, {"[-D-]", 5}, {"dos", LB_ERR}};
    testkit::EachCase(exact, [&](const Exact& e) {
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>(e.text)),
                  e.found)
            << e.text;
    });

    // The letter keys, from the selection on.
    SetFocus(list);
    SendMessage(list, LB_SETCURSEL, 0xFFFF, 0);
    std::vector<int> seen;
    for (char key : std::string("ggdddcaa")) {
        Type(std::string(1, key));
        seen.push_back(Sel());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 7, 8, 5, 2, 4, 1}));
}

TEST_F(ListBoxTest, WithoutNoIntegralHeightTheListShrinksToWholeRows) {
    int row = RowHeight();
    auto heights = [](HWND h) {
        RECT outer, client;
        GetWindowRect(h, &outer);
        GetClientRect(h, &client);
        return std::pair<int, int>(outer.bottom - outer.top, client.bottom);
    };
    // Created between rows: cut down to five whole rows inside its border.
    list = Make("listbox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 150, 5 * row + 9, kId);
    Fill(20);
    EXPECT_EQ(heights(list), std::make_pair(5 * row + 2, 5 * row));
    // Resized: the same rule, and the strip it gave up shows the parent again.
    MoveWindow(list, 10, 10, 150, 8 * row + row - 1, TRUE);
    EXPECT_EQ(heights(list), std::make_pair(8 * row + 2, 8 * row));
    Snapshot s = Snap(list);
    EXPECT_EQ(s.at(20, 8 * row + 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(s.at(20, 8 * row + row - 3), GetSysColor(COLOR_BTNFACE));
    // Whole pages scroll whole rows: the last item sits on the bottom edge.
    SetFocus(list);
    Key(VK_END);
    EXPECT_EQ(Top(), 20 - 8);
    // Lower than one row: left as it is.
    MoveWindow(list, 10, 10, 150, row - 2, TRUE);
    EXPECT_EQ(heights(list).first, row - 2);
    // With LBS_NOINTEGRALHEIGHT the height is the one asked for.
    HWND free =
        Make("listbox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 200, 10, 100, 5 * row + 9, 22);
    EXPECT_EQ(heights(free).first, 5 * row + 9);
    MoveWindow(free, 200, 10, 100, 3 * row + 5, TRUE);
    EXPECT_EQ(heights(free).first, 3 * row + 5);
}

TEST_F(ListBoxTest, FindStringExactMatchesWholeItemsWithoutCaseAndSelectsNothing) {
    MakeList(0);
    for (const char* t : {"readme.txt", "[dos]", "README", "readme", "report.doc"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessage(list, LB_SETCURSEL, 4, 0);
    struct Case {
        int start;
        const char* text;
        int found;
    } cases[] = {{-1, "readme", 2},    {2, "readme", 3},       {3, "Readme", 2},
                 {-1, "[DOS]", 1},     {-1, "README.TXT", 0},  {0, "readme.txt", 0},
                 {-1, "read", LB_ERR}, {-1, "report", LB_ERR}, {40, "readme", 2}};
    testkit::EachCase(cases, [&](const Case& c) {
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(c.start < 0 ? 0xFFFF : c.start),
                              reinterpret_cast<LPARAM>(c.text)),
                  c.found)
            << c.start << " " << c.text;
    });
    EXPECT_EQ(Sel(), 4);
    EXPECT_TRUE(Codes(kId).empty());
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST_F(ListBoxTest, SortedAddsInsertsDeletesAndTheirErrors) {
    MakeList(LBS_SORT);
    for (const char* t : {"pear", "Apple", "[..]", "banana", "apple"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(Text(i));
    EXPECT_EQ(got, (std::vector<std::string>{"[..]", "Apple", "apple", "banana", "pear"}));
    // LB_INSERTSTRING does not sort; -1 appends; past the end is an error.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zzz")), 0);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0xFFFF, reinterpret_cast<LPARAM>("aaa")), 6);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 6, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    // The selection follows insertions and deletions before it and goes with its item.
    SendMessage(list, LB_SETCURSEL, 4, 0); // "banana"
    SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("new"));
    EXPECT_EQ(Text(Sel()), "banana");
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 7);
    EXPECT_EQ(Text(Sel()), "banana");
    SendMessage(list, LB_DELETESTRING, WPARAM(Sel()), 0);
    EXPECT_EQ(Sel(), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 50, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 50, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(nullptr)), LB_ERR);
}

TEST_F(ListBoxTest, HundredThousandMiddleInsertionsKeepTheirOrder) {
    MakeList(WS_VSCROLL);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    std::vector<int> ref;
    for (int i = 0; i < 100000; ++i) {
        int pos = int(ref.size() / 2);
        std::string t = std::to_string(i);
        ASSERT_EQ(
            SendMessage(list, LB_INSERTSTRING, WPARAM(pos), reinterpret_cast<LPARAM>(t.c_str())),
            pos);
        ref.insert(ref.begin() + pos, i);
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 100000);
    for (int i = 0; i < 65535; i += 997)
        EXPECT_EQ(Text(i), std::to_string(ref[i])) << i;
    // The end of the list is reached by keys (indices past 65534 do not fit a message).
    SetFocus(list);
    Key(VK_END);
    EXPECT_EQ(Sel(), 99999);
    EXPECT_EQ(Top(), 100000 - 8);
}

TEST_F(ListBoxTest, RedrawOffHoldsPaintingUntilTurnedOn) {
    MakeList(0);
    Pump();
    COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
    RECT row{0, 0, 140, RowHeight()};
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("WWWWWW"));
    EXPECT_EQ(Snap(list).count(row, text), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_GT(Snap(list).count(row, text), 10);
    EXPECT_GT(Snap(list).count(row, window), 10);
}

TEST_F(ListBoxTest, SelectedItemIsHighlightedAndTheFocusShows) {
    MakeList(0);
    Fill(4);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT), hlText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    RECT row1{0, RowHeight(), 140, 2 * RowHeight()};
    Snapshot s = Snap(list);
    EXPECT_GT(s.count(row1, hl), 140 * RowHeight() / 2);
    EXPECT_GT(s.count(row1, hlText), 5); // the text, light on dark
    RECT row0{0, 0, 140, RowHeight()};
    EXPECT_EQ(s.count(row0, hl), 0);
    // Focused: a dotted rectangle round the selected row changes pixels of its edge.
    RECT edge{0, RowHeight(), 140, RowHeight() + 1};
    int before = s.count(edge, hl);
    SetFocus(list);
    EXPECT_LT(Snap(list).count(edge, hl), before);
}

TEST_F(ListBoxTest, DisabledListTakesNoInput) {
    MakeList(0);
    Fill(4);
    EnableWindow(list, FALSE);
    Click(list, 20, RowY(2));
    EXPECT_EQ(Sel(), LB_ERR);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Sel(), LB_ERR);
}

} // namespace
