/*
 * Converts the user record between JSON and a struct, with the same keys in both directions. Four
 * fields are required when reading, and only the name may be missing.
 */
#include "core/wrapper/user_res_wrapper.h"

#include "core/wrapper/json_fields.h"

UserResWrapper UserResWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    UserResWrapper user;
    user.userId = json_fields::requiredInteger(json, "user_id");
    user.appVersion = json_fields::requiredText(json, "app_version");
    user.warehouseName = json_fields::requiredText(json, "warehouse_name");
    user.token = json_fields::requiredText(json, "token");
    // This key is in camel case, unlike its neighbours. A missing name becomes an empty string,
    // and toJson writes it out as such.
    user.userName = json_fields::optionalText(json, "userName").value_or(std::string());
    return user;
}

nlohmann::ordered_json UserResWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["user_id"] = userId;
    json["app_version"] = appVersion;
    json["warehouse_name"] = warehouseName;
    json["token"] = token;
    json["userName"] = userName;
    return json;
}
