/*
 * Paints a glyph as text, over a circular tint while pressed. setGlyph replaces the glyph and its
 * accessible name together, so that what is read aloud keeps matching what is shown.
 */
#include "core/util/component/icon_button_component.h"

#include <QPainter>

namespace {
constexpr int kPadding = 8;
}

IconButtonComponent::IconButtonComponent(QChar glyph, int pixelSize, const QColor& color,
                                         const QString& name, QWidget* parent)
    : FocusableButton(parent), m_color(color) {
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(pixelSize);
    setFont(iconFont);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setGlyph(glyph, name);
}

void IconButtonComponent::setGlyph(QChar glyph, const QString& name) {
    m_glyph = glyph;
    setText(QString(glyph));
    setAccessibleName(name);
    update();
}

QSize IconButtonComponent::sizeHint() const {
    // A 24 px glyph gives a square of 24 + 2 * 8 = 40. The font must be sized in pixels, since
    // pixelSize() is -1 for one sized in points.
    const int side = font().pixelSize() + 2 * kPadding;
    return {side, side};
}

QPainterPath IconButtonComponent::outline() const {
    QPainterPath circle;
    // Serves both as the press tint's shape and as the path of the focus ring.
    circle.addEllipse(QRectF(rect()));
    return circle;
}

void IconButtonComponent::paintButton(QPainter& painter) {
    if (isDown()) {
        QColor pressed = m_color;
        pressed.setAlpha(40);
        painter.fillPath(outline(), pressed);
    }
    painter.setFont(font());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, QString(m_glyph));
}
