#include "core/network/http_socket_request.h"

#include "core/runtime/run_end.h"

#include <QLocale>

#include <algorithm>

namespace {

using Kind = HttpFailure::Kind;
using Phase = HttpPhaseTimer::Phase;

// Small enough to stay in the caches between the copies on the way out, large enough that a
// photograph takes a few hundred writes.
constexpr qsizetype kPieceBytes = 64 * 1024;
// 128 KB. The limit is tested before a write, so one more piece of 64 KB can be added to a queue
// just below it.
constexpr qint64 kMaxQueuedBytes = 2 * kPieceBytes;

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

// QUrl gives an IPv6 host without its brackets, which the header needs before a port: host ::1
// with port 8080 becomes [::1]:8080. The port is written only when the address spells one out.
QByteArray hostHeader(const QUrl& url) {
    const QString host = url.host(QUrl::FullyEncoded);
    QByteArray value = host.contains(u':') ? "[" + host.toLatin1() + "]" : host.toLatin1();
    if (url.port() != -1)
        value += ':' + QByteArray::number(url.port());
    return value;
}

// The answer's language after the system's.
QByteArray acceptLanguage() {
    const QByteArray name = QLocale::system().name().replace(u'_', u'-').toLatin1();
    if (name == "C")
        return "en,*";
    return name.startsWith("en-") ? name + ",*" : name + ",en,*";
}

// The request line and the headers. Host and the body's length are the connection's own; the
// defaults come after the caller's headers unless they name them.
QByteArray requestHead(const HttpSocketRequest::Request& request, qint64 bodyBytes) {
    QByteArray target =
        request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray head =
        request.method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader(request.url) + "\r\n";
    QList<QByteArray> given;
    for (const auto& [name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        given.append(lower);
        if (lower != "host" && lower != "content-length" && lower != "transfer-encoding")
            head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    const std::pair<QByteArray, QByteArray> defaults[] = {{"Connection", "Keep-Alive"},
                                                          {"Accept-Encoding", "identity"},
                                                          {"Accept-Language", acceptLanguage()},
                                                          {"User-Agent", "Mozilla/5.0"}};
    for (const auto& [name, value] : defaults)
        if (!given.contains(name.toLower()))
            head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

bool namesItsHosts(const QSslCertificate& certificate) {
    const auto names = certificate.subjectAlternativeNames();
    return names.contains(QSsl::DnsEntry) || names.contains(QSsl::IpAddressEntry);
}

} // namespace

HttpSocketRequest::HttpSocketRequest(const QSslConfiguration& tls,
                                     HttpPhaseTimer::Timeouts timeouts, qint64 maxAnswerBytes,
                                     HttpBodyReader* bodyReader)
    : m_timer(timeouts), m_answer(maxAnswerBytes, bodyReader) {
    m_socket.setSslConfiguration(tls);
    connect(&m_timer, &HttpPhaseTimer::expired, this, [this] {
        finish(HttpFailure(m_timer.expiryKind(), QStringLiteral("the server took too long")));
    });
    connect(&m_socket, &QSslSocket::encrypted, this, &HttpSocketRequest::onConnected);
    connect(&m_socket, &QSslSocket::connected, this, [this] {
        if (m_socket.mode() == QSslSocket::UnencryptedMode)
            onConnected();
    });
    connect(&m_socket, &QSslSocket::bytesWritten, this, &HttpSocketRequest::writeBody);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, &HttpSocketRequest::writeBody);
    connect(&m_socket, &QSslSocket::readyRead, this, &HttpSocketRequest::onReadyRead);
    connect(&m_socket, &QSslSocket::disconnected, this, &HttpSocketRequest::onClosed);
    connect(&m_socket, &QSslSocket::errorOccurred, this, &HttpSocketRequest::onError);
    connect(&RunEnd::instance(), &RunEnd::ending, this, &HttpSocketRequest::giveUp);
}

void HttpSocketRequest::start(Request request) {
    const QUrl& url = request.url;
    const bool https = isHttps(url);
    if (!https && url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) {
        finish(HttpFailure(Kind::unknown, QStringLiteral("the address is not http or https")));
        return;
    }
    qint64 bodyBytes = 0;
    for (const QByteArray& piece : request.body)
        bodyBytes += piece.size();
    m_pieces = std::move(request.body);
    m_pieces.prepend(requestHead(request, bodyBytes));
    m_headBytes = m_pieces.first().size();
    m_requestBytes = m_headBytes + bodyBytes;
    m_timer.enter(Phase::connect);
    const QString host = url.host();
    if (https)
        m_socket.connectToHostEncrypted(host, static_cast<quint16>(url.port(443)));
    else
        m_socket.connectToHost(host, static_cast<quint16>(url.port(80)));
}

void HttpSocketRequest::onConnected() {
    if (m_finished)
        return;
    // A host named in the common name alone is refused, as browsers refuse it: the checked
    // names are the subjectAltName's.
    if (m_socket.isEncrypted() && !namesItsHosts(m_socket.peerCertificate())) {
        finish(HttpFailure::withoutSubjectAltName(m_socket.peerCertificate()));
        return;
    }
    m_timer.enterSend(m_requestBytes);
    writeBody();
}

// Keeps a little queued in the socket: the pieces refer to the caller's bytes until written.
void HttpSocketRequest::writeBody() {
    if (m_finished || m_timer.phase() != Phase::send)
        return;
    // Called as the socket hands bytes on: the peer is taking the request.
    m_timer.progressed();
    while (!m_pieces.isEmpty() &&
           m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() < kMaxQueuedBytes) {
        const QByteArray& piece = m_pieces.first();
        const qsizetype count = std::min(kPieceBytes, piece.size() - m_writtenOfFirst);
        const qint64 written = m_socket.write(piece.constData() + m_writtenOfFirst, count);
        if (written < 0)
            return; // the error arrives as a signal
        m_writtenOfFirst += written;
        m_writtenBytes += written;
        if (m_writtenOfFirst == piece.size()) {
            m_pieces.removeFirst();
            m_writtenOfFirst = 0;
        }
    }
    const qint64 queued = m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite();
    reportBodySent(m_writtenBytes - queued);
    if (m_pieces.isEmpty() && queued == 0)
        m_timer.enter(Phase::receive);
}

// Encryption makes the queued bytes a little more than were written: the figure is kept
// within the body and never goes back.
void HttpSocketRequest::reportBodySent(qint64 handedOn) {
    const qint64 bodyBytes = m_requestBytes - m_headBytes;
    const qint64 sent =
        std::max(m_reportedBodyBytes, std::clamp<qint64>(handedOn - m_headBytes, 0, bodyBytes));
    if (sent == m_reportedBodyBytes)
        return;
    m_reportedBodyBytes = sent;
    Q_EMIT bodySent(sent, bodyBytes);
}

void HttpSocketRequest::onReadyRead() {
    if (m_finished)
        return;
    // Read into the same memory each time: a new block per piece would be fresh pages.
    m_received.resize(std::max<qint64>(m_socket.bytesAvailable(), 0));
    m_received.resize(std::max<qint64>(m_socket.read(m_received.data(), m_received.size()), 0));
    const QByteArrayView bytes = m_received;
    if (bytes.isEmpty())
        return;
    // The answer may come while the body is still going out, a refusal for one.
    if (m_timer.phase() == Phase::receive)
        m_timer.enter(Phase::receive);
    const HttpAnswerParser::State state = m_answer.feed(bytes);
    m_timer.setReceivedBytes(m_answer.bodyBytes());
    switch (state) {
    case HttpAnswerParser::State::reading:
        break;
    case HttpAnswerParser::State::malformed:
        finish(HttpFailure(Kind::unknown, QStringLiteral("the server's answer is not HTTP")));
        break;
    default:
        finish();
        break;
    }
}

void HttpSocketRequest::onClosed() {
    if (m_finished)
        return;
    // Bytes that came just before the close may still be unread, and they can complete the answer.
    onReadyRead();
    if (m_finished)
        return;
    // An HTTP answer without a length can end with the connection, so the parser is told that no
    // more will come before its state is judged.
    if (m_answer.finish() == HttpAnswerParser::State::complete)
        finish();
    else
        finish(HttpFailure(Kind::connectionError,
                           QStringLiteral("the connection closed before the whole answer")));
}

void HttpSocketRequest::onError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    // A server that refuses the body answers and resets the connection: its answer counts.
    onReadyRead();
    if (!m_finished)
        finish(HttpFailure::fromSocket(error, m_socket.errorString(), m_socket.sslHandshakeErrors(),
                                       m_timer.phase() != Phase::connect));
}

void HttpSocketRequest::giveUp() {
    if (!m_finished)
        finish(HttpFailure(Kind::cancel, QStringLiteral("the run ended")));
}

// The flag is set before abort(), which can emit disconnected at once and so lead back through
// onClosed(). The signal goes out last, when the failure is stored and the socket is down.
void HttpSocketRequest::finish(std::optional<HttpFailure> failure) {
    m_finished = true;
    m_failure = std::move(failure);
    m_timer.stop();
    m_pieces.clear();
    m_socket.abort();
    Q_EMIT finished();
}
