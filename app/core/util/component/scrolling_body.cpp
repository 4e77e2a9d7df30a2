/*
 * Sets up a QScrollArea around the content, which it then owns.
 */
#include "core/util/component/scrolling_body.h"

ScrollingBody::ScrollingBody(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setWidget(content);
    // The screen's own background shows through.
    viewport()->setAutoFillBackground(false);
    // setWidget switches this on for the content, so it has to be cleared afterwards.
    content->setAutoFillBackground(false);
}
