#include "core/services/dio_client_network.h"

#include "core/network/network_header_log.h"
#include "core/util/logger_util.h"
#include "core/util/network_util.h"

#include <QCoroFuture>
#include <QHostAddress>

#include <stdexcept>

namespace {

const QString kTokenHeader = QStringLiteral("token");

bool isHttps(const QUrl& url) {
    return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

// Scheme, host and port, the port as the scheme implies it when not written.
bool isSameService(const QUrl& url, const QUrl& service) {
    return url.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
           url.port(isHttps(url) ? 443 : 80) == service.port(isHttps(service) ? 443 : 80);
}

// The session token is the classification service's: the capture service and the ticket
// server, which go through the same client, have no use for it (whoever holds the capture
// port would receive it). It crosses the network only encrypted; the machine itself is no
// network.
bool mayCarryToken(const QUrl& url, const QUrl& classificationService) {
    if (!isSameService(url, classificationService))
        return false;
    if (isHttps(url))
        return true;
    const QString host = url.host();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace

DioClientNetwork::DioClientNetwork(QFuture<QSslConfiguration> tls) : m_tls(std::move(tls)) {}

QCoro::Task<> DioClientNetwork::initializeDioClientNetwork(std::optional<QString> token,
                                                           QString baseUrl) {
    QFuture<QSslConfiguration> loading = m_tls;
    const QSslConfiguration tls = co_await loading;
    // setBaseOptions below reads this member, so it has to be set first.
    m_baseUrl = std::move(baseUrl);
    LoggerUtil::logs(QStringLiteral("initializeDioClientNetwork"));
    auto client = std::make_shared<HttpClient>(tls);
    // Both lambdas hold a bare this, so this object must outlive the clients it made, including
    // those that callers still share.
    client->setInterceptors(
        [this](HttpRequestOptions& request) { return requestInterceptor(request); },
        [this](const HttpFailure& failure) { return errorInterceptor(failure); });
    client->setOptions(setBaseOptions(token));
    // Stored once its interceptors and options are set, so httpClient() hands out no
    // half-configured client. Callers holding the former one keep it alive through their own
    // shared pointer.
    m_httpClient = std::move(client);
    LoggerUtil::logs(NetworkHeaderLog::describe(m_httpClient->options().headers, {kTokenHeader}));
}

HttpBaseOptions DioClientNetwork::setBaseOptions(const std::optional<QString>& token) const {
    HttpBaseOptions options;
    options.baseUrl = m_baseUrl;
    options.connectTimeout = options.sendTimeout = options.receiveTimeout = m_timeout;
    options.answerTimeout = m_answerTimeout;
    options.headers[QStringLiteral("Content-Type")] = QStringLiteral("application/json");
    if (token)
        options.headers[kTokenHeader] = *token;
    return options;
}

QCoro::Task<> DioClientNetwork::requestInterceptor(HttpRequestOptions& request) {
    // Awaited apart from the condition: GCC 12 leaks the frame of a coroutine that awaits
    // inside an if condition.
    const bool connected = co_await NetworkUtil::checkConnectivity();
    if (!connected) {
        LoggerUtil::logs(QStringLiteral("No internet connection"));
        _showNotice(QStringLiteral("no_internet"));
        throw HttpFailure(HttpFailure::Kind::connectionError, QStringLiteral("no_internet"));
    }
    if (!mayCarryToken(request.url, QUrl(m_baseUrl)))
        request.headers.erase(kTokenHeader);
}

QCoro::Task<> DioClientNetwork::errorInterceptor(const HttpFailure& failure) {
    if (failure.kind() == HttpFailure::Kind::connectionTimeout) {
        LoggerUtil::logs(QStringLiteral("Connection Timeout"));
        throw std::runtime_error(HttpFailure::kindName(failure.kind()).toStdString());
    }
    // The failure goes on to its caller in every other case, a 403 included, so that nobody
    // waits for a request whose screen the redirect removes.
    if (failure.response() && failure.response()->statusCode == 403)
        _redirectToLogin();
    // This co_return is what makes the function a coroutine and so produces the task it returns.
    co_return;
}

std::shared_ptr<HttpClient> DioClientNetwork::httpClient() const {
    if (!m_httpClient)
        throw std::logic_error("DioClientNetwork used before initializeDioClientNetwork");
    return m_httpClient;
}

void DioClientNetwork::_redirectToLogin() {
    _showNotice(QStringLiteral("session_expired"));
    if (m_screen.showSignInPage)
        m_screen.showSignInPage();
}

void DioClientNetwork::_showNotice(const QString& key) const {
    if (m_screen.showNotice)
        m_screen.showNotice(key);
}
