#pragma once

#include "core/network/http_failure.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// The time-out of the phase a request is in: connecting, sending its body, or receiving the
// answer. Entering a phase starts its time-out afresh.
class HttpPhaseTimer : public QObject {
    Q_OBJECT
public:
    enum class Phase { connect, send, receive };
    struct Timeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
    };

    explicit HttpPhaseTimer(Timeouts timeouts, QObject* parent = nullptr);

    void enter(Phase phase);
    void stop() { m_timer.stop(); }
    Phase phase() const { return m_phase; }
    // The failure that running out of the current phase gives.
    HttpFailure::Kind expiryKind() const;

Q_SIGNALS:
    void expired();

private:
    Timeouts m_timeouts;
    Phase m_phase = Phase::connect;
    QTimer m_timer;
};
