/*
 * Listens to an editor's focus events with an event filter owned by that editor, and schedules a
 * repaint of another widget.
 */
#include "core/util/component/focus_repaint.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class FocusRepaint : public QObject {
public:
    FocusRepaint(QWidget* editor, QWidget* painted) : QObject(editor), m_painted(painted) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_painted)
            m_painted->update();
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null if the painted widget is destroyed first, and focus events are then ignored.
    QPointer<QWidget> m_painted;
};

} // namespace

void repaintOnFocusChange(QWidget* editor, QWidget* painted) {
    editor->installEventFilter(new FocusRepaint(editor, painted));
}
