#include "core/network/http_reply_watchdog.h"

HttpReplyWatchdog::HttpReplyWatchdog(QNetworkReply* reply, Timeouts timeouts, bool sendsBody)
    : QObject(reply), m_reply(reply), m_timeouts(timeouts), m_sendsBody(sendsBody) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpReplyWatchdog::onExpired);
    // TLS: connected once the handshake is done. Plain HTTP has no such signal; the first
    // bytes of the body, or the whole request when there is no body, show the connection.
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        if (m_phase == Phase::connect)
            enter(m_sendsBody ? Phase::send : Phase::receive);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpReplyWatchdog::onUploadProgress);
    // Emitted once the request head is written; a body may still be on its way.
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        if (!m_sendsBody && m_phase != Phase::receive)
            enter(Phase::receive);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { enter(Phase::receive); });
    connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
    enter(Phase::connect);
}

void HttpReplyWatchdog::enter(Phase phase) {
    m_phase = phase;
    switch (phase) {
    case Phase::connect:
        m_timer.start(m_timeouts.connect);
        break;
    case Phase::send:
        m_timer.start(m_timeouts.send);
        break;
    case Phase::receive:
        // Restarted on every progress: the answer may be slow as long as it keeps coming.
        m_timer.start(m_timeouts.receive);
        break;
    }
}

void HttpReplyWatchdog::onUploadProgress(qint64 sent, qint64 total) {
    if (sent <= 0)
        return;
    if (total > 0 && sent >= total) {
        if (m_phase != Phase::receive)
            enter(Phase::receive);
    } else if (m_phase == Phase::connect) {
        enter(Phase::send);
    }
}

void HttpReplyWatchdog::onExpired() {
    if (m_reply->isFinished())
        return;
    switch (m_phase) {
    case Phase::connect:
        m_expired = HttpFailure::Kind::connectionTimeout;
        break;
    case Phase::send:
        m_expired = HttpFailure::Kind::sendTimeout;
        break;
    case Phase::receive:
        m_expired = HttpFailure::Kind::receiveTimeout;
        break;
    }
    m_reply->abort();
}
