#pragma once

#include "startup/configuration.h"

#include <QCoroTask>

#include <stdexcept>

class CloudCoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cloud application core and its crash reporting, reached through the cloud-core
// plugin. Reports are kept by the plugin and shown on the console.
class CloudCore {
public:
    // Throws CloudCoreError when the plugin refuses the project settings.
    static QCoro::Task<> initializeApp(const Configuration::Cloud& options,
                                       const QString& reportsDir);
    static QCoro::Task<> recordFatalError(const QString& description);
};
