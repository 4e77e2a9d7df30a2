#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop of its thread went without running a 1 ms timer: how long
// a window would have stood frozen.
class EventLoopStallProbe : public QObject {
public:
    EventLoopStallProbe();

    void start();
    void stop() { m_timer.stop(); }
    // In milliseconds, since start().
    double longestStall() const;

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestNs = 0;
};
