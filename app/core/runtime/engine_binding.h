#pragma once

#include "engine/embedder.h"

#include <QFuture>
#include <QString>

// What the application knows of the engine that runs it: the messenger to the plugins
// and the asset folder.
class EngineBinding {
public:
    static void ensureInitialized(TavrelMessengerRef messenger, const QString& assetsPath);
    static TavrelMessengerRef messenger();
    // The file of an asset key such as "assets/icon.png".
    static QString assetPath(const QString& key);
    // Finished once the engine has drawn its next frame; at once without an engine.
    static QFuture<void> nextFrame(TavrelEngineRef engine);
};
