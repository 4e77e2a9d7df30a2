#pragma once

#include "core/network/http_client.h"

#include <QCoroTask>
#include <QFuture>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <memory>

// The upload gateway's HTTP client holder; its client comes with
// initializeBucketDioClientNetwork. No connectivity check and no redirect: uploads report
// every failure to their caller.
class DioClientNetworkBucket {
public:
    // |tls| may still be loading; the first initialisation waits for it.
    DioClientNetworkBucket(QString baseUrl, QString accessKey, QFuture<QSslConfiguration> tls);

    QCoro::Task<> initializeBucketDioClientNetwork();
    HttpBaseOptions setBaseOptions() const;
    QCoro::Task<> errorInterceptor(const HttpFailure& failure);

    // The connect, send and receive time-out of the clients made from now on; 30 s each unless
    // a test wants to meet them sooner.
    void setTimeouts(std::chrono::milliseconds each) { m_timeout = each; }
    // The bound of a whole answer (HttpBaseOptions::answerTimeout) from the next initialisation.
    void setAnswerTimeout(std::chrono::milliseconds bound) { m_answerTimeout = bound; }

    // The current client. Throws std::logic_error before the first initialisation.
    std::shared_ptr<HttpClient> httpClient() const;
    const QString& baseUrl() const { return m_baseUrl; }

private:
    QString m_baseUrl;
    QString m_accessKey;
    QFuture<QSslConfiguration> m_tls;
    std::shared_ptr<HttpClient> m_httpClient;
    std::chrono::milliseconds m_timeout{30000};
    std::chrono::milliseconds m_answerTimeout = HttpBaseOptions().answerTimeout;
};
