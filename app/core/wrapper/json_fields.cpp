/*
 * Reads single fields of a JSON object without converting between types. Lookup goes through
 * presentValue, which treats a missing key and a null alike; the required readers turn that into a
 * JsonTypeError, the optional ones into an unset value. The type check then follows, so a wrong
 * type throws in both families.
 */
#include "core/wrapper/json_fields.h"

#include "core/wrapper/json_type_error.h"

#include <cmath>
#include <limits>

namespace json_fields {

namespace {

using nlohmann::ordered_json;

std::string expectedButGot(const char* expected, const ordered_json& value) {
    return std::string("expected ") + expected + ", got " + value.type_name();
}

// The reference points into the object and is valid only while that stays unchanged.
const ordered_json& requiredValue(const ordered_json& object, const std::string& key) {
    const ordered_json* value = presentValue(object, key);
    if (value == nullptr)
        throw JsonTypeError(key, "required but missing or null");
    return *value;
}

std::string asText(const ordered_json& value, const std::string& key) {
    if (!value.is_string())
        throw JsonTypeError(key, expectedButGot("a string", value));
    return value.get<std::string>();
}

// Numbers and text are refused too: neither 1 nor "true" counts as true.
bool asBoolean(const ordered_json& value, const std::string& key) {
    if (!value.is_boolean())
        throw JsonTypeError(key, expectedButGot("a boolean", value));
    return value.get<bool>();
}

} // namespace

// The error carries an empty field name, as no key is involved.
void requireObject(const ordered_json& value) {
    if (!value.is_object())
        throw JsonTypeError({}, expectedButGot("an object", value));
}

const ordered_json* presentValue(const ordered_json& object, const std::string& key) {
    // On a value that is not an object, find() gives end(), so every key would look missing;
    // requireObject tells the two apart.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::string requiredText(const ordered_json& object, const std::string& key) {
    return asText(requiredValue(object, key), key);
}

std::optional<std::string> optionalText(const ordered_json& object, const std::string& key) {
    const ordered_json* value = presentValue(object, key);
    if (value == nullptr)
        return std::nullopt;
    return asText(*value, key);
}

std::optional<std::string> takeOptionalText(ordered_json& object, const std::string& key) {
    if (presentValue(object, key) == nullptr)
        return std::nullopt;
    // Looked up again because presentValue gives only const access, which could not be moved from.
    // The key stays in the object with a moved-from string, so the field should be read once.
    ordered_json& value = *object.find(key);
    if (!value.is_string())
        throw JsonTypeError(key, expectedButGot("a string", value));
    return std::move(value.get_ref<std::string&>());
}

std::int64_t requiredInteger(const ordered_json& object, const std::string& key) {
    const ordered_json& value = requiredValue(object, key);
    // Tested first because is_number_integer() is also true for unsigned values, and reading
    // 9223372036854775808 as signed would wrap to a negative number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw JsonTypeError(key, "number out of the 64-bit integer range");
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 2.9 becomes 2 and -2.9 becomes -2.
        const double truncated = std::trunc(value.get<double>());
        // -2^63 itself is refused: an integer below the range (-9223372036854775809) and
        // reals just under it are read as that same double, and must not become the smallest
        // integer. Outside the range the conversion would also be undefined behaviour.
        constexpr double limit = 9223372036854775808.0; // 2^63
        // Phrased as a negated range test so that NaN, which fails every comparison, is refused as
        // well.
        if (!(truncated > -limit && truncated < limit))
            throw JsonTypeError(key, "number out of the 64-bit integer range");
        return static_cast<std::int64_t>(truncated);
    }
    throw JsonTypeError(key, expectedButGot("a number", value));
}

bool requiredBoolean(const ordered_json& object, const std::string& key) {
    return asBoolean(requiredValue(object, key), key);
}

std::optional<bool> optionalBoolean(const ordered_json& object, const std::string& key) {
    const ordered_json* value = presentValue(object, key);
    if (value == nullptr)
        return std::nullopt;
    return asBoolean(*value, key);
}

} // namespace json_fields
