/*
 * Composes the error text, with the field name when there is one.
 */
#include "core/wrapper/json_type_error.h"

#include <utility>

namespace {

std::string describe(const std::string& field, const std::string& problem) {
    if (field.empty())
        return "JSON value: " + problem;
    return "JSON field \"" + field + "\": " + problem;
}

} // namespace

// The base class is initialised first, so describe reads the field before it is moved.
JsonTypeError::JsonTypeError(std::string field, const std::string& problem)
    : std::runtime_error(describe(field, problem)), m_field(std::move(field)) {}
