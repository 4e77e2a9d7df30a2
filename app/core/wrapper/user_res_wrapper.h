#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// The signed-in user. The writer's output is what the preferences keep, and reading it back
// gives an equal record.
struct UserResWrapper {
    std::int64_t userId = 0;
    std::string appVersion;
    std::string warehouseName;
    std::string token;
    // Normally absent from the service's answer; set by the alternate sign-in page.
    std::string userName;

    static UserResWrapper fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const UserResWrapper&) const = default;
};
