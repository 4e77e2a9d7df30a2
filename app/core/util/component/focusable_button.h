#pragma once

#include <QAbstractButton>
#include <QPainterPath>

#include <chrono>

class QTimer;

class QPainter;

// The base of every button of the UI kit: reached with Tab, activated with Enter or Space,
// and ringed while the keyboard focus is on it, so screens get all three by using the kit.
// Subclasses draw themselves in paintButton; the ring follows their outline.
class FocusableButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FocusableButton(QWidget* parent = nullptr);

    // True while the focus ring is drawn: focused, and not by a mouse press.
    bool showsFocusRing() const;
    // What the button acts on has just changed: for kKeyHoldOff from now Enter and Space do
    // not press it (auto-repeat and double presses were meant for what was there before, and
    // the change must be seen first); a click still does.
    void holdOffKeys();
    bool keysHeldOff() const;
    static constexpr std::chrono::milliseconds kKeyHoldOff{300};

protected:
    virtual void paintButton(QPainter& painter) = 0;
    // The button's shape; the focus ring is drawn along it.
    virtual QPainterPath outline() const;

    void paintEvent(QPaintEvent* event) final;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_focusedByMouse = false;
    QTimer* m_keyHoldOff = nullptr;
};
