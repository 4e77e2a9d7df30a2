/*
 * Returns a message ending in the field's name for empty text, otherwise std::nullopt; spaces
 * alone pass.
 */
#include "core/constants/input_validation.h"

std::optional<QString> InputValidation::validateEmptyFiled(const QString& value,
                                                           const QString& fieldName) {
    if (value.isEmpty())
        return QStringLiteral("Bitte geben Sie Ihre ein ") + fieldName;
    return std::nullopt;
}
