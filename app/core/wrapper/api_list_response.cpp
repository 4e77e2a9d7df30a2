/*
 * Checks the envelope of a list answer without copying the list: the returned data pointer refers
 * into the caller's JSON, which must outlive it.
 */
#include "core/wrapper/api_list_response.h"

#include "core/wrapper/json_fields.h"
#include "core/wrapper/json_type_error.h"

#include <string>

namespace api_list_response_detail {

UntypedEnvelope read(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    UntypedEnvelope envelope;
    envelope.data = json_fields::presentValue(json, "data");
    // A missing key and a null both arrive as nullptr, so this test must precede the dereference
    // below.
    if (envelope.data == nullptr)
        throw JsonTypeError("data", "required but missing or null");
    if (!envelope.data->is_array())
        throw JsonTypeError("data",
                            std::string("expected an array, got ") + envelope.data->type_name());
    json_fields::requiredText(json, "message");
    envelope.success = json_fields::requiredBoolean(json, "success");
    return envelope;
}

} // namespace api_list_response_detail
