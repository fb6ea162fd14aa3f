// Buttons, check boxes, radio buttons and static texts through real input, and their looks.
#include "controls_fixture.h"

#include "resources.h"

namespace {

// Drives the button and static classes with real mouse and key input, then judges them by the
// notifications in the parent's log, by their answers to messages and by the pixels they paint.
// The log is cleared in SetUp and grows through a test, so a count from CountCode is a total since
// the start, not since the last click.
class ButtonTest : public ControlTest {
protected:
    static int Check(HWND b) { return int(SendMessage(b, BM_GETCHECK, 0, 0)); }
};

TEST_F(ButtonTest, ClickNotifiesReleaseOutsideDoesNot) {
    HWND b = Make("button", "&Open", BS_PUSHBUTTON, 10, 10, 80, 24, 60);
    Click(b, 40, 12);
    EXPECT_EQ(CountCode(60, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), b);
    // Without this the next press, soon after and at the same point, could pair with the first
    // click as a double click.
    AfterClick();
    Down(b, 40, 12);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 4); // drawn pushed in
    // The point lies outside the 80 by 24 button. The move still reaches it because the press took
    // the capture, and the pushed look has to go while the mouse button stays down.
    Move(b, 200, 100, true);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 4);
    Up(b, 200, 100);
    // Still the one notification of the first click: a release outside cancels the press, and it
    // also gives the capture back.
    EXPECT_EQ(CountCode(60, BN_CLICKED), 1);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton) {
    HWND b = Make("button", "OK", BS_DEFPUSHBUTTON, 10, 10, 80, 24, 1);
    SetFocus(b);
    Key(VK_SPACE);
    EXPECT_EQ(CountCode(1, BN_CLICKED), 1);
    Key(VK_RETURN); // Enter belongs to the dialog manager
    EXPECT_EQ(CountCode(1, BN_CLICKED), 1);
}

TEST_F(ButtonTest, AutoCheckBoxTogglesPlainCheckBoxOnlyNotifies) {
    HWND a = Make("button", "Auto", BS_AUTOCHECKBOX, 10, 10, 120, 20, 5);
    HWND p = Make("button", "Plain", BS_CHECKBOX, 10, 40, 120, 20, 6);
    Click(a, 5, 10);
    EXPECT_EQ(Check(a), 1);
    Click(p, 5, 10);
    // The plain box reports the click but leaves its mark alone; changing it is up to the parent,
    // through BM_SETCHECK as below.
    EXPECT_EQ(Check(p), 0);
    EXPECT_EQ(CountCode(6, BN_CLICKED), 1);
    SetFocus(a);
    Key(VK_SPACE);
    EXPECT_EQ(Check(a), 0);
    SendMessage(p, BM_SETCHECK, 1, 0);
    EXPECT_EQ(Check(p), 1);
    EXPECT_EQ(SendMessage(a, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(ButtonTest, AutoRadioButtonsClearTheRestOfTheirGroup) {
    // WS_GROUP starts a group that runs until the next control with that style, so r1, r2 and r3
    // belong together and the fourth button begins a group of its own.
    HWND r1 = Make("button", "One", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    HWND r2 = Make("button", "Two", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    HWND r3 = Make("button", "Three", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3);
    HWND other = Make("button", "Other group", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 100, 20, 4);
    // Marked before the clicks, so that a clearing that ran past the group's end would show up as
    // a lost mark.
    SendMessage(other, BM_SETCHECK, 1, 0);
    Click(r1, 5, 10);
    Click(r3, 5, 10);
    EXPECT_EQ(Check(r1), 0);
    EXPECT_EQ(Check(r2), 0);
    EXPECT_EQ(Check(r3), 1);
    EXPECT_EQ(Check(other), 1);
    EXPECT_EQ(SendMessage(r2, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ButtonTest, SetStyleMovesTheDefaultLook) {
    HWND b = Make("button", "OK", BS_PUSHBUTTON, 10, 10, 80, 24, 1);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    // The rectangle's right and bottom are exclusive, so this is the button's top row, 80 pixels.
    // The count before the change proves that the full row found later comes from the new style.
    int before = Snap(b).count(RECT{0, 0, 80, 1}, frame);
    // TRUE in lParam asks for a repaint; Snap pumps before it reads, so the new frame is on the
    // surface by then.
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Snap(b).count(RECT{0, 0, 80, 1}, frame), 80); // the dark frame all along the top
    EXPECT_LT(before, 80);
}

TEST_F(ButtonTest, DisabledButtonIsGrayedAndIgnoresClicks) {
    HWND b = Make("button", "Delete", BS_PUSHBUTTON, 10, 10, 90, 24, 65);
    COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // Four pixels in from each edge of the 90 by 24 button, to keep the bevel out of the count: it
    // may use the same shadow and highlight colors as the grayed text.
    RECT inside{4, 4, 86, 20};
    EXPECT_GT(Snap(b).count(inside, text), 10);
    EnableWindow(b, FALSE);
    Snapshot s = Snap(b);
    EXPECT_EQ(s.count(inside, text), 0);
    EXPECT_GT(s.count(inside, shadow), 10);
    EXPECT_GT(s.count(inside, GetSysColor(COLOR_BTNHIGHLIGHT)), 10); // embossed
    Click(b, 40, 12);
    EXPECT_EQ(CountCode(65, BN_CLICKED), 0);
}

TEST_F(ButtonTest, FocusRectangleShows) {
    HWND b = Make("button", "Go", BS_PUSHBUTTON, 10, 10, 80, 24, 1);
    RECT ring{3, 4, 77, 5}; // the top edge of the focus rectangle, inside the bevel
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // One row from x = 3 to 76 is 74 pixels, all in the face color without the focus.
    EXPECT_EQ(Snap(b).count(ring, face), 74);
    SetFocus(b);
    // At least 15 of the 74 pixels must change, which leaves room for a dotted line that keeps
    // part of the face color.
    EXPECT_LT(Snap(b).count(ring, face), 60);
}

TEST_F(ButtonTest, StaticTextAlignsWrapsAndUnderlinesMnemonics) {
    HWND left = Make("static", "&Name", SS_LEFT, 10, 10, 150, RowHeight(), 1);
    HWND right = Make("static", "Name", SS_RIGHT, 10, 40, 150, RowHeight(), 2);
    HWND wrap = Make("static", "several words that need more than one line", SS_LEFT, 10, 70, 90,
                     5 * RowHeight(), 3);
    COLORREF text = GetSysColor(COLOR_BTNTEXT);
    Snapshot l = Snap(left), r = Snap(right), w = Snap(wrap);
    EXPECT_GT(l.count(RECT{0, 0, 40, RowHeight()}, text), 10);
    // The text is shorter than half of the 150 pixels, so right alignment leaves the left half
    // empty.
    EXPECT_EQ(r.count(RECT{0, 0, 75, RowHeight()}, text), 0);
    EXPECT_GT(r.count(RECT{75, 0, 150, RowHeight()}, text), 10);
    EXPECT_GT(w.count(RECT{0, RowHeight(), 90, 2 * RowHeight()}, text), 10); // a second line
    // The underline under "N": a row of text pixels below the baseline.
    const win::FontInfo& f = win::SystemFont();
    int nWidth = win::TextWidth("N", 1);
    // Left-aligned text starts at x = 0, so the N covers the first nWidth pixels; one pixel of the
    // line may be missing.
    EXPECT_GE(l.count(RECT{0, f.ascent + 1, nWidth, f.ascent + 2}, text), nWidth - 1);
    EXPECT_EQ(SendMessage(left, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonTest, StaticIconByNameAndBySetIcon) {
    static const char* const rows[] = {"RRRR", "RRRR", "RRRR", "RRRR"};
    static const IconColor palette[] = {{'R', RGB(255, 0, 0)}};
    // Static storage, like the rows and palette it points to, keeps the icon valid beyond the
    // registration.
    static const IconTemplate red{4, 4, rows, palette, 1};
    RegisterIcon("RedSquare", &red);
    HWND byName = Make("static", "RedSquare", SS_ICON, 10, 10, 32, 32, 1);
    EXPECT_EQ(Pixel(byName, 1, 1), RGB(255, 0, 0));
    EXPECT_NE(SendMessage(byName, STM_GETICON, 0, 0), 0);
    HWND bySet = Make("static", "", SS_ICON, 60, 10, 32, 32, 2);
    // Not red yet, so the red read after STM_SETICON can come only from that message.
    EXPECT_NE(Pixel(bySet, 1, 1), RGB(255, 0, 0));
    SendMessage(bySet, STM_SETICON, WPARAM(LoadIcon(0, "RedSquare")), 0);
    EXPECT_EQ(Pixel(bySet, 1, 1), RGB(255, 0, 0));
}

} // namespace
