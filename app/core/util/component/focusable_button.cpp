/*
 * Draws a button through the subclass's paintButton, adds a focus ring on top, and decides which
 * key and mouse presses count. After holdOff a single-shot timer runs, and while it is active
 * hitButton, keyPressEvent and keyReleaseEvent turn activation away. The ring depends on the
 * reason of the last focus-in event, so a mouse press leaves it out and Tab shows it.
 */
#include "core/util/component/focusable_button.h"

#include "core/constants/app_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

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
    // A dark ring with a white one inside it: one of the two stands out by at least 3:1 on
    // white and on the blue fills and bars alike.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    const QRectF bounds = outline().boundingRect();
    // Shrinks the outline about its centre so that it lies |inset| inside each side of its bounds.
    // On an outline 100 wide, an inset of 1.5 scales by 0.97. The pen 3 wide then covers 0 to 3
    // from the edge, and the white ring, inset 4 and 2 wide, covers 3 to 5.
    auto ring = [&](double inset, double width, const QColor& color) {
        QTransform transform;
        transform.translate(bounds.center().x(), bounds.center().y());
        transform.scale((bounds.width() - 2 * inset) / qMax(1.0, bounds.width()),
                        (bounds.height() - 2 * inset) / qMax(1.0, bounds.height()));
        transform.translate(-bounds.center().x(), -bounds.center().y());
        painter.setPen(QPen(color, width));
        painter.drawPath(transform.map(outline()));
    };
    ring(1.5, 3, AppColors::focusRing);
    ring(4, 2, AppColors::white);
}

void FocusableButton::holdOff() {
    if (!m_holdOff) {
        m_holdOff = new QTimer(this);
        m_holdOff->setSingleShot(true);
    }
    // Starting a running timer restarts it, so a second change gets the full time again.
    m_holdOff->start(kHoldOff);
}

bool FocusableButton::heldOff() const {
    return m_holdOff && m_holdOff->isActive();
}

bool FocusableButton::hitButton(const QPoint& position) const {
    return !heldOff() && QAbstractButton::hitButton(position);
}

void FocusableButton::keyPressEvent(QKeyEvent* event) {
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                           event->key() == Qt::Key_Space;
    if (activates && heldOff()) {
        event->accept();
        return;
    }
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

// Space pressed before the change and let go after it presses nothing either.
void FocusableButton::keyReleaseEvent(QKeyEvent* event) {
    // The base class would click on this release, so the press is ended here without a clicked
    // signal.
    if (event->key() == Qt::Key_Space && heldOff() && isDown()) {
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void FocusableButton::focusInEvent(QFocusEvent* event) {
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
}
