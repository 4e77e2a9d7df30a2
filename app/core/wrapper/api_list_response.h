#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace api_list_response_detail {

// The envelope read without its element type. "message" is checked but not kept.
struct UntypedEnvelope {
    const nlohmann::ordered_json* data = nullptr;
    bool success = false;
};

UntypedEnvelope read(const nlohmann::ordered_json& json);

} // namespace api_list_response_detail

// The envelope of an answer that carries a list. Every key is required, so the error map of
// a failed request (which has no "data") is a type error here.
template <typename T> struct ApiListResponse {
    using Convert = std::function<T(const nlohmann::ordered_json&)>;

    std::vector<T> data;
    bool success = false;

    // Elements keep the order of the array; one element |convert| rejects fails the whole read.
    static ApiListResponse fromJson(const nlohmann::ordered_json& json, const Convert& convert) {
        const auto envelope = api_list_response_detail::read(json);
        ApiListResponse response;
        response.data.reserve(envelope.data->size());
        for (const auto& element : *envelope.data)
            response.data.push_back(convert(element));
        response.success = envelope.success;
        return response;
    }
};
