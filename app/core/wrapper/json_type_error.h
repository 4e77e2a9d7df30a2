#pragma once

#include <stdexcept>
#include <string>

// A JSON value that a record reader cannot accept: a required field that is missing, null
// or of another type, or an optional field of another type. Names the field, never its value.
class JsonTypeError : public std::runtime_error {
public:
    JsonTypeError(std::string field, const std::string& problem);

    // The key that failed; empty when the value itself was not the expected object.
    const std::string& field() const { return m_field; }

private:
    std::string m_field;
};
