#include "core/wrapper/user_res_wrapper.h"

#include "core/network/http_token.h"
#include "core/wrapper/json_fields.h"
#include "core/wrapper/json_type_error.h"

UserResWrapper UserResWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    UserResWrapper user;
    user.userId = json_fields::requiredInteger(json, "user_id");
    user.appVersion = json_fields::requiredText(json, "app_version");
    user.warehouseName = json_fields::requiredText(json, "warehouse_name");
    user.token = json_fields::requiredText(json, "token");
    // The token goes out as a header with every request: one that cannot be sent would make
    // every later request fail, and a long one would weigh on each.
    if (user.token.size() > kMaxTokenBytes)
        throw JsonTypeError("token", "longer than " + std::to_string(kMaxTokenBytes) + " bytes");
    if (!isHttpFieldValue(
            QByteArrayView(user.token.data(), static_cast<qsizetype>(user.token.size()))))
        throw JsonTypeError("token", "holds a byte a header value cannot");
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
