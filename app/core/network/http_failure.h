#pragma once

#include "core/network/http_response.h"

#include <QNetworkReply>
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

    // The failure of a finished reply. |expiredTimeout| names the watchdog's phase when it
    // aborted the reply; |response| is what arrived, if a status line did.
    static HttpFailure fromReply(QNetworkReply::NetworkError error, const QString& errorText,
                                 std::optional<Kind> expiredTimeout,
                                 std::optional<HttpResponse> response);

    // A whole answer with a status outside 200 to 299.
    static HttpFailure badStatus(HttpResponse response);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    const char* what() const noexcept override { return m_what.c_str(); }

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_message;
    std::optional<HttpResponse> m_response;
    std::string m_what;
};
