#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The article the operator is to photograph, as the image check answers it.
struct ImgCheckResponseWrapper {
    // "No" means the article is photographed from four sides.
    std::string ovp;
    std::string articleNumber;
    std::string brandName;
    std::string lagerNumber;

    static ImgCheckResponseWrapper fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ImgCheckResponseWrapper&) const = default;
};
