/*
 * Shows queued notices one at a time in a band along the bottom of the parent widget. While
 * m_current is set, new notices wait; showNext takes the oldest, fills in text and mark, places
 * the band, announces it and starts the timer. The timeout clears m_current, hides the band and
 * calls showNext again. A resize of the parent also leads to reposition, which works from
 * m_current and so needs it set first.
 */
#include "core/util/component/notice_area.h"

#include "core/constants/app_colors.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kFloatingMargin = 16;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 14;
constexpr int kMarkSize = 20;
const TextStyle kTextStyle{QStringLiteral("Roboto"), 14, QFont::Normal, false, 1.2, Qt::white};
// To assistive technology a notice is an alert, announced when it appears.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::AlertMessage) {}
};

// Returning null for other classes leaves them to the remaining accessibility factories.
QAccessibleInterface* noticeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("NoticeArea") && object->isWidgetType())
        return new NoticeAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

int NoticeArea::bandHeight(int lines, Kind kind) {
    // With a font line spacing of 16, a line takes 16 * 1.2 = 19.2, rounded to 19. Two lines then
    // need 28 + 38 = 66, or 82 when floating, where the margin below the band is counted too.
    const int line = qRound(QFontMetrics(kTextStyle.font()).lineSpacing() * kTextStyle.lineHeight);
    return (kind == Kind::floating ? kFloatingMargin : 0) + 2 * kPaddingY + lines * line;
}

NoticeArea::NoticeArea(QWidget* parent)
    : QWidget(parent), m_mark(new QLabel(this)),
      m_text(new TextComponent({}, Qt::AlignHCenter, kTextStyle, kMaxLines, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A static initialiser runs once per process, so further notice areas do not install the
    // factory again.
    static const bool accessibleAsAlert = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsAlert);
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(kMarkSize);
    m_mark->setFont(icons);
    m_mark->setFixedSize(kMarkSize, kMarkSize);
    m_mark->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    layout->setSpacing(kPaddingX);
    layout->addWidget(m_mark, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Cleared before showNext, because enqueue takes a set m_current to mean that a notice is
        // still on screen.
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
        // Looks only at direct children on each level while climbing, so the area closest to the
        // context wins over one further up.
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
    // The Material icons "error" and "check_circle".
    const bool failure = m_current->tone == Tone::failure;
    // Has to come before reposition, which leaves room for the mark only if it is shown.
    m_mark->setVisible(m_current->tone != Tone::information);
    m_mark->setText(failure ? QChar(0xe000) : QChar(0xe86c));
    QPalette marked = m_mark->palette();
    marked.setColor(QPalette::WindowText, failure ? AppColors::white : AppColors::successMark);
    m_mark->setPalette(marked);
    setAccessibleName(m_text->displayedText());
    reposition();
    QWidget::show();
    raise();
    QAccessibleEvent announced(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announced);
    // The time counts from the moment of showing, so waiting in the queue costs a notice none of
    // it.
    m_timer.start(m_current->durationMs);
}

void NoticeArea::reposition() {
    if (!m_current)
        return;
    const QWidget* frame = parentWidget();
    const bool floating = m_current->kind == Kind::floating;
    const int margin = floating ? kFloatingMargin : 0;
    const int width = frame->width() - 2 * margin;
    // isVisibleTo is used because the area itself may still be hidden, when isVisible would be
    // false for the mark as well. In a frame 400 wide, a standard notice leaves 400 - 32 = 368 for
    // the text, or 332 beside a mark.
    const int textWidth =
        width - 2 * kPaddingX - (m_mark->isVisibleTo(this) ? kMarkSize + kPaddingX : 0);
    const int height = 2 * kPaddingY + m_text->heightForWidth(textWidth);
    // Anchored at the bottom, so a longer text grows upwards: 62 high in a frame 800 high starts
    // at 738, or at 722 when floating.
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
    const bool failure = m_current && m_current->tone == Tone::failure;
    painter.fillPath(shape, failure ? AppColors::failureFill : AppColors::noticeFill);
}
