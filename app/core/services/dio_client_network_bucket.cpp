/*
 * Builds and holds the HTTP client for uploads from a base address, an access key and a TLS
 * configuration that may still be loading. Initialisation waits for that configuration, fills a
 * new client and then makes it the current one, so httpClient() throws until a first
 * initialisation has finished. Time-outs are read when the options are built, so they must be set
 * beforehand.
 */
#include "core/services/dio_client_network_bucket.h"

#include "core/network/network_header_log.h"
#include "core/util/logger_util.h"

#include <QCoroFuture>

#include <stdexcept>

namespace {

const QString kAccessKeyHeader = QStringLiteral("x-api-key");

} // namespace

DioClientNetworkBucket::DioClientNetworkBucket(QString baseUrl, QString accessKey,
                                               QFuture<QSslConfiguration> tls)
    : m_baseUrl(std::move(baseUrl)), m_accessKey(std::move(accessKey)), m_tls(std::move(tls)) {}

QCoro::Task<> DioClientNetworkBucket::initializeBucketDioClientNetwork() {
    // The copy leaves the member in place, so a later initialisation can wait on the same future
    // again.
    QFuture<QSslConfiguration> loading = m_tls;
    const QSslConfiguration tls = co_await loading;
    LoggerUtil::logs(QStringLiteral("initializeDioClientNetwork"));
    auto client = std::make_shared<HttpClient>(tls);
    // The callback keeps a bare this, so the holder must outlive the clients it hands out.
    client->setInterceptors(
        {}, [this](const HttpFailure& failure) { return errorInterceptor(failure); });
    client->setOptions(setBaseOptions());
    m_httpClient = std::move(client);
    LoggerUtil::logs(
        NetworkHeaderLog::describe(m_httpClient->options().headers, {kAccessKeyHeader}));
}

HttpBaseOptions DioClientNetworkBucket::setBaseOptions() const {
    HttpBaseOptions options;
    options.baseUrl = m_baseUrl;
    options.connectTimeout = options.sendTimeout = options.receiveTimeout = m_timeout;
    options.answerTimeout = m_answerTimeout;
    options.headers[QStringLiteral("Accept")] = QStringLiteral("*/*");
    options.headers[QStringLiteral("Connection")] = QStringLiteral("keep-alive");
    options.headers[kAccessKeyHeader] = m_accessKey;
    return options;
}

QCoro::Task<> DioClientNetworkBucket::errorInterceptor(const HttpFailure& failure) {
    // Leaves as a std::runtime_error with the kind's name in place of the HttpFailure; other kinds
    // return normally.
    if (failure.kind() == HttpFailure::Kind::connectionTimeout) {
        LoggerUtil::logs(QStringLiteral("Connection Timeout"));
        throw std::runtime_error(HttpFailure::kindName(failure.kind()).toStdString());
    }
    co_return;
}

std::shared_ptr<HttpClient> DioClientNetworkBucket::httpClient() const {
    if (!m_httpClient)
        throw std::logic_error("DioClientNetworkBucket used before its initialisation");
    return m_httpClient;
}
