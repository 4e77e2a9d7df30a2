#pragma once

#include "core/util/component/notice_area.h"
#include "translations/text_origin.h"

#include <QString>

class QWidget;

class AlertUtil {
public:
    static constexpr int kDurationMs = 5000;

    // A notice across the bottom of the screen for 5 seconds.
    static void showSnackBar(const QWidget* context, const QString& message,
                             NoticeArea::Tone tone = NoticeArea::Tone::information,
                             TextOrigin origin = TextOrigin::program);
};
