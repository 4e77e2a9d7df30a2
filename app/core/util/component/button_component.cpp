/*
 * Paints a rounded, filled button with a ripple that spreads from the point of the press. Fill and
 * label colours both follow isEnabled(), so setOnTap restyles the label whenever the action
 * changes. A press starts m_ripple, whose steps request repaints, and paintButton derives the
 * circle from its current value.
 */
#include "core/util/component/button_component.h"

#include "core/constants/app_colors.h"
#include "core/constants/font_styles_constants.h"
#include "core/util/navigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMinimumHeight = 40;
constexpr int kPadding = 12;
constexpr double kRadius = 8.0;
} // namespace

ButtonComponent::ButtonComponent(const QString& text, Action onTap, const QColor& color,
                                 QWidget* parent)
    : LabelledButton(new TextComponent(text, Qt::AlignHCenter, std::nullopt, 1), {}, parent),
      m_color(color) {
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_ripple.setStartValue(0.0);
    m_ripple.setEndValue(1.0);
    m_ripple.setDuration(300);
    connect(&m_ripple, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setOnTap(std::move(onTap));
}

void ButtonComponent::setOnTap(Action onTap) {
    LabelledButton::setOnTap(std::move(onTap));
    // Comes after the base call so that the style is chosen from the state that belongs to the new
    // action.
    updateLabelStyle();
}

QColor ButtonComponent::fillColor() const {
    return isEnabled() ? m_color : AppColors::disabledFill;
}

void ButtonComponent::updateLabelStyle() {
    label()->setStyle(
        FontStylesConstants::muliCustom(isEnabled() ? AppColors::white : AppColors::disabledLabel));
}

QSize ButtonComponent::sizeHint() const {
    const QSize text = label()->sizeHint();
    // A label 20 high gives 44 with its padding; one 10 high would give 34 and is raised to 40.
    return {text.width() + 2 * kPadding, qMax(kMinimumHeight, text.height() + 2 * kPadding)};
}

QRect ButtonComponent::labelRect() const {
    return rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
}

void ButtonComponent::mousePressEvent(QMouseEvent* event) {
    // Recorded even when animations are off; the ripple is drawn around this point while it runs.
    m_ripplePoint = event->position().toPoint();
    if (Navigator::animationsEnabled())
        m_ripple.start();
    LabelledButton::mousePressEvent(event);
}

QPainterPath ButtonComponent::outline() const {
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return box;
}

void ButtonComponent::paintButton(QPainter& painter) {
    const QPainterPath box = outline();
    painter.fillPath(box, fillColor());
    if (m_ripple.state() == QAbstractAnimation::Running) {
        const double progress = m_ripple.currentValue().toDouble();
        // The circle grows to the longer side while it fades. On a button of 200 by 40, halfway
        // through, the radius is 100 and the alpha 35.
        const double radius = progress * qMax(width(), height());
        painter.save();
        // Keeps the circle inside the rounded corners; save and restore stop the clip from
        // affecting later painting.
        painter.setClipPath(box);
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(70 * (1.0 - progress))));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(m_ripplePoint), radius, radius);
        painter.restore();
    }
}
