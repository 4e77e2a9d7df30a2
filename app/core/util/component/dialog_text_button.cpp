/*
 * Gives a flat text button its size, label area and press tint, while LabelledButton lays out the
 * label and FocusableButton calls paintButton before it draws the focus ring.
 */
#include "core/util/component/dialog_text_button.h"

#include "core/constants/app_colors.h"

#include <QPainter>

namespace {
constexpr int kPadding = 8;
}

DialogTextButton::DialogTextButton(const QString& text, Action onTap, QWidget* parent)
    : LabelledButton(new TextComponent(text, Qt::AlignHCenter,
                                       TextStyle{QStringLiteral("Roboto"), 14, QFont::Medium, false,
                                                 1.2, AppColors::blue},
                                       3),
                     std::move(onTap), parent) {
    setMinimumHeight(36);
}

QSize DialogTextButton::sizeHint() const {
    const QSize text = label()->sizeHint();
    // Padding counts on both sides: a label 16 high gives 16 + 16 = 32, which is raised to 36.
    return {text.width() + 2 * kPadding, qMax(36, text.height() + 2 * kPadding)};
}

QRect DialogTextButton::labelRect() const {
    return rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
}

// At rest nothing is painted and the background shows through; a press tints more strongly than a
// hover.
void DialogTextButton::paintButton(QPainter& painter) {
    if (!isDown() && !underMouse())
        return;
    QColor highlight = AppColors::blue;
    highlight.setAlpha(isDown() ? 40 : 20);
    painter.setBrush(highlight);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect(), 4, 4);
}
