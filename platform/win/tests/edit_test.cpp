// The edit box driven through real key and mouse events: typing, upper-casing, the length limit,
// selection by Shift and mouse, editing keys, the clipboard and the notifications.
#include "controls_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kId = 11;

class EditTest : public ControlTest {
protected:
    HWND edit = 0;

    HWND MakeEdit(DWORD style, const char* text = "") {
        edit =
            Make("edit", text, WS_BORDER | WS_TABSTOP | style, 10, 10, 200, RowHeight() + 8, kId);
        return edit;
    }
    std::string Text() const {
        char buf[512] = {};
        GetWindowText(edit, buf, sizeof buf);
        return buf;
    }
    std::pair<int, int> Sel() const {
        LRESULT r = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifies) {
    MakeEdit(ES_AUTOHSCROLL);
    SetFocus(edit);
    EXPECT_EQ(CountCode(kId, EN_SETFOCUS), 1);
    Type("Hello");
    EXPECT_EQ(Text(), "Hello");
    EXPECT_EQ(CountCode(kId, EN_CHANGE), 5);
    Key(VK_HOME);
    Type(">");
    Key(VK_END);
    Key(VK_BACK);
    Key(VK_LEFT);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), ">Hel");
    EXPECT_EQ(Sel(), std::make_pair(4, 4));
    char buf[4] = {};
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_STREQ(buf, ">He");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 4);
    SetFocus(0);
    EXPECT_EQ(CountCode(kId, EN_KILLFOCUS), 1);
}

TEST_F(EditTest, UppercaseAppliesToEveryTextPutIn) {
    MakeEdit(ES_UPPERCASE | ES_AUTOHSCROLL, "c:\\dos");
    EXPECT_EQ(Text(), "C:\\DOS");
    SetWindowText(edit, "a:\\games\\x.txt");
    EXPECT_EQ(Text(), "A:\\GAMES\\X.TXT");
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("d:\\work"));
    EXPECT_EQ(Text(), "D:\\WORK");
    SetFocus(edit);
    Key(VK_END);
    Type("ab");
    EXPECT_EQ(Text(), "D:\\WORKAB");
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\\x"));
    EXPECT_EQ(Text(), "D:\\WORKAB\\X");
    // A paste: the clipboard keeps its lower case, the box shows upper case.
    HWND plain = Make("edit", "readme.txt", WS_BORDER | ES_AUTOHSCROLL, 10, 60, 200, 24, 12);
    SendMessage(plain, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(plain, WM_COPY, 0, 0);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "README.TXT");
    SendMessage(plain, WM_PASTE, 0, 0);
    EXPECT_EQ(SendMessage(plain, WM_GETTEXTLENGTH, 0, 0), 10);
    char back[32] = {};
    GetWindowText(plain, back, sizeof back);
    EXPECT_STREQ(back, "readme.txt");
    // The style as it is now counts.
    SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) & ~ES_UPPERCASE);
    SetWindowText(edit, "c:\\Mixed");
    EXPECT_EQ(Text(), "c:\\Mixed");
}

TEST_F(EditTest, LimitStopsTypingAndReplacing) {
    MakeEdit(ES_AUTOHSCROLL);
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    SetFocus(edit);
    Type("abcdefgh");
    EXPECT_EQ(Text(), "abcde");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZW"));
    EXPECT_EQ(Text(), "aXYde"); // as much as fits
}

TEST_F(EditTest, ShiftSelectsAndTypingReplacesTheSelection) {
    MakeEdit(ES_AUTOHSCROLL, "one two");
    SetFocus(edit);
    Key(VK_END);
    Key(VK_LEFT, wintest::kShift);
    Key(VK_LEFT, wintest::kShift);
    Key(VK_LEFT, wintest::kShift);
    EXPECT_EQ(Sel(), std::make_pair(4, 7));
    Type("2");
    EXPECT_EQ(Text(), "one 2");
    Key(VK_HOME, wintest::kShift); // from the caret back to the start
    EXPECT_EQ(Sel(), std::make_pair(0, 5));
    Key(VK_RIGHT); // collapses to the end of the selection
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(Sel(), std::make_pair(0, 5));
}

TEST_F(EditTest, MouseSetsTheCaretAndDragSelects) {
    MakeEdit(ES_AUTOHSCROLL, "abcdefghij");
    int x10 = 2 + win::TextWidth("abcdefghij", 10);
    Click(edit, 1, 5);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    AfterClick();
    Down(edit, x10 + 3, 5);
    Move(edit, 2 + win::TextWidth("ab", 2), 5, true);
    Up(edit, 2 + win::TextWidth("ab", 2), 5);
    EXPECT_EQ(Sel(), std::make_pair(2, 10));
}

TEST_F(EditTest, ClipboardRoundTrip) {
    MakeEdit(ES_AUTOHSCROLL, "copy me");
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 4));
    Key('C', wintest::kCtrl); // Ctrl+C
    Key(VK_END);
    Key('V', wintest::kCtrl); // Ctrl+V
    EXPECT_EQ(Text(), "copy mecopy");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
    Key(VK_DELETE, wintest::kShift); // Shift+Del cuts
    EXPECT_EQ(Text(), "mecopy");
    Key(VK_END);
    Key(VK_INSERT, wintest::kShift); // Shift+Ins pastes
    EXPECT_EQ(Text(), "mecopycopy ");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
    Key(VK_INSERT, wintest::kCtrl); // Ctrl+Ins copies
    SendMessage(edit, WM_CLEAR, 0, 0);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "mecopycopy ");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Text(), "");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "mecopycopy ");
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheWidth) {
    MakeEdit(0);
    SetFocus(edit);
    Type(std::string(200, 'W'));
    std::string t = Text();
    EXPECT_GT(t.size(), 3u);
    EXPECT_LT(t.size(), 200u);
    EXPECT_LE(win::TextWidth(t.c_str(), int(t.size())), 200);
}

TEST_F(EditTest, AutoScrollKeepsTheCaretOnView) {
    MakeEdit(ES_AUTOHSCROLL);
    SetFocus(edit);
    // Heavy letters first, then a long run of dots: which of them shows on the left tells how
    // far the text is scrolled.
    std::string text = "WWWWWWWW" + std::string(100, '.') + "END";
    Type(text);
    EXPECT_EQ(Text(), text);
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    RECT left{2, 0, 60, RowHeight() + 6}, right{100, 0, 196, RowHeight() + 6};
    auto inkLeft = [&] { return Snap(edit).count(left, ink); };
    // The end of the text is drawn: the caret after "END" near the right edge, no W on the left.
    EXPECT_GT(Snap(edit).count(right, ink), 10);
    int scrolled = inkLeft();
    Key(VK_HOME);
    int home = inkLeft();
    EXPECT_GT(home, 3 * scrolled); // the W's are back
    Key(VK_END);
    EXPECT_EQ(inkLeft(), scrolled);
    // A text set by the program shows from its start, caret at the start.
    SetWindowText(edit, text.c_str());
    EXPECT_EQ(inkLeft(), home);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    // Typing at the end of a long text that was set keeps the caret on view again.
    Key(VK_END);
    Type("Z");
    EXPECT_LT(3 * inkLeft(), home);
}

TEST_F(EditTest, FocusNotificationsComeBeforeTheClickThatMovesTheFocus) {
    MakeEdit(ES_AUTOHSCROLL, "d:\\");
    HWND list = Make("listbox", "", WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 60, 150,
                     5 * RowHeight() + 2, 30);
    for (const char* t : {"[dos]", "[work]", "readme.txt"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    Click(edit, 20, 5);
    EXPECT_EQ(GetFocus(), edit);
    AfterClick();
    ParentLog().clear();
    Click(list, 20, RowHeight() + RowHeight() / 2);
    EXPECT_EQ(GetFocus(), list);
    std::vector<std::pair<WPARAM, WORD>> order;
    for (const Received& r : ParentLog())
        if (r.message == WM_COMMAND) order.push_back({r.wParam, HIWORD(r.lParam)});
    EXPECT_EQ(order, (std::vector<std::pair<WPARAM, WORD>>{
                         {kId, EN_KILLFOCUS}, {30, LBN_SETFOCUS}, {30, LBN_SELCHANGE}}));
    ParentLog().clear();
    Click(edit, 20, 5);
    EXPECT_EQ(CountCode(kId, EN_SETFOCUS), 1);
    EXPECT_EQ(CountCode(30, LBN_KILLFOCUS), 1);
}

TEST_F(EditTest, DialogCodeAndDisabledInput) {
    MakeEdit(ES_AUTOHSCROLL, "abc");
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    EnableWindow(edit, FALSE);
    SendMessage(edit, WM_CHAR, 'z', 0);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EditTest, FocusedBoxShowsSelectionAndCaret) {
    MakeEdit(ES_AUTOHSCROLL, "selected");
    RECT all{0, 0, 196, RowHeight() + 6};
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(Snap(edit).count(all, hl), 0); // hidden without the focus
    SetFocus(edit);
    EXPECT_GT(Snap(edit).count(all, hl), 50);
}

} // namespace
