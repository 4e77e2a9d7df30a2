#include "core/util/component/elevated_button_component.h"

#include <QGraphicsDropShadowEffect>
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
}

QSize ElevatedButtonComponent::sizeHint() const {
    const QSize text = label()->sizeHint();
    return {text.width() + 2 * kHorizontalPadding, qMax(kMinimumHeight, text.height() + 16)};
}

QRect ElevatedButtonComponent::labelRect() const {
    return rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
}

void ElevatedButtonComponent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    const QColor fill = isEnabled() ? palette().color(QPalette::Button)
                                    : palette().color(QPalette::Disabled, QPalette::Button);
    painter.fillPath(box, isDown() ? fill.darker(110) : fill);
}
