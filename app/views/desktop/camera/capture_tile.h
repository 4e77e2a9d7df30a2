#pragma once

#include <QAbstractButton>

class TextComponent;

// The light rounded tile that starts a capture: "tapHerePic" above an add-a-photo icon. A
// control like any button: focusable, activated by a click, Enter or Space.
class CaptureTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit CaptureTile(QWidget* parent = nullptr);

    TextComponent* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TextComponent* m_label;
};
