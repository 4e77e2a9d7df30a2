#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Strict readers of one field of a JSON object, shared by the wire records. "Required"
// readers fail with JsonTypeError on a missing key, a null or another type; "optional"
// readers accept a missing key or null as unset and still fail on another type.
namespace json_fields {

// The value itself must be a JSON object.
void requireObject(const nlohmann::ordered_json& value);

std::string requiredText(const nlohmann::ordered_json& object, const std::string& key);
std::optional<std::string> optionalText(const nlohmann::ordered_json& object,
                                        const std::string& key);
// The same, moving the text out of |object| (a photograph is megabytes of it).
std::optional<std::string> takeOptionalText(nlohmann::ordered_json& object, const std::string& key);

// Integral or real numbers; a real number is truncated toward zero. A number outside the
// 64-bit range is a type error, never the nearest end of it.
std::int64_t requiredInteger(const nlohmann::ordered_json& object, const std::string& key);

bool requiredBoolean(const nlohmann::ordered_json& object, const std::string& key);
std::optional<bool> optionalBoolean(const nlohmann::ordered_json& object, const std::string& key);

// Writers: an unset optional member is written as null.
template <typename T> nlohmann::ordered_json valueOrNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The present, non-null value of |key|, or nullptr when the key is missing or null.
const nlohmann::ordered_json* presentValue(const nlohmann::ordered_json& object,
                                           const std::string& key);

} // namespace json_fields
