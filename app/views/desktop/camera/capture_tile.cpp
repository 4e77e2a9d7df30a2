/*
 * Builds a button out of a text label and an icon label, and paints its own background and focus
 * ring beneath them. The children let mouse events through, so that pressing, clicking and the
 * cursor belong to the tile as a whole.
 */
#include "views/desktop/camera/capture_tile.h"

#include "core/constants/app_colors.h"
#include "core/util/component/text_component.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QChar kAddAPhoto(0xe439);
const QColor kTileColour(0xFFEEEEEEu);

} // namespace

CaptureTile::CaptureTile(QWidget* parent)
    : QAbstractButton(parent),
      m_label(new TextComponent(
          QStringLiteral("tapHerePic"), Qt::AlignHCenter,
          TextStyle{QStringLiteral("Roboto"), 30, QFont::Bold, false, 1.0, AppColors::black}, 4)) {
    setObjectName(QStringLiteral("capture_tile"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_label->displayedText());
    // Keeps the name read by assistive tools equal to the label when its displayed text changes,
    // for instance with the locale.
    connect(m_label, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);

    auto* icon = new QLabel(QString(kAddAPhoto));
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(64);
    icon->setFont(iconFont);
    icon->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(m_label);
    layout->addWidget(icon);
    layout->addStretch(1);
    for (QWidget* child : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(icon)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CaptureTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? kTileColour.darker(110) : kTileColour);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
    if (hasFocus()) {
        // Without this the ring's rectangle would be filled with the tile colour again.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppColors::blue, 3));
        // The 3 pixel pen is centred on its path, so an inset of 1.5 keeps the whole stroke inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
    }
}

void CaptureTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held key clicks once; its repeats are still accepted below, so they do not travel on
        // to the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    // Space is handled by QAbstractButton.
    QAbstractButton::keyPressEvent(event);
}
