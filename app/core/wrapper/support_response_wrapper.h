#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The support-ticket server's answer.
struct SupportResponseWrapper {
    std::optional<std::string> message;
    std::optional<bool> success;

    static SupportResponseWrapper fromJson(const nlohmann::ordered_json& json);
    // Unset members are written as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SupportResponseWrapper&) const = default;
};
