/*
 * Holds the messenger and assets path that ensureInitialized stores for the whole process, and
 * turns the engine's next-frame callback into a future.
 */
#include "core/util/engine_binding.h"

#include <QDir>
#include <QPromise>

namespace {
TavrelMessengerRef g_messenger = nullptr;
QString g_assetsPath;
} // namespace

void EngineBinding::ensureInitialized(TavrelMessengerRef messenger, const QString& assetsPath) {
    g_messenger = messenger;
    g_assetsPath = assetsPath;
}

TavrelMessengerRef EngineBinding::messenger() {
    return g_messenger;
}

QString EngineBinding::assetPath(const QString& key) {
    return QDir(g_assetsPath).filePath(key);
}

QFuture<void> EngineBinding::nextFrame(TavrelEngineRef engine) {
    if (!engine)
        return QtFuture::makeReadyFuture();
    // On the heap because it must outlive this call; the callback finishes and deletes it, so it
    // may run only once.
    auto* drawn = new QPromise<void>;
    drawn->start();
    QFuture<void> future = drawn->future();
    TavrelEngineSetNextFrameCallback(
        engine,
        [](void* data) {
            auto* promise = static_cast<QPromise<void>*>(data);
            promise->finish();
            delete promise;
        },
        drawn);
    return future;
}
