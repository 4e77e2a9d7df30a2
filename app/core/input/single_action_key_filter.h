#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// One key press, one action: the widget that took the press of Enter or Space also gets its
// repeats, a second press before the release (some platforms send the key and its character as
// two) and the release. When that press moved the focus, for instance by opening a screen,
// those events are dropped instead of acting on the new focus.
class SingleActionKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit SingleActionKeyFilter(QObject* parent = nullptr);

    // Filters the keys of the whole application for as long as |owner| lives.
    static void installFor(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys held down, each with the widget that took its press.
    QHash<int, QPointer<QWidget>> m_pressedOn;
};
