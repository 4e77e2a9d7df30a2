#pragma once

#include <QSize>

class ComponentSize {
public:
    // The smallest window in which every screen shows its controls and texts whole.
    static constexpr QSize kMinimumWindowSize{1024, 600};

    static double fieldSize(const QSize& windowSize) { return windowSize.width() / 2.0; }
};
