/*
 * Three single-shot timers share one expired() signal: one for the current phase, one for the
 * whole request going out, one for the whole answer. The phase doubles as the reason, since
 * expiryKind() reads it once the signal arrives, so each handler sets it before emitting.
 */
#include "core/network/http_phase_timer.h"

#include <algorithm>

HttpPhaseTimer::HttpPhaseTimer(Timeouts timeouts, QObject* parent)
    : QObject(parent), m_timeouts(timeouts) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpPhaseTimer::expired);
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &HttpPhaseTimer::onAnswerTimeUp);
    m_bodyTimer.setSingleShot(true);
    connect(&m_bodyTimer, &QTimer::timeout, this, [this] {
        m_phase = Phase::send;
        m_timer.stop();
        Q_EMIT expired();
    });
}

void HttpPhaseTimer::enterSend(qint64 bodyBytes) {
    enter(Phase::send);
    // With a bound of 60 s and 65536 bytes per second, 1 MiB gets 60 + 16 = 76 s. The floor of 1
    // keeps a rate of zero from dividing by zero.
    m_bodyTimer.start(m_timeouts.body +
                      std::chrono::milliseconds(
                          bodyBytes * 1000 / std::max<qint64>(1, m_timeouts.bodyBytesPerSecond)));
}

void HttpPhaseTimer::progressed() {
    if (m_phase == Phase::send)
        m_timer.start(m_timeouts.send);
}

void HttpPhaseTimer::enter(Phase phase) {
    m_phase = phase;
    switch (phase) {
    case Phase::connect:
        m_timer.start(m_timeouts.connect);
        m_answerTimer.stop();
        m_bodyTimer.stop();
        break;
    case Phase::send:
        m_timer.start(m_timeouts.send);
        break;
    case Phase::receive:
        m_bodyTimer.stop();
        m_timer.start(m_timeouts.receive);
        // Receiving is entered again as bytes arrive; that renews the phase time-out but must not
        // restart the bound of the whole answer.
        if (!m_answerTimer.isActive()) {
            m_answerClock.start();
            m_answerTimer.start(m_timeouts.answer);
        }
        break;
    }
}

void HttpPhaseTimer::stop() {
    m_timer.stop();
    m_answerTimer.stop();
    m_bodyTimer.stop();
}

// The bound grows with the bytes received, so it is worked out anew on firing. With 60 s and 256
// KiB per second, 10 MiB received by then allow 100 s, and the timer runs another 40 s.
void HttpPhaseTimer::onAnswerTimeUp() {
    const std::chrono::milliseconds allowed =
        m_timeouts.answer +
        std::chrono::milliseconds(m_receivedBytes * 1000 /
                                  std::max<qint64>(1, m_timeouts.answerBytesPerSecond));
    const std::chrono::milliseconds spent(m_answerClock.elapsed());
    if (spent < allowed) {
        m_answerTimer.start(allowed - spent);
        return;
    }
    m_phase = Phase::receive;
    m_timer.stop();
    Q_EMIT expired();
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
