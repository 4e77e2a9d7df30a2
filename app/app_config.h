#pragma once

#include "core/constants/flavor_enum.h"

#include <QString>

// The one configuration record: where the classification service is, and the flavor.
struct AppConfig {
    QString baseUrl;
    FlavorEnum flavor = FlavorEnum::staging;

    // The current record; before create() an empty address and staging.
    static const AppConfig& shared();
    // Makes |config| the current record, e.g. create({.baseUrl = url, .flavor = flavor}).
    static const AppConfig& create(AppConfig config);
};
