/*
 * Measures the longest gap between runs of a 1 ms timer; a blocked event loop cannot run it, so
 * the blockage shows as a gap. start() counts as the first tick: ticks at 1, 2 and 45 ms give 43
 * ms.
 */
#include "event_loop_stall_probe.h"

#include <algorithm>

EventLoopStallProbe::EventLoopStallProbe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &EventLoopStallProbe::tick);
}

void EventLoopStallProbe::start() {
    m_clock.start();
    m_lastTickNs = 0;
    m_longestNs = 0;
    m_timer.start();
}

double EventLoopStallProbe::longestStall() const {
    // A stall still going on counts too.
    return std::max(m_longestNs, m_clock.nsecsElapsed() - m_lastTickNs) / 1e6;
}

void EventLoopStallProbe::tick() {
    const qint64 now = m_clock.nsecsElapsed();
    m_longestNs = std::max(m_longestNs, now - m_lastTickNs);
    m_lastTickNs = now;
}
