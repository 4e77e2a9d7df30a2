#pragma once

#include "core/util/component/notice_area.h"
#include "translations/text_origin.h"

#include <QString>

class QWidget;

class SnackbarComponent {
public:
    static constexpr int kDurationMs = 4000;
    static constexpr int kExtendedDurationMs = 7000;

    // A floating notice for 4 seconds, or 7 when |extendDurationTime|.
    static void showSnackbar(const QWidget* context, const QString& message,
                             bool extendDurationTime = false,
                             NoticeArea::Tone tone = NoticeArea::Tone::information,
                             TextOrigin origin = TextOrigin::program);
};
