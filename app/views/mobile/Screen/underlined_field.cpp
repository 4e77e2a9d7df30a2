#include "views/mobile/Screen/underlined_field.h"

#include "core/constants/app_colors.h"
#include "translations/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QFont iconFont() {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(24);
    return font;
}

} // namespace

UnderlinedField::UnderlinedField(QChar icon, const QString& hintKey, QWidget* parent)
    : QWidget(parent), m_hintKey(hintKey), m_input(new QLineEdit) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* leading = new QLabel(QString(icon));
    leading->setFont(iconFont());
    leading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey.name()));
    layout->addWidget(leading);
    m_input->setFrame(false);
    m_input->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 6px 0; "
                       "font-size: 16px; }")
            .arg(AppColors::grey.name()));
    layout->addWidget(m_input, 1);
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, this, &UnderlinedField::retranslate);
    retranslate();
}

QToolButton* UnderlinedField::addTrailingIcon() {
    auto* button = new QToolButton;
    button->setFont(iconFont());
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    layout()->addWidget(button);
    return button;
}

void UnderlinedField::retranslate() {
    const auto* scope = LocalizationScope::current();
    const QString hint = scope ? scope->translate(m_hintKey) : m_hintKey;
    m_input->setPlaceholderText(hint);
    m_input->setAccessibleName(hint);
}
