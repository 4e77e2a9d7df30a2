#include "core/network/http_failure.h"

#include <utility>

namespace {

using Kind = HttpFailure::Kind;

// Transport errors by kind; an error not listed here is of kind unknown.
struct ErrorKind {
    QNetworkReply::NetworkError error;
    Kind kind;
};
constexpr ErrorKind kErrorKinds[] = {
    {QNetworkReply::OperationCanceledError, Kind::cancel},
    {QNetworkReply::SslHandshakeFailedError, Kind::badCertificate},
    {QNetworkReply::ConnectionRefusedError, Kind::connectionError},
    {QNetworkReply::RemoteHostClosedError, Kind::connectionError},
    // A request that would have to be sent again after its connection closed (see
    // SingleSendBody): the server may have had it, so it fails as the drop it met.
    {QNetworkReply::ContentReSendError, Kind::connectionError},
    {QNetworkReply::HostNotFoundError, Kind::connectionError},
    {QNetworkReply::TimeoutError, Kind::connectionError},
    {QNetworkReply::TemporaryNetworkFailureError, Kind::connectionError},
    {QNetworkReply::NetworkSessionFailedError, Kind::connectionError},
    {QNetworkReply::UnknownNetworkError, Kind::connectionError},
    {QNetworkReply::ProxyConnectionRefusedError, Kind::connectionError},
    {QNetworkReply::ProxyConnectionClosedError, Kind::connectionError},
    {QNetworkReply::ProxyNotFoundError, Kind::connectionError},
    {QNetworkReply::ProxyTimeoutError, Kind::connectionError},
};

std::optional<Kind> kindOfTransportError(QNetworkReply::NetworkError error) {
    for (const auto& entry : kErrorKinds)
        if (entry.error == error)
            return entry.kind;
    return std::nullopt;
}

} // namespace

HttpFailure::HttpFailure(Kind kind, QString message, std::optional<HttpResponse> response)
    : m_kind(kind), m_message(std::move(message)), m_response(std::move(response)),
      m_what((kindName(kind) + QStringLiteral(": ") + m_message).toStdString()) {}

HttpFailure HttpFailure::fromReply(QNetworkReply::NetworkError error, const QString& errorText,
                                   std::optional<Kind> expiredTimeout,
                                   std::optional<HttpResponse> response) {
    // The watchdog's abort shows as a cancel; the phase it recorded tells the real kind.
    if (expiredTimeout)
        return HttpFailure(*expiredTimeout, errorText);
    // An answer cut short failed in transport, whatever its status line said: Qt then tries
    // to send the request again, which SingleSendBody refuses, and the reply keeps the status
    // of the answer it had begun. Qt also rewinds the body on a 307 or 308 before it knows the
    // redirect will not be followed: that refusal comes with the status, and the status is the
    // failure.
    const bool refusedRedirect = error == QNetworkReply::ContentReSendError && response &&
                                 (response->statusCode == 307 || response->statusCode == 308);
    if (const auto transportKind = kindOfTransportError(error); transportKind && !refusedRedirect)
        return HttpFailure(*transportKind, errorText);
    if (response && response->statusCode)
        return badStatus(std::move(*response));
    return HttpFailure(Kind::unknown, errorText);
}

HttpFailure HttpFailure::badStatus(HttpResponse response) {
    const int status = response.statusCode.value_or(0);
    return HttpFailure(Kind::badResponse,
                       QStringLiteral("the server answered with status %1").arg(status),
                       std::move(response));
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
