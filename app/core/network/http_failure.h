#pragma once

#include "core/network/http_response.h"

#include <QAbstractSocket>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <exception>
#include <optional>
#include <string>

// The one failure an HttpClient request ends with, whatever went wrong.
class HttpFailure : public std::exception {
public:
    enum class Kind {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badCertificate,
        cancel,
        connectionError,
        badResponse,
        unknown,
    };

    HttpFailure(Kind kind, QString message, std::optional<HttpResponse> response = std::nullopt);

    // The failure of a request's connection; |tlsErrors| are the handshake's. Before a
    // connection (|connected| false) a network error is a network out of reach.
    static HttpFailure fromSocket(QAbstractSocket::SocketError error, const QString& errorText,
                                  const QList<QSslError>& tlsErrors, bool connected = true);

    // A whole answer with a status outside 200 to 299.
    static HttpFailure badStatus(HttpResponse response);
    // A server certificate that names its host in its common name alone.
    static HttpFailure withoutSubjectAltName(const QSslCertificate& certificate);

    // Names the certificate problems of a failed TLS handshake as the cause.
    HttpFailure& withTlsErrors(const QList<QSslError>& errors);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    // What went wrong, precisely and for the technician's log: never a header value, a body
    // or a query.
    const QString& cause() const { return m_cause; }
    const char* what() const noexcept override { return m_what.c_str(); }

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_message;
    std::optional<HttpResponse> m_response;
    QString m_cause;
    std::string m_what;
};
