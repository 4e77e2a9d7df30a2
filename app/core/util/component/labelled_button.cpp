/*
 * Ties a text label and an action to a button: the action's presence decides whether the button is
 * enabled, a click runs it under the error guard, and a resize places the label anew.
 */
#include "core/util/component/labelled_button.h"

#include "core/runtime/error_hooks.h"

LabelledButton::LabelledButton(TextComponent* label, Action onTap, QWidget* parent)
    : FocusableButton(parent), m_label(label) {
    m_label->setParent(this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_label->displayedText());
    connect(m_label, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            ErrorHooks::guard(m_onTap);
    });
    setOnTap(std::move(onTap));
}

void LabelledButton::setOnTap(Action onTap) {
    m_onTap = std::move(onTap);
    setEnabled(static_cast<bool>(m_onTap));
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void LabelledButton::resizeEvent(QResizeEvent* event) {
    const QRect area = labelRect();
    const int height = qMin(area.height(), m_label->heightForWidth(area.width()));
    // Centred vertically: a label 20 high in an area 60 high starts 20 below its top.
    m_label->setGeometry(area.x(), area.y() + (area.height() - height) / 2, area.width(), height);
    FocusableButton::resizeEvent(event);
}
