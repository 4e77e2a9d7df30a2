#pragma once

// Where the runner's window goes on its monitor, in physical pixels: plain arithmetic, apart
// from the system's calls, so that it can be tested anywhere.
namespace window_placement {

struct Rect {
    long left;
    long top;
    long right;
    long bottom;
    long width() const { return right - left; }
    long height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    long width;
    long height;
    friend bool operator==(const Size&, const Size&) = default;
};

// The window as asked where the work area holds it whole; otherwise shrunk to the work area
// where it is larger, and moved just far enough to lie inside it.
Rect fitIntoWorkArea(const Rect& wanted, const Rect& workArea);

// The smallest frame the window may be given: the application's, yielding to the work area
// where even that does not fit.
Size minimumWithinWorkArea(const Size& minimum, const Rect& workArea);

} // namespace window_placement
