#pragma once

#include <QString>

#include <optional>

class InputValidation {
public:
    // The same German message in every locale; only the empty text is invalid.
    static std::optional<QString> validateEmptyFiled(const QString& value,
                                                     const QString& fieldName);
};
