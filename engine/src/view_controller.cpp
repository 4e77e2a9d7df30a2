#include "view_controller.h"

#include "engine/app_entry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

ViewController::ViewController(std::unique_ptr<Engine> engine, QWidget* view)
    : m_engine(std::move(engine)), m_view(view) {
    m_view->installEventFilter(this);
}

// The application first, while everything it knows is still there; then the view with every
// widget in it; then the wrapper of the host's window, whose children the view's window is
// among while it lives (deleted first, it would take that window along under the view); the
// engine, which the application may have used to its end, last.
ViewController::~ViewController() {
    m_engine->viewClosing();
    delete m_view.data();
    m_hostWindow.reset();
}

void ViewController::keepHostWindow(std::unique_ptr<QWindow> hostWindow) {
    m_hostWindow = std::move(hostWindow);
}

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       std::unique_ptr<Engine> engine) {
    if (!engine || width <= 0 || height <= 0)
        return nullptr;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("tavrel_view"));
#ifdef Q_OS_WIN
    // The host makes the view's native window a child of its own, so the window it starts as
    // must have no frame, or the client area the host fills would be smaller than the window.
    view->setWindowFlag(Qt::FramelessWindowHint);
#endif
    view->resize(width, height);
    std::unique_ptr<ViewController> controller(new ViewController(std::move(engine), view));
    if (!controller->startApplication())
        return nullptr;
    return controller;
}

bool ViewController::startApplication() {
    const Engine::Project& project = m_engine->project();
    if (project.appLibraryPath.isEmpty())
        return true;
    // The application stays loaded for the rest of the process: its objects may outlive
    // the view, and unloading code that Qt still references is never safe.
    QLibrary library(project.appLibraryPath);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<TavrelAppEntry>(library.resolve(TAVREL_APP_ENTRY_SYMBOL));
    if (!entry) {
        std::fprintf(stderr, "engine: cannot load the application: %s\n",
                     qPrintable(library.errorString()));
        return false;
    }
    std::vector<const char*> argv;
    for (const auto& argument : project.arguments)
        argv.push_back(argument.c_str());
    const QByteArray assets = project.assetsPath.toUtf8();
    const TavrelAppContext context{sizeof(TavrelAppContext),
                                   m_engine->handle(),
                                   m_engine->messenger().handle(),
                                   m_view.data(),
                                   assets.constData(),
                                   static_cast<int>(argv.size()),
                                   argv.data()};
    m_awaitingContent = true;
    if (entry(&context) != 0)
        return false;
    if (m_awaitingContent)
        QTimer::singleShot(kContentWait, this, &ViewController::contentArrived);
    return true;
}

void ViewController::forceRedraw() {
    if (!m_view)
        return;
    m_redrawRequested = true;
    if (!m_awaitingContent)
        draw();
}

void ViewController::contentArrived() {
    if (!m_awaitingContent)
        return;
    m_awaitingContent = false;
    if (m_redrawRequested)
        draw();
}

void ViewController::draw() {
    m_redrawRequested = false;
    // On the next turn of the event loop, when what the application is building is complete.
    QTimer::singleShot(0, this, [this] {
        if (!m_view)
            return;
        if (m_view->isVisible())
            m_view->update();
        else
            drawHidden();
    });
}

// A hidden view is drawn off screen as Qt draws any widget, so a host can wait for the first
// frame before showing the window; the window's own surface is Qt's to fill once it is shown.
void ViewController::drawHidden() {
    m_view->grab();
}

bool ViewController::applicationAllowsClose() {
    if (!m_view)
        return true;
    QCloseEvent close;
    m_askingToClose = true;
    QCoreApplication::sendEvent(m_view, &close);
    m_askingToClose = false;
    return close.isAccepted();
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child()->isWidgetType())
        contentArrived();
    if (watched == m_view && event->type() == QEvent::Paint && !m_frameNotificationPending) {
        m_frameNotificationPending = true;
        QTimer::singleShot(0, this, [this] {
            m_frameNotificationPending = false;
            m_engine->frameRendered();
        });
    }
    // A view that is the top-level window closes before the loop ends and the host destroys
    // it: the application hears of it while the loop still runs.
    if (watched == m_view && event->type() == QEvent::Close && !m_askingToClose)
        m_engine->viewClosing();
    return QObject::eventFilter(watched, event);
}
