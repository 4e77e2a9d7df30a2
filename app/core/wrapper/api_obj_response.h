#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace api_obj_response_detail {

// The envelope read without its payload type: the payload object is null when there is none.
struct UntypedEnvelope {
    const nlohmann::ordered_json* payload = nullptr;
    std::string message;
    bool success = false;
};

UntypedEnvelope read(const nlohmann::ordered_json& json);

} // namespace api_obj_response_detail

// The envelope of an answer that carries one object. Also reads the error map of a failed
// request (its "code" is ignored), which then gives no payload, success false and the text.
template <typename T> struct ApiObjResponse {
    using Convert = std::function<T(const nlohmann::ordered_json&)>;

    std::optional<T> data;
    std::string message;
    bool success = false;

    // "data" missing, null or {} gives no payload without calling |convert|; any other
    // non-object value of "data" is a type error.
    static ApiObjResponse fromJson(const nlohmann::ordered_json& json, const Convert& convert) {
        auto envelope = api_obj_response_detail::read(json);
        ApiObjResponse response;
        if (envelope.payload != nullptr)
            response.data = convert(*envelope.payload);
        response.message = std::move(envelope.message);
        response.success = envelope.success;
        return response;
    }
};
