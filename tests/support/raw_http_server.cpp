/*
 * Reads HTTP requests from loopback sockets, records them and writes back the bytes the handler
 * returns. Each new socket gathers its bytes in a "pending" property of its own until a head and
 * its whole body are there; the request is then recorded, shown to the handler and either answered
 * through send or kept on the held list for answerHeld. All of it happens in socket signals, so
 * nothing is answered unless the server's thread runs its event loop.
 */
#include "raw_http_server.h"

#include <memory>
#include <utility>

namespace {

// The length of the body the head announces; none is an empty body.
qsizetype contentLength(const QByteArray& head) {
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() drops before the number is
    // read: "Content-Length: 12\r" gives 12. Text that is no number gives 0.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

QByteArray RawHttpServer::Request::method() const {
    return head.left(head.indexOf(' '));
}

QByteArray RawHttpServer::Request::target() const {
    // In "GET /a HTTP/1.1" start is 4 and the next space is at 6, so two characters, "/a", are
    // taken.
    const qsizetype start = head.indexOf(' ') + 1;
    return head.mid(start, head.indexOf(' ', start) - start);
}

std::optional<QByteArray> RawHttpServer::Request::header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

RawHttpServer::RawHttpServer(Handler handler, std::optional<QSslConfiguration> tls)
    : m_handler(std::move(handler)), m_tls(std::move(tls)) {
    listen(QHostAddress::LocalHost, 0);
}

RawHttpServer::~RawHttpServer() {
    close();
}

QUrl RawHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(path));
}

void RawHttpServer::clear() {
    m_requests.clear();
    m_received.clear();
    m_connections = 0;
}

void RawHttpServer::answerHeld(const QByteArray& answer) {
    // The list is emptied before the first answer goes out. A socket whose client has left is null
    // here and is passed over.
    for (const QPointer<QSslSocket>& socket : std::exchange(m_held, {}))
        if (socket)
            send(socket, answer);
}

QByteArray RawHttpServer::answer(int status, const QByteArray& body,
                                 const QByteArray& contentType) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void RawHttpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    const int connection = ++m_connections;
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // A stalled connection has its number already, but neither a reader nor a handshake, so its
    // client waits.
    if (m_connectionsToStall > 0) {
        --m_connectionsToStall;
        return;
    }
    connect(socket, &QSslSocket::readyRead, this,
            [this, socket, connection] { onReadyRead(socket, connection); });
    if (m_tls) {
        // The exchange empties the override, so the connection after this one is back to m_tls.
        socket->setSslConfiguration(
            std::exchange(m_nextConnectionTls, std::nullopt).value_or(*m_tls));
        socket->startServerEncryption();
    }
}

void RawHttpServer::onReadyRead(QSslSocket* socket, int connection) {
    const QByteArray bytes = socket->readAll();
    m_received += bytes;
    // One read may bring half a request or several; what is incomplete waits here for the next
    // read.
    QByteArray pending = socket->property("pending").toByteArray() + bytes;
    for (;;) {
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        const QByteArray head = pending.left(headEnd + 4);
        const qsizetype bodyBytes = contentLength(head);
        if (pending.size() < head.size() + bodyBytes)
            break;
        Request request{
            .head = head, .body = pending.mid(head.size(), bodyBytes), .connection = connection};
        pending.remove(0, head.size() + bodyBytes);
        m_requests.append(request);
        if (const std::optional<QByteArray> answer = m_handler(request))
            send(socket, *answer);
        else
            m_held.append(socket);
    }
    socket->setProperty("pending", pending);
}

void RawHttpServer::send(QSslSocket* socket, const QByteArray& answer) {
    if (answer.isEmpty()) {
        socket->abort();
        return;
    }
    socket->write(answer);
    // Closes only once the bytes written above have gone out.
    socket->disconnectFromHost();
}
