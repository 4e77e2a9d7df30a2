/*
 * Posts requests through the HttpClient held by the registered DioClientNetwork and yields either
 * the decoded answer or an error map. send does the work: the failures it catches are kept as an
 * exception_ptr and turned into the map after the handlers, and other exceptions go on to the
 * caller. postRequest passes on the JSON alone, while postRequestAndRead uses the failed flag to
 * decide whether a reader's refusal is logged.
 */
#include "core/services/dio_api_services.h"

#include "core/network/answer_refused.h"
#include "core/network/http_failure_log.h"
#include "core/services/dio_client_network.h"
#include "core/services/network_exceptions.h"
#include "core/services/service_locator.h"

#include <stdexcept>
#include <system_error>

QCoro::Task<nlohmann::ordered_json> DioApiServices::postRequest(QString path, HttpBody data,
                                                                HttpAnswerOptions answer,
                                                                HttpHeaders headers) {
    Answer result =
        co_await send(std::move(path), std::move(data), std::move(answer), std::move(headers));
    co_return std::move(result.json);
}

QCoro::Task<DioApiServices::Answer>
DioApiServices::send(QString path, HttpBody data, HttpAnswerOptions answer, HttpHeaders headers) {
    const std::shared_ptr<HttpClient> client =
        serviceLocatorInstance().get<DioClientNetwork>().httpClient();
    // Resolved before the path is moved into post, so the address is still there for the log line.
    const QUrl url = client->resolve(path);
    std::exception_ptr failure;
    try {
        HttpResponse response = co_await client->post(std::move(path), std::move(data),
                                                      std::move(answer), std::move(headers));
        // A plain runtime_error matches none of the handlers below, since system_error derives
        // from it and not the reverse. This throw and the next therefore reach the caller instead
        // of becoming an error map; a status of 399 still counts as an answer, 400 does not.
        if (!response.statusCode)
            throw std::runtime_error("answer without a status");
        if (*response.statusCode >= 400)
            throw std::runtime_error("");
        co_return Answer{.json = std::move(response.data), .failed = false};
    } catch (const HttpFailure&) {
        failure = std::current_exception();
    } catch (const std::system_error&) {
        failure = std::current_exception();
    } catch (const nlohmann::json::parse_error&) {
        failure = std::current_exception();
    } catch (const AnswerRefused&) {
        failure = std::current_exception();
    } catch (const JsonTypeError& error) {
        // Only a reader of the answer as it arrives judges it here. A member of another type
        // fails the request as an answer that cannot be read; an answer that is no record at
        // all goes on to the caller.
        logWrongTypes(url, error);
        if (error.field().empty())
            throw;
        failure = std::current_exception();
    }
    co_return Answer{.json = NetworkExceptions::getDioException(failure), .failed = true};
}

// Resolves the path as send does, so a refusal logged by postRequestAndRead names the address the
// request went to.
QUrl DioApiServices::addressOf(const QString& path) {
    return serviceLocatorInstance().get<DioClientNetwork>().httpClient()->resolve(path);
}

void DioApiServices::logWrongTypes(const QUrl& url, const JsonTypeError& error) {
    HttpFailureLog::record("POST", url,
                           QStringLiteral("answer refused: wrong types: ") +
                               QString::fromStdString(error.what()));
}
