/*
 * Reads an object envelope leniently: absent or null fields take defaults, a wrong type throws
 * JsonTypeError. The payload pointer refers into the caller's JSON and must not outlive it.
 */
#include "core/wrapper/api_obj_response.h"

#include "core/wrapper/json_fields.h"
#include "core/wrapper/json_type_error.h"

namespace api_obj_response_detail {

UntypedEnvelope read(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    UntypedEnvelope envelope;
    if (const auto* data = json_fields::presentValue(json, "data")) {
        if (!data->is_object())
            throw JsonTypeError("data",
                                std::string("expected an object, got ") + data->type_name());
        if (!data->empty())
            envelope.payload = data;
    }
    envelope.message = json_fields::optionalText(json, "message").value_or(std::string());
    // An answer that does not state success counts as failed.
    envelope.success = json_fields::optionalBoolean(json, "success").value_or(false);
    return envelope;
}

} // namespace api_obj_response_detail
