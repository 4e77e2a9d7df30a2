/*
 * Fills its area with the barrier colour, takes a content widget as its child and places it again
 * on each resize. Presses that miss the content are reported through tappedOutside, and Tab
 * circles among the controls inside.
 */
#include "core/util/dialog_barrier.h"

#include "core/constants/app_colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

DialogBarrier::DialogBarrier(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content) {
    m_content->setParent(this);
}

void DialogBarrier::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::barrier);
}

void DialogBarrier::mousePressEvent(QMouseEvent* event) {
    if (!m_content->geometry().contains(event->position().toPoint()))
        Q_EMIT tappedOutside();
    event->accept();
}

void DialogBarrier::resizeEvent(QResizeEvent* event) {
    // Content that wants the whole window (a progress layer) gets it; a dialog is centred.
    if (m_content->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) {
        m_content->setGeometry(rect());
    } else {
        // A hint of 600 in a window 500 wide gives min(600, 420) = 420; below a window width of
        // 360 the floor of 280 takes over.
        const int w = qMin(qMax(m_content->sizeHint().width(), 280), qMax(280, width() - 80));
        const int preferred = m_content->hasHeightForWidth() ? m_content->heightForWidth(w)
                                                             : m_content->sizeHint().height();
        const int h = qMin(preferred, height() - 48);
        m_content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
    QWidget::resizeEvent(event);
}

bool DialogBarrier::focusNextPrevChild(bool next) {
    QList<QWidget*> stops;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) &&
            w->isEnabled())
            stops << w;
    }
    // Still true with nowhere to go: the base class, which would search beyond the barrier, is not
    // asked.
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // With 3 stops, forward from 2 gives 3 % 3 = 0 and back from 0 gives 2 % 3 = 2; adding count -
    // 1 steps back without a negative remainder.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
