#include "engine/embedder.h"
#include "engine/app_entry.h"

#include "engine.h"
#include "engine_application.h"
#include "view_controller.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFuture>
#include <QPromise>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>
#include <QtMath>

#include <memory>

namespace {

// Returns whether the engine made the application: it then lives until the process ends.
bool ensureApplication() {
    if (QCoreApplication::instance())
        return false;
    static int argc = 1;
    static char name[] = "tavrel_app";
    static char* argv[] = {name, nullptr};
    new EngineApplication(argc, argv);
    return true;
}

// The loading of the first engine's fonts; nothing waits before an engine exists.
struct FontLoading {
    bool started = false;
    QFuture<void> done;
};

FontLoading& fontLoading() {
    static FontLoading loading;
    return loading;
}

// Every application draws text: on the pool, while the application is loaded and starts, the
// system's fonts are listed and then the asset folder's ("fonts/*.ttf") registered, in one
// task, so the registration neither waits for a free thread of the pool nor, done first,
// makes the listing slower. Under an application of the embedder's own, which may end at any
// time while a task of the pool would still use the font database, the fonts load at once.
void loadFonts(const QString& assetsPath, bool inBackground) {
    FontLoading& loading = fontLoading();
    if (loading.started)
        return;
    loading.started = true;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    loading.done = promise->future();
    const QString folder = assetsPath.isEmpty() ? QString() : QDir(assetsPath).filePath("fonts");
    const auto load = [promise, folder] {
        QFontDatabase::families();
        if (!folder.isEmpty()) {
            const QDir fonts(folder);
            for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(fonts.filePath(file));
        }
        promise->finish();
    };
    if (inBackground)
        QThreadPool::globalInstance()->start(load);
    else
        load();
}

} // namespace

TavrelEngineRef TavrelEngineCreate(const TavrelEngineProperties* properties) {
    if (properties == nullptr || properties->struct_size < sizeof(TavrelEngineProperties))
        return nullptr;
    const bool ownApplication = ensureApplication();
    Engine::Project project;
    project.assetsPath = Engine::resolvePath(properties->assets_path);
    // Qt brings its own ICU, so the data file is kept for the project but not required.
    project.icuDataPath = Engine::resolvePath(properties->icu_data_path);
    project.appLibraryPath = Engine::resolvePath(properties->app_library_path);
    for (int i = 0; i < properties->entrypoint_argc; ++i) {
        const char* argument = properties->entrypoint_argv[i];
        project.arguments.emplace_back(argument ? argument : "");
    }
    loadFonts(project.assetsPath, ownApplication);
    return (new Engine(std::move(project)))->handle();
}

bool TavrelEngineDestroy(TavrelEngineRef engine) {
    delete Engine::from(engine);
    return engine != nullptr;
}

TavrelMessengerRef TavrelEngineGetMessenger(TavrelEngineRef engine) {
    return Engine::from(engine)->messenger().handle();
}

void TavrelEngineReloadSystemFonts(TavrelEngineRef) {
    // Qt follows font changes of the system by itself; the widgets only need a new layout.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->updateGeometry();
}

void TavrelEngineWaitForFonts(TavrelEngineRef) {
    fontLoading().done.waitForFinished();
}

void TavrelEngineSetNextFrameCallback(TavrelEngineRef engine, TavrelVoidCallback callback,
                                      void* userData) {
    Engine::from(engine)->addNextFrameCallback(callback, userData);
}

TavrelPluginRegistrarRef TavrelEngineGetPluginRegistrar(TavrelEngineRef engine,
                                                        const char* pluginName) {
    return Engine::from(engine)->registrar(pluginName ? pluginName : "");
}

void TavrelAppSetCloseHandler(TavrelEngineRef engine, TavrelVoidCallback handler, void* userData) {
    Engine::from(engine)->setCloseHandler(handler, userData);
}

void TavrelEngineSetUncaughtErrorHandler(TavrelEngineRef, TavrelUncaughtErrorHandler handler,
                                         void* userData) {
    EngineApplication::setUncaughtErrorHandler(handler, userData);
}

TavrelViewControllerRef TavrelViewControllerCreate(int width, int height, TavrelEngineRef engine) {
    auto controller =
        ViewController::create(width, height, std::unique_ptr<Engine>(Engine::from(engine)));
    if (!controller) {
        // The host ends the process when no view comes; the fonts' task must not be inside
        // the font database then, whose lock the process's end destroys.
        fontLoading().done.waitForFinished();
        return nullptr;
    }
    return controller.release()->handle();
}

void TavrelViewControllerDestroy(TavrelViewControllerRef controller) {
    delete ViewController::from(controller);
}

TavrelEngineRef TavrelViewControllerGetEngine(TavrelViewControllerRef controller) {
    return ViewController::from(controller)->engine().handle();
}

TavrelViewRef TavrelViewControllerGetView(TavrelViewControllerRef controller) {
    return reinterpret_cast<TavrelViewRef>(ViewController::from(controller)->view());
}

void TavrelViewControllerForceRedraw(TavrelViewControllerRef controller) {
    ViewController::from(controller)->forceRedraw();
}

void* TavrelViewGetNativeWindow(TavrelViewRef view) {
    auto* widget = reinterpret_cast<QWidget*>(view);
    return reinterpret_cast<void*>(widget->winId());
}

void TavrelViewGetMinimumSize(TavrelViewRef view, int* width, int* height) {
    auto* widget = reinterpret_cast<QWidget*>(view);
    // The application's layout sets the view's minimum once it is laid out; its hint counts
    // before that.
    const QSize logical = widget->minimumSize().expandedTo(widget->minimumSizeHint());
    const qreal ratio = widget->devicePixelRatioF();
    *width = qCeil(qMax(0, logical.width()) * ratio);
    *height = qCeil(qMax(0, logical.height()) * ratio);
}

void TavrelViewSetLargestSize(TavrelViewRef view, int width, int height) {
    auto* widget = reinterpret_cast<QWidget*>(view);
    const qreal ratio = widget->devicePixelRatioF();
    widget->setProperty(TAVREL_VIEW_LARGEST_SIZE_PROPERTY,
                        QSize(qFloor(width / ratio), qFloor(height / ratio)));
}

void TavrelViewSetTitle(TavrelViewRef view, const char* title) {
    reinterpret_cast<QWidget*>(view)->setWindowTitle(QString::fromUtf8(title));
}

void TavrelViewShow(TavrelViewRef view) {
    auto* widget = reinterpret_cast<QWidget*>(view);
    // The size and place asked for where the screen's available area allows, else shrunk and
    // moved into it: no part of the window under a panel or past the screen's edge.
    if (const QScreen* screen = widget->screen()) {
        const QRect area = screen->availableGeometry();
        widget->setProperty(TAVREL_VIEW_LARGEST_SIZE_PROPERTY, area.size());
        QRect placed(widget->pos(), widget->size().boundedTo(area.size()));
        placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
        placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
        widget->setGeometry(placed);
    }
    widget->showNormal();
}

int TavrelEngineRunLoop(void) {
    return QApplication::exec();
}

bool TavrelMessengerSend(TavrelMessengerRef messenger, const char* channel, const uint8_t* message,
                         size_t size, TavrelBinaryReply reply, void* userData) {
    return Messenger::from(messenger)->send(channel, message, size, reply, userData);
}

void TavrelMessengerSendResponse(TavrelMessengerRef messenger, TavrelMessageResponseRef response,
                                 const uint8_t* data, size_t size) {
    Messenger::from(messenger)->respond(response, data, size);
}

void TavrelMessengerSetHandler(TavrelMessengerRef messenger, const char* channel,
                               TavrelMessageHandler handler, void* userData) {
    Messenger::from(messenger)->setHandler(channel, handler, userData);
}
