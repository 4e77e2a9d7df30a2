/*
 * Queues a standard notice on the nearest notice area, or drops the message when none is found.
 */
#include "core/util/component/alert_util.h"

#include "core/util/component/notice_area.h"

void AlertUtil::showSnackBar(const QWidget* context, const QString& message, NoticeArea::Tone tone,
                             TextOrigin origin) {
    if (NoticeArea* area = NoticeArea::of(context))
        area->enqueue({message, NoticeArea::Kind::standard, kDurationMs, tone, origin});
}
