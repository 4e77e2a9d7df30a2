#pragma once

#include "core/network/http_failure.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// The time-out of the phase a request is in: connecting, sending its body, or receiving the
// answer. Entering a phase starts its time-out afresh, and so does progress while sending, so
// a slow body or a slow answer may go on as long as it keeps moving. The whole body and the
// whole answer are bounded besides, so that a large one on a slow link passes while one
// trickled a byte at a time ends: the body must be out within `body` plus a second for every
// `bodyBytesPerSecond` of its bytes (a send time-out), the answer, from the first entry into
// receiving (after the last connecting), complete within `answer` plus a second for every
// `answerBytesPerSecond` bytes received (a receive time-out).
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
        std::chrono::milliseconds body;
        qint64 bodyBytesPerSecond;
    };

    explicit HttpPhaseTimer(Timeouts timeouts, QObject* parent = nullptr);

    // Sending, |bodyBytes| of the request long (its head included).
    void enterSend(qint64 bodyBytes);
    void enter(Phase phase);
    // The peer took more of the body: the send time-out starts afresh.
    void progressed();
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
    QTimer m_bodyTimer;
    QElapsedTimer m_answerClock;
    qint64 m_receivedBytes = 0;
};
