#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

// The fuzz input read as a service's JSON answer is read; nothing when it is no JSON.
inline std::optional<nlohmann::ordered_json> answerJson(const std::uint8_t* data,
                                                        std::size_t size) {
    auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}
