#pragma once

#include "core/network/http_failure.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// The time-out of the phase a request is in: connecting, sending its body, or receiving the
// answer. Entering a phase starts its time-out afresh, so a slow answer may go on as long as
// it keeps coming. The whole answer is bounded besides: from the first entry into receiving
// (after the last connecting) it must be complete within `answer` plus a second for every
// `answerBytesPerSecond` bytes received, so that a large answer on a slow link passes while one
// trickled a byte at a time ends. Running out of that bound is a receive time-out.
class HttpPhaseTimer : public QObject {
    Q_OBJECT
public:
    enum class Phase { connect, send, receive };
    struct Timeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
        std::chrono::milliseconds answer;
        qint64 answerBytesPerSecond;
    };

    explicit HttpPhaseTimer(Timeouts timeouts, QObject* parent = nullptr);

    void enter(Phase phase);
    void stop();
    // The answer's bytes received so far, which lengthen its bound.
    void setReceivedBytes(qint64 bytes) { m_receivedBytes = bytes; }
    Phase phase() const { return m_phase; }
    // The failure that running out of the current phase gives.
    HttpFailure::Kind expiryKind() const;

Q_SIGNALS:
    void expired();

private:
    void onAnswerTimeUp();

    Timeouts m_timeouts;
    Phase m_phase = Phase::connect;
    QTimer m_timer;
    QTimer m_answerTimer;
    QElapsedTimer m_answerClock;
    qint64 m_receivedBytes = 0;
};
