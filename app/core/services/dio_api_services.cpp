/*
 * Takes the current client, awaits one POST and returns its decoded data. Failures of three
 * exception types are kept in a pointer and turned into an error map at the end.
 */
#include "core/services/dio_api_services.h"

#include "core/services/dio_client_network.h"
#include "core/services/network_exceptions.h"
#include "core/services/service_locator.h"

#include <stdexcept>
#include <system_error>

QCoro::Task<nlohmann::ordered_json> DioApiServices::postRequest(QString path, HttpBody data,
                                                                HttpAnswerOptions answer) {
    // This shared pointer keeps the client alive during the wait, even if a new initialisation
    // replaces the holder's client meanwhile.
    const std::shared_ptr<HttpClient> client =
        serviceLocatorInstance().get<DioClientNetwork>().httpClient();
    std::exception_ptr failure;
    try {
        HttpResponse response = co_await client->post(std::move(path), std::move(data), answer);
        // No handler below matches a plain std::runtime_error, so this throw and the next one
        // leave the function.
        if (!response.statusCode)
            throw std::runtime_error("answer without a status");
        if (*response.statusCode >= 400)
            throw std::runtime_error("");
        co_return std::move(response.data);
    } catch (const HttpFailure&) {
        failure = std::current_exception();
    } catch (const std::system_error&) {
        failure = std::current_exception();
    } catch (const nlohmann::json::parse_error&) {
        failure = std::current_exception();
    }
    co_return NetworkExceptions::getDioException(failure);
}
