/*
 * Gives a field half the window's width: 1280 becomes 640.0.
 */
#pragma once

#include <QSize>

class ComponentSize {
public:
    static double fieldSize(const QSize& windowSize) { return windowSize.width() / 2.0; }
};
