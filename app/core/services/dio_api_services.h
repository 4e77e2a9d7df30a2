#pragma once

#include "core/network/http_client.h"
#include "core/wrapper/json_type_error.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <type_traits>

// The request service: sends requests through the classification service's client and turns
// every failure of the transport into the error map.
class DioApiServices {
public:
    // POST to |path| (relative to the client's base address, or absolute), with |headers| on
    // this request alone beside the client's. The decoded answer,
    // or the error map of a failure (an answer that is malformed, nested too deeply or longer
    // than |answer| allows included). Throws std::logic_error before the client is
    // initialised, and std::runtime_error for an answer without a status or with one of 400
    // or more that is not reported as a failure.
    QCoro::Task<nlohmann::ordered_json> postRequest(QString path, HttpBody data = {},
                                                    HttpAnswerOptions answer = {},
                                                    HttpHeaders headers = {});

    // postRequest's result read by |read| (a record's reader, which may move the value out).
    // An answer of the service that the reader refuses leaves the request's log line ("answer
    // refused: wrong types") before the JsonTypeError goes on to the caller; the error map of
    // a failed request is read as it is, its failure logged where it happened.
    template <typename Read>
    QCoro::Task<std::invoke_result_t<Read&, nlohmann::ordered_json&>>
    postRequestAndRead(QString path, Read read, HttpBody data = {}, HttpAnswerOptions answer = {},
                       HttpHeaders headers = {}) {
        const QUrl url = addressOf(path);
        Answer result =
            co_await send(std::move(path), std::move(data), std::move(answer), std::move(headers));
        if (result.failed)
            co_return read(result.json);
        co_return readAnswer(url, result.json, read);
    }

private:
    struct Answer {
        nlohmann::ordered_json json;
        // The error map of a failure rather than what the service answered.
        bool failed = false;
    };

    QCoro::Task<Answer> send(QString path, HttpBody data, HttpAnswerOptions answer,
                             HttpHeaders headers);
    static QUrl addressOf(const QString& path);
    static void logWrongTypes(const QUrl& url, const JsonTypeError& error);

    template <typename Read>
    static auto readAnswer(const QUrl& url, nlohmann::ordered_json& json, Read& read) {
        try {
            return read(json);
        } catch (const JsonTypeError& error) {
            logWrongTypes(url, error);
            throw;
        }
    }
};
