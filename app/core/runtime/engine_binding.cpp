/*
 * Holds the messenger and the asset folder for the whole process and turns the engine's next-frame
 * callback into a QFuture. nextFrame stores a promise in pendingFrames and gives its address to
 * the engine; the callback looks that address up, finishes the promise and removes it. Before
 * ensureInitialized has run, the messenger is null and the asset folder empty.
 */
#include "core/runtime/engine_binding.h"

#include <QDir>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
TavrelMessengerRef g_messenger = nullptr;
QString g_assetsPath;

// The frames promised and not drawn yet. An engine that never draws again leaves its promise
// here, cancelled when the process ends.
std::vector<std::unique_ptr<QPromise<void>>>& pendingFrames() {
    static std::vector<std::unique_ptr<QPromise<void>>> promises;
    return promises;
}
} // namespace

void EngineBinding::ensureInitialized(TavrelMessengerRef messenger, const QString& assetsPath) {
    g_messenger = messenger;
    g_assetsPath = assetsPath;
}

TavrelMessengerRef EngineBinding::messenger() {
    return g_messenger;
}

// With the folder "/opt/app/data", the key "assets/icon.png" gives
// "/opt/app/data/assets/icon.png"; an absolute key comes back unchanged.
QString EngineBinding::assetPath(const QString& key) {
    return QDir(g_assetsPath).filePath(key);
}

QFuture<void> EngineBinding::nextFrame(TavrelEngineRef engine) {
    if (!engine)
        return QtFuture::makeReadyFuture();
    auto& pending = pendingFrames();
    pending.push_back(std::make_unique<QPromise<void>>());
    // The promise has its own heap allocation, so this address stays valid when the vector grows
    // or other entries are erased.
    QPromise<void>* drawn = pending.back().get();
    drawn->start();
    QFuture<void> future = drawn->future();
    TavrelEngineSetNextFrameCallback(
        engine,
        [](void* data) {
            auto& pending = pendingFrames();
            // The address is only compared, so a callback for an entry already erased finds
            // nothing and returns.
            const auto promise =
                std::find_if(pending.begin(), pending.end(),
                             [data](const auto& entry) { return entry.get() == data; });
            if (promise == pending.end())
                return;
            (*promise)->finish();
            pending.erase(promise);
        },
        drawn);
    return future;
}
