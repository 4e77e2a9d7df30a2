#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// The signed-in user. The writer's output is what the preferences keep, and reading it back
// gives an equal record.
struct UserResWrapper {
    // A longer token is refused, as is one holding a byte a header value cannot.
    static constexpr std::size_t kMaxTokenBytes = 4096;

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
