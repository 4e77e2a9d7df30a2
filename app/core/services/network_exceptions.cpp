/*
 * Translates a caught exception into a JSON error object. The exception is rethrown to find its
 * type: an HttpFailure is sorted by kind, and a bad response further by its HTTP status, while a
 * system error and everything else get fixed messages with code 500.
 */
#include "core/services/network_exceptions.h"

#include "core/network/http_failure.h"

#include <string>
#include <system_error>

namespace {

using nlohmann::ordered_json;

const char* const kSendTimeout = "Send timeout in connection with API server";
const char* const kUnexpected = "Unexpected error occurred";

// Each inner list is a pair starting with a string, so the library builds an object rather than an
// array; ordered_json keeps the keys in this order.
ordered_json errorMap(const std::string& message, int code) {
    return ordered_json{{"success", false}, {"message", message}, {"code", code}};
}

// The code is the status itself even where messages are shared: 401 and 403 read alike but stay
// distinguishable. An unlisted 418 gives "Received invalid status code: 418" with code 418.
ordered_json forStatus(int status) {
    switch (status) {
    case 400:
    case 401:
    case 403:
        return errorMap("Unauthorised request", status);
    case 404:
        return errorMap("Service temporarily unavailable. Please contact IT support", status);
    case 408:
        return errorMap("Connection request timeout", status);
    case 409:
        return errorMap("Error due to a conflict", status);
    case 500:
        return errorMap("Internal Server Error", status);
    case 503:
        return errorMap("Service unavailable", status);
    default:
        return errorMap("Received invalid status code: " + std::to_string(status), status);
    }
}

ordered_json forFailure(const HttpFailure& failure) {
    using Kind = HttpFailure::Kind;
    switch (failure.kind()) {
    case Kind::connectionTimeout:
        return errorMap("Connection request timeout", 500);
    case Kind::sendTimeout:
    case Kind::receiveTimeout:
    case Kind::unknown:
        return errorMap(kSendTimeout, 500);
    case Kind::badCertificate:
        return errorMap("Bad SSL Certificate", 495);
    case Kind::cancel:
        return errorMap("Request Cancelled", 500);
    case Kind::connectionError:
        return errorMap("Bad Connection Error", 502);
    // The one kind that leaves the switch, as its message depends on the answer's status.
    case Kind::badResponse:
        break;
    }
    if (!failure.response())
        return errorMap(kUnexpected, 500);
    // An answer without a status counts as 400 and so reads "Unauthorised request".
    return forStatus(failure.response()->statusCode.value_or(400));
}

} // namespace

ordered_json NetworkExceptions::getDioException(const std::exception_ptr& error) noexcept {
    try {
        try {
            // Rethrowing a null pointer is not allowed; a null error skips the handlers and ends
            // at the general message below.
            if (error)
                std::rethrow_exception(error);
        } catch (const HttpFailure& failure) {
            return forFailure(failure);
        } catch (const std::system_error&) {
            return errorMap("No internet connection", 500);
        } catch (...) {
        }
        return errorMap(kUnexpected, 500);
    } catch (...) {
        // Building a map can itself throw, for example when memory runs out. An exception from an
        // inner handler is not seen by its sibling handlers, so this outer one catches it.
        return errorMap(kUnexpected, 500);
    }
}
