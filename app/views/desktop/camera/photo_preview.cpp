/*
 * Paints a rounded tile and, once an image is set, the image scaled into pictureArea() with its
 * proportions kept. pictureBox() reports that same area in device pixels, so a caller can decode
 * to fit it.
 */
#include "views/desktop/camera/photo_preview.h"

#include <QPainter>

namespace {

constexpr int kPadding = 12;
const QColor kTileColour(0xFFEEEEEEu);

} // namespace

PhotoPreview::PhotoPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photo_preview"));
}

void PhotoPreview::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

void PhotoPreview::setMaximumPictureWidth(int width) {
    m_maximumPictureWidth = width;
    update();
}

QRect PhotoPreview::pictureArea() const {
    QRect area = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // With a tile 624 wide the padding leaves 600; a maximum of 400 cuts that to 400. setWidth()
    // keeps the left edge, hence the centring afterwards.
    area.setWidth(qMin(area.width(), m_maximumPictureWidth));
    area.moveCenter(rect().center());
    return area;
}

QSize PhotoPreview::pictureBox() const {
    // An area of 400 by 300 at a ratio of 1.5 gives 600 by 450.
    return (QSizeF(pictureArea().size()) * devicePixelRatioF()).toSize();
}

void PhotoPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTileColour);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
    if (m_image.isNull())
        return;
    const QRect area = pictureArea();
    QRect picture(QPoint(), m_image.size().scaled(area.size(), Qt::KeepAspectRatio));
    picture.moveCenter(area.center());
    // The image is decoded at about this size already; smoothing covers the last pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}
