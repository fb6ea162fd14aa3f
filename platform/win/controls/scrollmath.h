// Arithmetic of a scroll bar, apart from painting and messages: where the arrows, the track and
// the thumb lie along the bar, which part a point hits, and the position a thumb offset means.
// Lengths are pixels along the bar's axis, measured from its start.
#pragma once

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollLayout {
    int length = 0; // whole bar
    int arrow = 0;  // each arrow button
    int thumb = 0;  // thumb length; 0 when there is no room or nothing to scroll
    int thumbStart = 0;

    int trackStart() const { return arrow; }
    int trackLength() const { return length - 2 * arrow > 0 ? length - 2 * arrow : 0; }
};

// Layout for a bar of the given length; arrowSize is the bar's thickness (square arrows).
ScrollLayout LayoutScrollBar(int length, int arrowSize, int minPos, int maxPos, int pos);
ScrollPart HitScrollBar(const ScrollLayout& layout, int at);
// Position for the thumb's start at the given offset from the bar's start (a drag).
int ScrollPosFromThumb(const ScrollLayout& layout, int thumbStart, int minPos, int maxPos);
