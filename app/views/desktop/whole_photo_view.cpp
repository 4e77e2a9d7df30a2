#include "views/desktop/whole_photo_view.h"

#include "core/util/async_task.h"
#include "core/util/captured_photo.h"
#include "core/util/navigator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kMargin = 24;

} // namespace

WholePhotoView::WholePhotoView(QByteArray jpeg, QImage preview, QWidget* parent)
    : QWidget(parent), m_jpeg(std::move(jpeg)), m_image(std::move(preview)) {
    setObjectName(QStringLiteral("whole_photo_view"));
    // The dialog barrier gives content of this policy the whole window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QRect WholePhotoView::pictureArea() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QSize WholePhotoView::pictureBox() const {
    return (QSizeF(pictureArea().size()) * devicePixelRatioF()).toSize();
}

void WholePhotoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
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

void WholePhotoView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    const QRect area = pictureArea();
    QRect picture(QPoint(), m_image.size().scaled(area.size(), Qt::KeepAspectRatio));
    picture.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}

void WholePhotoView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    dismiss();
}

void WholePhotoView::keyPressEvent(QKeyEvent* event) {
    // Escape goes on to the navigator, which closes a dialog that a tap outside closes.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WholePhotoView::dismiss() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(navigator->routeOf(this));
}
