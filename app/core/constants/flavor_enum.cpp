/*
 * Names a flavor by a switch; a value outside the two enumerators yields an empty string.
 */
#include "core/constants/flavor_enum.h"

QString toString(FlavorEnum flavor) {
    switch (flavor) {
    case FlavorEnum::staging:
        return QStringLiteral("FlavorEnum.staging");
    case FlavorEnum::production:
        return QStringLiteral("FlavorEnum.production");
    }
    return {};
}
