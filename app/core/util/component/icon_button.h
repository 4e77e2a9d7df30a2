#pragma once

#include <QColor>
#include <QToolButton>

// A borderless button showing one glyph of the bundled icon font. Named for accessibility by
// what it does; reachable by Tab, it shows a frame while focused, and Enter or Space presses it.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(QChar glyph, const QString& accessibleName, const QColor& color, int pixelSize,
               QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
