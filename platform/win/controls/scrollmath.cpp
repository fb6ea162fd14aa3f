// Scroll bar arithmetic; see scrollmath.h.
#include "controls/scrollmath.h"

ScrollLayout LayoutScrollBar(int length, int arrowSize, int minPos, int maxPos, int pos) {
    ScrollLayout l;
    l.length = length > 0 ? length : 0;
    // Arrows shrink when the bar is shorter than two of them.
    l.arrow = arrowSize * 2 <= l.length ? arrowSize : l.length / 2;
    int track = l.trackLength();
    if (maxPos <= minPos || track < arrowSize / 2 + 2) return l; // nothing to scroll, no thumb
    l.thumb = arrowSize < track ? arrowSize : track;
    if (pos < minPos) pos = minPos;
    if (pos > maxPos) pos = maxPos;
    long span = long(track - l.thumb);
    l.thumbStart = l.arrow + int((pos - minPos) * span / (long(maxPos) - minPos));
    return l;
}

ScrollPart HitScrollBar(const ScrollLayout& l, int at) {
    if (at < 0 || at >= l.length) return ScrollPart::None;
    if (at < l.arrow) return ScrollPart::LineUp;
    if (at >= l.length - l.arrow) return ScrollPart::LineDown;
    if (l.thumb == 0) return ScrollPart::None;
    if (at < l.thumbStart) return ScrollPart::PageUp;
    if (at < l.thumbStart + l.thumb) return ScrollPart::Thumb;
    return ScrollPart::PageDown;
}

int ScrollPosFromThumb(const ScrollLayout& l, int thumbStart, int minPos, int maxPos) {
    int span = l.trackLength() - l.thumb;
    if (span <= 0 || maxPos <= minPos) return minPos;
    int offset = thumbStart - l.arrow;
    if (offset < 0) offset = 0;
    if (offset > span) offset = span;
    // Rounded to the nearest position, so a drag back to where it started lands there again.
    long range = long(maxPos) - minPos;
    return minPos + int((offset * range + span / 2) / span);
}
