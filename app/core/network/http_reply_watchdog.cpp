#include "core/network/http_reply_watchdog.h"

#include <QNetworkRequest>

HttpReplyWatchdog::HttpReplyWatchdog(QNetworkReply* reply, Timeouts timeouts, qint64 maxAnswerBytes,
                                     bool sendsBody)
    : QObject(reply), m_reply(reply), m_timeouts(timeouts), m_maxAnswerBytes(maxAnswerBytes),
      m_sendsBody(sendsBody), m_timer(timeouts) {
    connect(&m_timer, &HttpPhaseTimer::expired, this, &HttpReplyWatchdog::onExpired);
    // Qt shows a connection only by the end of a new TLS handshake and by the body's bytes
    // going out: a request without a body over plain HTTP, or over a kept-alive connection,
    // shows none. Such a request is timed as receiving from the start, and as connecting only
    // while a handshake it will report is under way.
    const bool tls =
        reply->url().scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    if (tls && !m_sendsBody)
        connect(reply, &QNetworkReply::socketStartedConnecting, this,
                [this] { m_timer.enter(Phase::connect); });
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        if (m_timer.phase() == Phase::connect)
            m_timer.enter(m_sendsBody ? Phase::send : Phase::receive);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpReplyWatchdog::onUploadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > m_maxAnswerBytes)
            refuseLargeAnswer();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpReplyWatchdog::onDownloadProgress);
    connect(reply, &QNetworkReply::finished, &m_timer, &HttpPhaseTimer::stop);
    m_timer.enter(m_sendsBody ? Phase::connect : Phase::receive);
}

void HttpReplyWatchdog::onUploadProgress(qint64 sent, qint64 total) {
    if (sent <= 0)
        return;
    if (total > 0 && sent >= total) {
        if (m_timer.phase() != Phase::receive)
            m_timer.enter(Phase::receive);
    } else if (m_timer.phase() == Phase::connect) {
        m_timer.enter(Phase::send);
    }
}

void HttpReplyWatchdog::onDownloadProgress(qint64 received, qint64 total) {
    if (received > m_maxAnswerBytes || total > m_maxAnswerBytes) {
        refuseLargeAnswer();
        return;
    }
    // Restarted on every progress: the answer may be slow as long as it keeps coming, within
    // the bound of the whole.
    m_timer.setReceivedBytes(received);
    m_timer.enter(Phase::receive);
}

void HttpReplyWatchdog::onExpired() {
    if (m_reply->isFinished())
        return;
    m_expired = m_timer.expiryKind();
    m_reply->abort();
}

void HttpReplyWatchdog::refuseLargeAnswer() {
    if (m_reply->isFinished() || m_answerTooLarge)
        return;
    m_answerTooLarge = true;
    m_timer.stop();
    m_reply->abort();
}
