/*
 * Sets up a tool button whose text is one icon-font glyph, and adds Enter and Return as press keys
 * beside those QToolButton handles.
 */
#include "core/util/component/icon_button.h"

#include <QKeyEvent>

IconButton::IconButton(QChar glyph, const QString& accessibleName, const QColor& color,
                       int pixelSize, QWidget* parent)
    : QToolButton(parent) {
    setText(QString(glyph));
    setAccessibleName(accessibleName);
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(pixelSize);
    setFont(iconFont);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The border keeps its 2 px while transparent, so gaining focus does not shift the glyph. The
    // colour goes in as #rrggbb, which drops its alpha.
    setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 2px solid transparent;"
                                 " border-radius: 4px; background: transparent; }"
                                 "QToolButton:focus { border-color: %1; }")
                      .arg(color.name()));
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        // Shows the button pressed for a moment before it emits the click.
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(event);
}
