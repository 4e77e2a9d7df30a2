/*
 * Runs one single-shot timer for whichever phase was entered last, and tells from that phase which
 * failure an expiry means.
 */
#include "core/network/http_phase_timer.h"

HttpPhaseTimer::HttpPhaseTimer(Timeouts timeouts, QObject* parent)
    : QObject(parent), m_timeouts(timeouts) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpPhaseTimer::expired);
}

// Starting a running timer restarts it, so entering the current phase again gives that phase its
// full time once more.
void HttpPhaseTimer::enter(Phase phase) {
    m_phase = phase;
    switch (phase) {
    case Phase::connect:
        m_timer.start(m_timeouts.connect);
        break;
    case Phase::send:
        m_timer.start(m_timeouts.send);
        break;
    case Phase::receive:
        m_timer.start(m_timeouts.receive);
        break;
    }
}

HttpFailure::Kind HttpPhaseTimer::expiryKind() const {
    switch (m_phase) {
    case Phase::connect:
        return HttpFailure::Kind::connectionTimeout;
    case Phase::send:
        return HttpFailure::Kind::sendTimeout;
    case Phase::receive:
        break;
    }
    return HttpFailure::Kind::receiveTimeout;
}
