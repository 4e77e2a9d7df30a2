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
    // What the button acts on has just changed: for kHoldOff from now neither Enter, Space nor
    // a click presses it (auto-repeat, double presses and a click already on its way were
    // meant for what was there before, and the change must be seen first).
    void holdOff();
    bool heldOff() const;
    static constexpr std::chrono::milliseconds kHoldOff{300};

protected:
    virtual void paintButton(QPainter& painter) = 0;
    // The button's shape; the focus ring is drawn along it.
    virtual QPainterPath outline() const;

    void paintEvent(QPaintEvent* event) final;
    // A press or release of the mouse while held off misses the button, so no click comes
    // of it.
    bool hitButton(const QPoint& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_focusedByMouse = false;
    QTimer* m_holdOff = nullptr;
};
