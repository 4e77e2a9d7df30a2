#include "core/util/component/button_component_desktop.h"

#include "core/constants/app_colors.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 60;
constexpr int kLabelPadding = 8;
// A label of one line keeps this far from the ends: the pill curves away from it only above
// and below the line.
constexpr int kOneLineInset = 8;
} // namespace

ButtonComponentDesktop::ButtonComponentDesktop(const QString& buttonType, const QString& text,
                                               Action onTap, std::optional<double> width,
                                               QWidget* parent)
    : LabelledButton(new TextComponent(text, Qt::AlignHCenter,
                                       TextStyle{QStringLiteral("Roboto"), 26, QFont::Normal, false,
                                                 1.0, AppColors::white},
                                       3),
                     std::move(onTap), parent),
      m_buttonType(buttonType) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setButtonWidth(width);
    connect(label(), &TextComponent::displayedTextChanged, this,
            &ButtonComponentDesktop::fitHeight);
}

void ButtonComponentDesktop::setButtonWidth(std::optional<double> width) {
    m_width = width;
    setFixedWidth(sizeHint().width());
    // At once, so that a screen laying out around the button knows its height.
    fitHeight();
}

QColor ButtonComponentDesktop::fillColor() const {
    return isEnabled() ? AppColors::blue : AppColors::grey;
}

QSize ButtonComponentDesktop::sizeHint() const {
    // The fraction of a given width is cut off, so 250.9 becomes 250. Before the button has a
    // parent, window() is the button itself and this is merely its current width.
    const int width = m_width ? static_cast<int>(*m_width) : window()->width();
    return {width, height()};
}

void ButtonComponentDesktop::resizeEvent(QResizeEvent* event) {
    // Changing the height here can cause another resize event, but the width is then unchanged, so
    // fitHeight arrives at the same height and the sequence ends.
    fitHeight();
    LabelledButton::resizeEvent(event);
}

// A label that wraps would be cut off by the usual height.
void ButtonComponentDesktop::fitHeight() {
    const int labelHeight = label()->heightForWidth(labelRect().width());
    setFixedHeight(qMax(kHeight, labelHeight + 2 * kLabelPadding));
}

// A label of several lines keeps clear of the rounded ends, whose curve reaches its first and
// last line.
QRect ButtonComponentDesktop::labelRect() const {
    const QRect oneLine = rect().adjusted(kOneLineInset, 0, -kOneLineInset, 0);
    if (label()->linesForWidth(oneLine.width()).size() <= 1)
        return oneLine;
    return rect().adjusted(kHeight / 2, 0, -kHeight / 2, 0);
}

void ButtonComponentDesktop::showEvent(QShowEvent* event) {
    // Without a width of its own the button follows the window's width.
    if (!m_width && window() != this) {
        // Done on show because the button may have been placed in its window only after
        // construction. Showing it again is harmless: Qt does not install the same filter twice on
        // one object.
        window()->installEventFilter(this);
        setFixedWidth(sizeHint().width());
    }
    LabelledButton::showEvent(event);
}

bool ButtonComponentDesktop::eventFilter(QObject* watched, QEvent* event) {
    // m_width is checked on each event, so a width given later stops the following even though the
    // filter stays installed.
    if (watched == window() && event->type() == QEvent::Resize && !m_width)
        setFixedWidth(sizeHint().width());
    return LabelledButton::eventFilter(watched, event);
}

QPainterPath ButtonComponentDesktop::outline() const {
    QPainterPath pill;
    // The radius follows the current height, so the ends stay half circles when the button grows:
    // 43 at a height of 86.
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return pill;
}

void ButtonComponentDesktop::paintButton(QPainter& painter) {
    painter.fillPath(outline(), fillColor());
}
