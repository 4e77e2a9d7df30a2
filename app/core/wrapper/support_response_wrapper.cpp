/*
 * Converts a support answer between JSON and a struct whose two fields may be unset. An answer
 * without "success" leaves that field unset, which a caller can tell apart from an explicit false.
 */
#include "core/wrapper/support_response_wrapper.h"

#include "core/wrapper/json_fields.h"

SupportResponseWrapper SupportResponseWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    SupportResponseWrapper answer;
    answer.message = json_fields::optionalText(json, "message");
    answer.success = json_fields::optionalBoolean(json, "success");
    return answer;
}

nlohmann::ordered_json SupportResponseWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["message"] = json_fields::valueOrNull(message);
    json["success"] = json_fields::valueOrNull(success);
    return json;
}
