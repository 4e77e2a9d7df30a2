#pragma once

#include "startup/configuration.h"

#include "engine/embedder.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QWidget>

namespace app {

// What the engine gives the application at start.
struct StartupContext {
    QPointer<QWidget> rootWidget;
    TavrelEngineRef engine = nullptr;
    TavrelMessengerRef messenger = nullptr;
    QString assetsPath;
    Configuration configuration;
    QString systemLocale;
};

// Brings the application up in its fixed order; the user interface appears in the root
// widget once every awaited step has succeeded.
QCoro::Task<> main(StartupContext context);

// Creates the storage folder, which holds the session and the key material, for its owner
// only.
void prepareStorage(const QString& dir);

// Registers the five long-lived services; the clients' TLS settings are read once
// `firstFrame` has finished.
void setupDependencies(const Configuration& configuration,
                       QFuture<void> firstFrame = QtFuture::makeReadyFuture());

} // namespace app
