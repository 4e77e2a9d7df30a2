#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The capture service's answer. Every member may be unset; the reader never fills one in.
struct GetCameraImgResWrapper {
    // Despite the key's name: the captured photograph itself, as Base64 text.
    std::optional<std::string> path;
    std::optional<bool> success;
    std::optional<std::string> message;

    // Takes the answer by value: the photograph's text is moved out, not copied.
    static GetCameraImgResWrapper fromJson(nlohmann::ordered_json json);
    // Unset members are written as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const GetCameraImgResWrapper&) const = default;
};
