// A scroll bar as a part of a window: the "scrollbar" control is one, and a list box with
// WS_VSCROLL draws one inside itself. Holds the range, the position and the state of a mouse
// press (which part, the thumb being dragged), paints itself with the chrome painter and turns
// mouse input into scroll codes (SB_LINEUP...) that its owner acts on.
#pragma once

#include "controls/scrollmath.h"
#include "windows.h"

class ScrollBarPart {
public:
    struct Action {
        int code = -1; // SB_ code, -1 for none
        int pos = 0;   // the thumb position, for SB_THUMBTRACK and SB_THUMBPOSITION
    };

    bool vertical = true;
    RECT rect{}; // where the bar lies in its owner's client area
    int minPos = 0, maxPos = 100, pos = 0;

    ScrollLayout layout() const;
    void paint(HDC hdc, bool enabled) const;
    bool tracking() const { return pressed_ != ScrollPart::None; }

    // A press at point (owner's client coordinates). Answers the action for an arrow or the
    // track beside the thumb (repeated by timer() while held); a press on the thumb starts a
    // drag and answers none.
    Action press(POINT point);
    // The pointer moved while pressed: a drag answers SB_THUMBTRACK when the position changed.
    Action move(POINT point);
    // The button came up: a drag answers SB_THUMBPOSITION; then the owner sends SB_ENDSCROLL.
    Action release(POINT point);
    // The repeat timer: the held arrow or page action again while the pointer stays on it.
    Action repeat();
    // Keys on a focused bar: arrows, PgUp/PgDn, Home/End.
    static int KeyCode(int vk, bool vertical);

    static constexpr UINT kTimerId = 0x5C01;
    static constexpr UINT kFirstDelayMs = 400;
    static constexpr UINT kRepeatMs = 60;

private:
    ScrollPart pressed_ = ScrollPart::None;
    bool inside_ = false; // the pointer is over the pressed part
    int grab_ = 0;        // the thumb drag: pointer offset from the thumb's start
    int dragPos_ = 0;     // the position the thumb is dragged to
    int dragStart_ = 0;   // pixel start of the dragged thumb
    int lastAt_ = 0;      // pointer along the axis, relative to the bar

    int along(POINT p) const { return vertical ? p.y - rect.top : p.x - rect.left; }
    int thickness() const;
    int lengthPx() const;
    static int CodeFor(ScrollPart part);
};
