/*
 * Walks one address through lookup, TCP connect, handshake and request, driven by signals once
 * start() is called: a slot records the step it completes, then launches the next. The shared
 * m_step names the step under way, and a socket error or the connect deadline is charged to it.
 * The probe's own socket tests only the connect phase; the request then opens a second connection.
 * Success, a skipped exchange and failure all end in finish(), after which the slots ignore late
 * signals.
 */
#include "core/network/service_probe.h"

#include "core/network/http_failure.h"
#include "core/network/http_socket_request.h"

namespace {

using Kind = HttpFailure::Kind;
using Outcome = ServiceProbe::Outcome;
using Step = ServiceProbe::Step;

// OPTIONS is answered by a status line and a few headers; a body is not looked at.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

ServiceProbe::ServiceProbe(QUrl address, bool exchange, QSslConfiguration tls,
                           HttpPhaseTimer::Timeouts timeouts)
    : m_address(std::move(address)), m_exchange(exchange), m_tls(std::move(tls)),
      m_timeouts(timeouts) {
    // Steps beyond a failure keep this value: a refused TCP connect reads passed, failed,
    // notReached, notReached.
    m_result.steps.fill(Outcome::notReached);
    m_socket.setSslConfiguration(m_tls);
    m_connectDeadline.setSingleShot(true);
    // m_step is read when the timer fires, so a stalled handshake fails tls, not connection.
    connect(&m_connectDeadline, &QTimer::timeout, this,
            [this] { fail(m_step, HttpFailure(Kind::connectionTimeout, {}).cause()); });
    connect(&m_socket, &QSslSocket::connected, this, &ServiceProbe::onConnected);
    connect(&m_socket, &QSslSocket::encrypted, this, &ServiceProbe::onEncrypted);
    connect(&m_socket, &QSslSocket::errorOccurred, this, &ServiceProbe::onSocketError);
}

// Defined here, where HttpSocketRequest is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
ServiceProbe::~ServiceProbe() = default;

void ServiceProbe::start() {
    m_clock.start();
    // Resolving, connecting and the handshake are the connect phase of a request.
    m_connectDeadline.start(m_timeouts.connect);
    QHostInfo::lookupHost(m_address.host(), this, &ServiceProbe::onResolved);
}

void ServiceProbe::onResolved(const QHostInfo& info) {
    // The deadline does not cancel the lookup, so its answer can arrive after the probe has
    // already failed.
    if (m_finished)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail(Step::resolution,
             HttpFailure::fromSocket(QAbstractSocket::HostNotFoundError, info.errorString(), {})
                 .cause());
        return;
    }
    m_result.resolvedAddress = info.addresses().constFirst().toString();
    pass(Step::resolution);
    // Set before connecting, so that an error is charged to this step. An address without a port
    // gets 443 for https and 80 otherwise.
    m_step = Step::connection;
    // By name, as a request connects, trying each address in turn.
    m_socket.connectToHost(m_address.host(),
                           static_cast<quint16>(m_address.port(isHttps(m_address) ? 443 : 80)));
}

void ServiceProbe::onConnected() {
    if (m_finished)
        return;
    pass(Step::connection);
    if (!isHttps(m_address)) {
        skip(Step::tls);
        exchange();
        return;
    }
    m_step = Step::tls;
    m_socket.startClientEncryption();
}

void ServiceProbe::onEncrypted() {
    if (m_finished)
        return;
    pass(Step::tls);
    exchange();
}

void ServiceProbe::onSocketError(QAbstractSocket::SocketError error) {
    if (m_finished)
        return;
    // The last argument is false while the TCP connect is under way and true during the handshake.
    fail(m_step, HttpFailure::fromSocket(error, m_socket.errorString(),
                                         m_socket.sslHandshakeErrors(), m_step != Step::connection)
                     .cause());
}

// On a connection of its own, as every request of the program is sent.
void ServiceProbe::exchange() {
    // The request gets m_timeouts itself, so the connect deadline must not run on into it.
    m_connectDeadline.stop();
    m_socket.abort();
    m_step = Step::exchange;
    if (!m_exchange) {
        skip(Step::exchange);
        finish();
        return;
    }
    m_request = std::make_unique<HttpSocketRequest>(m_tls, m_timeouts, kMaxAnswerBytes);
    // Connected before start(), which may finish at once.
    connect(m_request.get(), &HttpSocketRequest::finished, this, &ServiceProbe::onExchanged);
    m_request->start({.method = "OPTIONS", .url = m_address, .headers = {}, .body = {}});
}

void ServiceProbe::onExchanged() {
    if (m_finished)
        return;
    if (const auto& failure = m_request->failure()) {
        fail(Step::exchange, failure->cause());
        return;
    }
    // The request does not report an oversized header as a failure, so it is checked separately.
    if (m_request->answer().state() == HttpAnswerParser::State::headTooLarge) {
        fail(Step::exchange, QStringLiteral("answer refused: header too large"));
        return;
    }
    // Any status passes the step, a 404 or 500 included.
    m_result.status = m_request->answer().statusCode();
    m_result.allow = m_request->answer().header("allow");
    pass(Step::exchange);
    finish();
}

void ServiceProbe::pass(Step step) {
    m_result.steps[static_cast<std::size_t>(step)] = Outcome::passed;
}

// Marks a step left out on purpose, unlike notReached, which means an earlier one failed.
void ServiceProbe::skip(Step step) {
    m_result.steps[static_cast<std::size_t>(step)] = Outcome::notTried;
}

void ServiceProbe::fail(Step step, const QString& cause) {
    if (m_finished)
        return;
    m_result.steps[static_cast<std::size_t>(step)] = Outcome::failed;
    m_result.problem = cause;
    finish();
}

void ServiceProbe::finish() {
    // Set before the socket is aborted, so that no slot acts on its signals; the result is
    // complete before finished() is emitted.
    m_finished = true;
    m_connectDeadline.stop();
    m_socket.abort();
    m_result.elapsed = std::chrono::milliseconds(m_clock.elapsed());
    Q_EMIT finished();
}
