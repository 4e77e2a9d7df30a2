#include "window_placement.h"

#include <algorithm>

namespace window_placement {

namespace {

// The start of a span of |length| (at most the area's) kept inside [areaStart, areaEnd).
long placeSpan(long start, long length, long areaStart, long areaEnd) {
    return std::clamp(start, areaStart, areaEnd - length);
}

} // namespace

Rect fitIntoWorkArea(const Rect& wanted, const Rect& workArea) {
    const long width = std::min(wanted.width(), workArea.width());
    const long height = std::min(wanted.height(), workArea.height());
    const long left = placeSpan(wanted.left, width, workArea.left, workArea.right);
    const long top = placeSpan(wanted.top, height, workArea.top, workArea.bottom);
    return {left, top, left + width, top + height};
}

Size minimumWithinWorkArea(const Size& minimum, const Rect& workArea) {
    return {std::min(minimum.width, workArea.width()), std::min(minimum.height, workArea.height())};
}

} // namespace window_placement
