/*
 * Converts the capture answer between JSON and its struct, keeping unset members unset in both
 * directions.
 */
#include "core/wrapper/get_camera_img_res_wrapper.h"

#include "core/wrapper/json_fields.h"

GetCameraImgResWrapper GetCameraImgResWrapper::fromJson(nlohmann::ordered_json json) {
    json_fields::requireObject(json);
    GetCameraImgResWrapper capture;
    capture.path = json_fields::takeOptionalText(json, "path");
    capture.success = json_fields::optionalBoolean(json, "success");
    capture.message = json_fields::optionalText(json, "message");
    return capture;
}

// fromJson reads null as unset, so the written object reads back as an equal value, unset members
// included.
nlohmann::ordered_json GetCameraImgResWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["path"] = json_fields::valueOrNull(path);
    json["success"] = json_fields::valueOrNull(success);
    json["message"] = json_fields::valueOrNull(message);
    return json;
}
