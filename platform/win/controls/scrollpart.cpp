// A scroll bar as a part of a window; see scrollpart.h.
#include "controls/scrollpart.h"

#include "chrome.h"

// Works out the bar along one axis, so that the same code serves both directions: points and
// rectangles are turned into offsets from the bar's start and back. A press sets the pressed part,
// move and repeat act on it, and release clears it; the owner must feed them in that order and
// supply the timer. The part never changes pos itself. It answers codes, and relies on the owner
// to set pos before the next paint or repeat.
int ScrollBarPart::thickness() const {
    return vertical ? rect.right - rect.left : rect.bottom - rect.top;
}
int ScrollBarPart::lengthPx() const {
    return vertical ? rect.bottom - rect.top : rect.right - rect.left;
}

ScrollLayout ScrollBarPart::layout() const {
    ScrollLayout l = LayoutScrollBar(lengthPx(), thickness(), minPos, maxPos, pos);
    // During a drag the thumb follows the pointer in pixels. Drawn from pos it would jump from
    // step to step, or stand still if the owner ignores SB_THUMBTRACK.
    if (pressed_ == ScrollPart::Thumb && l.thumb) l.thumbStart = dragStart_;
    return l;
}

int ScrollBarPart::CodeFor(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return -1;
    }
}

void ScrollBarPart::paint(HDC hdc, bool enabled) const {
    ScrollLayout l = layout();
    // With an empty range the bar looks disabled: dimmed arrows and no thumb.
    bool live = enabled && maxPos > minPos;
    auto span = [&](int from, int to) {
        return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + to}
                        : RECT{rect.left + from, rect.top, rect.left + to, rect.bottom};
    };
    // Track, the pressed page half darker.
    RECT track = span(l.arrow, l.length - l.arrow);
    chrome::Fill(hdc, track, chrome::Role::Track);
    // The shade goes when the pointer leaves the held half, in step with the repeat, which tests
    // inside_ too.
    if (inside_ && (pressed_ == ScrollPart::PageUp || pressed_ == ScrollPart::PageDown) &&
        l.thumb) {
        RECT held = pressed_ == ScrollPart::PageUp
                        ? span(l.arrow, l.thumbStart)
                        : span(l.thumbStart + l.thumb, l.length - l.arrow);
        chrome::Fill(hdc, held, chrome::Role::Shadow);
    }
    // Arrows.
    for (int end = 0; end < 2; ++end) {
        RECT box = end == 0 ? span(0, l.arrow) : span(l.length - l.arrow, l.length);
        bool down = inside_ && pressed_ == (end == 0 ? ScrollPart::LineUp : ScrollPart::LineDown);
        RECT inner = box;
        chrome::DrawBevel(hdc, &inner, down ? chrome::Bevel::Flat : chrome::Bevel::Raised);
        chrome::Fill(hdc, inner, chrome::Role::Face);
        // The arrow shifts by a pixel to look pushed in.
        if (down) OffsetRect(&inner, 1, 1);
        chrome::Arrow arrow = vertical ? (end == 0 ? chrome::Arrow::Up : chrome::Arrow::Down)
                                       : (end == 0 ? chrome::Arrow::Left : chrome::Arrow::Right);
        chrome::DrawArrow(hdc, inner, arrow, live);
    }
    // Thumb.
    if (live && l.thumb) {
        RECT thumb = span(l.thumbStart, l.thumbStart + l.thumb);
        chrome::DrawBevel(hdc, &thumb, chrome::Bevel::Raised);
        chrome::Fill(hdc, thumb, chrome::Role::Face);
    }
}

ScrollBarPart::Action ScrollBarPart::press(POINT point) {
    Action a;
    // Nothing to scroll: pressed_ stays None, so tracking() tells the owner to drop the press.
    if (maxPos <= minPos) return a;
    ScrollLayout l = layout();
    lastAt_ = along(point);
    ScrollPart part = HitScrollBar(l, lastAt_);
    if (part == ScrollPart::None) return a;
    pressed_ = part;
    inside_ = true;
    if (part == ScrollPart::Thumb) {
        // Keeps the thumb from jumping to the pointer. Thumb at 50, press at 56: grab_ is 6, and a
        // move to 70 puts the thumb at 64.
        grab_ = lastAt_ - l.thumbStart;
        dragStart_ = l.thumbStart;
        dragPos_ = pos;
        return a;
    }
    a.code = CodeFor(part);
    return a;
}

ScrollBarPart::Action ScrollBarPart::move(POINT point) {
    Action a;
    if (pressed_ == ScrollPart::None) return a;
    lastAt_ = along(point);
    if (pressed_ == ScrollPart::Thumb) {
        ScrollLayout l = LayoutScrollBar(lengthPx(), thickness(), minPos, maxPos, pos);
        int start = lastAt_ - grab_;
        int lo = l.arrow, hi = l.length - l.arrow - l.thumb;
        dragStart_ = start < lo ? lo : (start > hi ? hi : start);
        // For a bar 116 long and 16 thick with range 0..100, the thumb can travel 68 pixels. A
        // start at 50 is offset 34, and (3400 + 34) / 68 gives position 50.
        int newPos = ScrollPosFromThumb(l, dragStart_, minPos, maxPos);
        // Many pixel moves can mean the same position; only a new one is reported.
        if (newPos != dragPos_) {
            dragPos_ = newPos;
            a.code = SB_THUMBTRACK;
            a.pos = newPos;
        }
        return a;
    }
    ScrollLayout l = LayoutScrollBar(lengthPx(), thickness(), minPos, maxPos, pos);
    // Distance across the bar. Sliding off sideways counts as leaving the part, though a drag of
    // the thumb ignores it.
    int across = vertical ? point.x - rect.left : point.y - rect.top;
    bool onBar = across >= 0 && across < thickness();
    ScrollPart now = onBar ? HitScrollBar(l, lastAt_) : ScrollPart::None;
    // A page press stays "inside" anywhere in its half of the track.
    inside_ = now == pressed_;
    return a;
}

ScrollBarPart::Action ScrollBarPart::release(POINT point) {
    Action a;
    if (pressed_ == ScrollPart::None) return a;
    // Brings dragPos_ up to the final point. The SB_THUMBTRACK it may answer is dropped in favour
    // of SB_THUMBPOSITION.
    move(point);
    if (pressed_ == ScrollPart::Thumb) {
        a.code = SB_THUMBPOSITION;
        a.pos = dragPos_;
    }
    pressed_ = ScrollPart::None;
    inside_ = false;
    return a;
}

ScrollBarPart::Action ScrollBarPart::repeat() {
    Action a;
    if (pressed_ == ScrollPart::None || pressed_ == ScrollPart::Thumb || !inside_) return a;
    if (pressed_ == ScrollPart::PageUp || pressed_ == ScrollPart::PageDown) {
        // Page repeats stop once the thumb has reached the pointer.
        ScrollPart now = HitScrollBar(layout(), lastAt_);
        // Holding at 80 with the thumb at 50..66 pages down until the thumb covers or passes 80;
        // the hit is then Thumb or PageUp. Without this the thumb would swing back and forth
        // around the pointer.
        if (now != pressed_) {
            inside_ = false;
            return a;
        }
    }
    a.code = CodeFor(pressed_);
    return a;
}

int ScrollBarPart::KeyCode(int vk, bool vertical) {
    switch (vk) {
    case VK_UP: return vertical ? SB_LINEUP : -1;
    case VK_DOWN: return vertical ? SB_LINEDOWN : -1;
    // Left and right share the values of the up and down codes; arrows across the bar's direction
    // give none.
    case VK_LEFT: return vertical ? -1 : SB_LINEUP;
    case VK_RIGHT: return vertical ? -1 : SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}
