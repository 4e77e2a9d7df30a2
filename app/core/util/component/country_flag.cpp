#include "core/util/component/country_flag.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace {

const QColor kGermanBlack{0xFF000000u};
const QColor kGermanRed{0xFFDD0000u};
const QColor kGermanGold{0xFFFFCE00u};
const QColor kUnionBlue{0xFF012169u};
const QColor kUnionRed{0xFFC8102Eu};
const QColor kRomanianBlue{0xFF002B7Fu};
const QColor kRomanianYellow{0xFFFCD116u};
const QColor kRomanianRed{0xFFCE1126u};

void paintHorizontalBands(QPainter& painter, const QRectF& area,
                          const std::array<QColor, 3>& colors) {
    const double band = area.height() / 3.0;
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(area.left(), area.top() + i * band, area.width(), band), colors[i]);
}

void paintVerticalBands(QPainter& painter, const QRectF& area,
                        const std::array<QColor, 3>& colors) {
    const double band = area.width() / 3.0;
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(area.left() + i * band, area.top(), band, area.height()),
                         colors[i]);
}

// A band of |width| along the line |from| -> |to|, shifted sideways by |offset| (positive
// to the left of the direction of travel on screen).
QPolygonF band(const QPointF& from, const QPointF& to, double offset, double width) {
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF normal(along.y() / length, -along.x() / length);
    const QPointF near = normal * offset;
    const QPointF far = normal * (offset + width);
    return QPolygonF({from + near, to + near, to + far, from + far});
}

// The union flag fitted to 4:3: the saltires run corner to corner, and the widths of the
// crosses keep their proportion to the height (white cross 1/3, red cross 1/5, white
// saltire 1/5, red saltire 1/15, the red counterchanged so that the broad white is
// uppermost next to the hoist).
void paintUnionFlag(QPainter& painter, const QRectF& area) {
    const double h = area.height();
    const QPointF centre = area.center();
    painter.fillRect(area, kUnionBlue);
    painter.save();
    painter.setClipRect(area);
    painter.setPen(Qt::NoPen);
    const std::array<QPointF, 4> corners{area.topLeft(), area.topRight(), area.bottomRight(),
                                         area.bottomLeft()};
    painter.setBrush(Qt::white);
    for (const QPointF& corner : corners)
        painter.drawPolygon(band(centre, corner, -h / 10.0, h / 5.0));
    // Going round the corners clockwise, each red arm lies on the same turning side of its
    // diagonal, which gives the counterchange.
    painter.setBrush(kUnionRed);
    for (const QPointF& corner : corners) {
        painter.save();
        painter.setClipRect(QRectF(centre, corner).normalized(), Qt::IntersectClip);
        painter.drawPolygon(band(centre, corner, 0.0, h / 15.0));
        painter.restore();
    }
    painter.fillRect(QRectF(centre.x() - h / 6.0, area.top(), h / 3.0, h), Qt::white);
    painter.fillRect(QRectF(area.left(), centre.y() - h / 6.0, area.width(), h / 3.0), Qt::white);
    painter.fillRect(QRectF(centre.x() - h / 10.0, area.top(), h / 5.0, h), kUnionRed);
    painter.fillRect(QRectF(area.left(), centre.y() - h / 10.0, area.width(), h / 5.0), kUnionRed);
    painter.restore();
}

} // namespace

CountryFlag::CountryFlag(FlagCode code, const QSize& size, QWidget* parent)
    : QWidget(parent), m_code(code), m_size(size) {
    setFixedSize(size);
}

QRectF CountryFlag::flagArea(const QRectF& box) {
    QSizeF size(box.height() * kAspectRatio, box.height());
    if (size.width() > box.width())
        size = QSizeF(box.width(), box.width() / kAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size);
}

void CountryFlag::paint(QPainter& painter, const QRectF& area, FlagCode code) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (code) {
    case FlagCode::germany:
        paintHorizontalBands(painter, area, {kGermanBlack, kGermanRed, kGermanGold});
        break;
    case FlagCode::unitedKingdom:
        paintUnionFlag(painter, area);
        break;
    case FlagCode::romania:
        paintVerticalBands(painter, area, {kRomanianBlue, kRomanianYellow, kRomanianRed});
        break;
    }
    painter.restore();
}

QPixmap CountryFlag::pixmap(FlagCode code, const QSize& logicalSize, qreal devicePixelRatio) {
    QPixmap pixmap(logicalSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, flagArea(QRectF(QPointF(0, 0), QSizeF(logicalSize))), code);
    return pixmap;
}

void CountryFlag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, flagArea(QRectF(rect())), m_code);
}
