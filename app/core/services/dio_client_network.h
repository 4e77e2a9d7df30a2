#pragma once

#include "core/network/http_client.h"
#include "core/services/client_screen_handler.h"

#include <QCoroTask>
#include <QFuture>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The classification service's HTTP client holder; its client and base address come with
// initializeDioClientNetwork. The capture and support requests go through it as well.
class DioClientNetwork {
public:
    // |tls| may still be loading; the first initialisation waits for it.
    explicit DioClientNetwork(QFuture<QSslConfiguration> tls);

    // Replaces the client with a new one carrying |token|, if any, as the header "token".
    QCoro::Task<> initializeDioClientNetwork(std::optional<QString> token, QString baseUrl);
    HttpBaseOptions setBaseOptions(const std::optional<QString>& token) const;
    // Refuses requests while the machine counts as not connected; keeps the token to the
    // classification service, and off plain HTTP that leaves the machine.
    QCoro::Task<> requestInterceptor(HttpRequestOptions& request);
    QCoro::Task<> errorInterceptor(const HttpFailure& failure);

    // The connect, send and receive time-out of the clients made from now on; 30 s each unless
    // a test wants to meet them sooner.
    void setTimeouts(std::chrono::milliseconds each) { m_timeout = each; }
    // The bound of a whole answer (HttpBaseOptions::answerTimeout) from the next initialisation.
    void setAnswerTimeout(std::chrono::milliseconds bound) { m_answerTimeout = bound; }

    // What a lost connection and a 403 show; the shell installs it once.
    void setScreenHandler(ClientScreenHandler handler) { m_screen = std::move(handler); }

    // The current client. Throws std::logic_error before the first initialisation.
    std::shared_ptr<HttpClient> httpClient() const;
    const QString& baseUrl() const { return m_baseUrl; }

private:
    void _redirectToLogin();
    void _showNotice(const QString& key) const;

    QFuture<QSslConfiguration> m_tls;
    std::shared_ptr<HttpClient> m_httpClient;
    std::chrono::milliseconds m_timeout{30000};
    std::chrono::milliseconds m_answerTimeout = HttpBaseOptions().answerTimeout;
    QString m_baseUrl;
    ClientScreenHandler m_screen;
};
