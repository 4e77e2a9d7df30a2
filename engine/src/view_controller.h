#pragma once

#include "engine.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <memory>

// Owns an engine and the view the application draws into, and tells the engine when the
// view has drawn a frame. A view with an application draws its first frame once the
// application has put its interface into it, so a host never shows an empty window first.
class ViewController : public QObject {
    Q_OBJECT
public:
    // Starts the application in a view of the given size; null when it cannot be started.
    static std::unique_ptr<ViewController> create(int width, int height,
                                                  std::unique_ptr<Engine> engine);
    ~ViewController() override;

    Engine& engine() { return *m_engine; }
    QWidget* view() { return m_view; }
    // Keeps the wrapper of the host's native window the view was made a child of, to delete
    // it after the view.
    void keepHostWindow(std::unique_ptr<QWindow> hostWindow);
    void forceRedraw();
    // Whether the application lets the view close now (it may hold a close back to ask the
    // operator first), asked without closing it.
    bool applicationAllowsClose();

    // How long the first frame waits for the application's interface before the view is drawn
    // as it is, so that a start that failed still shows its window.
    static constexpr std::chrono::milliseconds kContentWait{1000};

    TavrelViewControllerRef handle() { return reinterpret_cast<TavrelViewControllerRef>(this); }
    static ViewController* from(TavrelViewControllerRef ref) {
        return reinterpret_cast<ViewController*>(ref);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewController(std::unique_ptr<Engine> engine, QWidget* view);
    bool startApplication();
    void contentArrived();
    void draw();
    void drawHidden();

    std::unique_ptr<Engine> m_engine;
    QPointer<QWidget> m_view;
    std::unique_ptr<QWindow> m_hostWindow;
    bool m_frameNotificationPending = false;
    bool m_awaitingContent = false;
    bool m_redrawRequested = false;
    bool m_askingToClose = false;
};
