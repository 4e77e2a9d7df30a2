#include "core/util/component/focusable_button.h"

#include "core/constants/app_colors.h"

#include <QKeyEvent>
#include <QPainter>

FocusableButton::FocusableButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

bool FocusableButton::showsFocusRing() const {
    return hasFocus() && !m_focusedByMouse;
}

QPainterPath FocusableButton::outline() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    return path;
}

void FocusableButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintButton(painter);
    if (!showsFocusRing())
        return;
    // Dark enough to show on the blue fill and on white alike.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::focusRing, 3));
    const QRectF bounds = outline().boundingRect();
    const double sx = (bounds.width() - 3) / qMax(1.0, bounds.width());
    const double sy = (bounds.height() - 3) / qMax(1.0, bounds.height());
    QTransform inset;
    inset.translate(bounds.center().x(), bounds.center().y());
    inset.scale(sx, sy);
    inset.translate(-bounds.center().x(), -bounds.center().y());
    painter.drawPath(inset.map(outline()));
}

void FocusableButton::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own key; Enter does the same here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FocusableButton::focusInEvent(QFocusEvent* event) {
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
}
