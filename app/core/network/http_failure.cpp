/*
 * Turns whatever ended a request into one exception value: a kind to branch on, a message, the
 * answer if there was one, and a cause for the log. The constructor derives a first cause from the
 * kind, and the static makers then put a more precise one in its place. For a socket error the
 * kind and the cause come from two separate switches, so a newly handled error needs a look at
 * both. The what() text is built once from kind and message and does not follow later changes of
 * the cause.
 */
#include "core/network/http_failure.h"

#include "core/network/tls_problem_text.h"

#include <QMetaEnum>
#include <QSslCertificate>

#include <utility>

namespace {

using Kind = HttpFailure::Kind;

// Our own messages name no secret; Qt's texts may hold the address with its query.
QString causeOfKind(Kind kind, const QString& message) {
    switch (kind) {
    case Kind::connectionTimeout:
        return QStringLiteral("connect time-out");
    case Kind::sendTimeout:
        return QStringLiteral("send time-out");
    case Kind::receiveTimeout:
        return QStringLiteral("receive time-out");
    case Kind::badCertificate:
        return QStringLiteral("TLS handshake failed");
    case Kind::cancel:
        return QStringLiteral("cancelled");
    case Kind::connectionError:
        return QStringLiteral("connection cut");
    // These two kinds say too little by themselves, so the message becomes the cause; text passed
    // with them must therefore be fit for the log.
    case Kind::badResponse:
    case Kind::unknown:
        break;
    }
    return message;
}

// Works for enums known to Qt's meta-object system; a value without a key gives an empty string.
template <typename Enum> QString nameOf(Enum value) {
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

Kind kindOfSocketError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::SslHandshakeFailedError:
        return Kind::badCertificate;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return Kind::connectionError;
    default:
        return Kind::unknown;
    }
}

// Finer than the kind: a refused connection and an unresolved name are both connectionError, yet
// read differently here. An error without words of its own is given by its Qt name, as in "socket
// error ProxyNotFoundError".
QString causeOfSocketError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("name not resolved");
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
        return QStringLiteral("connection cut");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("TLS handshake failed");
    default:
        return QStringLiteral("socket error ") + nameOf(error);
    }
}

QString detailsOf(const QSslCertificate& certificate) {
    // An error may concern no certificate; its problem text then stands without the bracket.
    if (certificate.isNull())
        return {};
    // One arg call fills all four places at once, so a "%3" inside a certificate's name is not
    // taken for a place marker. Dates are given in UTC, whatever the machine's time zone.
    return QStringLiteral(" (subject \"%1\", issuer \"%2\", valid %3 to %4)")
        .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName(),
             certificate.effectiveDate().toUTC().toString(Qt::ISODate),
             certificate.expiryDate().toUTC().toString(Qt::ISODate));
}

QString describe(const QSslError& error) {
    return TlsProblemText::of(error.error()) + detailsOf(error.certificate());
}

} // namespace

// The cause and the what() text read m_kind and m_message, not the moved-from parameter, so those
// members must stay declared before them.
HttpFailure::HttpFailure(Kind kind, QString message, std::optional<HttpResponse> response)
    : m_kind(kind), m_message(std::move(message)), m_response(std::move(response)),
      m_cause(causeOfKind(m_kind, m_message)),
      m_what((kindName(kind) + QStringLiteral(": ") + m_message).toStdString()) {}

HttpFailure HttpFailure::fromSocket(QAbstractSocket::SocketError error, const QString& errorText,
                                    const QList<QSslError>& tlsErrors, bool connected) {
    HttpFailure failure(kindOfSocketError(error), errorText);
    // The same NetworkError reads "network unreachable" before the connection stood and
    // "connection cut" after it.
    failure.m_cause = !connected && error == QAbstractSocket::NetworkError
                          ? QStringLiteral("network unreachable")
                          : causeOfSocketError(error);
    // Comes last, because it replaces the general "TLS handshake failed" when the handshake left
    // errors to name.
    failure.withTlsErrors(tlsErrors);
    return failure;
}

HttpFailure& HttpFailure::withTlsErrors(const QList<QSslError>& errors) {
    if (m_kind != Kind::badCertificate || errors.isEmpty())
        return *this;
    QStringList problems;
    for (const QSslError& error : errors)
        problems << describe(error);
    m_cause = QStringLiteral("TLS certificate problem: ") + problems.join(QStringLiteral("; "));
    return *this;
}

HttpFailure HttpFailure::badStatus(HttpResponse response) {
    // Read before the response is moved into the failure; an answer without a status counts as 0.
    const int status = response.statusCode.value_or(0);
    HttpFailure failure(Kind::badResponse,
                        QStringLiteral("the server answered with status %1").arg(status),
                        std::move(response));
    // Replaces the whole message, which the constructor took as the cause for this kind.
    failure.m_cause = QStringLiteral("status %1").arg(status);
    return failure;
}

HttpFailure HttpFailure::withoutSubjectAltName(const QSslCertificate& certificate) {
    HttpFailure failure(Kind::badCertificate,
                        QStringLiteral("the certificate names no host in a subjectAltName"));
    failure.m_cause = QStringLiteral("TLS certificate problem: no subjectAltName, the host is "
                                     "named in the common name alone") +
                      detailsOf(certificate);
    return failure;
}

QString HttpFailure::kindName(Kind kind) {
    switch (kind) {
    case Kind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case Kind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case Kind::badCertificate:
        return QStringLiteral("badCertificate");
    case Kind::cancel:
        return QStringLiteral("cancel");
    case Kind::connectionError:
        return QStringLiteral("connectionError");
    case Kind::badResponse:
        return QStringLiteral("badResponse");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}
