#include "core/network/http_client.h"

#include "core/network/answer_refused.h"
#include "core/network/http_failure_log.h"
#include "core/network/http_socket_request.h"
#include "core/network/http_token.h"
#include "core/runtime/off_thread.h"
#include "core/runtime/run_end.h"
#include "core/wrapper/json_text.h"

#include <QCoroSignal>

#include <memory>
#include <string>
#include <string_view>

namespace {

// The body in pieces, sent one after the other: a form's photograph is not copied into one
// block first.
struct EncodedBody {
    QByteArrayList pieces;
    QByteArray contentType;
};

EncodedBody encode(const HttpBody& body) {
    if (const auto* json = std::get_if<nlohmann::ordered_json>(&body))
        return {{QByteArray::fromStdString(json->dump())}, "application/json"};
    if (const auto* bytes = std::get_if<QByteArray>(&body))
        return {{*bytes}, {}};
    if (const auto* form = std::get_if<MultipartForm>(&body))
        return {form->body(), form->contentType()};
    return {};
}

// Names the header only: its value may be a secret.
void requireSendableHeaders(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers)
        if (!isHttpToken(name.toUtf8()) || !isHttpFieldValue(value.toUtf8()))
            throw HttpFailure(
                HttpFailure::Kind::unknown,
                QStringLiteral("the header \"%1\" has a name or value that cannot be sent")
                    .arg(name));
}

// A JSON answer is decoded, and malformed JSON raises the parser's error; any other answer
// is kept as text.
nlohmann::ordered_json decode(const QByteArray& body, const QByteArray& contentType) {
    if (HttpAnswerParser::isJsonContentType(contentType))
        return body.isEmpty() ? nlohmann::ordered_json() : JsonText::parse(body);
    return body.toStdString();
}

// Reading a few megabytes of JSON (a photograph as Base64) takes longer than a frame: such an
// answer is read on a worker, and the event loop goes on meanwhile.
constexpr qsizetype kDecodeOnWorkerBytes = 256 * 1024;

// Not a coroutine: GCC destroys captures made inside a coroutine's co_await expression twice.
QCoro::Task<nlohmann::ordered_json> decodeOnWorker(QByteArray body, QByteArray contentType) {
    return runOffThread([body = std::move(body), contentType = std::move(contentType)] {
        return decode(body, contentType);
    });
}

// Refused like malformed data, so that callers treat both alike.
[[noreturn]] void refuseLargeAnswer(qint64 limit) {
    throw nlohmann::json::parse_error::create(
        101, 0, "the answer is longer than " + std::to_string(limit) + " bytes", nullptr);
}

// Names the refusal only: a reader's message may quote the answer.
QString refusalCause(const nlohmann::json::exception& error) {
    if (std::string_view(error.what()).find("the answer is longer than") != std::string_view::npos)
        return QStringLiteral("answer refused: too large");
    return QStringLiteral("answer refused: not JSON");
}

// An answer outside 200 to 299, with its body when it is kept; a body that claims JSON but
// is not keeps its text.
HttpResponse failedAnswer(int status, QByteArray body, const QByteArray& contentType, bool withBody,
                          bool decodeBody) {
    HttpResponse response{.statusCode = status, .body = {}, .data = {}};
    if (!withBody)
        return response;
    response.body = std::move(body);
    if (!decodeBody)
        return response;
    try {
        response.data = decode(response.body, contentType);
    } catch (const nlohmann::json::exception&) {
        response.data = response.body.toStdString();
    }
    return response;
}

} // namespace

HttpClient::HttpClient(QSslConfiguration tls) : m_tls(std::move(tls)) {}

HttpClient::~HttpClient() = default;

void HttpClient::setInterceptors(RequestInterceptor onRequest, ErrorInterceptor onError) {
    m_onRequest = std::move(onRequest);
    m_onError = std::move(onError);
}

QUrl HttpClient::resolve(const QString& path) const {
    const QUrl url(path);
    if (!url.isRelative())
        return url;
    return QUrl(m_options.baseUrl).resolved(url);
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, HttpBody body, HttpAnswerOptions answer,
                                           HttpHeaders headers) {
    auto self = shared_from_this();
    HttpRequestOptions request{
        .method = "POST", .url = resolve(path), .headers = m_options.headers};
    for (auto& [name, value] : headers)
        request.headers[name] = std::move(value);
    if (m_onRequest) {
        try {
            co_await m_onRequest(request);
        } catch (const HttpFailure&) {
            throw;
        } catch (const std::exception& error) {
            throw HttpFailure(HttpFailure::Kind::unknown, QString::fromUtf8(error.what()));
        }
    }
    requireSendableHeaders(request.headers);
    const QUrl url = request.url;
    const QByteArray method = request.method;
    std::optional<HttpFailure> failure;
    try {
        co_return co_await send(std::move(request), std::move(body), std::move(answer));
    } catch (const HttpFailure& caught) {
        failure = caught;
    } catch (const nlohmann::json::exception& refused) {
        HttpFailureLog::record(method, url, refusalCause(refused));
        throw;
    } catch (const AnswerRefused& refused) {
        HttpFailureLog::record(method, url, QString::fromStdString(refused.what()));
        throw;
    }
    HttpFailureLog::record(method, url, failure->cause());
    if (m_onError) {
        try {
            co_await m_onError(*failure);
        } catch (const HttpFailure&) {
            throw;
        } catch (const std::exception& error) {
            throw HttpFailure(HttpFailure::Kind::unknown, QString::fromUtf8(error.what()));
        }
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequestOptions request, HttpBody body,
                                           HttpAnswerOptions answer) {
    const EncodedBody encoded = encode(body);
    HttpSocketRequest::Request wire{request.method, request.url, {}, encoded.pieces};
    for (const auto& [name, value] : request.headers)
        wire.headers.append({name.toUtf8(), value.toUtf8()});
    // A form's boundary is in its content type, so the form decides it.
    if (std::holds_alternative<MultipartForm>(body) ||
        (!encoded.contentType.isEmpty() &&
         !request.headers.contains(QStringLiteral("Content-Type"))))
        wire.headers.append({"Content-Type", encoded.contentType});
    const qint64 maxAnswerBytes = answer.maxBytes.value_or(m_options.maxAnswerBytes);
    // May be released from inside its own finished signal: it goes once the event loop is back.
    const std::unique_ptr<HttpSocketRequest, DeleteLater> exchange(
        new HttpSocketRequest(m_tls, timeouts(), maxAnswerBytes, answer.bodyReader));
    if (answer.onBodySent)
        QObject::connect(exchange.get(), &HttpSocketRequest::bodySent, answer.onBodySent);
    exchange->start(std::move(wire));
    if (!exchange->isFinished())
        co_await qCoro(exchange.get(), &HttpSocketRequest::finished);
    if (RunEnd::hasEnded())
        co_await RunEnd::Parked();
    const HttpAnswerParser& reply = exchange->answer();
    if (reply.state() == HttpAnswerParser::State::tooLarge)
        refuseLargeAnswer(maxAnswerBytes);
    if (reply.state() == HttpAnswerParser::State::headTooLarge)
        throw AnswerRefused("header too large");
    if (reply.state() == HttpAnswerParser::State::refused)
        throw AnswerRefused(answer.bodyReader->refusal());
    if (exchange->failure())
        throw *exchange->failure();
    const int status = reply.statusCode().value_or(0);
    if (reply.bodyWasRead()) {
        answer.bodyReader->end(reply);
        co_return HttpResponse{.statusCode = status, .body = {}, .data = {}};
    }
    if (status >= 200 && status < 300) {
        auto completion =
            completed(status, reply.body(), reply.header("content-type"), answer.decode);
        co_return co_await std::move(completion);
    }
    throw HttpFailure::badStatus(failedAnswer(status, reply.body(), reply.header("content-type"),
                                              m_options.receiveDataWhenStatusError, answer.decode));
}

HttpPhaseTimer::Timeouts HttpClient::timeouts() const {
    return {.connect = m_options.connectTimeout,
            .send = m_options.sendTimeout,
            .receive = m_options.receiveTimeout,
            .answer = m_options.answerTimeout,
            .answerBytesPerSecond = m_options.answerBytesPerSecond,
            .body = m_options.bodyTimeout,
            .bodyBytesPerSecond = m_options.bodyBytesPerSecond};
}

QCoro::Task<HttpResponse> HttpClient::completed(int status, QByteArray body, QByteArray contentType,
                                                bool decodeBody) {
    HttpResponse response{.statusCode = status, .body = std::move(body), .data = {}};
    if (!decodeBody)
        co_return response;
    if (response.body.size() < kDecodeOnWorkerBytes) {
        response.data = decode(response.body, contentType);
    } else {
        auto decoding = decodeOnWorker(response.body, contentType);
        response.data = co_await std::move(decoding);
    }
    co_return response;
}
