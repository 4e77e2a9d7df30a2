#pragma once

#include <nlohmann/json.hpp>

#include <exception>

// The error map that stands in for a failed answer: "success" false, an English "message"
// and a numeric "code", chosen by the kind of failure and the answer's status.
class NetworkExceptions {
public:
    // Never throws.
    static nlohmann::ordered_json getDioException(const std::exception_ptr& error) noexcept;
};
