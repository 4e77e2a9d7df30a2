#include "core/util/component/snackbar_component.h"

#include "core/util/component/notice_area.h"

void SnackbarComponent::showSnackbar(const QWidget* context, const QString& message,
                                     bool extendDurationTime, NoticeArea::Tone tone,
                                     TextOrigin origin) {
    if (NoticeArea* area = NoticeArea::of(context))
        area->enqueue({message, NoticeArea::Kind::floating,
                       extendDurationTime ? kExtendedDurationMs : kDurationMs, tone, origin});
}
