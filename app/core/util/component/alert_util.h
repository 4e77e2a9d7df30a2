#pragma once

#include "translations/text_origin.h"

#include <QString>

class QWidget;

class AlertUtil {
public:
    static constexpr int kDurationMs = 5000;

    // A notice across the bottom of the screen for 5 seconds.
    static void showSnackBar(const QWidget* context, const QString& message,
                             TextOrigin origin = TextOrigin::program);
};
