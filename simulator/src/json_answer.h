#pragma once

#include "bounded_json.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

inline void answerJson(httplib::Response& response, int status,
                       const nlohmann::ordered_json& body) {
    response.status = status;
    response.set_content(
        body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
        "application/json");
}

// The parsed JSON object of a request body; a discarded value when the body is no JSON object.
inline nlohmann::ordered_json requestObject(const httplib::Request& request) {
    auto body = bounded_json::parse<nlohmann::ordered_json>(request.body);
    return body.is_object() ? body
                            : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
}
