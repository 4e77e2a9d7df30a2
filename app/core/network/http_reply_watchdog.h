#pragma once

#include "core/network/http_failure.h"
#include "core/network/http_phase_timer.h"

#include <QNetworkReply>
#include <QObject>

#include <optional>

// Watches one reply through its phases (connecting, sending the body, receiving the answer),
// each with its own time-out, and aborts the reply when the current phase runs out or the
// answer grows past its limit, noting why. Lives as a child of the reply.
class HttpReplyWatchdog : public QObject {
    Q_OBJECT
public:
    using Timeouts = HttpPhaseTimer::Timeouts;

    HttpReplyWatchdog(QNetworkReply* reply, Timeouts timeouts, qint64 maxAnswerBytes,
                      bool sendsBody);

    // The phase that ran out, as the failure kind it gives; nothing while none has.
    std::optional<HttpFailure::Kind> expired() const { return m_expired; }
    // The answer announced or brought more than the limit.
    bool answerTooLarge() const { return m_answerTooLarge; }

private:
    using Phase = HttpPhaseTimer::Phase;

    void onUploadProgress(qint64 sent, qint64 total);
    void onDownloadProgress(qint64 received, qint64 total);
    void onExpired();
    void refuseLargeAnswer();

    QNetworkReply* m_reply;
    Timeouts m_timeouts;
    qint64 m_maxAnswerBytes;
    bool m_sendsBody;
    HttpPhaseTimer m_timer;
    std::optional<HttpFailure::Kind> m_expired;
    bool m_answerTooLarge = false;
};
