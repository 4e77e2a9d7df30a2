/*
 * Fills the widget's whole rectangle with an antialiased white shape, leaving the corners outside
 * the curve unpainted so that what lies behind shows.
 */
#include "core/util/component/dialog_surface.h"

#include <QPainter>

namespace {
constexpr qreal kCornerRadius = 28;
}

DialogSurface::DialogSurface(QWidget* parent) : QWidget(parent) {}

void DialogSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}
