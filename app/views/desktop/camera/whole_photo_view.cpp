#include "views/desktop/camera/whole_photo_view.h"

#include "core/capture/captured_photo.h"
#include "core/runtime/async_task.h"
#include "core/util/navigator.h"

#include <QPainter>
#include <QPointer>

namespace {

constexpr int kMargin = 24;
// The focus ring runs this far outside the picture.
constexpr int kRingOutset = 6;

} // namespace

WholePhotoView::WholePhotoView(QByteArray jpeg, QImage preview, QWidget* parent)
    : FocusableButton(parent), m_jpeg(std::move(jpeg)), m_image(std::move(preview)) {
    setObjectName(QStringLiteral("whole_photo_view"));
    // The dialog barrier gives content of this policy the whole window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setCursor(Qt::PointingHandCursor);
    // Escape is left to the navigator, which closes a dialog that a tap outside closes.
    connect(this, &QAbstractButton::clicked, this, &WholePhotoView::dismiss);
}

QRect WholePhotoView::pictureArea() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect WholePhotoView::pictureRect() const {
    const QRect area = pictureArea();
    QRect picture(QPoint(), m_image.size().scaled(area.size(), Qt::KeepAspectRatio));
    picture.moveCenter(area.center());
    return picture;
}

QSize WholePhotoView::pictureBox() const {
    return (QSizeF(pictureArea().size()) * devicePixelRatioF()).toSize();
}

void WholePhotoView::resizeEvent(QResizeEvent* event) {
    FocusableButton::resizeEvent(event);
    startTask(decodeForSize());
}

QCoro::Task<> WholePhotoView::decodeForSize() {
    // One decode at a time; a resize meanwhile is picked up when it is done.
    if (m_decoding)
        co_return;
    m_decoding = true;
    QPointer<WholePhotoView> self(this);
    while (true) {
        const QSize box = pictureBox();
        // A smaller window only draws the picture smaller.
        if (box.isEmpty() || m_decodedBox.expandedTo(box) == m_decodedBox)
            break;
        QImage image = co_await CapturedPhoto::previewOf(m_jpeg, box);
        if (!self)
            co_return;
        m_decodedBox = box;
        m_image = std::move(image);
        update();
    }
    m_decoding = false;
}

void WholePhotoView::paintButton(QPainter& painter) {
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image);
}

QPainterPath WholePhotoView::outline() const {
    QPainterPath path;
    path.addRect(
        QRectF(pictureRect().adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset)));
    return path;
}

void WholePhotoView::dismiss() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(navigator->routeOf(this));
}
