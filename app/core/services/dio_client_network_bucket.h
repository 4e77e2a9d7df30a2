#pragma once

#include "core/network/http_client.h"

#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>

#include <memory>

// The upload gateway's HTTP client holder; its client comes with
// initializeBucketDioClientNetwork. No connectivity check and no redirect: uploads report
// every failure to their caller.
class DioClientNetworkBucket {
public:
    DioClientNetworkBucket(QString baseUrl, QString accessKey, QSslConfiguration tls);

    QCoro::Task<> initializeBucketDioClientNetwork();
    HttpBaseOptions setBaseOptions() const;
    QCoro::Task<> errorInterceptor(const HttpFailure& failure);

    // The current client. Throws std::logic_error before the first initialisation.
    std::shared_ptr<HttpClient> httpClient() const;
    const QString& baseUrl() const { return m_baseUrl; }

private:
    QString m_baseUrl;
    QString m_accessKey;
    QSslConfiguration m_tls;
    std::shared_ptr<HttpClient> m_httpClient;
};
