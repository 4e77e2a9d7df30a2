#pragma once

#include <QApplication>
#include <QWidget>

// A key event reaches the window, then the focused widget and its parents in turn; filters of
// the whole application judge it once, when it reaches the widget the keyboard belongs to.
inline bool isFirstKeyDelivery(QObject* receiver) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus ? widget == focus : widget->isWindow();
}
