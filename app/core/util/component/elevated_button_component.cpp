/*
 * Draws a filled, rounded button and switches its shadow, fill and label with the enabled state.
 * The LabelledButton constructor already enables or disables the button, but at that point calls
 * to changeEvent do not reach this class. The constructor therefore applies the look once itself,
 * and changeEvent handles later switches.
 */
#include "core/util/component/elevated_button_component.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHorizontalPadding = 16;
constexpr int kMinimumHeight = 40;
} // namespace

ElevatedButtonComponent::ElevatedButtonComponent(Action onPressed, TextComponent* child,
                                                 QWidget* parent)
    : LabelledButton(child, std::move(onPressed), parent) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);
    setMinimumHeight(kMinimumHeight);
    // Must follow setGraphicsEffect, because showEnabledState uses the installed shadow without a
    // null check.
    showEnabledState();
}

void ElevatedButtonComponent::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        showEnabledState();
    LabelledButton::changeEvent(event);
}

// The toolkit's disabled look: flat, with a faded label.
void ElevatedButtonComponent::showEnabledState() {
    graphicsEffect()->setEnabled(isEnabled());
    if (isEnabled()) {
        // Replacing or clearing an effect deletes the old one, so a new fade is made at each
        // disabling and none is kept.
        label()->setGraphicsEffect(nullptr);
        return;
    }
    auto* fade = new QGraphicsOpacityEffect;
    fade->setOpacity(0.38);
    label()->setGraphicsEffect(fade);
}

QSize ElevatedButtonComponent::sizeHint() const {
    const QSize text = label()->sizeHint();
    return {text.width() + 2 * kHorizontalPadding, qMax(kMinimumHeight, text.height() + 16)};
}

QRect ElevatedButtonComponent::labelRect() const {
    return rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
}

QPainterPath ElevatedButtonComponent::outline() const {
    QPainterPath box;
    // At the minimum height of 40 the inset box is 39 high, so the radius is limited to 19.5 and
    // the ends are half circles.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    return box;
}

void ElevatedButtonComponent::paintButton(QPainter& painter) {
    const QPainterPath box = outline();
    const QColor fill = isEnabled() ? palette().color(QPalette::Button) : QColor(0, 0, 0, 31);
    painter.fillPath(box, isDown() ? fill.darker(110) : fill);
}
