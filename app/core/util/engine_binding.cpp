#include "core/util/engine_binding.h"

#include <QDir>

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
