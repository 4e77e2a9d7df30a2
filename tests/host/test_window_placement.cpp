/*
 * Checks the arithmetic that places a window on a monitor, with plain rectangles and no window or
 * display. One table feeds fitIntoWorkArea, which moves or shrinks a wanted rectangle; the other
 * feeds minimumWithinWorkArea, which limits a minimum size. Rectangles are given as left, top,
 * right and bottom edges, so a size is the difference of two edges.
 */
#include "window_placement.h"

#include <QTest>

using window_placement::Rect;
using window_placement::Size;

// Lets the two types be used as test data columns, which are stored as QVariant.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Size)

namespace {

// A work area above a taskbar of 40 physical pixels.
Rect aboveTaskbar(long width, long height) {
    return {0, 0, width, height - 40};
}

// The window the runner asks for: 1280 x 720 logical pixels at (10, 10), at the DPI's scale.
Rect asked(double scale) {
    // The casts cut off fractions: at 1.25 the corner is 12, not 12.5, and the window ends at 12 +
    // 1600 = 1612 and 12 + 900 = 912.
    const long left = static_cast<long>(10 * scale);
    return {left, left, left + static_cast<long>(1280 * scale),
            left + static_cast<long>(720 * scale)};
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowInsideTheWorkArea() {
        QFETCH(Rect, wanted);
        QFETCH(Rect, workArea);
        QFETCH(Rect, placed);
        const Rect result = window_placement::fitIntoWorkArea(wanted, workArea);
        QCOMPARE(result, placed);
    }
    void windowInsideTheWorkArea_data() {
        QTest::addColumn<Rect>("wanted");
        QTest::addColumn<Rect>("workArea");
        QTest::addColumn<Rect>("placed");
        const Rect fullHd = aboveTaskbar(1920, 1080);
        const Rect hd = aboveTaskbar(1280, 720);
        QTest::newRow("96 dpi on 1920 x 1080: as asked") << asked(1) << fullHd << asked(1);
        QTest::newRow("120 dpi on 1920 x 1080: as asked") << asked(1.25) << fullHd << asked(1.25);
        // At 1.5 the window is 1920 x 1080 from (15, 15). Its width just fits but its height
        // exceeds 1040, so it is moved to the corner and cut to the area's height.
        QTest::newRow("144 dpi on 1920 x 1080: shrunk to the work area, at its corner")
            << asked(1.5) << fullHd << Rect{0, 0, 1920, 1040};
        QTest::newRow("96 dpi on 1280 x 720: shrunk to the work area")
            << asked(1) << hd << Rect{0, 0, 1280, 680};
        QTest::newRow("144 dpi on 1280 x 720: shrunk to the work area")
            << asked(1.5) << hd << Rect{0, 0, 1280, 680};
        // The height of 600 fits, but the bottom edge at 1100 is 60 below the area's 1040, so both
        // edges move up by 60 and the size is kept.
        QTest::newRow("fits but would reach under the taskbar: moved up")
            << Rect{100, 500, 1100, 1100} << fullHd << Rect{100, 440, 1100, 1040};
        QTest::newRow("fits but starts left of the area: moved right")
            << Rect{-50, 10, 950, 710} << fullHd << Rect{0, 10, 1000, 710};
        // The top moves from 10 to the area's 40 and the bottom follows from 730 to 760; the left
        // edge at 10 is already inside.
        QTest::newRow("a work area that does not start at 0, a taskbar on top")
            << asked(1) << Rect{0, 40, 1920, 1080} << Rect{10, 40, 1290, 760};
        // Here the area's left edge is 1920, so the width of 1280 fits exactly once moved left by
        // 10, while the height shrinks from 720 to 680.
        QTest::newRow("a second monitor to the right")
            << Rect{1930, 10, 3210, 730} << Rect{1920, 0, 3200, 680} << Rect{1920, 0, 3200, 680};
    }

    // The result takes the smaller of minimum and work area for each side, so a larger area leaves
    // the minimum as it is.
    void minimumYieldsOnlyToASmallerWorkArea() {
        QFETCH(Size, minimum);
        QFETCH(Rect, workArea);
        QFETCH(Size, allowed);
        const Size result = window_placement::minimumWithinWorkArea(minimum, workArea);
        QCOMPARE(result, allowed);
    }
    void minimumYieldsOnlyToASmallerWorkArea_data() {
        QTest::addColumn<Size>("minimum");
        QTest::addColumn<Rect>("workArea");
        QTest::addColumn<Size>("allowed");
        // 1024 x 600 logical pixels plus a frame of 16 x 39 at each scale.
        QTest::newRow("100 % on 1280 x 720: kept")
            << Size{1040, 639} << aboveTaskbar(1280, 720) << Size{1040, 639};
        // The area is 1280 x 680, so 1296 is limited to 1280 and 789 to 680.
        QTest::newRow("120 % on 1280 x 720: the height yields")
            << Size{1296, 789} << aboveTaskbar(1280, 720) << Size{1280, 680};
        QTest::newRow("150 % on 1920 x 1080: kept")
            << Size{1552, 939} << aboveTaskbar(1920, 1080) << Size{1552, 939};
    }
};

// Runs without creating an application object, which suits code that needs neither an event loop
// nor a display.
QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
