/*
 * Converts the article between JSON and its struct, using the same four keys both ways.
 */
#include "core/wrapper/img_check_response_wrapper.h"

#include "core/wrapper/json_fields.h"

ImgCheckResponseWrapper ImgCheckResponseWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    ImgCheckResponseWrapper product;
    // Fields are read in this order, and the first one missing, null or not a string throws, so no
    // partly filled article is returned.
    product.ovp = json_fields::requiredText(json, "OVP");
    product.articleNumber = json_fields::requiredText(json, "article_number");
    product.brandName = json_fields::requiredText(json, "brand_name");
    product.lagerNumber = json_fields::requiredText(json, "lager_number");
    return product;
}

nlohmann::ordered_json ImgCheckResponseWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["OVP"] = ovp;
    json["article_number"] = articleNumber;
    json["brand_name"] = brandName;
    json["lager_number"] = lagerNumber;
    return json;
}
