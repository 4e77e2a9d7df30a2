/*
 * Keeps a registrar per plugin name, the frame callbacks and one close handler. The view
 * controller sets the callbacks off, and they are taken out before they run, so each registration
 * fires at most once. Registrar handles end with their engine.
 */
#include "engine.h"

#include <QCoreApplication>
#include <QDir>

Engine::Engine(Project project) : m_project(std::move(project)) {}

TavrelPluginRegistrarRef Engine::registrar(const std::string& pluginName) {
    auto& registrar = m_registrars[pluginName];
    // A new name starts as a null entry; asking again gives the same handle.
    if (!registrar)
        registrar = std::make_unique<Registrar>(Registrar{this});
    return reinterpret_cast<TavrelPluginRegistrarRef>(registrar.get());
}

void Engine::addNextFrameCallback(TavrelVoidCallback callback, void* userData) {
    m_frameCallbacks.push_back({callback, userData});
}

void Engine::setCloseHandler(TavrelVoidCallback handler, void* userData) {
    m_closeHandler = {handler, userData};
}

void Engine::viewClosing() {
    // A top-level view's close and the controller's destructor both come here; the second finds no
    // handler.
    if (const FrameCallback handler = std::exchange(m_closeHandler, {}); handler.callback)
        handler.callback(handler.userData);
}

void Engine::frameRendered() {
    // A callback may register the next one; it waits for the following frame.
    const auto callbacks = std::exchange(m_frameCallbacks, {});
    for (const auto& entry : callbacks)
        entry.callback(entry.userData);
}

QString Engine::resolvePath(const char* path) {
    if (path == nullptr || *path == '\0')
        return {};
    // An absolute path stays as it is; Qt knows the folder only once the application object
    // exists.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromUtf8(path));
}

TavrelMessengerRef TavrelPluginRegistrarGetMessenger(TavrelPluginRegistrarRef ref) {
    auto* registrar = reinterpret_cast<Engine::Registrar*>(ref);
    return registrar->engine->messenger().handle();
}
