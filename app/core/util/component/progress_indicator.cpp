/*
 * Draws a three-quarter arc that a timer turns by 6 degrees every 16 ms, so 60 ticks make a full
 * turn in about a second. The timer stops while the widget is hidden, and with animations disabled
 * it is not started, which leaves a still arc.
 */
#include "core/util/component/progress_indicator.h"

#include "core/constants/app_colors.h"
#include "core/util/navigator.h"

#include <QPainter>

ProgressIndicator::ProgressIndicator(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("progress"));
    setFixedSize(sizeHint());
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void ProgressIndicator::showEvent(QShowEvent* event) {
    if (Navigator::animationsEnabled())
        m_timer.start();
    QWidget::showEvent(event);
}

void ProgressIndicator::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::blue, 4, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    // drawArc takes sixteenths of a degree and counts anticlockwise, so the negated angle turns
    // the arc clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}
