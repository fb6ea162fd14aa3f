// The scroll bar control through real mouse input: the codes and positions it sends its parent,
// the repeat while held, and the scroll bar calls.
#include "controls_fixture.h"
#include "tests/support/cases.h"

#include <functional>
#include <vector>

namespace {

class ScrollBarTest : public ControlTest {
protected:
    HWND bar = 0;
    static constexpr int kWidth = 300, kHeight = 16;

    void SetUp() override {
        ControlTest::SetUp();
        bar = Make("scrollbar", "", SBS_HORZ, 10, 100, kWidth, kHeight, 10);
        SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
        SetScrollPos(bar, SB_CTL, 5, TRUE);
        Pump();
        ParentLog().clear();
    }
    // The WM_HSCROLL codes the parent got, and their positions.
    static std::vector<int> Codes() {
        std::vector<int> codes;
        for (const Received& r : ParentLog())
            if (r.message == WM_HSCROLL) codes.push_back(r.wParam);
        return codes;
    }
    static std::vector<int> Positions(int code) {
        std::vector<int> pos;
        for (const Received& r : ParentLog())
            if (r.message == WM_HSCROLL && r.wParam == code) pos.push_back(LOWORD(r.lParam));
        return pos;
    }
    int ThumbCenter() const {
        int track = kWidth - 2 * kHeight - kHeight;
        return kHeight + GetScrollPos(bar, SB_CTL) * track / 10 + kHeight / 2;
    }
};

TEST_F(ScrollBarTest, ArrowAndPageClicksSendTheirCodes) {
    struct Case {
        int x;
        int code;
    } cases[] = {{4, SB_LINEUP},
                 {kWidth - 4, SB_LINEDOWN},
                 {kHeight + 8, SB_PAGEUP},
                 {kWidth - kHeight - 8, SB_PAGEDOWN}};
    testkit::EachCase(cases, [&](const Case& c) {
        ParentLog().clear();
        Click(bar, c.x, kHeight / 2);
        AfterClick();
        EXPECT_EQ(Codes(), (std::vector<int>{c.code, SB_ENDSCROLL})) << c.x;
        // lParam's high word is the control's handle.
        ASSERT_FALSE(ParentLog().empty());
        EXPECT_EQ(HWND(HIWORD(ParentLog().front().lParam)), bar);
    });
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5); // the parent moves the thumb, not the bar
}

TEST_F(ScrollBarTest, HeldArrowRepeats) {
    Down(bar, kWidth - 4, kHeight / 2);
    PumpFor(700);
    Up(bar, kWidth - 4, kHeight / 2);
    std::vector<int> codes = Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], SB_LINEDOWN);
}

TEST_F(ScrollBarTest, ThumbDragTracksAndEndsWithThePosition) {
    int x = ThumbCenter();
    Down(bar, x, kHeight / 2);
    Move(bar, x + 60, kHeight / 2, true);
    Move(bar, kWidth + 100, kHeight / 2, true); // past the end: the last position
    Up(bar, kWidth + 100, kHeight / 2);
    std::vector<int> track = Positions(SB_THUMBTRACK);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_GT(track[0], 5);
    EXPECT_LT(track[0], 10);
    EXPECT_EQ(track[1], 10);
    EXPECT_EQ(Positions(SB_THUMBPOSITION), std::vector<int>{10});
    EXPECT_EQ(Codes().back(), SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, CallsClampAndAnswerTheOldPosition) {
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, FALSE), 5);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    SetScrollRange(bar, SB_CTL, 2, 4, TRUE);
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    // An empty range: no thumb, clicks send nothing.
    SetScrollRange(bar, SB_CTL, 0, 0, TRUE);
    Click(bar, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(GetScrollPos(0, SB_CTL), 0); // no window
}

// A call with redraw shows the bar as it now stands, even where the clamped position did not
// move: a range emptied without redraw and then the position set with redraw shows no thumb and
// gray arrows, as a bar made with that range does.
TEST_F(ScrollBarTest, RedrawShowsTheBarAsItStands) {
    HWND fresh = Make("scrollbar", "", SBS_HORZ, 10, 140, kWidth, kHeight, 11);
    auto looksAsFresh = [&] {
        Snapshot s = Snap(bar), f = Snap(fresh);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (s.at(x, y) != f.at(x, y)) return false;
        return true;
    };
    struct Case {
        const char* what;
        int min, max, pos; // the bar as it stands, and how a bar made so looks
        std::function<void()> calls;
    } cases[] = {
        {"range emptied quietly, then the position", 0, 0, 0,
         [&] {
             SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
             SetScrollPos(bar, SB_CTL, 0, TRUE);
         }},
        {"range widened quietly, then the same position", 0, 20, 10,
         [&] {
             SetScrollRange(bar, SB_CTL, 0, 20, FALSE);
             SetScrollPos(bar, SB_CTL, 10, TRUE);
         }},
        {"range with redraw", 0, 7, 7, [&] { SetScrollRange(bar, SB_CTL, 0, 7, TRUE); }},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
        SetScrollPos(bar, SB_CTL, 10, TRUE); // the thumb at the right end
        Pump();
        c.calls();
        SetScrollRange(fresh, SB_CTL, c.min, c.max, FALSE);
        SetScrollPos(fresh, SB_CTL, c.pos, FALSE);
        InvalidateRect(fresh, nullptr, FALSE);
        Pump();
        EXPECT_TRUE(looksAsFresh()) << c.what;
    });
}

TEST_F(ScrollBarTest, KeysOnAFocusedBar) {
    SetFocus(bar);
    Key(VK_RIGHT);
    Key(VK_HOME);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL}));
}

// The wheel over a bar scrolls it a line a notch, towards the user right (or down), whichever
// control has the focus; a disabled bar takes no wheel.
TEST_F(ScrollBarTest, TheWheelOverABarScrollsItALineANotch) {
    HWND list = Make("listbox", "", WS_BORDER, 10, 10, 100, 60, 11);
    SetFocus(list);
    Pump();
    ParentLog().clear();
    Wheel(bar, -2);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    ParentLog().clear();
    Wheel(bar, 1);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5); // the parent moves the thumb, not the bar

    HWND vertical = Make("scrollbar", "", SBS_VERT, 350, 10, 16, 200, 12);
    ParentLog().clear();
    Wheel(vertical, -1);
    std::vector<int> codes;
    for (const Received& r : ParentLog())
        if (r.message == WM_VSCROLL) codes.push_back(r.wParam);
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));

    EnableWindow(bar, FALSE);
    ParentLog().clear();
    Wheel(bar, -1);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

} // namespace
