#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

// An HTTP server of the test's own on loopback, run on the test's event loop: it keeps every
// byte each connection sent, and answers each request with the bytes the test's handler
// gives, exactly as given, or holds it until the test answers. Plain HTTP, or TLS with the
// configuration given.
class RawHttpServer : public QTcpServer {
public:
    struct Request {
        QByteArray head; // the request line and the headers, as sent
        QByteArray body;
        // The number of the connection it came on, from 1.
        int connection = 0;

        QByteArray method() const;
        QByteArray target() const;
        // The value of the first header named |name| (in any case), if there is one.
        std::optional<QByteArray> header(const QByteArray& name) const;
    };
    // The bytes that answer |request|, none to cut the connection without an answer, or
    // nothing to hold it unanswered.
    using Handler = std::function<std::optional<QByteArray>(const Request&)>;

    explicit RawHttpServer(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt);
    ~RawHttpServer() override;

    // "http://127.0.0.1:<port>" (https with TLS) followed by |path|.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    const QList<Request>& requests() const { return m_requests; }
    // Everything every connection sent, TLS records decrypted.
    const QByteArray& received() const { return m_received; }
    int connections() const { return m_connections; }
    int heldRequests() const { return static_cast<int>(m_held.size()); }

    // The next |count| connections are taken and never read: a TLS handshake there stalls.
    void stallConnections(int count) { m_connectionsToStall = count; }
    // The next connection's handshake uses |tls| instead (another certificate, say).
    void useTlsOnNextConnection(QSslConfiguration tls) { m_nextConnectionTls = std::move(tls); }
    // Forgets what arrived so far, and counts connections from 1 again.
    void clear();
    // Answers every held request with |answer|.
    void answerHeld(const QByteArray& answer);

    // A whole answer that closes its connection.
    static QByteArray answer(int status, const QByteArray& body,
                             const QByteArray& contentType = "application/json");

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onReadyRead(QSslSocket* socket, int connection);
    static void send(QSslSocket* socket, const QByteArray& answer);

    Handler m_handler;
    std::optional<QSslConfiguration> m_tls;
    QList<Request> m_requests;
    QByteArray m_received;
    int m_connections = 0;
    int m_connectionsToStall = 0;
    std::optional<QSslConfiguration> m_nextConnectionTls;
    QList<QPointer<QSslSocket>> m_held;
};
