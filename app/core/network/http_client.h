#pragma once

#include "core/network/http_failure.h"
#include "core/network/http_response.h"
#include "core/network/multipart_form.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

// Nothing, a JSON value (sent as application/json text), raw bytes as they are, or a form.
using HttpBody = std::variant<std::monostate, nlohmann::ordered_json, QByteArray, MultipartForm>;

// Headers by name as given; names are compared as HTTP does, without regard to case.
struct HeaderNameLess {
    bool operator()(const QString& left, const QString& right) const {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    }
};
using HttpHeaders = std::map<QString, QString, HeaderNameLess>;

struct HttpBaseOptions {
    QString baseUrl;
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds sendTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    // Keep the body of an answer with an error status, attached to the failure.
    bool receiveDataWhenStatusError = true;
    HttpHeaders headers;
};

// One request as the interceptors see it: the base headers are already merged in.
struct HttpRequestOptions {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
};

// A small HTTP client over one long-lived QNetworkAccessManager: base options, a request hook
// and an error hook, JSON and multipart bodies, and every failure as one HttpFailure with its
// kind. Statuses 200 to 299 succeed. Held by shared pointer: a request keeps its client alive.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    // Runs before every request; throwing refuses it, and the error hook does not run.
    using RequestInterceptor = std::function<QCoro::Task<>(HttpRequestOptions&)>;
    // Runs on every failure of a request that was sent. Completing passes the failure on;
    // throwing replaces it (anything but an HttpFailure arrives as kind unknown).
    using ErrorInterceptor = std::function<QCoro::Task<>(const HttpFailure&)>;

    explicit HttpClient(QSslConfiguration tls);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpBaseOptions& options() { return m_options; }
    const HttpBaseOptions& options() const { return m_options; }
    void setOptions(HttpBaseOptions options) { m_options = std::move(options); }
    void setInterceptors(RequestInterceptor onRequest, ErrorInterceptor onError);

    // |path| relative to the base address, or an absolute address. Throws HttpFailure.
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {});

private:
    QCoro::Task<HttpResponse> send(HttpRequestOptions request, HttpBody body);
    QUrl resolve(const QString& path) const;

    QSslConfiguration m_tls;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    HttpBaseOptions m_options;
    RequestInterceptor m_onRequest;
    ErrorInterceptor m_onError;
};
