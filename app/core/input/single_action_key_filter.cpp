/*
 * Remembers which widget took the press of an activation key and compares it with the receiver of
 * later events for that key. eventFilter() records the press in m_pressedOn, drops what then
 * arrives at another widget and forgets the key at its release. Losing the window's activation
 * empties the whole record.
 */
#include "core/input/single_action_key_filter.h"

#include "core/input/key_delivery.h"

#include <QKeyEvent>

namespace {

bool isActivationKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

SingleActionKeyFilter::SingleActionKeyFilter(QObject* parent) : QObject(parent) {}

void SingleActionKeyFilter::installFor(QObject* owner) {
    qApp->installEventFilter(new SingleActionKeyFilter(owner));
}

bool SingleActionKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ApplicationStateChange:
    case QEvent::WindowDeactivate:
        // Releases are not seen while another window has the keyboard.
        m_pressedOn.clear();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isActivationKey(key.key()) || !qobject_cast<QWidget*>(watched))
        return false;
    const auto held = m_pressedOn.constFind(key.key());
    if (event->type() == QEvent::KeyPress) {
        if (!isFirstKeyDelivery(watched))
            return false;
        // With Enter pressed on one button and the focus moved to another, the repeat there is
        // dropped. If the first button was deleted, its QPointer is null and matches no receiver.
        if (held != m_pressedOn.cend())
            return held.value() != watched;
        if (!key.isAutoRepeat())
            m_pressedOn.insert(key.key(), qobject_cast<QWidget*>(watched));
        return false;
    }
    // A release ends the press wherever it is delivered.
    if (held == m_pressedOn.cend() || key.isAutoRepeat())
        return held != m_pressedOn.cend() && held.value() != watched;
    // Compared before erase(), which makes the iterator invalid.
    const bool moved = held.value() != watched;
    m_pressedOn.erase(held);
    return moved;
}
