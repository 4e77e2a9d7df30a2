#pragma once

#include "messenger.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One running engine: its project, its messenger and the plugins registered with it.
class Engine {
public:
    struct Project {
        QString assetsPath;
        QString icuDataPath;
        QString appLibraryPath;
        std::vector<std::string> arguments;
    };

    explicit Engine(Project project);

    const Project& project() const { return m_project; }
    Messenger& messenger() { return m_messenger; }
    TavrelPluginRegistrarRef registrar(const std::string& pluginName);

    void addNextFrameCallback(TavrelVoidCallback callback, void* userData);
    void setCloseHandler(TavrelVoidCallback handler, void* userData);
    // Called once, before the view is destroyed.
    void viewClosing();
    // Called after the view has drawn a frame.
    void frameRendered();

    TavrelEngineRef handle() { return reinterpret_cast<TavrelEngineRef>(this); }
    static Engine* from(TavrelEngineRef ref) { return reinterpret_cast<Engine*>(ref); }

    // Resolves a project path against the folder of the executable.
    static QString resolvePath(const char* path);

private:
    struct Registrar {
        Engine* engine;
    };
    struct FrameCallback {
        TavrelVoidCallback callback;
        void* userData;
    };

    Project m_project;
    Messenger m_messenger;
    std::map<std::string, std::unique_ptr<Registrar>> m_registrars;
    std::vector<FrameCallback> m_frameCallbacks;
    FrameCallback m_closeHandler{nullptr, nullptr};

    friend TavrelMessengerRef TavrelPluginRegistrarGetMessenger(TavrelPluginRegistrarRef);
};
