#include "core/util/component/notice_area.h"

#include "core/util/component/text_component.h"
#include "core/util/navigator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kFloatingMargin = 16;
const QColor kNoticeColor(0xFF323232u);
} // namespace

NoticeArea::NoticeArea(QWidget* parent)
    : QWidget(parent),
      m_text(new TextComponent(
          {}, Qt::AlignHCenter,
          TextStyle{QStringLiteral("Roboto"), 14, QFont::Normal, false, 1.2, Qt::white}, 3, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_text);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_current.reset();
        hide();
        showNext();
    });
    parent->installEventFilter(this);
    hide();
}

NoticeArea* NoticeArea::of(const QWidget* context) {
    if (Navigator::hasLeft(context))
        return nullptr;
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* area = widget->findChild<NoticeArea*>(QString(), Qt::FindDirectChildrenOnly))
            return area;
    }
    return nullptr;
}

void NoticeArea::enqueue(const Notice& notice) {
    m_queue.enqueue(notice);
    if (!m_current)
        showNext();
}

void NoticeArea::showNext() {
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_text->setText(m_current->message, m_current->origin);
    setAccessibleName(m_text->displayedText());
    reposition();
    QWidget::show();
    raise();
    m_timer.start(m_current->durationMs);
}

void NoticeArea::reposition() {
    if (!m_current)
        return;
    const QWidget* frame = parentWidget();
    const bool floating = m_current->kind == Kind::floating;
    const int margin = floating ? kFloatingMargin : 0;
    const int width = frame->width() - 2 * margin;
    const int height = layout()->contentsMargins().top() + layout()->contentsMargins().bottom() +
                       m_text->heightForWidth(width - 32);
    setGeometry(margin, frame->height() - height - margin, width, height);
}

bool NoticeArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void NoticeArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const double radius = m_current && m_current->kind == Kind::floating ? 4.0 : 0.0;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, kNoticeColor);
}
