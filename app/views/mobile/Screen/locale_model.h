#pragma once

#include "core/util/component/country_flag.h"

#include <QList>
#include <QString>

// One language the operator can choose.
struct LocaleModel {
    FlagCode flagCode;
    QString localeValue; // shown as it is: "DE", "EN", "RO"
    QString localeCode;  // language and country: "de_DE"

    bool operator==(const LocaleModel&) const = default;
};
