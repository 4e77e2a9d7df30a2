#include "views/mobile/Screen/underlined_field.h"

#include "core/constants/app_colors.h"
#include "core/util/component/focus_repaint.h"
#include "core/util/component/icon_button_component.h"
#include "translations/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QFont iconFont() {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(24);
    return font;
}

} // namespace

UnderlinedField::UnderlinedField(QChar icon, const QString& hintKey, QWidget* parent)
    : QWidget(parent), m_hintKey(hintKey), m_input(new QLineEdit),
      m_leading(new QLabel(QString(icon))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    m_leading->setFont(iconFont());
    m_leading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey.name()));
    layout->addWidget(m_leading);
    m_input->setFrame(false);
    m_input->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; padding: 6px 0; font-size: 16px; background: "
                       "transparent; }"));
    layout->addWidget(m_input, 1);
    if (auto* scope = LocalizationScope::current())
        connect(scope, &LocalizationScope::localeChanged, this, &UnderlinedField::retranslate);
    retranslate();
    repaintOnFocusChange(m_input, this);
}

IconButtonComponent* UnderlinedField::addTrailingIcon(QChar glyph, const QString& name) {
    auto* button = new IconButtonComponent(glyph, 24, QColor::fromRgba(0x8A000000u), name);
    // Only the input stretches, so the button keeps its size at the end of the row; the field
    // becomes its parent and owner.
    layout()->addWidget(button);
    return button;
}

void UnderlinedField::paintEvent(QPaintEvent*) {
    // From the start of the text to the end of the field, trailing icon included.
    QPainter painter(this);
    // In a field 40 pixels high y is 39: the focused line covers rows 38 and 39, the plain one row
    // 39.
    const int y = height() - 1;
    if (m_input->hasFocus()) {
        // Thicker and dark while the keyboard is here, so the field shows it has the focus.
        painter.fillRect(QRect(m_input->x(), y - 1, width() - m_input->x(), 2),
                         AppColors::focusRing);
        return;
    }
    painter.setPen(AppColors::grey);
    painter.drawLine(m_input->x(), y, width() - 1, y);
}

void UnderlinedField::mousePressEvent(QMouseEvent* event) {
    // A press on the leading icon or beside the text is a press in the field.
    m_input->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void UnderlinedField::retranslate() {
    // Without a localization scope the key itself is shown as the hint.
    const auto* scope = LocalizationScope::current();
    const QString hint = scope ? scope->translate(m_hintKey) : m_hintKey;
    m_input->setPlaceholderText(hint);
    m_input->setAccessibleName(hint);
}
