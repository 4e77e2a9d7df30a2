#pragma once

#include "core/network/http_answer_parser.h"
#include "core/network/http_failure.h"
#include "core/network/http_phase_timer.h"

#include <QByteArrayList>
#include <QList>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <optional>
#include <utility>

// One request on a connection of its own, HTTP/1.1, written from this thread into the socket
// in large pieces as fast as the socket takes them. The connection closes after the answer,
// or at the first failure, so nothing can send the request a second time and nothing a
// request met is left for the next. Beside the caller's headers it sends the few every
// request of the program has always carried, asking for no compression: nothing here
// decompresses an answer.
class HttpSocketRequest : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArrayList body;
    };

    // |bodyReader|, when given, takes the body of a 2xx answer as it arrives (see
    // HttpAnswerParser); it must outlive the request.
    HttpSocketRequest(const QSslConfiguration& tls, HttpPhaseTimer::Timeouts timeouts,
                      qint64 maxAnswerBytes, HttpBodyReader* bodyReader = nullptr);

    // May finish at once, for an address it cannot reach. One in flight when the run ends
    // (RunEnd) finishes then, cancelled.
    void start(Request request);
    bool isFinished() const { return m_finished; }
    // Once finished: the answer as far as it was read, and what failed, if anything did. An
    // answer found too large or malformed is left to the caller to judge.
    const HttpAnswerParser& answer() const { return m_answer; }
    const std::optional<HttpFailure>& failure() const { return m_failure; }

Q_SIGNALS:
    // The body's bytes the socket handed on so far, of |total|; from 0 up to |total| once the
    // whole body is out.
    void bodySent(qint64 sent, qint64 total);
    void finished();

private:
    void onConnected();
    void writeBody();
    void reportBodySent(qint64 handedOn);
    void onReadyRead();
    void onClosed();
    void onError(QAbstractSocket::SocketError error);
    void giveUp();
    void finish(std::optional<HttpFailure> failure = std::nullopt);

    QSslSocket m_socket;
    HttpPhaseTimer m_timer;
    HttpAnswerParser m_answer;
    // What is still to be written, and how much of the first piece already was.
    QByteArrayList m_pieces;
    qsizetype m_writtenOfFirst = 0;
    qint64 m_requestBytes = 0;
    qint64 m_headBytes = 0;
    // Written into the socket, handed on or still queued there.
    qint64 m_writtenBytes = 0;
    qint64 m_reportedBodyBytes = -1;
    QByteArray m_received;
    bool m_finished = false;
    std::optional<HttpFailure> m_failure;
};
