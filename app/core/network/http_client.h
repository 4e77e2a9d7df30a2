#pragma once

#include "core/network/http_failure.h"
#include "core/network/http_phase_timer.h"
#include "core/network/http_response.h"
#include "core/network/http_socket_request.h"
#include "core/network/multipart_form.h"

#include <QByteArray>
#include <QCoroTask>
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
    // The longest the peer may take no byte of the request.
    std::chrono::milliseconds sendTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    // The whole answer, from the request's being sent to its last byte: this long plus a
    // second for every answerBytesPerSecond received (a 16 MB answer at 2 Mbit/s passes, an
    // answer trickled a byte at a time ends). Running out is a receive time-out.
    std::chrono::milliseconds answerTimeout{60000};
    qint64 answerBytesPerSecond = 256 * 1024;
    // The whole request, its body sent (the send time-out above bounds a stall, the peer taking
    // no byte): this long plus a second for every bodyBytesPerSecond of it (a 12 MB photograph
    // at 1 Mbit/s passes, a peer that takes a byte now and then ends). Running out is a send
    // time-out.
    std::chrono::milliseconds bodyTimeout{60000};
    qint64 bodyBytesPerSecond = 64 * 1024;
    // Keep the body of an answer with an error status, attached to the failure.
    bool receiveDataWhenStatusError = true;
    // The largest answer body a request takes unless it asks for another limit.
    qint64 maxAnswerBytes = 8 * 1024 * 1024;
    HttpHeaders headers;
};

// How much of a request's body the peer took so far, of its total.
using HttpBodyProgress = std::function<void(qint64 sent, qint64 total)>;

// How one request treats its answer, and who follows its body on the way out.
struct HttpAnswerOptions {
    // The largest body taken; unset, the base option's. A longer answer fails the request as
    // malformed, as soon as it is announced or arrives, before it is all held.
    std::optional<qint64> maxBytes;
    // A JSON answer is decoded into `data`. Off, the body is only kept as bytes and `data`
    // stays null, so whatever the body is cannot fail the request.
    bool decode = true;
    // Given, the body of a 2xx answer goes to it as it arrives, and is neither held nor
    // decoded (`body` and `data` stay empty). Its
    // refusal fails the request like malformed JSON; its end runs inside the request, so what
    // it throws is what a decoder would. It must outlive the request.
    HttpBodyReader* bodyReader = nullptr;
    // Given, told as the socket hands the body on, from 0 to the whole body.
    HttpBodyProgress onBodySent = {};
};

// One request as the interceptors see it: the base headers are already merged in.
struct HttpRequestOptions {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
};

// A small HTTP client: base options, a request hook and an error hook, JSON and multipart
// bodies, and every failure as one HttpFailure with its kind. Each request goes over a
// connection of its own (HttpSocketRequest), closed once it is over, so that nothing a
// request met (a time-out, a refused certificate, a cut) is left for the next one. Statuses
// 200 to 299 succeed when the whole answer arrived; redirects are not followed and no request
// is sent twice. Held by shared pointer: a request keeps its client alive.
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

    // |path| relative to the base address, or an absolute address. |headers| belong to this
    // request alone and go over the base headers. Throws HttpFailure, and
    // nlohmann::json::parse_error for an answer that is malformed JSON, too deeply nested or
    // too large.
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {}, HttpAnswerOptions answer = {},
                                   HttpHeaders headers = {});
    // Where a request to |path| goes.
    QUrl resolve(const QString& path) const;

private:
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };

    QCoro::Task<HttpResponse> send(HttpRequestOptions request, HttpBody body,
                                   HttpAnswerOptions answer);
    HttpPhaseTimer::Timeouts timeouts() const;
    // A 2xx answer, decoded as asked.
    static QCoro::Task<HttpResponse> completed(int status, QByteArray body, QByteArray contentType,
                                               bool decodeBody);

    QSslConfiguration m_tls;
    HttpBaseOptions m_options;
    RequestInterceptor m_onRequest;
    ErrorInterceptor m_onError;
};
