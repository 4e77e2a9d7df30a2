#pragma once

#include "core/network/http_client.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

// The request service: sends requests through the classification service's client and turns
// every failure of the transport into the error map.
class DioApiServices {
public:
    // POST to |path| (relative to the client's base address, or absolute). The decoded answer,
    // or the error map of a failure (an answer that is malformed, nested too deeply or longer
    // than |answer| allows included). Throws std::logic_error before the client is
    // initialised, and std::runtime_error for an answer without a status or with one of 400
    // or more that is not reported as a failure.
    QCoro::Task<nlohmann::ordered_json> postRequest(QString path, HttpBody data = {},
                                                    HttpAnswerOptions answer = {});
};
